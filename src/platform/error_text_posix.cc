/*
 * Maps an errno value to a fixed German phrase in a single switch, without asking the C library
 * for its text and without keeping any state.
 */
#include "platform/error_text.h"

#include <cerrno>
#include <string>

// The system's own texts follow the locale, which may be any or none: the
// report speaks German, so the reasons a user meets are its own.
std::string SystemErrorText(int code) {
  // The case labels must differ in value, so a name that is only an alias on some system, as
  // EWOULDBLOCK is for EAGAIN on Linux, cannot get a case of its own there.
  switch (code) {
    case ENOENT: return "Datei oder Verzeichnis nicht gefunden";
    case EACCES: return "Zugriff verweigert";
    case EPERM: return "Vorgang nicht erlaubt";
    case EISDIR: return "Ist ein Verzeichnis";
    case ENOTDIR: return "Ist kein Verzeichnis";
    case ENOSPC: return "Kein Platz mehr auf dem Gerät";
    case EDQUOT: return "Speicherplatzkontingent überschritten";
    case EFBIG: return "Datei zu groß";
    case EIO: return "Ein-/Ausgabefehler";
    case EROFS: return "Dateisystem ist nur lesbar";
    case EEXIST: return "Datei existiert bereits";
    // The limit of the process and that of the whole system read the same to the user.
    case EMFILE:
    case ENFILE: return "Zu viele offene Dateien";
    case ENAMETOOLONG: return "Dateiname zu lang";
    case ELOOP: return "Zu viele Ebenen symbolischer Verknüpfungen";
    case EBADF: return "Ungültiger Dateideskriptor";
    case EPIPE: return "Gegenseite der Pipe geschlossen";
    case ENOMEM: return "Nicht genügend Hauptspeicher";
    case EINVAL: return "Ungültiges Argument";
    case EBUSY: return "Gerät oder Ressource belegt";
    case ETXTBSY: return "Datei wird ausgeführt";
    case EXDEV: return "Verknüpfung über Dateisystemgrenzen";
    case ENXIO: return "Gerät oder Adresse nicht vorhanden";
    case ENODEV: return "Gerät nicht vorhanden";
    case EAGAIN: return "Vorübergehend nicht verfügbar";
    case EINTR: return "Unterbrochener Systemaufruf";
    case ESTALE: return "Veraltete Dateizugriffsnummer";
    // Keeps the number so that an unlisted code can still be looked up; 0 gives "Systemfehler 0".
    default: return "Systemfehler " + std::to_string(code);
  }
}
