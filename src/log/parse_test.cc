/*
 * Checks the byte-to-value conversions first, then the field steps that eat a call line from the
 * front, then the parse of a whole record, and last the device field. The conversion and step
 * tests pin values in tables of text and expected result. The large line tables hold no expected
 * values: each line goes through ParseCallFields and ParseCallFieldsStepwise, and SameFields
 * compares the two records. An error made alike by both ways would therefore pass there and has to
 * be caught by the tests with fixed values. Most lines are built from kHead and kMarker, so a
 * change to either shifts the columns or the line end in many cases at once.
 */
#include "log/parse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The quick parse's record against the stepwise one, field by field (the
// cost bit for bit); the quick one links to nothing.
testing::AssertionResult SameFields(const CallRecord& quick, const CallRecord& steps) {
  // Generic over the value type, so texts, integers and the cost share one message form; the first
  // field that differs ends the comparison and is the one reported.
  const auto differ = [](const char* field, const auto& a, const auto& b) {
    return testing::AssertionFailure() << field << " differ: '" << a << "' against '" << b << "'";
  };
  // The unary plus promotes the 8-bit number to int; without it the stream would print a character
  // instead of, say, 25.
  if (quick.device != steps.device) return differ("device", +quick.device, +steps.device);
  // Only the text up to its size is compared here. Bytes behind the size may differ between the
  // two ways, and WritesEveryByteOfTheRecord checks that they are at least written.
  if (TextView(quick.date) != TextView(steps.date))
    return differ("date", TextView(quick.date), TextView(steps.date));
  if (TextView(quick.time) != TextView(steps.time))
    return differ("time", TextView(quick.time), TextView(steps.time));
  if (TextView(quick.deviceName) != TextView(steps.deviceName))
    return differ("deviceName", TextView(quick.deviceName), TextView(steps.deviceName));
  if (TextView(quick.number) != TextView(steps.number))
    return differ("number", TextView(quick.number), TextView(steps.number));
  // Comparing bytes is stricter than ==: 0.0 and -0.0 count as different, and so does a last-bit
  // rounding difference between the two ways of reading the cost.
  if (std::memcmp(&quick.cost, &steps.cost, sizeof quick.cost) != 0)
    return differ("cost", quick.cost, steps.cost);
  if (quick.duration != steps.duration) return differ("duration", quick.duration, steps.duration);
  if (quick.units != steps.units) return differ("units", quick.units, steps.units);
  if (quick.next != nullptr) return testing::AssertionFailure() << "next is set";
  return testing::AssertionSuccess();
}

// The literal is split because a hex escape takes every hex digit that follows: "\x84c" would be
// read as one escape, as "c" is such a digit. The pieces are joined after the escapes are read.
const std::string kMarker = "Gespr\x84" "chsende";

TEST(ConversionTest, TrimBlanksRemovesOnlyBlanks) {
  EXPECT_EQ(TrimBlanks("  a b  "), "a b");
  EXPECT_EQ(TrimBlanks("   "), "");
  // Tabs must survive, so trimming by isspace would break this case.
  EXPECT_EQ(TrimBlanks("\ta\t"), "\ta\t");
  EXPECT_EQ(TrimBlanks(""), "");
}

TEST(ConversionTest, DateToKey) {
  struct Case {
    std::string date, key;
  } cases[] = {
      {"15.03.95", "950315"},
      {"12.34.56", "563412"},   // digits are not validated
      {"15.03.9", "90315"},     // short text: missing bytes are missing
      {"15.03.", "0315"},
  };
  // "15.03.9" has seven bytes, so the year part is just "9" and the key is "9" + "03" + "15", five
  // bytes long. Short input gives a shorter key, not a padded one.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date);
    const FixedText<6> key = DateToKey(c.date);
    EXPECT_EQ(TextView(key), c.key);
  }
}

// The digits are read from the end, the sign from the front, and what lies between is ignored:
// "-12a3" takes the run "3" and the leading "-" and gives -3, while in "5-3" the "-" does not lead
// and the result is 3. "3," ends in a non-digit and gives 0. 4294967297 is 2^32 + 1 and so wraps
// to 1.
TEST(ConversionTest, IntegerFromText) {
  struct Case {
    std::string text;
    std::int32_t value;
  } cases[] = {
      {"12", 12},  {" 7 ", 7},  {"-7", -7},   {"$1F", 31}, {"$1f", 31},
      {"3,", 0},   {"12a34", 34}, {"", 0},    {"   ", 0},  {"-", 0},
      {"$", 0},    {"0", 0},    {"-12a3", -3}, {"5-3", 3}, {"$G1", 1},
      {"4294967297", 1},  // wraps instead of overflowing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(IntegerFromText(c.text), c.value);
  }
}

// A comma ends the number, so "1,5" gives 1; a cost written with a comma needs a "." in its place
// before it is converted. "0x10" stops at the "x" after the digit 0, and "inf" and "nan" hold no
// digits, so the words and hex forms that strtod accepts must not get through.
TEST(ConversionTest, RealFromText) {
  struct Case {
    std::string text;
    double value;
  } cases[] = {
      {"0.36", 0.36},      {"0.36 DM", 0.36},  // characters left over
      {"5.", 5.0},         {"12.", 12.0},      {".5", 0.5},
      {"-1.5", -1.5},      {"+2", 2.0},        {"  3.25", 3.25},
      {"1e2", 100.0},      {"1.5E-1", 0.15},   {"2e", 2.0},
      {".", 0.0},          {"", 0.0},          {"DM 3", 0.0},
      {"inf", 0.0},        {"nan", 0.0},       {"0x10", 0.0},
      {"1,5", 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Exact comparison on purpose of the table: the result has to be the same double the compiler
    // makes of the literal, so 0.36 may not be off by even the last bit.
    EXPECT_EQ(RealFromText(c.text), c.value);
  }
  // A value beyond the range of double becomes infinity; it is neither 0 nor the largest finite
  // number.
  EXPECT_TRUE(std::isinf(RealFromText("1e999999")));
}

// "1:02:15" shows why colons are counted: by fixed positions its parts would be "1:", "2:" and
// "5", which give 0, 0 and 5 seconds instead of 3735. "00:02" has one colon, so positions apply
// and bytes 7-8 are empty. 999999 h are 3599996400 s; less 2^32 = 4294967296 that is -694970896.
TEST(ConversionTest, DurationToSeconds) {
  struct Case {
    std::string text;
    std::int32_t seconds;
  } cases[] = {
      {"00:02:15", 135},
      {"00:00:40", 40},
      {"01:00:00", 3600},
      {"1:02:15", 3735},    // two colons: the texts around them
      {"1:02:15 ", 3735},
      {"1:2:3", 3723},
      {"00.02.15", 135},    // no colons: fixed positions
      {"00:02:15:", 135},   // three colons: fixed positions
      {"00:02", 120},       // missing seconds count as empty
      {"", 0},
      {"xx:yy:zz", 0},
      {"999999::", -694970896},  // 999999 h wraps like the 32-bit result
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(DurationToSeconds(c.text), c.seconds);
  }
}

// The field steps one after the other, as a line's remainder passes them.
struct StepsResult {
  // Held as copies, because the steps return views into the line and the result should not depend
  // on how long that line lives.
  std::string name, number;
  double cost = 0;
  std::int32_t duration = 0;
  std::string restBeforeDuration;
};

// The order of the calls is fixed: each step expects `rest` as the one before left it. The first
// step gets the line from column 1, head included.
StepsResult RunSteps(std::string_view line) {
  StepsResult r;
  std::string_view rest = line;
  r.name = std::string(TakeDeviceName(rest));
  r.number = std::string(TakeNumber(rest));
  r.cost = TakeUnitsAndCost(rest).cost;
  r.restBeforeDuration = std::string(rest);
  r.duration = TakeDuration(rest);
  return r;
}

// The apostrophe that opens the device name follows as column 24, so the name itself starts at
// column 25. The cases rely on this width; a longer or shorter head would move the name.
const std::string kHead = "15.03.95 14:22:10   21 ";  // columns 1-23

// A fraction runs on to the next comma. In "0,36 DM," the extra word is dropped by the conversion,
// but in "1,50 Dauer 00:00:10" no comma follows, so the duration is used up with the cost and
// comes out as 0. The 8-byte cut counts the point: "123456,789" becomes "123456.7". The word
// before the duration is not checked, so "D" or a left-over "keine" serves as well as "Dauer".
TEST(FieldStepsTest, Lines) {
  struct Case {
    const char* what;
    std::string line;
    std::string name, number;
    double cost;
    std::int32_t duration;
  } cases[] = {
      {"example line 1",
       kHead + "'Telefon Flur' '0123456789', 3 Einheiten, 0,36, Dauer 00:02:15 " + kMarker,
       "Telefon Flur", "0123456789", 0.36, 135},
      {"example line 2",
       kHead + "'Fax' '0123456789', keine Einheiten, Dauer 00:00:40 " + kMarker,
       "Fax", "0123456789", 0.0, 40},
      {"keine without Dauer", kHead + "'Fax' '0123', keine 00:00:40", "Fax", "0123", 0.0, 40},
      {"cost without fraction",
       kHead + "'A' '1', 2 Einheiten, 5,, Dauer 00:01:00 " + kMarker, "A", "1", 5.0, 60},
      {"currency word before the closing comma",
       kHead + "'A' '1', 2 Einheiten, 0,36 DM, Dauer 00:01:00", "A", "1", 0.36, 60},
      {"cost as the last word", kHead + "'A' '1', 2 Einheiten, 12", "A", "1", 12.0, 0},
      {"cost without closing comma",
       kHead + "'A' '1', 2 Einheiten, 1,50 Dauer 00:00:10", "A", "1", 1.5, 0},
      {"one-digit hour", kHead + "'A' '1', 2 Einheiten, 0,36, Dauer 1:02:15", "A", "1", 0.36, 3735},
      {"no apostrophe at all", kHead + "'" + kMarker, kMarker, "", 0.0, 0},
      {"name keeps its blanks", kHead + "' Flur  ' '07', 1 E, 0,12, D 00:00:05", " Flur  ", "07",
       0.12, 5},
      {"text before the number is dropped", kHead + "'A' xx '99', 1 E, 0,12, D 00:00:05", "A", "99",
       0.12, 5},
      {"line ends in the name", kHead + "'Flur", "Flur", "", 0.0, 0},
      {"line shorter than the name column", "15.03.95 14:22", "", "", 0.0, 0},
      {"cost text cut to 8 bytes", kHead + "'A' '1', 2 E, 123456,789, D 00:00:05", "A", "1",
       123456.7, 5},
      {"fraction cut", kHead + "'A' '1', 2 E, 1,23456789, D 00:00:05", "A", "1", 1.234567, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const StepsResult r = RunSteps(c.line);
    EXPECT_EQ(r.name, c.name);
    EXPECT_EQ(r.number, c.number);
    // Allows a few units in the last place, unlike the exact checks of RealFromText.
    EXPECT_DOUBLE_EQ(r.cost, c.cost);
    EXPECT_EQ(r.duration, c.duration);
  }
}

// The second line names 7 units and a cost before the word, and still both must come out as 0: the
// word is looked for in the whole remainder before anything else is read.
TEST(FieldStepsTest, KeineCutsRemainderToDauer) {
  for (const char* line :
       {"keine Einheiten, Dauer 00:00:40 x", "7 Einheiten, 0,36 keine, Dauer 00:00:40 x"}) {
    std::string_view rest = line;
    const UnitsAndCost taken = TakeUnitsAndCost(rest);
    EXPECT_EQ(taken.units, 0) << line;
    EXPECT_EQ(taken.cost, 0.0) << line;
    EXPECT_EQ(rest, "Dauer 00:00:40 x") << line;
  }
  // With no "Dauer" to go on at, the remainder stays as it was, "keine" included.
  std::string_view withoutDauer = "keine Einheiten 00:00:40";
  EXPECT_EQ(TakeUnitsAndCost(withoutDauer).units, 0);
  EXPECT_EQ(withoutDauer, "keine Einheiten 00:00:40");
}

// The "xy" stuck to the closing comma is dropped with the cost, since the remainder goes on behind
// the next blank and not right behind the comma.
TEST(FieldStepsTest, UnitsAndCostLeaveRemainderAtNextWord) {
  std::string_view rest = "3 Einheiten, 0,36,xy Dauer 00:02:15";
  const UnitsAndCost taken = TakeUnitsAndCost(rest);
  EXPECT_EQ(taken.units, 3);
  EXPECT_DOUBLE_EQ(taken.cost, 0.36);
  EXPECT_EQ(rest, "Dauer 00:02:15");
}

TEST(ParseCallFieldsTest, WorkedExample) {
  const std::string line1 =
      kHead + "'Telefon Flur' '0123456789', 3 Einheiten, 0,36, Dauer 00:02:15 " + kMarker;
  const std::string line2 =
      "15.03.95 16:05:42   22 'Fax' '0123456789', keine Einheiten, Dauer 00:00:40 " + kMarker;
  CallRecord call;
  call.next = &call;  // must be cleared
  ParseCallFields(line1, 21, call);
  EXPECT_EQ(call.device, 21);
  EXPECT_EQ(TextView(call.date), "950315");
  EXPECT_EQ(TextView(call.time), "14:22:10");
  EXPECT_EQ(TextView(call.deviceName), "Telefon Flur");
  EXPECT_EQ(TextView(call.number), "0123456789");
  EXPECT_DOUBLE_EQ(call.cost, 0.36);
  EXPECT_EQ(call.duration, 135);
  EXPECT_EQ(call.units, 3);
  EXPECT_EQ(call.next, nullptr);

  // The same record is filled again, so the 3 units, the cost 0.36 and the longer name of the
  // first line must all be overwritten by the shorter "Fax" and zeros.
  ParseCallFields(line2, 22, call);
  EXPECT_EQ(call.device, 22);
  EXPECT_EQ(TextView(call.date), "950315");
  EXPECT_EQ(TextView(call.time), "16:05:42");
  EXPECT_EQ(TextView(call.deviceName), "Fax");
  EXPECT_EQ(TextView(call.number), "0123456789");
  EXPECT_EQ(call.cost, 0.0);
  EXPECT_EQ(call.duration, 40);
  EXPECT_EQ(call.units, 0);
}

TEST(ParseCallFieldsTest, OverlongFieldsAreCut) {
  const std::string name(40, 'N');
  const std::string number(20, '7');
  CallRecord call;
  // The line is a temporary that is gone when the checks below run, so the record has to hold its
  // own bytes, not views into the line. Cutting a text to its capacity does not move the fields
  // behind it: cost and duration still come from their places in the uncut line.
  ParseCallFields(kHead + "'" + name + "' '" + number + "', 1 E, 0,5, Dauer 00:00:01", 23, call);
  EXPECT_EQ(TextView(call.deviceName), name.substr(0, 30));
  EXPECT_EQ(TextView(call.number), number.substr(0, 16));
  EXPECT_DOUBLE_EQ(call.cost, 0.5);
  EXPECT_EQ(call.duration, 1);
}

TEST(ParseCallFieldsTest, ShortLineGivesShortTime) {
  CallRecord call;
  // The time starts at column 10, so a line of 13 bytes leaves 4 bytes of it.
  ParseCallFields("15.03.95 14:2", 21, call);
  EXPECT_EQ(TextView(call.time), "14:2");
  EXPECT_EQ(TextView(call.deviceName), "");
}

// Lines of the usual shape take a short way; it and the lines just off that
// shape must give exactly what the field steps give.
TEST(ParseCallFieldsTest, ShortWayEqualsFieldSteps) {
  const std::string head = kHead;
  const std::string tail = " " + std::string(kMarker);
  // Each line is off the usual shape in one or a few places. "/" and ":" are the bytes just below
  // "0" and above "9", so they catch a digit test that is off by one; "\xff" and "\xf0" catch one
  // that goes wrong on bytes above 0x7F. The name and number lengths lie around 16 and 32 and
  // around the capacities 30 and 16. A new special case in the short way deserves its near misses
  // here.
  const std::string lines[] = {
      head + "'Telefon Flur' '0123456789', 3 Einheiten, 0,36, Dauer 00:02:15" + tail,
      head + "'Fax' '0123456789', keine Einheiten, Dauer 00:00:40" + tail,
      head + "'Fax' '0123', 1 E, 12345,67, Dauer 99:59:59" + tail,     // cost text cut at 8
      head + "'Fax' '0123', 1 E, 1234,567, Dauer 10:00:00" + tail,     // 8 exactly
      head + "'Fax' '0123', 1 E, 0,1, Dauer 00:00:01" + tail,
      head + "'Fax' '0123', 1 E, 0,10, Dauer 00:00:01" + tail,
      head + "'Fax' '0123', 1 E, ,5, Dauer 00:00:01" + tail,           // no whole part
      head + "'Fax' '0123', 1 E, 5,, Dauer 00:00:01" + tail,           // no fraction
      head + "'Fax' '0123', 1 E, -1,5, Dauer 00:00:01" + tail,
      head + "'Fax' '0123', 1 E, 1,5x, Dauer 00:00:01" + tail,
      head + "'Fax' '0123', 1 E, 1,5, Dauer 0:00:01" + tail,           // one-digit hour
      head + "'Fax' '0123', 1 E, 1,5, Dauer 00:00:0" ,                 // short length
      head + "'Fax' '0123', 1 E, 1,5, Dauer 00:00:01   ",              // blanks at the end
      head + "'Fax' '0123', 1 E, 1,5, Dauer 00:00:01 kein Ende",       // a "k" behind
      head + "'Fax' '0123' 1 E, 1,5, Dauer 00:00:01" + tail,           // no comma
      head + "'Fax'   '0123',   1   E,   1,5,   Dauer   00:00:01" + tail,
      head + "'Fax' '0123, 1 E, 1,5, Dauer 00:00:01" + tail,           // number not closed
      head + "'Fax '0123', 1 E, 1,5, Dauer 00:00:01" + tail,
      head + "'Fax",
      head + "'Faxkeine' '0123', 1 E, 1,5, Dauer 00:00:01" + tail,     // "keine" in the name
      head + "'" + std::string(40, 'N') + "' '" + std::string(20, '7') + "', 1 E, 0,5, Dauer 00:00:01",
      std::string(24, 'x') + "'A' 'B', 1 E, 0,5, Dauer 00:00:01",
      // The short way finds the end first, then the fields from the front.
      head + "'' '', 1 E, 1,5, Dauer 00:00:01" + tail,                 // empty texts
      head + "'' '', 1 E 1,5, Dauer 00:00:01" + tail,
      head + "'' '', keine Einheiten, Dauer 00:00:01" + tail,
      head + "'" + std::string(15, 'N') + "' '" + std::string(15, '7') + "', 1 Einheiten, 0,12, Dauer 00:00:01" + tail,
      head + "'" + std::string(16, 'N') + "' '" + std::string(16, '7') + "', 1 Einheiten, 0,12, Dauer 00:00:01" + tail,
      head + "'" + std::string(17, 'N') + "' '" + std::string(17, '7') + "', 1 Einheiten, 0,12, Dauer 00:00:01" + tail,
      head + "'" + std::string(30, 'N') + "' '" + std::string(31, '7') + "', 1 Einheiten, 0,12, Dauer 00:00:01" + tail,
      head + "'" + std::string(28, 'N') + "' '1234', 1 Einheiten, 0,12, Dauer 00:00:01" + tail,
      head + "'" + std::string(29, 'N') + "' '1234', 1 Einheiten, 0,12, Dauer 00:00:01" + tail,
      head + "'" + std::string(13, 'N') + "' '" + std::string(16, '7') + "', 1 Einheiten, 0,12, Dauer 00:00:01" + tail,
      head + "'" + std::string(13, 'N') + "' '" + std::string(17, '7') + "', 1 Einheiten, 0,12, Dauer 00:00:01" + tail,
      head + "'" + std::string(31, 'N') + "' '1', 1 E, 1,2, Dauer 00:00:01" + tail,
      head + "'" + std::string(32, 'N') + "' '1', 1 E, 1,2, Dauer 00:00:01" + tail,
      head + "'" + std::string(33, 'N') + "' '" + std::string(40, '7') + "', 1 Einheiten, 0,12, Dauer 00:00:01" + tail,
      head + "'Besprechungsraum \x99' '0130008810699', 17 Einheiten, 2,04, Dauer 00:24:42" + tail,
      head + "'Fax' '0123', 123 Einheiten, 14,76, Dauer 01:59:07" + tail,
      head + "'Fax' '0123', 1 Einheiten,  0,12, Dauer 00:00:01" + tail,  // two blanks
      head + "'Fax' '0123', 1  Einheiten, 0,12, Dauer 00:00:01" + tail,
      head + "'Fax' '0123', 1 Einheiten 0,12, Dauer 00:00:01" + tail,
      head + "'Fax' '0123', 1 Einheitenx 0,12, Dauer 00:00:01" + tail,   // another word
      head + "'Fax' '0123', 1 Einkeiten, 0,12, Dauer 00:00:01" + tail,   // a "k" in it
      head + "'Fax' '0123', 1 Einheiten, 0,12 , Dauer 00:00:01" + tail,
      head + "'Fax' '0123', 1 Einheiten, 0,12,  Dauer 00:00:01" + tail,
      head + "'Fax' '0123', 1 Einheiten, 0,12; Dauer 00:00:01" + tail,
      head + "'Fax' '0123', 1 Einheiten, 0,1,2, Dauer 00:00:01" + tail,
      head + "'Fax' '0123', 1 Einheiten, 012, Dauer 00:00:01" + tail,    // no comma
      head + "'Fax' '0123', 1 Einheiten, 9,99, Dauer 00:00:01" + tail,   // d,dd in one word
      head + "'Fax' '0123', 1 Einheiten, 10,2, Dauer 00:00:01" + tail,
      head + "'Fax' '0123', 1 Einheiten, 0,1:, Dauer 00:00:01" + tail,
      head + "'Fax' '0123', 1 Einheiten, 0,:1, Dauer 00:00:01" + tail,
      head + "'Fax' '0123', 1 Einheiten, /,12, Dauer 00:00:01" + tail,
      head + "'Fax' '0123', 1 Einheiten, 0.12, Dauer 00:00:01" + tail,
      head + "'Fax' '0123', 1 Einheiten, 0,,1, Dauer 00:00:01" + tail,
      head + "'Fax' '0123', 1 Einheiten, ,012, Dauer 00:00:01" + tail,
      head + "'Fax' '0123', 1 Einheiten, 0,12, Dauer 00:00:01 " + kMarker + " ",
      head + "'Fax' '0123', 1 Einheiten, 0,12, Dauer 00:00:01" + kMarker,
      head + "'Fax' '0123', 1 Einheiten, 0,12, Dauer 00:00:01" + tail + "x",
      head + "'Fax' '0123', 1 Einheiten, 0,12, Dauer 00:00:01 Gespr\x84" "chsenda",
      head + "'Fax' '0123', 1 Einheiten, 0,12, Dauer 00:00:01 gespr\x84" "chsende",
      head + "'Fax' '0123', 1 Einheiten, 0,12, Dauer  00:00:01" + tail,
      head + "'Fax' '0123', 1 Einheiten, 0,12, dauer 00:00:01" + tail,
      head + "'Fax' '0123', 1 Einheiten, 0,12, Dauer 00:00:1x" + tail,   // no length
      head + "'Fax' '0123', 1 Einheiten, 0,12, Dauer 0x:00:01" + tail,
      head + "'Fax' '0123', 1 Einheiten, 0,12, Dauer 00:/0:01" + tail,
      head + "'Fax' '0123', 1 Einheiten, 0,12, Dauer 00:00:0:" + tail,
      head + "'Fax' '0123', 1 Einheiten, 0,12, Dauer 00-00-01" + tail,
      head + "'Fax' '0123', 1 Einheiten, 0,12, Dauer 00800:01" + tail,   // digits for colons
      head + "'Fax' '0123', 1 Einheiten, 0,12, Dauer 00:00901" + tail,
      head + "'Fax' '0123', 1 Einheiten, 0,12, Dauer 00;00:01" + tail,
      head + "'Fax' '0123', 1 Einheiten, 0,12, Dauer 00:00:\xff" "1" + tail,
      head + "'Fax' '0123', 1 Einheiten, 0,12, Dauer 0\xf0:00:01" + tail,
      head + "'Fax' '0123', 1 Einheiten, 0,12, Dauer 99:59:59" + tail,
      head + "'Fax' '0123', 37 Einheiten, 4,44, Dauer 00:10:01" + tail,       // units
      head + "'Fax' '0123', 4294967299 Einheiten, 0,12, Dauer 00:00:01" + tail,  // wraps
      head + "'Fax' '0123', 12x Einheiten, 0,12, Dauer 00:00:01" + tail,
      head + "'Fax' '0123', keine Einheiten, 0,12, Dauer 00:00:01" + tail,
      head + "'Fax' '0123', keine Einheiten,  Dauer 00:00:01" + tail,
      head + "'Fax' '0123', keine Einheiten, Dauer 00:00:01 Dauer 00:00:02" + tail,
      head + "'Fax' '0123', keine, Dauer 00:00:01" + tail,
      head + "'Fax' '0123', k Einheiten, 0,12, Dauer 00:00:01" + tail,
      head + "'Fax' '0123', 1 Einheiten, 0,12, Dauer 00:00:01 ' '" + tail,
      head + "'Fax' '0123'', 1 Einheiten, 0,12, Dauer 00:00:01" + tail,
      head + "'Fax'' '0123', 1 Einheiten, 0,12, Dauer 00:00:01" + tail,
      head + "'Fax', '0123', 1 Einheiten, 0,12, Dauer 00:00:01" + tail,
      head + "'Fax' '0123' , 1 Einheiten, 0,12, Dauer 00:00:01" + tail,
      head + "'Fax Dauer 00:00:01" + tail,                               // one quote
      head + "'Fax' 'Dauer 00:00:01" + tail,
      head + "'Fax' '0123', Dauer 00:00:01" + tail,
      head + "'Fax' '0123', 1 Dauer 00:00:01" + tail,
      head + "'Fax' '0123', 1 E Dauer 00:00:01" + tail,
      head + "'Fax' '0123', 1 E 1,2, Dauer 00:00:01" + tail,
      "xx.xx.xx xx:xx:xx   21 '' '', 1 E, 1,5, Dauer 00:00:01" + tail,  // any head
  };
  for (const std::string& line : lines) {
    SCOPED_TRACE(line);
    CallRecord quick, steps;
    // 25 differs from the 21 in these lines, so a way that took the device from the line instead
    // of the argument would disagree with the other.
    ParseCallFields(line, 25, quick);
    ParseCallFieldsStepwise(line, 25, steps);
    // Does not stop at a failure, so one run lists all the shapes that differ.
    EXPECT_TRUE(SameFields(quick, steps));
  }
}

// The short way against the field steps on generated lines: names and
// numbers of every length about the 32 bytes searched at once, units of one
// to three digits, costs of every shape near the usual one, and each such
// line cut at every length and with each byte in turn replaced by bytes
// that mean something to the fields.
TEST(ParseCallFieldsTest, ShortWayEqualsFieldStepsOnGeneratedLines) {
  const std::string tail = " " + std::string(kMarker);
  std::vector<std::string> lines;
  // Names pass their capacity of 30 and the 32-byte mark; the number sizes include 16 and 17, the
  // last that fits and the first that is cut.
  for (std::size_t nameSize = 0; nameSize <= 34; ++nameSize) {
    for (std::size_t numberSize : {0u, 1u, 8u, 16u, 17u, 25u}) {
      lines.push_back(kHead + "'" + std::string(nameSize, 'N') + "' '" +
                      std::string(numberSize, '7') + "', 3 Einheiten, 0,36, Dauer 00:02:15" + tail);
    }
  }
  const char* const unitsAndCosts[] = {
      "1 Einheiten, 0,12", "12 Einheiten, 9,99", "123 Einheiten, 0,12", "0 Einheiten, 0,00",
      "99 Einheiten, 1,5", "7 Einheiten, 12,34", "7 Einheiten, 0,123", "7 Einheiten, 0,1x",
      "7 Einheiten, x,12", "7 Einheiten, 0.12", "7 Einheiten, 0,12,", "7 Einheit, 0,12",
      "7 Einheiten,  0,12", "7  Einheiten, 0,12", "7 einheiten, 0,12", "07 Einheiten, 0,12",
      "1 Einheiten, 0,12, 0,12", "keine Einheiten", "1 Ekeine, 0,12", "1 Einheiten, :,00",
      "1 Einheiten, 0,:0", "1 Einheiten, /,00", "1 Einheiten, 0,0/", "1 Einheiten, 0;00",
  };
  for (const char* unitsAndCost : unitsAndCosts) {
    lines.push_back(kHead + "'Telefon Flur' '0123456789', " + unitsAndCost +
                    ", Dauer 01:02:03" + tail);
  }
  // Taken before the loop below appends to the same vector. With lines.size() as its bound the
  // loop would go on to vary its own variants and the list would keep growing.
  const std::size_t whole = lines.size();
  // A plain array, not a string: the '\0' is an element like the others, which makes 12 bytes. The
  // lines carry their size, so a zero byte inside one does not end it.
  const char odd[] = {'\'', ',', ' ', 'k', '0', '9', ':', '/', 'D', '\x84', '\xff', '\0'};
  // Step 7 against 6 number sizes per name moves on by one name and one number size each time:
  // index 7 is name size 1 with number size 1, index 14 name size 2 with number size 8. A step of
  // 6 would meet the same number size every time.
  for (std::size_t i = 0; i < whole; i += 7) {
    // Must be a copy: push_back may move the vector's storage, and a reference to lines[i] would
    // then dangle.
    const std::string line = lines[i];
    // Stops short of the full size, as the whole line is already in the list. A line of n bytes
    // adds n cuts and 12 * n changed lines; the first one, with empty name and number, has 77
    // bytes and adds 1001.
    for (std::size_t size = 0; size < line.size(); ++size) lines.push_back(line.substr(0, size));
    for (std::size_t at = 0; at < line.size(); ++at) {
      for (const char c : odd) {
        std::string changed = line;
        changed[at] = c;
        lines.push_back(changed);
      }
    }
  }
  int usual = 0;
  for (const std::string& line : lines) {
    SCOPED_TRACE(line);
    CallRecord quick, steps;
    ParseCallFields(line, 25, quick);
    ParseCallFieldsStepwise(line, 25, steps);
    // Stops at the first difference, since one fault could otherwise fail on thousands of lines.
    ASSERT_TRUE(SameFields(quick, steps));
    // Counts lines that gave a real cost. Two ways that both returned empty fields would agree as
    // well, so the check after the loop makes sure the agreement rests on enough lines with values
    // in them.
    if (quick.cost != 0) ++usual;
  }
  EXPECT_GT(usual, 1000);
}

// A record may come with its fields unset: parsing must write every byte of
// them, so two records filled with different bytes beforehand come out equal.
TEST(ParseCallFieldsTest, WritesEveryByteOfTheRecord) {
  const std::string tail = " " + std::string(kMarker);
  const std::string lines[] = {
      kHead + "'Telefon Flur' '0123456789', 3 Einheiten, 0,36, Dauer 00:02:15" + tail,
      kHead + "'Fax' '0123456789', keine Einheiten, Dauer 00:00:40" + tail,
      kHead + "'" + std::string(40, 'N') + "' '" + std::string(20, '7') + "', 1 E, 0,5, Dauer 00:00:01" + tail,
      kHead + "'Fax' '0123', 1 E, 0,5, Dauer 00:00:01",
      kHead + "'Fax' '0123', 1 E, 0,5, Dauer 00:00:01" + tail + " ",
      kHead + "'Fax",
      "15.03.9",
      "",
  };
  // Takes the raw bytes of the whole field, including the ones behind a text's size, which
  // TextView would hide.
  auto bytesOf = [](const auto& field) {
    return std::string(reinterpret_cast<const char*>(&field), sizeof field);
  };
  for (const std::string& line : lines) {
    SCOPED_TRACE(line);
    CallRecord a, b;
    // The two fills differ in value, so a byte the parser leaves alone stays 0x00 in one record
    // and 0xA5 in the other and shows up as a difference.
    std::memset(static_cast<void*>(&a), 0x00, sizeof a);
    std::memset(static_cast<void*>(&b), 0xA5, sizeof b);
    ParseCallFields(line, 21, a);
    ParseCallFields(line, 21, b);
    // Compared field by field and not as one block: padding between the fields need not be written
    // and could keep the two fills.
    EXPECT_EQ(a.device, b.device);
    EXPECT_EQ(bytesOf(a.deviceName), bytesOf(b.deviceName));
    EXPECT_EQ(bytesOf(a.date), bytesOf(b.date));
    EXPECT_EQ(bytesOf(a.time), bytesOf(b.time));
    EXPECT_EQ(bytesOf(a.number), bytesOf(b.number));
    EXPECT_EQ(bytesOf(a.cost), bytesOf(b.cost));
    EXPECT_EQ(a.duration, b.duration);
    EXPECT_EQ(a.units, b.units);
    EXPECT_EQ(a.next, nullptr);
    EXPECT_EQ(b.next, nullptr);
  }
}

// The expected error positions fit the last bad character, counted in the trimmed field behind a
// leading "-" or "$": "a5" gives 1, "ab" gives 2, " a" and "-a" give 1. A field of blanks gives 2.
// "+" is no sign here, so "+5" fails at 1. "-5" is a number and becomes 256 - 5 = 251.
TEST(ParseDeviceFieldTest, Table) {
  struct Case {
    std::string field;  // columns 21-22; "" when the line ends before
    int device;
    int errorPosition;
  } cases[] = {
      {"21", 21, 0}, {"28", 28, 0}, {" 5", 5, 0},  {"5 ", 5, 0},  {"05", 5, 0},
      {"5", 5, 0},    // the line ends after column 21
      {"", 0, 0},     // the line ends before column 21
      {"-", 0, 0},    {"$", 0, 0},  {" -", 0, 0},  {"$ ", 0, 0},
      {"-5", 251, 0}, {"$F", 15, 0}, {"$a", 10, 0},
      {"5a", 0, 2},   {"a5", 0, 1}, {"ab", 0, 2},  {"a ", 0, 1},  {" a", 0, 1},
      {"-a", 0, 1},   {"$G", 0, 1}, {"+5", 0, 1},  {"5-", 0, 2},
      {"  ", 0, 2},   {" ", 0, 2},  // blanks only: not a number
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("[" + c.field + "]");
    const std::string line = std::string(20, 'x') + c.field;
    // A full field gets more text behind it, so reading past column 22 would show. A shorter one
    // must end the line: a blank after "5" would fill column 22 and test "5 " again.
    const DeviceFieldResult r = ParseDeviceField(c.field.size() == 2 ? line + " 'A'" : line);
    EXPECT_EQ(r.errorPosition, c.errorPosition);
    // The device has a meaning only without an error; the 0 in the error rows just fills the table
    // and is not checked.
    if (c.errorPosition == 0) {
      EXPECT_EQ(r.device, c.device);
    }
  }
}

}  // namespace
