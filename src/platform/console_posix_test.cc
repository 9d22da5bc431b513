#include "platform/console_posix.h"

#include <iconv.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "child_process_posix.h"
#include "gtest/gtest.h"
#include "platform/console.h"

namespace {

using namespace std::string_view_literals;

struct TextCase {
  std::string_view text;
  bool foreign;
  TerminalCharset charset;
  std::string_view shown;
};

TEST(TerminalTextTest, ShowsTextAsTheTerminalNeedsIt) {
  // clang-format off
  const TextCase cases[] = {
      // UTF-8 terminal: code page 850 letters arrive as UTF-8.
      {"Ger\x84t", false, TerminalCharset::kUtf8, "Ger\xC3\xA4t"},
      {"\x9A" "bergehe", false, TerminalCharset::kUtf8, "\xC3\x9C" "bergehe"},
      {"\xE1\xC9\xFF", false, TerminalCharset::kUtf8,
       "\xC3\x9F\xE2\x95\x94\xC2\xA0"},
      // The program's own bells, backspaces and line ends stay.
      {"\x07\x07" "Fehler\r\nJ\x08", false, TerminalCharset::kUtf8,
       "\x07\x07" "Fehler\r\nJ\x08"},
      // Control bytes from a log become the code page's glyphs.
      {"\x1B[2J", true, TerminalCharset::kUtf8, "\xE2\x86\x90[2J"},
      {"\x07\x08\r\n", true, TerminalCharset::kUtf8,
       "\xE2\x80\xA2\xE2\x97\x98\xE2\x99\xAA\xE2\x97\x99"},
      {"\x01\x7F", true, TerminalCharset::kUtf8, "\xE2\x98\xBA\xE2\x8C\x82"},
      {"a\0b"sv, true, TerminalCharset::kUtf8, "a\xE2\x90\x80" "b"},
      {"Ger\x84t", true, TerminalCharset::kUtf8, "Ger\xC3\xA4t"},
      // Other terminals: the bytes as they are, but no foreign controls,
      // C1 included.
      {"Ger\x84t\x07\r\n", false, TerminalCharset::kOther,
       "Ger\x84t\x07\r\n"},
      {"\x1B[2J\x9B" "1m\x7F\0"sv, true, TerminalCharset::kOther,
       "?[2J?1m??"},
      {"\x80\x84\x9F\xA0\xE1\xFF", true, TerminalCharset::kOther,
       "???\xA0\xE1\xFF"},
      {"", true, TerminalCharset::kUtf8, ""},
  };
  // clang-format on
  for (const TextCase& c : cases) {
    EXPECT_EQ(TerminalText(c.text, c.foreign, c.charset), c.shown)
        << "text \"" << c.text << "\" foreign " << c.foreign;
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
                                     true, TerminalCharset::kUtf8);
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
    char* in_ptr = &in;
    char* out_ptr = out;
    std::size_t in_left = 1, out_left = sizeof out;
    ASSERT_NE(iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left),
              static_cast<std::size_t>(-1));
    std::string expected(out, static_cast<std::size_t>(out_ptr - out));
    EXPECT_EQ(TerminalText(std::string(1, in), false, TerminalCharset::kUtf8),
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
