#include "report/fields.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/cp850.h"
#include "report/csv_report.h"
#include "report/dates.h"
#include "report/html_report.h"
#include "report/json_report.h"
#include "report/totals.h"

namespace {

// Texts of code page 850 that reach every way of both formats: plain,
// quoted, escaped, bytes above 0x7F, and each kind at each place.
std::vector<std::string> OddTexts() {
  std::vector<std::string> texts = {"", "0612345678", "08:14:05", "a,b", "say \"hi\"", "two\r\nlines",
                                    "back\\slash", "\x01\x1F\x7F", "B\x81ro", "\xB0\xDB\xFF", "8:1:5   ",
                                    "<b>&'x'</b>", "&&\"\"<<>>''",
                                    // a formula in front: the guard, or none
                                    "-;", "-1;2", "-12:;56", "-", "-12", ";-", "--;", "-;------------;"};
  for (int b = 0; b < 256; ++b) texts.push_back(std::string(1, static_cast<char>(b)));
  // Simple texts (digits, ':', ';', '-', '.', '/') of each length with one odd byte
  // at each place, the bytes on either side of the simple ones (',' and '<') among them,
  // and the simple bytes that csv takes as a formula in front ('-', with '+' and '=').
  const std::string simple = "0123456789:;-./0";
  for (std::size_t length = 1; length <= simple.size(); ++length) {
    texts.push_back(simple.substr(0, length));
    for (const char odd : {',', '"', '\\', '\x84', '\x01', ' ', '\x7F', '\xFF', 'a', '<', '>', '&', '\'', '-', '+', '=',
                           '.'}) {
      for (std::size_t at = 0; at < length; ++at) {
        std::string text = simple.substr(0, length);
        text[at] = odd;
        texts.push_back(text);
      }
    }
  }
  return texts;
}

std::string Csv(std::string_view text850) {
  std::string out;
  AppendCsvField(out, Utf8From850(text850));
  return out;
}

std::string Html(std::string_view text) {
  std::string out;
  AppendHtmlText(out, text);
  return out;
}

std::string Json(std::string_view text850) {
  std::string out;
  AppendJsonString(out, Utf8From850(text850));
  return out;
}

template <typename Put>
std::string Written(std::size_t room, Put put) {
  std::string buffer(room, '?');
  const char* end = put(buffer.data());
  buffer.resize(static_cast<std::size_t>(end - buffer.data()));
  return buffer;
}

TEST(ReportFieldsTest, TextsFrom850AsTheAppendsWriteThem) {
  for (const std::string& text : OddTexts()) {
    SCOPED_TRACE(text);
    EXPECT_EQ(Written(3 * text.size() + 2, [&](char* out) { return PutCsvFrom850(out, text); }), Csv(text));
    EXPECT_EQ(Written(6 * text.size() + 2, [&](char* out) { return PutJsonFrom850(out, text); }), Json(text));
    EXPECT_EQ(Written(6 * text.size(), [&](char* out) { return PutHtml(out, text); }), Html(text));
    EXPECT_EQ(Written(6 * text.size(), [&](char* out) { return PutHtmlFrom850(out, text); }),
              Html(Utf8From850(text)));
  }
}

TEST(ReportFieldsTest, RecordTextsAsTheAppendsWriteThem) {
  for (const std::string& text : OddTexts()) {
    SCOPED_TRACE(text);
    FixedText<16> number;
    SetText(number, text);
    // Bytes behind the text's end are left from an earlier, longer text,
    // as records hold them: they must not count.
    FixedText<8> time;
    SetText(time, "\"\"\"\"\"\"\"\"");
    SetText(time, text);
    const std::string_view numberText = TextView(number), timeText = TextView(time);
    EXPECT_EQ(Written(kCsvRoom<16>, [&](char* out) { return PutCsvFrom850(out, number); }), Csv(numberText));
    EXPECT_EQ(Written(kJsonRoom<16>, [&](char* out) { return PutJsonFrom850(out, number); }), Json(numberText));
    EXPECT_EQ(Written(kCsvRoom<8>, [&](char* out) { return PutCsvFrom850(out, time); }), Csv(timeText));
    EXPECT_EQ(Written(kJsonRoom<8>, [&](char* out) { return PutJsonFrom850(out, time); }), Json(timeText));
    // In quotes that the texts beside it write.
    auto inQuotes = [](const auto& record) {
      return [&record](char* out) {
        *out = '"';
        char* end = PutJsonInQuotesFrom850(out + 1, record);
        *end = '"';
        return end + 1;
      };
    };
    EXPECT_EQ(Written(kJsonRoom<16>, inQuotes(number)), Json(numberText));
    EXPECT_EQ(Written(kJsonRoom<8>, inQuotes(time)), Json(timeText));
    EXPECT_EQ(Written(kHtmlRoom<16>, [&](char* out) { return PutHtmlFrom850(out, number); }),
              Html(Utf8From850(numberText)));
    EXPECT_EQ(Written(kHtmlRoom<8>, [&](char* out) { return PutHtmlFrom850(out, time); }),
              Html(Utf8From850(timeText)));
  }
}

// Every time that IsRealTime takes, as each format's way for any text
// writes it, with bytes of a longer text left behind it.
TEST(ReportFieldsTest, ClocksAsTheEscapingWaysWriteThem) {
  int clocks = 0;
  for (int seconds = 0; seconds < 24 * 3600; ++seconds) {
    char text[9];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
    FixedText<8> time;
    SetText(time, "\"\"\"\"\"\"\"\"");
    SetText(time, text);
    ASSERT_TRUE(IsRealTime(TextView(time))) << text;
    const std::string clock = Written(8, [&](char* out) { return PutClock(out, time); });
    ASSERT_EQ(clock, Written(kCsvRoom<8>, [&](char* out) { return PutCsvFrom850(out, time); }));
    ASSERT_EQ(clock, Written(kHtmlRoom<8>, [&](char* out) { return PutHtmlFrom850(out, time); }));
    ASSERT_EQ('"' + clock + '"', Written(kJsonRoom<8>, [&](char* out) { return PutJsonFrom850(out, time); }));
    ++clocks;
  }
  EXPECT_EQ(clocks, 86400);
}

TEST(ReportFieldsTest, DaysAndCountsAsTheirTwinsWriteThem) {
  const int days[] = {kNoDay, 19950302, 20563412, 19690101, 20681231, 0, 5, 99999999, 100000000, -2, -5,
                      std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
  for (const int day : days) {
    SCOPED_TRACE(day);
    EXPECT_EQ(Written(kMaxIsoDay, [&](char* out) { return PutIsoDay(out, day); }), IsoDay(day));
  }
  std::vector<std::int64_t> counts = {std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max(),
                                      -1, -99, 99999999, 100000000};
  for (std::int64_t power = 1; power <= 1000000000; power *= 10) {
    for (const std::int64_t near : {power - 1, power, power + 1, 2 * power + 3}) counts.push_back(near);
  }
  for (std::int64_t n = 0; n < 1000; ++n) counts.push_back(n);
  for (const std::int64_t count : counts) {
    SCOPED_TRACE(count);
    char expected[kMaxIntText];
    EXPECT_EQ(Written(kMaxIntText, [&](char* out) { return PutWhole(out, count); }),
              std::string_view(expected, static_cast<std::size_t>(PutInt(expected, count, 0) - expected)));
  }
}

TEST(ReportFieldsTest, CountEndsAsFrontCountAndBack) {
  // Both widths in use, the texts filling an entry up to its size byte.
  static constexpr CountEnds<8> kShort(",", "\r\n");
  static constexpr CountEnds<16> kFull("<units>", "</u>\r\n");
  std::vector<std::int32_t> counts = {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(),
                                      -100, -10, -1, 1000, 100000};
  for (std::int32_t n = 0; n <= 120; ++n) counts.push_back(n);
  for (const std::int32_t count : counts) {
    SCOPED_TRACE(count);
    char digits[kMaxIntText];
    const std::string_view whole(digits, static_cast<std::size_t>(PutInt(digits, count, 0) - digits));
    EXPECT_EQ(Written(16 + kMaxIntText, [&](char* out) { return kShort.Put(out, count); }),
              "," + std::string(whole) + "\r\n");
    EXPECT_EQ(Written(16 + kMaxIntText, [&](char* out) { return kFull.Put(out, count); }),
              "<units>" + std::string(whole) + "</u>\r\n");
  }
}

TEST(ReportFieldsTest, AmountsAndLengthsAsTheLongWaysWriteThem) {
  // Every digit count on both sides of the short ways' limits, signs,
  // and the ends of the range; each value up to 12000 (the lengths' table
  // ends at 4096).
  std::vector<std::int64_t> values = {std::numeric_limits<std::int64_t>::min(),
                                      std::numeric_limits<std::int64_t>::max(), 100 * 3600 - 1, 100 * 3600,
                                      100 * 3600 + 1, 359999, 3599, 3600, 59, 60, 4095, 4096, 4097, 36000};
  for (std::int64_t power = 1; power <= 10000000000; power *= 10) {
    for (const std::int64_t near : {power - 1, power, power + 1, 2 * power + 3, 9 * power + 9}) {
      values.push_back(near);
      values.push_back(-near);
    }
  }
  for (std::int64_t n = -1000; n < 12000; ++n) values.push_back(n);
  for (const std::int64_t value : values) {
    SCOPED_TRACE(value);
    char expected[kMaxDurationText + kMaxCentsText];
    EXPECT_EQ(Written(kMaxCentsText, [&](char* out) { return PutAmount(out, value); }),
              std::string_view(expected, static_cast<std::size_t>(PutCents(expected, value) - expected)));
    EXPECT_EQ(Written(kMaxDurationText, [&](char* out) { return PutLength(out, value); }),
              std::string_view(expected, static_cast<std::size_t>(PutDuration(expected, value) - expected)));
    EXPECT_EQ(Written(kMaxIntText, [&](char* out) { return PutWhole(out, value); }),
              std::string_view(expected, static_cast<std::size_t>(PutInt(expected, value, 0) - expected)));
    // Both fields of a call with the text between them, as the csv and
    // json rows have them.
    static constexpr LengthFields<16> kCsvLengths(",");
    static constexpr LengthFields<32> kJsonLengths(",\"length\":\"");
    for (const std::string_view between : {std::string_view(","), std::string_view(",\"length\":\"")}) {
      std::string both(expected, static_cast<std::size_t>(PutInt(expected, value, 0) - expected));
      both += between;
      both.append(expected, static_cast<std::size_t>(PutDuration(expected, value) - expected));
      const std::size_t room = 32 + kMaxIntText + between.size() + kMaxDurationText;
      EXPECT_EQ(Written(room,
                        [&](char* out) {
                          return between.size() == 1 ? kCsvLengths.Put(out, value) : kJsonLengths.Put(out, value);
                        }),
                both);
    }
  }
}

}  // namespace
