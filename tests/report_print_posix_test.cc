// The html report on paper: printed by headless Chromium to PDF and read
// back by pdftotext, each device on a page of its own under the period.
// Skipped where Chromium or pdftotext is not installed.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "program_runner.h"
#include "report_runner.h"

namespace {

// Takes a log through the whole chain: the report writes html, Chromium prints it to PDF,
// pdftotext turns that into text, and Pages cuts the text at the form feeds. Each step must
// succeed before the next uses its file. OnPath looks for the tools first, and the checks then go
// page by page.
const std::string kMarker = "Gespr\x84" "chsende";

// A program found on PATH, or empty.
std::string OnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string_view rest = path != nullptr ? path : "/usr/bin:/bin";
  while (!rest.empty()) {
    const std::size_t colon = rest.find(':');
    const std::string candidate = std::string(rest.substr(0, colon)) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    // Drops the folder just tried along with its colon, or all that is left when there is none,
    // which ends the loop. From "/usr/bin:/bin" 9 characters go, then 4.
    rest.remove_prefix(colon == std::string_view::npos ? rest.size() : colon + 1);
  }
  return {};
}

std::vector<std::string> Pages(const std::string& text) {
  std::vector<std::string> pages;
  std::size_t from = 0;
  for (std::size_t feed = text.find('\f'); feed != std::string::npos; feed = text.find('\f', from)) {
    pages.push_back(text.substr(from, feed - from));
    from = feed + 1;
  }
  // pdftotext ends each page with a form feed, so what follows the last one counts as a page only
  // if it holds more than blanks: "A\fB\f" gives two pages.
  if (text.find_first_not_of(" \n", from) != std::string::npos) pages.push_back(text.substr(from));
  return pages;
}

int Count(const std::string& text, std::string_view what) {
  int count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

TEST(ReportPrintTest, EachDeviceOnAPageOfItsOwn) {
  std::string chromium = OnPath("chromium");
  if (chromium.empty()) chromium = OnPath("chromium-browser");
  const std::string pdftotext = OnPath("pdftotext");
  if (chromium.empty() || pdftotext.empty()) GTEST_SKIP() << "Chromium or pdftotext is not installed";

  const std::string dir = MakeTempDir();
  std::string log;
  // Device 21 calls first and last, so its calls must be gathered for three device pages to come
  // out, not four.
  for (const char* line : {"01.03.95 08:00:00   21 'Flur' '0612345678', 4 Einheiten, 0,48, Dauer 00:03:12 ",
                           "02.03.95 09:00:00   22 'Fax' '0891122334', 2 Einheiten, 0,24, Dauer 00:00:40 ",
                           "03.03.95 10:00:00   23 'Keller' '0301', 1 Einheiten, 0,12, Dauer 00:00:10 ",
                           "04.03.95 11:00:00   21 'Flur' '0612', 1 Einheiten, 0,12, Dauer 00:00:10 "})
    log += line + kMarker + "\r\n";
  WriteFileBytes(dir + "/march.log", log);
  const ReportRun report = RunReportProgram({"-f", "html", "-m", "1995-03", "-o", "march.html", "march.log"}, dir);
  ASSERT_EQ(report.exitCode, 0) << report.err;

  // The profile of its own keeps the run apart from the user's browser. Without
  // --no-pdf-header-footer Chromium's own header could precede the report's text, and the position
  // check below would fail.
  const ProgramResult printed =
      RunProgram({chromium, "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
                  "--disable-background-networking", "--disable-component-update",
                  "--user-data-dir=" + dir + "/profile", "--no-pdf-header-footer",
                  "--print-to-pdf=" + dir + "/march.pdf", "file://" + dir + "/march.html"});
  ASSERT_EQ(printed.exitCode, 0);
  const ProgramResult text = RunProgram({pdftotext, dir + "/march.pdf", "-"});
  ASSERT_EQ(text.exitCode, 0);

  const std::vector<std::string> pages = Pages(text.output);
  // The head with its charts, a page per device, the summary.
  ASSERT_EQ(pages.size(), 5u) << text.output;
  EXPECT_NE(pages[0].find("Kosten je Ger\xC3\xA4t"), std::string::npos);
  const char* const headings[] = {"Ger\xC3\xA4t 21 Flur", "Ger\xC3\xA4t 22 Fax", "Ger\xC3\xA4t 23 Keller"};
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(headings[i]);
    const std::string& page = pages[i + 1];
    // The period must follow directly on the title that opens the page. Both sides count bytes:
    // the title with its dash and blanks takes 30.
    EXPECT_EQ(page.find("Zeitraum: M\xC3\xA4rz 1995"), page.find_first_not_of(" \n") +
                                                            std::string_view("Einzelverbindungsnachweis \xE2\x80\x93 ").size());
    EXPECT_NE(page.find(headings[i]), std::string::npos);
    // All three device numbers begin with 2, so a single match means no other device's heading
    // shares the page.
    EXPECT_EQ(Count(page, "Ger\xC3\xA4t 2"), 1);
  }
  EXPECT_NE(pages[4].find("Gesamt\xC3\xBC" "bersicht"), std::string::npos);
  EXPECT_NE(pages[4].find("Zeitraum: M\xC3\xA4rz 1995"), std::string::npos);
}

}  // namespace
