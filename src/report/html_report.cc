/*
 * Gathers calls as they come in and writes them as one HTML page at the end. Call only adds to
 * running totals and either keeps the call under its device or hands it to the grouper. Finish
 * then writes the page from top to bottom, because the head needs the complete span of days and
 * the charts need final sums. The grouping option splits the work in two: charts, device tables
 * and a summary without it, one chart and the group tables with it. Labels and titles travel as
 * plain text and are escaped where they are written.
 */
#include "report/html_report.h"

#include <algorithm>
#include <array>
#include <map>
#include <utility>
#include <vector>

#include "platform/cp850.h"
#include "report/dates.h"
#include "report/fields.h"
#include "report/groups.h"
#include "report/kept_calls.h"
#include "report/listed_calls.h"
#include "report/rows.h"
#include "report/title_block.h"
#include "report/totals.h"
#include "report/visible.h"
#include "statement/format.h"

namespace {

// The class names tie this sheet to the markup below: "n" right-aligns number cells and their
// headers, "page-head" is hidden on screen and shown in print, and the sections "device" and
// "summary" each begin a printed page. Renaming a class here without its counterpart in the writer
// loses that effect without any error.
constexpr std::string_view kStyle = R"(<style>
body{font-family:sans-serif;margin:2em auto;max-width:60em;color:#222;padding:0 1em}
h1{font-size:1.6em;margin-bottom:.2em}
h2{font-size:1.2em;margin-top:1.6em;border-bottom:1px solid #888}
p.selection{color:#444;margin-top:0}
table{border-collapse:collapse;width:100%;margin:.5em 0}
th,td{padding:.15em .5em;border-bottom:1px solid #ddd;text-align:left}
th{background:#eee}
td.n,th.n{text-align:right;font-variant-numeric:tabular-nums}
tfoot td{font-weight:bold;border-top:2px solid #444}
figure{margin:1em 0}
figcaption{font-weight:bold;margin-bottom:.3em}
svg.chart rect{fill:#3b6ea8}
svg.chart text{font-size:12px;fill:#222}
footer{margin-top:2em;color:#666;font-size:.9em}
p.page-head{display:none}
@media print{
body{margin:0;max-width:none;font-size:10pt}
section.device,section.summary{break-before:page}
p.page-head{display:block;color:#444;margin:0}
h2{break-after:avoid}
tr,figure{break-inside:avoid}
thead{display:table-header-group}
svg.chart rect{fill:#555;-webkit-print-color-adjust:exact;print-color-adjust:exact}
}
</style>
)";

constexpr std::string_view kCell = "<td>";
constexpr std::string_view kNumberCell = "<td class=\"n\">";

// `number` changes only the alignment class; the text is escaped in both cases, so callers pass it
// plain.
void Cell(std::string& out, std::string_view text, bool number = false) {
  out += number ? kNumberCell : kCell;
  AppendHtmlText(out, text);
  out += "</td>";
}

std::string AmountText(std::int64_t cents) {
  std::string text;
  AppendCents(text, cents);
  return text;
}

// The label is unescaped UTF-8. AppendBarChart escapes it, so a label escaped beforehand would
// show its references as text.
struct Bar {
  std::string label;
  std::int64_t value = 0;  // cents
};

// Horizontal bars, one row each, scaled to the largest value.
void AppendBarChart(std::string& out, std::string_view title, const std::vector<Bar>& bars,
                    std::string_view currency) {
  // Bars start at x = 150 and are at most 380 long, so an amount begins at 150 + 380 + 6 = 536 at
  // the latest and has 104 units left of the 640.
  constexpr int kWidth = 640, kLabel = 150, kBarMax = 380, kRow = 22, kTop = 6;
  // An empty chart counts as one row: 2 * 6 + 22 = 34, high enough for the "keine Anrufe" line at
  // y = 20. Two bars give 12 + 44 = 56.
  const int height = kTop * 2 + kRow * static_cast<int>(std::max<std::size_t>(bars.size(), 1));
  // Starting from 0 means that a chart with only zero or negative amounts keeps 0 here, and the
  // length below then skips the division.
  std::int64_t largest = 0;
  for (const Bar& bar : bars) largest = std::max(largest, bar.value);
  out += "<figure><figcaption>";
  AppendHtmlText(out, title);
  out += "</figcaption>\n<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"chart\" role=\"img\" width=\"";
  out += std::to_string(kWidth) + "\" height=\"" + std::to_string(height) + "\" viewBox=\"0 0 " +
         std::to_string(kWidth) + " " + std::to_string(height) + "\" aria-label=\"";
  AppendHtmlText(out, title);
  out += "\">\n";
  if (bars.empty()) {
    out += "<text x=\"0\" y=\"20\">keine Anrufe</text>\n";
  }
  for (std::size_t i = 0; i < bars.size(); ++i) {
    const Bar& bar = bars[i];
    const int y = kTop + kRow * static_cast<int>(i);
    // A positive amount gets at least one unit, so that it can be told from zero. With a largest
    // value of 10000, 5000 gives 0.5 * 380 = 190, while 10 gives 0.38, cut to 0 and raised to 1.
    // Zero and negative amounts get no bar, but their row and amount still appear.
    const int length =
        largest > 0 && bar.value > 0
            ? std::max(1, static_cast<int>(static_cast<double>(bar.value) / static_cast<double>(largest) * kBarMax))
            : 0;
    out += "<text x=\"" + std::to_string(kLabel - 8) + "\" y=\"" + std::to_string(y + 15) +
           "\" text-anchor=\"end\">";
    AppendHtmlText(out, bar.label);
    out += "</text><rect x=\"" + std::to_string(kLabel) + "\" y=\"" + std::to_string(y + 3) +
           "\" width=\"" + std::to_string(length) + "\" height=\"16\"><title>";
    // A title inside the rect is what browsers show as a tooltip. It carries the currency, which
    // the amount beside the bar leaves out.
    AppendHtmlText(out, bar.label + ": " + AmountText(bar.value) + " " + std::string(currency));
    out += "</title></rect><text x=\"" + std::to_string(kLabel + length + 6) + "\" y=\"" +
           std::to_string(y + 15) + "\">" + AmountText(bar.value) + "</text>\n";
  }
  out += "</svg></figure>\n";
}

// Takes the name in code page 850 and returns UTF-8, not yet escaped. A device without a name is
// just its number, with no blank behind it.
std::string DeviceLabel(int device, std::string_view name850) {
  std::string label = std::to_string(device);
  if (!name850.empty()) label += " " + Utf8From850(name850);
  return label;
}

class HtmlWriter : public ReportWriter {
 public:
  HtmlWriter(const ReportOptions& options, ReportOutput& out)
      : options_(options), out_(out), grouper_(options.groupBy, options.groupBy2) {
    grouper_.NameNumbers(options.names);
  }

  void Call(const ReportCall& call) override {
    // Fed with and without grouping, since Finish asks these totals in both cases whether there
    // was any call.
    totals_.Add(call.record, call.cents);
    // Calls come in order of time: the month's total is looked up anew
    // only when the month changes.
    const int month = call.day == kNoDay ? kNoDay : call.day / 100;
    // The null test forces the lookup for the first call, whatever month_ starts with. If a month
    // came back after another, the map would find its old entry, so sums do not depend on the
    // order.
    if (monthTally_ == nullptr || month != month_) {
      month_ = month;
      // The pointer may be kept across calls because a std::map never moves its entries when
      // others are inserted. A container that moves its elements would leave it dangling.
      monthTally_ = &months_[month];
    }
    monthTally_->Add(call.cents, call.record.duration, call.record.units);
    days_.Add(call.day);
    if (options_.groupBy != GroupBy::kNone) {
      grouper_.Add(call);
    } else {
      calls_[call.record.device - kFirstDevice].Add(call.record, call.cents);
      // One entry per kept call, so that entry i here belongs to call i of the same device;
      // DeviceTable pairs them by position.
      if (options_.names != nullptr) parties_[call.record.device - kFirstDevice].Add(call.party);
      names_[call.record.device - kFirstDevice].Add(call.record.deviceName, call.day);
    }
  }
  // Only the device is passed on: a dropped call adds nothing to the months, the days or the kept
  // lists.
  void SkippedZero(std::uint8_t device) override { totals_.Seen(device); }

  void Finish() override {
    std::string& text = out_.text();
    const bool grouped = options_.groupBy != GroupBy::kNone;
    GroupTable table;
    // Built once and shared by the title, the chart and the tables, so all three describe the same
    // rows.
    if (grouped) table = grouper_.Table(options_.top);
    // Reads days_, which is complete only after the last call; made earlier, the period could be
    // too short.
    const TitleBlock block = MakeTitleBlock(
        options_, grouped ? GroupTableTitle(table) : std::string("Einzelverbindungsnachweis"), days_);
    text += "<!DOCTYPE html>\n<html lang=\"de\">\n<head>\n<meta charset=\"utf-8\">\n"
            "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
            "<title>";
    AppendHtmlText(text, ValidUtf8(block.title));
    text += "</title>\n";
    text += kStyle;
    text += "</head>\n<body>\n";
    Head(block);
    // Must be set before DeviceTable and Summary, which print it through PageHead. It stays
    // unescaped until then.
    pageHead_ = ValidUtf8(block.title) + (block.subject.empty() ? "" : " \u2013 " + ValidUtf8(block.subject)) +
                " \u2013 Zeitraum: " + block.period;
    // The notice does not end the page: the charts and tables still follow, with an empty month
    // chart and sums of zero.
    if (totals_.Grand().calls == 0) {
      text += "<p class=\"empty\">";
      AppendHtmlText(text, NoCallsText(options_.selection, "…"));
      text += "</p>\n";
    }
    if (grouped) {
      GroupChart(table);
      Groups(table);
    } else {
      Charts();
      for (int device = kFirstDevice; device <= kLastDevice; ++device) {
        const DeviceTotal* record = totals_.Find(device);
        if (record != nullptr) DeviceTable(*record, calls_[device - kFirstDevice]);
      }
      Summary();
    }
    text += "<footer>Erstellt mit kostbuch-report 0.01</footer>\n</body>\n</html>\n";
  }

 private:
  std::string CurrencyText() const { return std::string(CurrencyName(options_.currency)); }

  // The head: title, period, selection and pricing with the logs and the
  // currency, the day the report was made.
  void Head(const TitleBlock& block) {
    std::string& text = out_.text();
    text += "<h1>";
    AppendHtmlText(text, ValidUtf8(block.title));
    text += "</h1>\n";
    if (!block.subject.empty()) {
      text += "<p class=\"subject\">";
      AppendHtmlText(text, ValidUtf8(block.subject));
      text += "</p>\n";
    }
    text += "<p class=\"period\">Zeitraum: ";
    AppendHtmlText(text, block.period);
    text += "</p>\n<p class=\"selection\">";
    std::string line;
    // Every note brings its own separator, so the logs can follow directly. Notes A and B with
    // logs x and y give "A; B; Logs: x, y; Beträge in ...". The whole line is escaped once, after
    // joining.
    for (const std::string& note : block.notes) line += note + "; ";
    line += "Logs: ";
    for (std::size_t i = 0; i < options_.logs.size(); ++i) {
      if (i != 0) line += ", ";
      line += ValidUtf8(options_.logs[i]);
    }
    line += "; Beträge in " + CurrencyText();
    AppendHtmlText(text, line);
    text += "</p>\n";
    if (block.created != kNoDay) text += "<p class=\"created\">Erstellt am " + GermanDate(block.created) + "</p>\n";
  }

  // The costs per month, and per device when there is more than one.
  void Charts() {
    std::vector<Bar> months;
    // The map's order is the order of the bars. IsoMonth is given a full day, so 199503 is turned
    // into 19950301, the first of that month.
    for (const auto& [month, tally] : months_)
      months.push_back({month == kNoDay ? "ohne Datum" : IsoMonth(month * 100 + 1), tally.cents});
    std::vector<Bar> devices;
    for (int device = kFirstDevice; device <= kLastDevice; ++device) {
      const DeviceTotal* record = totals_.Find(device);
      if (record != nullptr)
        devices.push_back({DeviceLabel(device, TextView(record->name)), record->tally.cents});
    }
    AppendBarChart(out_.text(), "Kosten je Monat (" + CurrencyText() + ")", months, CurrencyText());
    if (devices.size() > 1)
      AppendBarChart(out_.text(), "Kosten je Gerät (" + CurrencyText() + ")", devices, CurrencyText());
  }

  // The rows of the group table as bars, so that the chart and the table
  // show the same groups and the same sum.
  void GroupChart(const GroupTable& table) {
    std::vector<Bar> bars;
    for (const GroupRow& row : table.rows) {
      std::string label = row.key.empty() ? "ohne Datum" : row.key;
      if (!row.name.empty()) label += " " + row.name;
      bars.push_back({std::move(label), row.tally.cents});
    }
    AppendBarChart(out_.text(),
                   GroupTableTitle(table) + " (" + CurrencyText() + "), Summe " + AmountText(table.total.cents),
                   bars, CurrencyText());
  }

  // The flag of each pair marks a number column and should match the cells below it. The print
  // style repeats this thead on each page a table runs over.
  void HeaderRow(const std::vector<std::pair<std::string, bool>>& cells) {
    std::string& text = out_.text();
    text += "<thead><tr>";
    for (const auto& [title, number] : cells) {
      text += number ? "<th class=\"n\">" : "<th>";
      AppendHtmlText(text, title);
      text += "</th>";
    }
    text += "</tr></thead>\n";
  }

  // The line that heads each printed page of a device or the summary:
  // whose report and which period, for a page handed out alone.
  void PageHead() {
    std::string& text = out_.text();
    text += "<p class=\"page-head\">";
    AppendHtmlText(text, pageHead_);
    text += "</p>\n";
  }

  // The foot comes from `record`, not from adding up the rows. Both agree because Call feeds the
  // totals and the kept calls with the same record and cents.
  void DeviceTable(const DeviceTotal& record, const KeptCalls& calls) {
    std::string& text = out_.text();
    text += "<section class=\"device\">\n";
    PageHead();
    text += "<h2>Gerät ";
    // A device whose calls carried several names shows each from the day
    // it was first seen.
    const DeviceNames& names = names_[record.device - kFirstDevice];
    AppendHtmlText(text, names.Several() ? std::to_string(record.device) + " " + Utf8From850(names.Text())
                                         : DeviceLabel(record.device, TextView(record.name)));
    text += "</h2>\n<table class=\"calls\">\n";
    // With a phone book the party called stands beside the number.
    const bool named = !options_.phoneBook.empty();
    const PartyList& parties = parties_[record.device - kFirstDevice];
    std::vector<std::pair<std::string, bool>> header{{"LfdNr.", true}, {"Datum", false}, {"Uhrzeit", false},
                                                     {"Nummer", false}};
    // The same flag adds a cell to each row and turns the foot's colspan from 4 into 5. The three
    // have to change together, or the columns shift.
    if (named) header.emplace_back("Name", false);
    header.insert(header.end(), {{"Einh.", true}, {"Kosten (" + CurrencyText() + ")", true}, {"Länge", true}});
    HeaderRow(header);
    text += "<tbody>\n";
    std::int64_t runningNumber = 1;
    for (const KeptCall& kept : calls) {
      const CallRecord call = kept.Record();
      // Each row built in place. Amounts and lengths are digits, '.', ':'
      // or '-': nothing in them is escaped.
      char date[8];
      // A view into the local buffer, its length taken from the end that PutDate returns.
      const std::string_view dateText(date, static_cast<std::size_t>(PutDate(date, TextView(call.date)) - date));
      // An upper bound for one row. The fixed markup takes 122 of the 128 bytes when the name
      // column is present. Six bytes per date character cover "&quot;", the longest reference. Any
      // markup or field added to the row has to be added here as well.
      constexpr std::size_t kRoom = 128 + kMaxIntText + 6 * sizeof date + kHtmlRoom<sizeof call.time.bytes> +
                                    kHtmlRoom<sizeof call.number.bytes> + kMaxIntText + kMaxDurationText;
      // The running number starts at 1 and the list at 0. The lookup has to precede the increment
      // below. A call without a known party gets an empty cell, so the row keeps its columns.
      const char* const name = parties.At(static_cast<std::size_t>(runningNumber - 1));
      const std::string_view party = name != nullptr ? std::string_view(name) : std::string_view();
      // Asked for in full before the first write, as the Put functions only move a bare pointer
      // along. The 20 is for the running number: a 64-bit value has at most 19 digits and a sign.
      char* p = row_.Room(kRoom + kMaxCentsText + 20 + kHtmlRoom<1> * party.size());
      p = PutText(p, "<tr><td class=\"n\">");
      p = PutWhole(p, runningNumber++);
      p = PutText(p, "</td><td>");
      p = PutHtml(p, dateText);
      p = PutText(p, "</td><td>");
      p = PutHtmlFrom850(p, call.time);
      p = PutText(p, "</td><td>");
      p = PutHtmlFrom850(p, call.number);
      if (named) {
        p = PutText(p, "</td><td>");
        p = PutHtml(p, party);
      }
      p = PutText(p, "</td><td class=\"n\">");
      p = PutInt(p, call.units, 0);
      p = PutText(p, "</td><td class=\"n\">");
      p = PutCents(p, kept.Cents());
      p = PutText(p, "</td><td class=\"n\">");
      p = PutDuration(p, call.duration);
      p = PutText(p, "</td></tr>\n");
      // Copied out before the next round, which asks the same buffer for room again.
      text += row_.Row(p);
      out_.Spill();
    }
    text += "</tbody>\n<tfoot><tr><td colspan=\"" + std::string(named ? "5" : "4") + "\">Summe (" +
            std::to_string(record.tally.calls) +
            " Anrufe)</td>";
    Cell(text, std::to_string(record.tally.units), true);
    Cell(text, AmountText(record.tally.cents), true);
    Cell(text, FormatDuration(record.tally.seconds), true);
    text += "</tr></tfoot>\n</table>\n</section>\n";
  }

  // One row per device known to the totals, in ascending order, then the grand total. The foot's
  // colspan of 2 spans the number and name columns, so its four sums stand under their headers.
  void Summary() {
    std::string& text = out_.text();
    text += "<section class=\"summary\">\n";
    PageHead();
    text += "<h2>Gesamtübersicht</h2>\n<table class=\"summary\">\n";
    HeaderRow({{"Nummer", false}, {"Gerät", false}, {"Einh.", true}, {"Anrufe", true},
               {"Kosten (" + CurrencyText() + ")", true}, {"Länge", true}});
    text += "<tbody>\n";
    for (int device = kFirstDevice; device <= kLastDevice; ++device) {
      const DeviceTotal* record = totals_.Find(device);
      if (record == nullptr) continue;
      text += "<tr>";
      Cell(text, std::to_string(device));
      Cell(text, Utf8From850(TextView(record->name)));
      Cell(text, std::to_string(record->tally.units), true);
      Cell(text, std::to_string(record->tally.calls), true);
      Cell(text, AmountText(record->tally.cents), true);
      Cell(text, FormatDuration(record->tally.seconds), true);
      text += "</tr>\n";
    }
    const Tally total = totals_.Grand();
    text += "</tbody>\n<tfoot><tr><td colspan=\"2\">Summe</td>";
    Cell(text, std::to_string(total.units), true);
    Cell(text, std::to_string(total.calls), true);
    Cell(text, AmountText(total.cents), true);
    Cell(text, FormatDuration(total.seconds), true);
    text += "</tr></tfoot>\n</table>\n</section>\n";
  }

  void Groups(const GroupTable& table) {
    std::string& text = out_.text();
    text += "<h2>";
    AppendHtmlText(text, GroupTableTitle(table));
    text += "</h2>\n";
    // Pairs: a table for each first key with a row for each second key and
    // its subtotal, then the grand total.
    const bool pairs = table.by2 != GroupBy::kNone;
    const GroupBy rowKey = pairs ? table.by2 : table.by;
    // The device's name, or a number's party when grouped by it alone.
    const auto label = [pairs](const std::string& key, GroupBy by, const std::string& name) {
      std::string text = key.empty() ? "ohne Datum" : key;
      // With pairs, only the device key shows a name, be it in the heading or in the row; a
      // heading or row for the other key stays bare.
      if ((by == GroupBy::kDevice || !pairs) && !name.empty()) text += " " + name;
      return text;
    };
    const auto begin = [&] {
      text += "<table class=\"groups\">\n";
      HeaderRow({{std::string(GroupTitle(rowKey)), false}, {"Einh.", true}, {"Anrufe", true},
                 {"Kosten (" + CurrencyText() + ")", true}, {"Länge", true}});
      text += "<tbody>\n";
    };
    // `first` alone cannot tell whether a table has begun: an empty key is valid, for calls
    // without a date, and equals its initial value.
    bool open = false;
    std::string first;
    Tally subtotal;
    for (const GroupRow& row : table.rows) {
      // Compares with the preceding row only, so rows with the same first key must be adjacent.
      // First keys A, A, B give one table of two rows with its subtotal, then one of a single row;
      // A, B, A would give three tables. Without pairs the first row opens the one table.
      if (!open || (pairs && row.key != first)) {
        if (open) EndGroups("Summe", subtotal);
        if (pairs) {
          text += "<h3>";
          AppendHtmlText(text, std::string(GroupTitle(table.by)) + " " + label(row.key, table.by, row.name));
          text += "</h3>\n";
        }
        begin();
        open = true;
        first = row.key;
        subtotal = Tally();
      }
      text += "<tr>";
      Cell(text, label(pairs ? row.key2 : row.key, rowKey, row.name));
      Cell(text, std::to_string(row.tally.units), true);
      Cell(text, std::to_string(row.tally.calls), true);
      Cell(text, AmountText(row.tally.cents), true);
      Cell(text, FormatDuration(row.tally.seconds), true);
      text += "</tr>\n";
      subtotal.Add(row.tally);
      out_.Spill();
    }
    if (!pairs) {
      // Without any row the table is still begun, because EndGroups writes the closing tags for
      // what `begin` opened. The result is a header and a foot with no rows between.
      if (!open) begin();
      return EndGroups("Summe", table.total);
    }
    // Closes the table of the last first key, which no later row has closed. Without rows only the
    // grand total is written.
    if (open) EndGroups("Summe", subtotal);
    text += "<table class=\"groups total\">\n<tfoot><tr><td>Gesamtsumme</td>";
    TallyCells(table.total);
    text += "</tr></tfoot>\n</table>\n";
  }

  // The units, calls, amount and length of `tally` as cells.
  void TallyCells(const Tally& tally) {
    // The order follows the headers written by Groups: units, calls, costs, length.
    std::string& text = out_.text();
    Cell(text, std::to_string(tally.units), true);
    Cell(text, std::to_string(tally.calls), true);
    Cell(text, AmountText(tally.cents), true);
    Cell(text, FormatDuration(tally.seconds), true);
  }

  // The foot of a table of groups with `total`, and its end.
  void EndGroups(std::string_view title, const Tally& total) {
    // Closes the tbody and table opened by `begin`, so each `begin` needs exactly one call of
    // this.
    std::string& text = out_.text();
    text += "</tbody>\n<tfoot><tr><td>";
    AppendHtmlText(text, title);
    text += "</td>";
    TallyCells(total);
    text += "</tr></tfoot>\n</table>\n";
  }


  const ReportOptions& options_;
  ReportOutput& out_;
  std::string pageHead_;  // "Einzelverbindungsnachweis – Zeitraum: März 1995"
  Grouper grouper_;
  DeviceTotals totals_;
  DaySpan days_;
  std::map<int, Tally> months_;  // yyyymm, or kNoDay
  // Has a meaning only once monthTally_ is set; the two change together.
  int month_ = 0;
  Tally* monthTally_ = nullptr;  // months_[month_]
  RowBuffer row_;
  // Indexed by device less kFirstDevice, like the two arrays below. Empty when the report is
  // grouped; otherwise it grows with every call until the page is written.
  std::array<KeptCalls, kDeviceSlots> calls_;
  std::array<PartyList, kDeviceSlots> parties_;  // with a phone book
  std::array<DeviceNames, kDeviceSlots> names_;
};

}  // namespace

// Both kinds of quotes are escaped too, so the result also fits inside attribute values such as
// aria-label. For "a<b" the loop stops at index 1, appends "a" and "&lt;" and sets `from` to 2;
// the append behind the loop adds "b". Empty text adds nothing.
void AppendHtmlText(std::string& out, std::string_view text) {
  // Runs without a character to escape go in whole.
  std::size_t from = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    std::string_view reference;
    switch (text[i]) {
      case '&': reference = "&amp;"; break;
      case '<': reference = "&lt;"; break;
      case '>': reference = "&gt;"; break;
      case '"': reference = "&quot;"; break;
      case '\'': reference = "&#39;"; break;
      default:
        // `continue` goes on with the for loop and leaves the character in the pending run. Line
        // breaks and the bytes of multibyte UTF-8 characters pass this way unchanged.
        if (!IsHtmlControlByte(static_cast<unsigned char>(text[i]))) continue;
        reference = ControlPicture(static_cast<unsigned char>(text[i]));
        break;
    }
    out.append(text.data() + from, i - from);
    out += reference;
    from = i + 1;
  }
  out.append(text.data() + from, text.size() - from);
}

// The writer keeps references to both arguments, so they must outlive it.
std::unique_ptr<ReportWriter> MakeHtmlWriter(const ReportOptions& options, ReportOutput& out) {
  return std::make_unique<HtmlWriter>(options, out);
}
