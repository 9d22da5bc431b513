#include "kostbuch/ask_overwrite.h"

#include <string_view>

#include "kostbuch/dialogue.h"
#include "kostbuch/exit_codes.h"
#include "kostbuch/path_text.h"
#include "platform/console.h"
#include "platform/keys.h"

// Only J or N close the question; the end of input counts as N.
void AskOverwrite(const std::string& path) {
  Say("Datei " + path + " schon vorhanden! \x9a" "berschreiben (J/N)? : ");
  char answer;
  do {
    int key = WaitForKey();
    answer = key == kNoKey ? 'N' : UpperCaseByte(static_cast<char>(key));
    ConsoleWriteForeign(std::string_view(&answer, 1));
    Say(std::string_view(&kBackspace, 1));
  } while (answer != 'J' && answer != 'N');
  SayLine();
  if (answer == 'N') {
    FatalError("Programm durch Benutzer abgebrochen!", kExitUserAbort);
  }
}
