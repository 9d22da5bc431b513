#include "platform/console_posix.h"

#include <iconv.h>
#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <string>

#include "child_process_posix.h"
#include "gtest/gtest.h"
#include "platform/console.h"

namespace {

using namespace std::string_view_literals;

struct TextCase {
  std::string_view text;
  bool foreign;
  const char* codeset;  // the locale's, as nl_langinfo(CODESET) names it
  std::string_view shown;
};

TEST(TerminalTextTest, ShowsTextAsTheTerminalNeedsIt) {
  // clang-format off
  const TextCase cases[] = {
      // UTF-8 terminal: code page 850 letters arrive as UTF-8.
      {"Ger\x84t", false, "UTF-8", "Ger\xC3\xA4t"},
      {"\x9A" "bergehe", false, "UTF-8", "\xC3\x9C" "bergehe"},
      {"\xE1\xC9\xFF", false, "UTF-8", "\xC3\x9F\xE2\x95\x94\xC2\xA0"},
      // The program's own bells, backspaces and line ends stay.
      {"\x07\x07" "Fehler\r\nJ\x08", false, "UTF-8",
       "\x07\x07" "Fehler\r\nJ\x08"},
      // Control bytes from a log become the code page's glyphs.
      {"\x1B[2J", true, "UTF-8", "\xE2\x86\x90[2J"},
      {"\x07\x08\r\n", true, "UTF-8",
       "\xE2\x80\xA2\xE2\x97\x98\xE2\x99\xAA\xE2\x97\x99"},
      {"\x01\x7F", true, "UTF-8", "\xE2\x98\xBA\xE2\x8C\x82"},
      {"a\0b"sv, true, "UTF-8", "a\xE2\x90\x80" "b"},
      {"Ger\x84t", true, "UTF-8", "Ger\xC3\xA4t"},
      {"", true, "UTF-8", ""},
      // The C and POSIX locales (plain ASCII) get UTF-8 too: their
      // terminals are UTF-8 in practice, and ASCII has no umlauts.
      {"Ger\x84t 21\r\n", false, "ANSI_X3.4-1968", "Ger\xC3\xA4t 21\r\n"},
      {"\x1B", true, "ANSI_X3.4-1968", "\xE2\x86\x90"},
      // Other code sets through iconv, "?" for what they lack.
      {"Ger\x84t\x07\r\n", false, "ISO-8859-1", "Ger\xE4t\x07\r\n"},
      {"\x9A\xE1\xC9\xCF\x9F", false, "ISO-8859-1", "\xDC\xDF?\xA4?"},
      {"\x84\xCF", false, "ISO-8859-15", "\xE4?"},
      {"Ger\x84t\xC9", false, "IBM850", "Ger\x84t\xC9"},
      // Foreign controls: a glyph the code set has (the section sign for
      // 0x15), or "?"; never the control itself, C1 included.
      {"\x1B[2J\x15\x7F\0"sv, true, "ISO-8859-1", "?[2J\xA7??"},
      {"\x80\x84\x9F\xA0", true, "ISO-8859-1", "\xC7\xE4?\xE1"},
      // A code set iconv does not know shows ASCII only.
      {"Ger\x84t\x07", false, "NO-SUCH-CODESET", "Ger?t\x07"},
      {"\x1B[2J", true, "NO-SUCH-CODESET", "?[2J"},
  };
  // clang-format on
  for (const TextCase& c : cases) {
    EXPECT_EQ(TerminalText(c.text, c.foreign,
                           TerminalCharset::ForCodeset(c.codeset)),
              c.shown)
        << c.codeset << " text \"" << c.text << "\" foreign " << c.foreign;
  }
}

struct KeyCase {
  const char* codeset;
  std::string_view bytes;  // what one key press sent
  int key;
};

TEST(TerminalCharsetTest, TakesTheBytesOfOneKeyPressAsOneKey) {
  // clang-format off
  const KeyCase cases[] = {
      {"UTF-8", "j", 'j'},
      {"UTF-8", "\xC3\xA4", 0x84},          // a character code page 850 has
      {"UTF-8", "\xC3\x9C", 0x9A},
      {"UTF-8", "\xE2\x95\x94", 0xC9},
      {"UTF-8", "\xE2\x82\xAC", '?'},      // the euro sign: no J, no N
      {"UTF-8", "\xF0\x9F\x98\x80", '?'},
      {"UTF-8", "\xC3", '?'},              // a cut sequence
      {"UTF-8", "\x1B[A", 27},             // an arrow key
      {"UTF-8", "\x1B[15~", 27},           // a function key
      {"UTF-8", "nj", 'n'},                 // only the first character
      {"UTF-8", "\x04", 4},
      {"UTF-8", "", '?'},
      {"ANSI_X3.4-1968", "\xC3\xA4", 0x84},
      {"ISO-8859-1", "\xE4", 0x84},
      {"ISO-8859-1", "\xA4", 0xCF},
      {"ISO-8859-15", "\xA4", '?'},          // the euro sign again
      {"IBM850", "\x84", 0x84},
      {"NO-SUCH-CODESET", "\xE4", '?'},
      {"NO-SUCH-CODESET", "N", 'N'},
  };
  // clang-format on
  for (const KeyCase& c : cases) {
    EXPECT_EQ(TerminalCharset::ForCodeset(c.codeset).KeyFrom(c.bytes), c.key)
        << c.codeset << " bytes \"" << c.bytes << "\"";
  }
}

TEST(TerminalCharsetTest, FindsTheCodesetOfTheLocale) {
  // Run in a child: the environment and the locale are changed.
  const char* cases[][2] = {
      {"C.UTF-8", "y"}, {"C", "y"}, {"POSIX", "y"}, {"xx_XX.NONE", "y"},
  };
  for (const auto& c : cases) {
    const char* locale = c[0];
    ChildRun run = RunInChild(
        [locale] {
          unsetenv("LC_ALL");
          unsetenv("LC_CTYPE");
          setenv("LANG", locale, 1);
          bool utf8 = TerminalCharset::OfLocale().utf8();
          bool kept = std::string(std::setlocale(LC_CTYPE, nullptr)) == "C";
          std::string report = std::string(utf8 ? "y" : "n") +
                               (kept ? "" : " locale changed");
          if (write(STDOUT_FILENO, report.data(), report.size()) < 0) _exit(2);
        },
        std::string());
    EXPECT_EQ(run.output, c[1]) << "LANG=" << locale;
  }
}

// Decodes the UTF-8 sequence (one to three bytes) at `pos`; -1 when
// malformed.
long DecodeUtf8(const std::string& s, std::size_t& pos) {
  auto lead = static_cast<unsigned char>(s[pos]);
  std::size_t extra;
  long code;
  if (lead < 0x80) {
    extra = 0;
    code = lead;
  } else if ((lead & 0xE0) == 0xC0) {
    extra = 1;
    code = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2;
    code = lead & 0x0F;
  } else {
    return -1;
  }
  if (pos + extra >= s.size()) return -1;
  for (std::size_t i = 1; i <= extra; ++i) {
    auto next = static_cast<unsigned char>(s[pos + i]);
    if ((next & 0xC0) != 0x80) return -1;
    code = (code << 6) | (next & 0x3F);
  }
  pos += extra + 1;
  return code;
}

TEST(TerminalTextTest, EveryForeignByteIsOneVisibleCharacter) {
  for (int byte = 0; byte < 256; ++byte) {
    std::string shown = TerminalText(std::string(1, static_cast<char>(byte)),
                                     true, TerminalCharset::Utf8());
    std::size_t pos = 0;
    long code = DecodeUtf8(shown, pos);
    EXPECT_EQ(pos, shown.size()) << "byte " << byte;
    bool control = code < 0x20 || (code >= 0x7F && code <= 0x9F);
    EXPECT_FALSE(control) << "byte " << byte << " shown as " << code;
  }
}

TEST(TerminalTextTest, UpperHalfAgreesWithTheSystemsCodePageTable) {
  iconv_t cd = iconv_open("UTF-8", "IBM850");
  if (cd == reinterpret_cast<iconv_t>(-1))
    GTEST_SKIP() << "no IBM850 converter installed";
  for (int byte = 0x80; byte < 0x100; ++byte) {
    char in = static_cast<char>(byte);
    char out[8];
    char* inPtr = &in;
    char* outPtr = out;
    std::size_t inLeft = 1, outLeft = sizeof out;
    ASSERT_NE(iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft),
              static_cast<std::size_t>(-1));
    std::string expected(out, static_cast<std::size_t>(outPtr - out));
    EXPECT_EQ(TerminalText(std::string(1, in), false, TerminalCharset::Utf8()),
              expected)
        << "byte " << byte;
  }
  iconv_close(cd);
}

TEST(ConsoleTest, RedirectedOutputKeepsTheExactBytes) {
  ChildRun run = RunInChild(
      [] {
        InitConsole();
        ConsoleWrite("Ger\x84t\x07\r\n");
        ConsoleWriteForeign("\x1B[2J\0\x9A"sv);
        ConsoleWrite("J\x08");
      },
      std::string());
  ASSERT_TRUE(WIFEXITED(run.status));
  EXPECT_EQ(run.output, "Ger\x84t\x07\r\n\x1B[2J\0\x9AJ\x08"sv);
}

TEST(ConsoleTest, LostOutputDoesNotEndTheRun) {
  // The child carries on to its normal exit after writing into a pipe that
  // nobody reads and into a closed standard output.
  ChildRun run = RunInChild(
      [] {
        InitConsole();
        int broken[2];
        if (pipe(broken) != 0) _exit(3);
        close(broken[0]);
        dup2(broken[1], STDOUT_FILENO);
        ConsoleWrite("into a broken pipe\r\n");
        close(STDOUT_FILENO);
        ConsoleWriteForeign("into nothing\r\n");
        _exit(7);
      },
      std::string());
  ASSERT_TRUE(WIFEXITED(run.status))
      << "ended by signal " << WTERMSIG(run.status);
  EXPECT_EQ(WEXITSTATUS(run.status), 7);
}

}  // namespace
