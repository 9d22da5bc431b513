#ifndef KOSTBUCH_REPORT_WRITER_H_
#define KOSTBUCH_REPORT_WRITER_H_

#include <memory>

#include "report/options.h"
#include "report/output.h"
#include "report/read_calls.h"

/// A report format: takes the selected calls as they are read and writes
/// to the output, at once where the format allows, else in Finish.
class ReportWriter : public CallSink {
 public:
  /// Writes what is left once every log has been read.
  virtual void Finish() = 0;
};

/// The writer for the options' format and grouping.
std::unique_ptr<ReportWriter> MakeReportWriter(const ReportOptions& options, ReportOutput& out);

#endif  // KOSTBUCH_REPORT_WRITER_H_
