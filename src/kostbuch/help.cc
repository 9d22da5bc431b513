/*
 * Prints the usage text and ends the process with exit code 1. RejectParameter shows the unusable
 * parameter first and then leaves through ShowHelp, so both share the text, key pause and code.
 */
#include "kostbuch/help.h"

#include <cstdlib>

#include "kostbuch/dialogue.h"
#include "kostbuch/exit_codes.h"

void ShowHelp() {
  SayLine("Aufruf: KOSTBUCH [Parameter]");
  SayLine();
  SayLine("/IDatei   : Datei ist der Name des Logfiles, das ausgewertet");
  SayLine("            werden soll.");
  SayLine("            Bsp: /IF:\\TELEMAT\\TELEMAT.LOG");
  SayLine("/ODatei   : Schreibt den Einzelverbindungsnachweis in Datei");
  SayLine("            Bsp: /OF:\\TELEMAT\\EINZEL.LOG");
  // The literal is split after \x9a because the b that follows would be read as another hex digit.
  SayLine("/DZ       : \x9a" "bergehe Eintr\x84ge mit Kosten = 0.00");
  SayLine("/?        : Diese Hilfe");
  SayLine();
  SayLine("Ein Aufruf ohne Parameter liest TELEMAT.LOG und schreibt");
  SayLine("KOSTBUCH.TXT in das Verzeichnis, in dem sich KOSTBUCH.EXE befindet");
  SayLine();
  KeyPause("Weiter mit Taste...");
  std::exit(kExitHelp);
}

void RejectParameter(std::string_view text) {
  Say("Fehlerhafter Parameter:");
  Say("\a");
  SayLine();
  Say("[");
  // A lone / arrives as an empty text and shows as [].
  Say(text);
  SayLine("]");
  SayLine();
  ShowHelp();
}
