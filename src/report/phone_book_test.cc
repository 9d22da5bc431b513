/*
 * Parses small phone books from string literals and checks which name a number gets, how names are
 * cleaned and what a wrong line reports. Two helpers turn the optional book and the nullable name
 * into plain values, so each test compares strings.
 */
#include "report/phone_book.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A failed parse marks the test as failed with its error text, then an empty book stands in, so
// the empty optional is not dereferenced.
PhoneBook Book(std::string_view text) {
  std::string error;
  std::optional<PhoneBook> book = PhoneBook::Parse(text, error);
  EXPECT_TRUE(book.has_value()) << error;
  return book ? std::move(*book) : PhoneBook();
}

// The copy outlives a temporary book, whose storage holds the name; null must not reach
// std::string.
std::string NameOf(const PhoneBook& book, std::string_view number) {
  const char* name = book.Find(number);
  return name == nullptr ? "(keiner)" : name;
}

TEST(PhoneBookTest, WholeNumberThenLongestBeginning) {
  const PhoneBook book = Book(
      "number,name\n"
      "# Vorwahlen\n"
      "06*,Baden\n"
      "0621*,Mannheim\n"
      "06215*,Mannheim S\xC3\xBC" "d\n"
      "0621 555-666,Oma Hilde\n"
      "110,Polizei\n"
      "*,Sonst wer\n");
  // 0621555667 fits 06, 0621 and 06215, so the longest wins; "*" is the empty beginning and fits
  // even an empty number.
  const struct {
    std::string_view number;
    std::string name;
  } cases[] = {
      {"0621555666", "Oma Hilde"},       // whole number over every beginning
      {"0621555667", "Mannheim S\xC3\xBC" "d"},  // the longest beginning
      {"06215", "Mannheim S\xC3\xBC" "d"},       // a beginning is a number of its own too
      {"0621", "Mannheim"},
      {"0622", "Baden"},
      {"110", "Polizei"},
      {"1101", "Sonst wer"},             // whole numbers name no longer ones
      {"", "Sonst wer"},
      {"0621555666123456", "Mannheim S\xC3\xBC" "d"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    EXPECT_EQ(NameOf(book, c.number), c.name);
  }
  // Two whole numbers and four beginnings; the heading and the "#" line do not count.
  EXPECT_EQ(book.size(), 6u);
  EXPECT_EQ(NameOf(Book("0621*,Mannheim\n"), "0891"), "(keiner)");
}

TEST(PhoneBookTest, NamesAreKeptSafeToShow) {
  // Literals are split after an escape because \x would take a following hex digit, such as the D
  // of "Del", as its own.
  const PhoneBook book = Book(
      "\xEF\xBB\xBF" "1,\"Meier, Hans \"\"Hansi\"\"\"\r\n"
      "2,  <b>Bold</b> & Co  \n"
      "3,Esc\x1B[2J\x7F" "Del\n"
      "4,Links\xE2\x80\xAE" "rechts\xC2\x85" "C1\n");
  EXPECT_EQ(NameOf(book, "1"), "Meier, Hans \"Hansi\"");
  EXPECT_EQ(NameOf(book, "2"), "<b>Bold</b> & Co");  // escaped by each format
  EXPECT_EQ(NameOf(book, "3"), "Esc\xE2\x90\x9B[2J\xE2\x90\xA1" "Del");
  // U+202E (three bytes) and U+0085 (two) each become one U+FFFD.
  EXPECT_EQ(NameOf(book, "4"), "Links\xEF\xBF\xBDrechts\xEF\xBF\xBD" "C1");
}

TEST(PhoneBookTest, WrongLinesAreNamed) {
  // Comment and blank lines count in the line number, 01 and 1 are different numbers, and "06 *"
  // repeats 06* once its blank is dropped.
  const struct {
    std::string_view text;
    std::string error;
  } cases[] = {
      {"1,Eins\n2\n", "2: keine Zeile \"Nummer,Name\""},
      {"\n0621-abc,X\n", "2: keine Rufnummer: 0621-abc"},
      {"06x21,X\n", "1: keine Rufnummer: 06x21"},
      {",X\n", "1: keine Rufnummer: "},
      {"1,\n", "1: kein Name zu 1"},
      {"1,\"offen\n", "1: Anf\xC3\xBChrungszeichen nicht geschlossen"},
      {"1,\"zu\" mehr\n", "1: Anf\xC3\xBChrungszeichen nicht geschlossen"},
      {"1,M\xFC" "ller\n", "1: Name ist kein UTF-8"},
      {"1,Eins\n# x\n01,Null\n1,Auch eins\n", "4: 1 steht schon in Zeile 1"},
      {"06*,A\n06 *,B\n", "2: 06* steht schon in Zeile 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    EXPECT_FALSE(PhoneBook::Parse(c.text, error).has_value());
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
