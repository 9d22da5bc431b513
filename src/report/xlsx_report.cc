/*
 * Writes the xlsx report with libxlsxwriter in two forms: the list of calls with a sheet of device
 * totals, and the table of groups. Both go through Book, which holds the workbook in a scratch
 * file, turns library errors into the output's failure and passes over cells of a sheet that could
 * not be added. XlsxWriter writes a row as each call comes and adds it to the totals on the way,
 * so the device sheet can only follow at Finish. Rows must be written from top to bottom, and
 * Book::Close comes last, since it ends the workbook and copies the file to the output.
 */
#include "report/xlsx_report.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <array>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cp850.h"
#include "platform/error_text.h"
#include "platform/exact_files.h"
#include "platform/scratch_file.h"
#include "report/dates.h"
#include "report/totals.h"

namespace {

constexpr std::string_view kDefaultTitle = "Einzelverbindungsnachweis";

// Rows of a sheet below its header row.
constexpr std::int64_t kRowsBelowHeader = LXW_ROW_MAX - 1;
// Looked up again at each call, so a change also reaches writers that already exist.
std::int64_t g_callsPerSheet = 0;  // 0: kRowsBelowHeader

// A spreadsheet keeps a time as a fraction of a day: 43200 seconds, or 12:00:00, are 0.5.
constexpr double kSecondsPerDay = 86400.0;

// The first reason a library call gave, in German.
std::string Reason(lxw_error error) {
  switch (error) {
    case LXW_ERROR_MEMORY_MALLOC_FAILED:
      return "nicht genug Speicher";
    case LXW_ERROR_CREATING_XLSX_FILE:
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE:
      return "eine temporäre Datei ist nicht anleg- oder lesbar (voll?)";
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_PARAMETER_ERROR:
    case LXW_ERROR_ZIP_BAD_ZIP_FILE:
    case LXW_ERROR_ZIP_INTERNAL_ERROR:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
      return "die xlsx-Datei ließ sich nicht packen (temporärer Ordner voll?)";
    // The LXW_ERROR_PARAMETER_VALIDATION that AddSheet reports ends here too and shows as its
    // number.
    default:
      return "libxlsxwriter meldet Fehler " + std::to_string(static_cast<int>(error));
  }
}

// Seconds since 1970 of the day yyyymmdd at midnight UTC (days from the
// civil calendar, proleptic Gregorian).
std::time_t MidnightOf(int day) {
  int y = day / 10000;
  const int m = day / 100 % 100;
  const int d = day % 100;
  // January and February count to the year before, so a leap day is the last day of its year and
  // shifts no month behind it. For 19960105, y becomes 1995.
  y -= m <= 2;
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yoe = y - era * 400;
  // Days since 1 March: with March as month 0, (153 * month + 2) / 5 gives the days before a
  // month, 31 for April and 61 for May. For 19960105 it is 306 + 5 - 1 = 310.
  const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 400 years have 146097 days, and 719468 days lie between 1 March of year 0 and 1 January 1970.
  // For 19960105 that is 4 * 146097 + 144580 - 719468 = 9500 days.
  return static_cast<std::time_t>(era * 146097 + doe - 719468) * 86400;
}

lxw_datetime DateOf(int day) {
  lxw_datetime date{};
  date.year = day / 10000;
  date.month = day / 100 % 100;
  date.day = day % 100;
  return date;
}

// "hh:mm:ss" as a fraction of a day.
double TimeOfDay(std::string_view hhmmss) {
  // Reads fixed places without a check, so the text must have eight characters with digits at 0, 3
  // and 6; XlsxWriter::Call asks IsRealTime first.
  auto two = [&](std::size_t at) { return (hhmmss[at] - '0') * 10 + (hhmmss[at + 1] - '0'); };
  return (two(0) * 3600 + two(3) * 60 + two(6)) / kSecondsPerDay;
}

// The number format of an amount: two decimals and the currency's sign.
std::string CurrencyFormat(Currency currency) {
  // The part before the semicolon is for positive amounts and zero, the one behind it for negative
  // ones; 407 is the code of the German locale.
  return currency == Currency::kEUR ? "#,##0.00 [$€-407];-#,##0.00 [$€-407]"
                                    : "#,##0.00 \"DM\";-#,##0.00 \"DM\"";
}

struct Column {
  // Only a pointer: the text must live until AddSheet has written the header.
  const char* title;
  double width;  // in characters of the default font
};

// A workbook in a scratch file: its sheets, the cell formats, and the first
// failure. Copied to the output by Finish.
class Book {
 public:
  // On a failure the reason goes to the output and the constructor returns early. AddSheet then
  // gives null, and the cell methods do nothing for a null sheet, so callers need no checks of
  // their own.
  Book(const ReportOptions& options, ReportOutput& out, std::string_view title) : out_(out) {
    if (const int error = scratch_.Create(".xlsx"); error != 0) {
      out_.Fail("keine temporäre Datei für die xlsx-Datei: " + SystemErrorText(error));
      return;
    }
    folder_ = scratch_.folder();
    lxw_workbook_options settings{};
    // Each sheet's rows go to a temporary file as they are written, so the
    // calls take no memory. What this mode gives up (writing rows out of
    // order, merged cells, strings shared between cells) is not used.
    settings.constant_memory = LXW_TRUE;
    // The library's temporary files go to the folder of the scratch file.
    settings.tmpdir = folder_.data();
    book_ = workbook_new_opt(scratch_.path().c_str(), &settings);
    if (book_ == nullptr) {
      out_.Fail(Reason(LXW_ERROR_MEMORY_MALLOC_FAILED));
      return;
    }
    // The formats belong to the workbook and are freed with it, so none may be used after Close.
    header_ = workbook_add_format(book_);
    format_set_bold(header_);
    format_set_bottom(header_, LXW_BORDER_THIN);
    date_ = NumberFormat("dd.mm.yyyy");
    month_ = NumberFormat("mm.yyyy");
    time_ = NumberFormat("hh:mm:ss");
    // The brackets let the hours run past a day: 90000 seconds show as 25:00:00, where "hh" would
    // show 01:00:00.
    duration_ = NumberFormat("[h]:mm:ss");
    money_ = NumberFormat(CurrencyFormat(options.currency).c_str());
    sumLabel_ = workbook_add_format(book_);
    format_set_bold(sumLabel_);
    format_set_top(sumLabel_, LXW_BORDER_THIN);
    sumNumber_ = workbook_add_format(book_);
    format_set_bold(sumNumber_);
    format_set_top(sumNumber_, LXW_BORDER_THIN);
    sumMoney_ = NumberFormat(CurrencyFormat(options.currency).c_str());
    format_set_bold(sumMoney_);
    format_set_top(sumMoney_, LXW_BORDER_THIN);
    sumDuration_ = NumberFormat("[h]:mm:ss");
    format_set_bold(sumDuration_);
    format_set_top(sumDuration_, LXW_BORDER_THIN);

    // Made on the report's day (SOURCE_DATE_EPOCH), never the clock's time.
    title_ = std::string(title);
    lxw_doc_properties properties{};
    // The library needs a text that ends in a null byte, which a string_view need not have; title_
    // is such a copy.
    properties.title = title_.data();
    // The library takes 0 as not set and would put in the current time, so a day up to 1 January
    // 1970 becomes 1, a second after that midnight.
    properties.created = std::max<std::time_t>(MidnightOf(options.today), 1);
    Check(workbook_set_properties(book_, &properties));
  }

  ~Book() {
    // Only a workbook that Close did not hand to workbook_close is still here, for instance after
    // a failure; it is freed without being written.
    if (book_ != nullptr) lxw_workbook_free(book_);
  }
  Book(const Book&) = delete;
  Book& operator=(const Book&) = delete;

  bool ok() const { return book_ != nullptr && out_.failure().empty(); }

  // A sheet with its header row frozen; the filter is set by Filter once
  // the last row is known.
  lxw_worksheet* AddSheet(const std::string& name, const std::vector<Column>& columns) {
    if (!ok()) return nullptr;
    lxw_worksheet* sheet = workbook_add_worksheet(book_, name.c_str());
    if (sheet == nullptr) {
      // The library gives only null here, without a reason; it refuses, for instance, a name that
      // is used twice or has more than 31 characters.
      out_.Fail(Reason(LXW_ERROR_PARAMETER_VALIDATION));
      return nullptr;
    }
    for (std::size_t i = 0; i < columns.size(); ++i) {
      const auto column = static_cast<lxw_col_t>(i);
      Check(worksheet_set_column(sheet, column, column, columns[i].width, nullptr));
      Check(worksheet_write_string(sheet, 0, column, columns[i].title, header_));
    }
    worksheet_freeze_panes(sheet, 1, 0);
    return sheet;
  }

  // `lastRow` is the last row inside the filter, counted from 0 at the header, so a sheet without
  // rows passes 0. `columns` must be at least 1.
  void Filter(lxw_worksheet* sheet, std::int64_t lastRow, std::size_t columns) {
    if (sheet == nullptr) return;
    Check(worksheet_autofilter(sheet, 0, 0, static_cast<lxw_row_t>(lastRow),
                               static_cast<lxw_col_t>(columns - 1)));
  }

  void Number(lxw_worksheet* sheet, std::int64_t row, int column, double value,
              lxw_format* format = nullptr) {
    if (sheet == nullptr) return;
    Check(worksheet_write_number(sheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column),
                                 value, format));
  }
  // An empty text with a format becomes a blank cell that shows the format; without one the
  // library writes no cell.
  void Text(lxw_worksheet* sheet, std::int64_t row, int column, const std::string& text,
            lxw_format* format = nullptr) {
    if (sheet == nullptr) return;
    Check(worksheet_write_string(sheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column),
                                 text.c_str(), format));
  }
  void Date(lxw_worksheet* sheet, std::int64_t row, int column, int day, lxw_format* format) {
    // A call or group without a day leaves its cell empty.
    if (sheet == nullptr || day == kNoDay) return;
    lxw_datetime date = DateOf(day);
    Check(worksheet_write_datetime(sheet, static_cast<lxw_row_t>(row),
                                   static_cast<lxw_col_t>(column), &date, format));
  }
  // A live sum over the rows above, which also carries its value for
  // readers that compute nothing.
  void Sum(lxw_worksheet* sheet, std::int64_t row, int column, double value, lxw_format* format) {
    if (sheet == nullptr) return;
    // `row` counts from 0 and the formula's rows from 1, so `row` is also the number of the line
    // just above the sum. With three rows of data, row 4 and column 2 give "=SUM(C2:C4)" in cell
    // C5. The single letter holds for columns A to Z.
    std::string formula = "=SUM(";
    const char letter = static_cast<char>('A' + column);
    formula += letter;
    formula += "2:";
    formula += letter;
    formula += std::to_string(row) + ")";
    Check(worksheet_write_formula_num(sheet, static_cast<lxw_row_t>(row),
                                      static_cast<lxw_col_t>(column), formula.c_str(), format, value));
  }

  // A row of totals: counts, the amount, units and length.
  void TallyCells(lxw_worksheet* sheet, std::int64_t row, int column, const Tally& tally,
                  bool asSum) {
    // Fills four cells from `column` on, in the order of the headers Anrufe, Kosten, Einheiten and
    // Dauer; 2450 cents become 24.5 and 3600 seconds 1/24.
    const double cells[] = {static_cast<double>(tally.calls), tally.cents / 100.0,
                            static_cast<double>(tally.units), tally.seconds / kSecondsPerDay};
    lxw_format* const plain[] = {nullptr, money_, nullptr, duration_};
    lxw_format* const summed[] = {sumNumber_, sumMoney_, sumNumber_, sumDuration_};
    for (int i = 0; i < 4; ++i) {
      if (asSum) {
        Sum(sheet, row, column + i, cells[i], summed[i]);
      } else {
        Number(sheet, row, column + i, cells[i], plain[i]);
      }
    }
  }

  // Writes the workbook and copies it to the output.
  void Close() {
    if (book_ == nullptr) return;
    // After a failure nothing is copied, and the workbook is left to the destructor.
    if (!out_.failure().empty()) return;
    lxw_workbook* const book = book_;
    // workbook_close frees the workbook even when it fails, so the pointer is cleared first;
    // otherwise the destructor would free it a second time.
    book_ = nullptr;
    if (const lxw_error error = workbook_close(book); error != LXW_NO_ERROR) {
      out_.Fail(Reason(error));
      return;
    }
    FileHandle file;
    if (const int error = OpenExactForReading(scratch_.path(), file); error != 0) {
      out_.Fail("die temporäre xlsx-Datei ist nicht lesbar: " + SystemErrorText(error));
      return;
    }
    std::vector<char> block(ReportOutput::kSpillSize);
    for (;;) {
      const ReadResult read = ReadFromFile(file, block.data(), block.size());
      if (read.error != 0) {
        out_.Fail("die temporäre xlsx-Datei ist nicht lesbar: " + SystemErrorText(read.error));
        // Leaves the loop rather than the method, so that the file is still closed below.
        break;
      }
      if (read.bytes == 0) break;
      out_.WriteBlock(std::string_view(block.data(), read.bytes));
    }
    CloseFile(file);
  }

  lxw_format* header_ = nullptr;
  lxw_format* date_ = nullptr;
  lxw_format* month_ = nullptr;
  lxw_format* time_ = nullptr;
  lxw_format* duration_ = nullptr;
  lxw_format* money_ = nullptr;
  lxw_format* sumLabel_ = nullptr;
  lxw_format* sumNumber_ = nullptr;
  lxw_format* sumMoney_ = nullptr;
  lxw_format* sumDuration_ = nullptr;

 private:
  // Makes a new format at each call, so the bold type and the border of sumMoney_ and sumDuration_
  // do not reach money_ and duration_, which have the same code.
  lxw_format* NumberFormat(const char* code) {
    lxw_format* format = workbook_add_format(book_);
    format_set_num_format(format, code);
    return format;
  }
  // Writing goes on after an error; AddSheet and Close see the failure in the output and stop
  // there.
  void Check(lxw_error error) {
    if (error != LXW_NO_ERROR) out_.Fail(Reason(error));
  }

  // Not owned; the output must outlive the book.
  ReportOutput& out_;
  ScratchFile scratch_;
  std::string folder_;
  std::string title_;
  lxw_workbook* book_ = nullptr;
};

// The width of a column that shows `text`, within sensible bounds.
double WidthFor(std::size_t characters, double least, double most) {
  // Two characters of room are added before the bounds apply: with bounds 8 and 60, a text of 9
  // characters gives 11, one of 5 gives 8.
  return std::clamp(static_cast<double>(characters) + 2, least, most);
}

// UTF-8 characters of a text.
std::size_t Characters(std::string_view text) {
  // Counts the bytes that do not continue a character (those other than 10xxxxxx): "Gerät" has 6
  // bytes and gives 5.
  return static_cast<std::size_t>(std::count_if(
      text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// The order must match the list in CallColumns, as each value is the index of its column;
// kCallColumns, at the end, is their number.
enum CallColumn { kDevice, kName, kDate, kTime, kNumber, kCost, kUnits, kLength, kLog, kLine, kCallColumns };

std::vector<Column> CallColumns(double logWidth) {
  return {{"Gerät", 8},   {"Name", 24},      {"Datum", 12}, {"Uhrzeit", 10}, {"Nummer", 18},
          {"Kosten", 14}, {"Einheiten", 12}, {"Dauer", 10}, {"Log", logWidth}, {"Zeile", 9}};
}

class XlsxWriter : public ReportWriter {
 public:
  XlsxWriter(const ReportOptions& options, ReportOutput& out)
      : book_(options, out, options.title.empty() ? kDefaultTitle : std::string_view(options.title)) {
    // Measured on the text that is shown, and before NextSheet, which sets the width of the log
    // column.
    for (const std::string& log : options.logs) longestLog_ = std::max(longestLog_, Characters(ValidUtf8(log)));
    NextSheet();
  }

  void Call(const ReportCall& call) override {
    // Comes before the check for a sheet, so the totals count the call in any case.
    totals_.Add(call.record, call.cents);
    if (sheet_ == nullptr) return;
    const std::int64_t perSheet = g_callsPerSheet > 0 ? g_callsPerSheet : kRowsBelowHeader;
    // `row_` is the row this call would take. With 2 calls a sheet, rows 1 and 2 are filled and
    // the third call opens the next sheet; a sheet that is just full opens none.
    if (row_ > perSheet) NextSheet();
    const CallRecord& record = call.record;
    book_.Number(sheet_, row_, kDevice, record.device);
    book_.Text(sheet_, row_, kName, Utf8From850(TextView(record.deviceName)));
    if (call.day != kNoDay) book_.Date(sheet_, row_, kDate, call.day, book_.date_);
    const std::string_view time = TextView(record.time);
    if (IsRealTime(time)) {
      book_.Number(sheet_, row_, kTime, TimeOfDay(time), book_.time_);
    } else {
      // A time that is not real stays visible as it was read, as text instead of a number.
      book_.Text(sheet_, row_, kTime, Utf8From850(time));
    }
    // Written as text, so that "0612" keeps its leading zero.
    book_.Text(sheet_, row_, kNumber, Utf8From850(TextView(record.number)));
    book_.Number(sheet_, row_, kCost, call.cents / 100.0, book_.money_);
    book_.Number(sheet_, row_, kUnits, record.units);
    book_.Number(sheet_, row_, kLength, record.duration / kSecondsPerDay, book_.duration_);
    // Calls of one log mostly follow each other, so the text is converted only when the log
    // changes.
    if (call.log != log_) {
      log_ = std::string(call.log);
      logText_ = ValidUtf8(call.log);
    }
    book_.Text(sheet_, row_, kLog, logText_);
    book_.Number(sheet_, row_, kLine, static_cast<double>(call.line));
    ++row_;
  }

  void SkippedZero(std::uint8_t device) override { totals_.Seen(device); }

  void Finish() override {
    // NextSheet sets the filter of each sheet it leaves; the last one gets its filter here.
    book_.Filter(sheet_, row_ - 1, kCallColumns);
    WriteDevices();
    book_.Close();
  }

 private:
  void NextSheet() {
    // There is no sheet to finish at the first call, from the constructor.
    if (sheet_ != nullptr) book_.Filter(sheet_, row_ - 1, kCallColumns);
    ++sheets_;
    const std::string name = sheets_ == 1 ? "Anrufe" : "Anrufe " + std::to_string(sheets_);
    sheet_ = book_.AddSheet(name, CallColumns(WidthFor(longestLog_, 8, 60)));
    row_ = 1;
  }

  void WriteDevices() {
    const std::vector<Column> columns = {{"Gerät", 8},   {"Name", 24},      {"Anrufe", 10},
                                         {"Kosten", 14}, {"Einheiten", 12}, {"Dauer", 12}};
    lxw_worksheet* sheet = book_.AddSheet("Geräte", columns);
    std::int64_t row = 1;
    for (int device = kFirstDevice; device <= kLastDevice; ++device) {
      const DeviceTotal* total = totals_.Find(device);
      if (total == nullptr) continue;
      book_.Number(sheet, row, 0, device);
      book_.Text(sheet, row, 1, Utf8From850(TextView(total->name)));
      book_.TallyCells(sheet, row, 2, total->tally, false);
      ++row;
    }
    // Ends above the sum row, so that sorting or filtering the devices leaves the sum in its
    // place.
    book_.Filter(sheet, row - 1, columns.size());
    book_.Text(sheet, row, 0, "Summe", book_.sumLabel_);
    // Carries the line above the sum across the name column too.
    book_.Text(sheet, row, 1, "", book_.sumLabel_);
    book_.TallyCells(sheet, row, 2, totals_.Grand(), true);
  }

  Book book_;
  lxw_worksheet* sheet_ = nullptr;
  int sheets_ = 0;
  // The next free row of sheet_, counted from 0; row 0 is the header.
  std::int64_t row_ = 1;
  DeviceTotals totals_;
  std::size_t longestLog_ = 0;
  std::string log_;      // the log of the calls last written, as given
  std::string logText_;  // the same as it shows
};

}  // namespace

// The writer keeps a reference to `out`, which must outlive it; a scratch file that cannot be made
// shows there as a failure at once.
std::unique_ptr<ReportWriter> MakeXlsxWriter(const ReportOptions& options, ReportOutput& out) {
  return std::make_unique<XlsxWriter>(options, out);
}

void WriteXlsxGroups(const GroupTable& table, const ReportOptions& options, ReportOutput& out) {
  Book book(options, out, GroupTableTitle(table));
  const bool byDevice = table.by == GroupBy::kDevice;
  // Must live as long as `columns`, which holds only a pointer to its text.
  const std::string keyTitle(GroupTitle(table.by));
  std::vector<Column> columns = {{keyTitle.c_str(), table.by == GroupBy::kNumber ? 18.0 : 12.0}};
  if (byDevice) columns.push_back({"Name", 24});
  for (const Column column : {Column{"Anrufe", 10}, Column{"Kosten", 14}, Column{"Einheiten", 12},
                              Column{"Dauer", 12}})
    columns.push_back(column);

  lxw_worksheet* sheet = book.AddSheet("Kosten nach " + keyTitle, columns);
  std::int64_t row = 1;
  for (const GroupRow& group : table.rows) {
    if (group.key.empty()) {
      book.Text(sheet, row, 0, "ohne Datum");
    } else if (table.by == GroupBy::kDevice) {
      // Written as a number, so that devices sort by value; std::stoi throws if the key does not
      // begin with a number.
      book.Number(sheet, row, 0, std::stoi(group.key));
    } else if (table.by == GroupBy::kDay) {
      book.Date(sheet, row, 0, ParseDateOption(group.key).value_or(kNoDay), book.date_);
    } else if (table.by == GroupBy::kMonth) {
      // A month is stored as its first day: "1995-03" becomes "1995-03-01", which month_ shows as
      // 03.1995.
      book.Date(sheet, row, 0, ParseDateOption(group.key + "-01").value_or(kNoDay), book.month_);
    } else {
      book.Text(sheet, row, 0, group.key);
    }
    if (byDevice) book.Text(sheet, row, 1, group.name);
    // The device's name takes column 1, which moves the totals one column to the right.
    book.TallyCells(sheet, row, byDevice ? 2 : 1, group.tally, false);
    ++row;
  }
  book.Filter(sheet, row - 1, columns.size());
  book.Text(sheet, row, 0, "Summe", book.sumLabel_);
  if (byDevice) book.Text(sheet, row, 1, "", book.sumLabel_);
  book.TallyCells(sheet, row, byDevice ? 2 : 1, table.total, true);
  book.Close();
}

void SetXlsxCallsPerSheetForTesting(std::int64_t calls) { g_callsPerSheet = calls; }
