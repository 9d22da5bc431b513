/*
 * Writes the program's console messages and ends the run on fatal errors. FatalError goes through
 * the plain writers and waits for a key before it exits, while RuntimeError exits at once.
 */
#include "kostbuch/dialogue.h"

#include <cstdlib>
#include <string>

#include "platform/console.h"
#include "platform/keys.h"

void Say(std::string_view text) { ConsoleWrite(text); }

void SayLine(std::string_view text) {
  // Joined first, so that text and line end go out in one write.
  std::string line;
  line.reserve(text.size() + kLineEnd.size());
  line.append(text);
  line.append(kLineEnd);
  ConsoleWrite(line);
}

void KeyPause(std::string_view prompt) {
  SayLine(prompt);
  WaitForKey();
}

std::string_view CutMessage(std::string_view message) {
  // A shorter message comes back whole. The result is a view, so the message must outlive it.
  return message.substr(0, 255);
}

void FatalError(std::string_view message, int code) {
  Say("\a\a");
  SayLine("Fehler: " + std::to_string(code));
  SayLine(CutMessage(message));
  KeyPause("Bitter weiter mit Taste...");
  std::exit(code);
}

void RuntimeError(int code) {
  SayLine("Laufzeitfehler " + std::to_string(code));
  std::exit(code);
}
