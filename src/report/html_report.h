#ifndef KOSTBUCH_REPORT_HTML_REPORT_H_
#define KOSTBUCH_REPORT_HTML_REPORT_H_

#include <memory>
#include <string>
#include <string_view>

#include "report/writer.h"

/// The html format: one self-contained page in UTF-8 (its style inline, no
/// scripts, fonts or pictures from elsewhere), readable when printed: SVG
/// bar charts of the cost per month and per device, then a table per
/// device with its calls and the summary, or with --group-by one table of
/// the groups. It holds the calls of its tables until the end.
std::unique_ptr<ReportWriter> MakeHtmlWriter(const ReportOptions& options, ReportOutput& out);

/// `text` (UTF-8) with &, <, >, " and ' written as character references.
void AppendHtmlText(std::string& out, std::string_view text);

#endif  // KOSTBUCH_REPORT_HTML_REPORT_H_
