#include "platform/keys.h"

#include <windows.h>

#include <string>

#include "platform/text_win32.h"

namespace {

// Keys that only change others; pressing Shift to type "J" is not a key.
bool IsModifier(WORD key) {
  switch (key) {
    case VK_SHIFT: case VK_CONTROL: case VK_MENU: case VK_CAPITAL:
    case VK_NUMLOCK: case VK_SCROLL: case VK_LWIN: case VK_RWIN:
    case VK_APPS:
      return true;
    default:
      return false;
  }
}

int KeyByte(wchar_t character) {
  std::string narrow = Cp850FromWide(std::wstring_view(&character, 1));
  return narrow.size() == 1 ? static_cast<unsigned char>(narrow[0]) : '?';
}

// Console input is a queue of events; reading them directly takes one key
// as it is pressed, without echo and without Enter, and leaves the
// console's own mode untouched. A key without a character (an arrow, a
// function key) counts as one key with byte 0.
int ReadKeyFromConsole(HANDLE input) {
  for (;;) {
    INPUT_RECORD record;
    DWORD got = 0;
    if (!ReadConsoleInputW(input, &record, 1, &got)) return kNoKey;
    if (got == 0 || record.EventType != KEY_EVENT) continue;
    const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
    wchar_t character = key.uChar.UnicodeChar;
    // A character typed as Alt plus digits arrives when Alt is let go.
    if (!key.bKeyDown) {
      if (key.wVirtualKeyCode == VK_MENU && character != 0)
        return KeyByte(character);
      continue;
    }
    if (character != 0) return KeyByte(character);
    if (!IsModifier(key.wVirtualKeyCode)) return 0;
  }
}

// A pipe or file gives one byte per wait; its end (or a broken pipe) is
// the end of input.
int ReadOneByte(HANDLE input) {
  unsigned char byte = 0;
  DWORD got = 0;
  if (!ReadFile(input, &byte, 1, &got, nullptr) || got != 1) return kNoKey;
  return byte;
}

}  // namespace

int WaitForKey() {
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  if (input == INVALID_HANDLE_VALUE || input == nullptr) return kNoKey;
  DWORD mode = 0;
  if (GetConsoleMode(input, &mode)) return ReadKeyFromConsole(input);
  return ReadOneByte(input);
}
