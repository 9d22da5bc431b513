#include "platform/console.h"

#include <windows.h>

#include <string>

#include "platform/cp850.h"
#include "platform/text_win32.h"

namespace {

HANDLE g_output = INVALID_HANDLE_VALUE;
bool g_console = false;

// Standard output is looked up at every write, so a handle put in its place
// later (SetStdHandle, or the C run-time's dup2 onto 1) is honoured too.
bool LookAtOutput() {
  HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  if (output == INVALID_HANDLE_VALUE || output == nullptr) return false;
  if (output != g_output) {
    DWORD mode = 0;
    g_output = output;
    g_console = GetConsoleMode(output, &mode) != 0;
  }
  return true;
}

// Redirected output gets the bytes exactly; failures are dropped because a
// lost output must not end the run.
void WriteBytes(std::string_view text) {
  const char* data = text.data();
  std::size_t size = text.size();
  while (size > 0) {
    DWORD chunk = size > 0x10000 ? 0x10000 : static_cast<DWORD>(size);
    DWORD written = 0;
    if (!WriteFile(g_output, data, chunk, &written, nullptr) || written == 0)
      return;
    data += written;
    size -= written;
  }
}

// A console is written in UTF-16, so the code page 850 text shows rightly
// whatever code page the console has been set to.
void WriteToConsole(std::string_view text, bool foreign) {
  std::wstring wide = WideFrom850(text);
  if (foreign && wide.size() == text.size()) {
    for (std::size_t i = 0; i < wide.size(); ++i) {
      auto byte = static_cast<unsigned char>(text[i]);
      if (byte < 0x20 || byte == 0x7F) wide[i] = static_cast<wchar_t>(GlyphFrom850(byte));
    }
  }
  const wchar_t* data = wide.data();
  std::size_t size = wide.size();
  while (size > 0) {
    DWORD chunk = size > 0x4000 ? 0x4000 : static_cast<DWORD>(size);
    DWORD written = 0;
    if (!WriteConsoleW(g_output, data, chunk, &written, nullptr) ||
        written == 0)
      return;
    data += written;
    size -= written;
  }
}

void Write(std::string_view text, bool foreign) {
  if (!LookAtOutput()) return;
  if (g_console) {
    WriteToConsole(text, foreign);
  } else {
    WriteBytes(text);
  }
}

}  // namespace

void InitConsole() {
  g_output = INVALID_HANDLE_VALUE;
  LookAtOutput();
}

void ConsoleWrite(std::string_view text) { Write(text, false); }

void ConsoleWriteForeign(std::string_view text) { Write(text, true); }
