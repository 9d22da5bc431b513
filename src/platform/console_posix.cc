#include "platform/console_posix.h"

#include <iconv.h>
#include <langinfo.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdint>
#include <cstring>

#include "platform/console.h"
#include "platform/cp850.h"

namespace {

std::string EncodeUtf8(std::uint32_t code) {
  std::string out;
  AppendUtf8(out, code);
  return out;
}

bool IsControl(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

bool IsAsciiCodeset(std::string_view codeset) {
  return codeset == "ANSI_X3.4-1968" || codeset == "ASCII" ||
         codeset == "US-ASCII" || codeset.empty();
}

// One character through iconv, "?" when the code set lacks it. A stateful
// code set is put back to its initial shift state after each character, so
// every piece stands on its own.
std::string Convert(iconv_t cd, const std::string& utf8) {
  char out[32];
  char* inPtr = const_cast<char*>(utf8.data());
  std::size_t inLeft = utf8.size();
  char* outPtr = out;
  std::size_t outLeft = sizeof out;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) ==
          static_cast<std::size_t>(-1) ||
      iconv(cd, nullptr, nullptr, &outPtr, &outLeft) ==
          static_cast<std::size_t>(-1) ||
      outPtr == out) {
    return "?";
  }
  return std::string(out, static_cast<std::size_t>(outPtr - out));
}

enum class ConsoleMode { kExact, kTerminal };
ConsoleMode g_mode = ConsoleMode::kExact;
TerminalCharset g_charset;

// One write(2) per piece so that prompts and dots show at once; errors are
// dropped because a lost console must not end the run.
void WriteAll(const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t written = write(STDOUT_FILENO, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
}

void Write(std::string_view text, bool foreign) {
  if (g_mode == ConsoleMode::kExact) {
    WriteAll(text.data(), text.size());
    return;
  }
  std::string shown = TerminalText(text, foreign, g_charset);
  WriteAll(shown.data(), shown.size());
}

}  // namespace

TerminalCharset TerminalCharset::Utf8() {
  TerminalCharset charset;
  charset.utf8_ = true;
  for (int byte = 0; byte < 256; ++byte)
    charset.shown_[byte] = EncodeUtf8(GlyphFrom850(static_cast<unsigned char>(byte)));
  return charset;
}

TerminalCharset TerminalCharset::ForCodeset(std::string_view codeset) {
  if (codeset == "UTF-8" || IsAsciiCodeset(codeset)) return Utf8();
  TerminalCharset charset;
  iconv_t cd = iconv_open(std::string(codeset).c_str(), "UTF-8");
  for (int byte = 0; byte < 256; ++byte) {
    auto b = static_cast<unsigned char>(byte);
    if (byte >= 0x20 && byte < 0x7F) {
      charset.shown_[byte] = std::string(1, static_cast<char>(byte));
    } else if (cd == reinterpret_cast<iconv_t>(-1)) {
      charset.shown_[byte] = "?";
    } else {
      charset.shown_[byte] = Convert(cd, EncodeUtf8(GlyphFrom850(b)));
    }
  }
  if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
  return charset;
}

TerminalCharset TerminalCharset::OfLocale() {
  // Only the character set is wanted; the rest of the program keeps the
  // "C" locale, so it is put back afterwards. A locale that is not
  // installed leaves "C", which counts as UTF-8.
  std::string saved = std::setlocale(LC_CTYPE, nullptr);
  std::string codeset;
  if (std::setlocale(LC_CTYPE, "") != nullptr) {
    const char* name = nl_langinfo(CODESET);
    if (name != nullptr) codeset = name;
  }
  std::setlocale(LC_CTYPE, saved.c_str());
  return ForCodeset(codeset);
}

int TerminalCharset::KeyFrom(std::string_view bytes) const {
  if (bytes.empty()) return '?';
  auto first = static_cast<unsigned char>(bytes[0]);
  if (first < 0x80) return first;
  for (int byte = 0x80; byte < 0x100; ++byte) {
    const std::string& shown = shown_[byte];
    if (shown != "?" && bytes.substr(0, shown.size()) == shown) return byte;
  }
  return '?';
}

std::string TerminalText(std::string_view text, bool foreign,
                         const TerminalCharset& charset) {
  std::string out;
  out.reserve(text.size() * (charset.utf8() ? 3 : 1));
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80 || (foreign && IsControl(byte))) {
      out += charset.Shown(byte);
    } else {
      out += c;
    }
  }
  return out;
}

void InitConsole() {
  signal(SIGPIPE, SIG_IGN);
  g_mode = ConsoleMode::kExact;
  if (!isatty(STDOUT_FILENO)) return;
  g_charset = TerminalCharset::OfLocale();
  g_mode = ConsoleMode::kTerminal;
}

void ConsoleWrite(std::string_view text) { Write(text, false); }

void ConsoleWriteForeign(std::string_view text) { Write(text, true); }
