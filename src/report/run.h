#ifndef KOSTBUCH_REPORT_RUN_H_
#define KOSTBUCH_REPORT_RUN_H_

#include <string>
#include <vector>

/// The whole run of kostbuch-report: the command line, the logs, the
/// report. Never asks and never waits; warnings and errors go to standard
/// error as "kostbuch-report: ...". Returns the exit code; a write that
/// fails on any output (the report, help, warnings) makes it a file error.
int RunReport(int argc, char** argv);

/// The same with the words after the program name already in UTF-8.
int RunReportWith(const std::vector<std::string>& words);

#endif  // KOSTBUCH_REPORT_RUN_H_
