#include "report/repeated_text.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "report/dates.h"

namespace {

TEST(RepeatedTextTest, ConvertedTextFollowsItsSource) {
  ConvertedText converted;
  int conversions = 0;
  auto upper = [&](std::string& out, std::string_view text) {
    ++conversions;
    for (const char c : text) out += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  };
  std::string source = "flur";
  EXPECT_EQ(converted.ConvertedFrom(source, upper).view(), "FLUR");
  EXPECT_EQ(converted.ConvertedFrom(source, upper).view(), "FLUR");
  EXPECT_EQ(conversions, 1);
  source[0] = 'k';  // the same place, other bytes
  EXPECT_EQ(converted.ConvertedFrom(source, upper).view(), "KLUR");
  EXPECT_EQ(converted.ConvertedFrom("", upper).view(), "");
  EXPECT_EQ(converted.ConvertedFrom("klur", upper).view(), "KLUR");
  EXPECT_EQ(conversions, 4);
}

TEST(RepeatedTextTest, ConvertedTextSeesEveryChangedByte) {
  // Each length around the word sizes, one byte changed at each place.
  ConvertedText converted;
  auto copy = [](std::string& out, std::string_view text) { out += text; };
  for (std::size_t length = 0; length <= 70; ++length) {
    std::string source(length, 'a');
    for (std::size_t i = 0; i < length; ++i) source[i] = static_cast<char>('a' + i % 26);
    EXPECT_EQ(converted.ConvertedFrom(source, copy).view(), source);
    for (std::size_t at = 0; at < length; ++at) {
      std::string changed = source;
      changed[at] = '\x84';
      EXPECT_EQ(converted.ConvertedFrom(changed, copy).view(), changed) << length << " " << at;
      EXPECT_EQ(converted.ConvertedFrom(source, copy).view(), source) << length << " " << at;
    }
    EXPECT_EQ(converted.ConvertedFrom(source.substr(0, length / 2), copy).view(), source.substr(0, length / 2));
  }
}

TEST(RepeatedTextTest, PlacedTextGivesWhatConvertedTextGives) {
  // Sources that stay in place: equal texts at other places, texts that
  // share a place but not a size, empty ones (one without any place).
  const std::string stored[] = {"TELEMAT.LOG", "TELEMAT.LOG", "telemat.log", "/var/log/TELEMAT.LOG", "", "a"};
  std::vector<std::string_view> sources = {std::string_view()};
  for (const std::string& text : stored) {
    sources.push_back(text);
    if (!text.empty()) sources.push_back(std::string_view(text).substr(0, text.size() - 1));
  }
  int conversions = 0;
  auto quoted = [&](std::string& out, std::string_view text) {
    ++conversions;
    out += ',';
    out += text;
    out += ',';
  };
  // Every source after every other, twice in a row and in turn, in a
  // generated order.
  std::vector<std::size_t> order;
  for (std::size_t i = 0; i < sources.size(); ++i)
    for (std::size_t j = 0; j < sources.size(); ++j) order.insert(order.end(), {i, i, j, i, j});
  ConvertedPlacedText placed;
  ConvertedText plain;
  std::size_t last = sources.size();
  for (const std::size_t i : order) {
    const int before = conversions;
    const std::string expected(plain.ConvertedFrom(sources[i], quoted).view());
    conversions = before;
    EXPECT_EQ(placed.ConvertedFrom(sources[i], quoted).view(), expected) << i;
    // The same place and size again: nothing converted.
    if (i == last) {
      EXPECT_EQ(conversions, before) << i;
    }
    last = i;
  }
}

TEST(RepeatedTextTest, RecordTextSeesEveryChangedByteAndNoneBehindItsEnd) {
  ConvertedRecordText<30> converted;
  auto copy = [](std::string& out, std::string_view text) { out += text; };
  for (std::size_t length = 0; length <= 30; ++length) {
    const std::string text = std::string("Zi.4 J\x84ger, Telefon am Flur!").substr(0, length);
    FixedText<30> name;
    SetText(name, text);
    EXPECT_EQ(converted.ConvertedFrom(name, copy).view(), text);
    // Other bytes behind the end: the same text.
    FixedText<30> again;
    SetText(again, std::string(30, '\x01'));
    SetText(again, text);
    EXPECT_EQ(converted.ConvertedFrom(again, copy).view(), text);
    for (std::size_t at = 0; at < length; ++at) {
      FixedText<30> changed = name;
      changed.bytes[at] ^= 0x20;
      EXPECT_EQ(converted.ConvertedFrom(changed, copy).view(), TextView(changed)) << length << " " << at;
      EXPECT_EQ(converted.ConvertedFrom(name, copy).view(), text) << length << " " << at;
    }
  }
}

TEST(RepeatedTextTest, FirstTextIsConvertedWhateverItIs) {
  // An empty text, and a day of any value, are made on first sight too.
  auto quoted = [](std::string& out, std::string_view text) {
    out += '[';
    out += text;
    out += ']';
  };
  ConvertedRecordText<30> record;
  EXPECT_EQ(record.ConvertedFrom(FixedText<30>{}, quoted).view(), "[]");
  ConvertedPlacedText placed;
  EXPECT_EQ(placed.ConvertedFrom(std::string_view(), quoted).view(), "[]");
  for (const int value : {0, kNoDay, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), 19950302}) {
    SCOPED_TRACE(value);
    IsoDayText day;
    JsonDayText json;
    char out[kMaxIsoDay];
    EXPECT_EQ(std::string(out, day.Put(out, value)), IsoDay(value));
    char quoted[JsonDayText::kRoom];
    EXPECT_EQ(std::string(quoted, json.Put(quoted, value)), value == kNoDay ? "null" : '"' + IsoDay(value) + '"');
  }
}

TEST(RepeatedTextTest, HeldTextIsCopiedWhole) {
  for (const std::size_t length : {0, 1, 31, 32, 33, 63, 64, 65, 95, 96, 97, 128, 129, 200}) {
    HeldText held;
    const std::string text(length, 'x');
    held.Make([&](std::string& out) { out += text; });
    std::string room(length + kHeldSlack + 1, '-');
    char* end = held.PutHeld(room.data());
    EXPECT_EQ(std::string(room.data(), end), text);
    EXPECT_EQ(room.back(), '-');
    // Twice the slack at once: the same text, within its room.
    std::string wide(length + 2 * kHeldSlack + 1, '-');
    end = held.PutHeldWide(wide.data());
    EXPECT_EQ(std::string(wide.data(), end), text);
    EXPECT_EQ(wide.back(), '-');
  }
  // A text made again after a longer and a shorter one.
  HeldText held;
  for (const std::size_t length : {100, 3, 70, 0, 64, 96, 97, 1}) {
    const std::string text(length, static_cast<char>('a' + length % 26));
    held.Make([&](std::string& out) { out += text; });
    std::string wide(length + 2 * kHeldSlack, '-');
    EXPECT_EQ(std::string(wide.data(), held.PutHeldWide(wide.data())), text);
    EXPECT_EQ(std::string(wide.data(), held.PutHeld(wide.data())), text);
  }
}

TEST(RepeatedTextTest, LineNumberTextWritesWhatPutWholeWrites) {
  // Lines growing by each step across the limits of four and eight
  // digits, going back, and the ends of the range, in one run.
  std::vector<std::int64_t> lines = {std::numeric_limits<std::int64_t>::min(), -1, 0,
                                     std::numeric_limits<std::int64_t>::max(), 10000, 10000, 9999, 10000};
  for (const std::int64_t step : {1, 7, 16, 999, 10000, 123457}) {
    for (std::int64_t from : {0, 9000, 99990000, 1000000}) {
      for (std::int64_t line = from; line < from + 40 * step; line += step) lines.push_back(line);
    }
  }
  for (std::int64_t line = 20000000; line > 10000; line /= 3) lines.push_back(line);
  // Generated: runs of growing lines from any start, as logs give them,
  // each start near a power of ten or anywhere.
  std::mt19937_64 random(1995);
  for (int run = 0; run < 2000; ++run) {
    std::int64_t power = 1;
    for (auto k = random() % 19; k-- > 0;) power *= 10;
    std::int64_t line = static_cast<std::int64_t>(random() % 3 == 0 ? random() : random() % 3 + power - 1);
    if (random() % 8 == 0) line = -line;
    for (int i = 0, n = static_cast<int>(random() % 50); i < n && line < std::numeric_limits<std::int64_t>::max() - 5000;
         ++i) {
      lines.push_back(line);
      line += static_cast<std::int64_t>(random() % 5000);
    }
  }
  LineNumberText held;
  for (const std::int64_t line : lines) {
    SCOPED_TRACE(line);
    char out[kMaxIntText];
    char expected[kMaxIntText];
    EXPECT_EQ(std::string(out, held.Put(out, line)), std::string(expected, PutWhole(expected, line)));
  }
}

TEST(RepeatedTextTest, DayTextsFollowTheDay) {
  IsoDayText day;
  JsonDayText json;
  JsonDayText named(",\"time\":\"");
  const std::string behind(JsonDayText::kMostBehind, 'b');
  JsonDayText longest(behind);
  char out[2 * kMaxIsoDay];
  for (const int value : {19950302, 19950302, 19950303, kNoDay, kNoDay, 19950303, 20681231, 0,
                          std::numeric_limits<int>::min(), std::numeric_limits<int>::max()}) {
    SCOPED_TRACE(value);
    EXPECT_EQ(std::string(out, day.Put(out, value)), IsoDay(value));
    char quoted[JsonDayText::kRoom];
    EXPECT_EQ(std::string(quoted, json.Put(quoted, value)), value == kNoDay ? "null" : '"' + IsoDay(value) + '"');
    // With the name of the field behind the day, the longest that fits.
    EXPECT_EQ(std::string(quoted, named.Put(quoted, value)),
              (value == kNoDay ? "null" : '"' + IsoDay(value) + '"') + ",\"time\":\"");
    EXPECT_EQ(std::string(quoted, longest.Put(quoted, value)),
              (value == kNoDay ? "null" : '"' + IsoDay(value) + '"') + std::string(JsonDayText::kMostBehind, 'b'));
  }
}

}  // namespace
