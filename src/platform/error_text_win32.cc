/*
 * Maps a Windows error code to a fixed German phrase in a single switch, without calling
 * FormatMessage and without keeping any state.
 */
#include "platform/error_text.h"

#include <windows.h>

#include <string>

// The system's own texts come in the language of its installation: the
// report speaks German, so the reasons a user meets are its own.
std::string SystemErrorText(int code) {
  // GetLastError's codes are unsigned DWORDs while the shared interface takes an int, so the value
  // is turned back before it is compared.
  switch (static_cast<DWORD>(code)) {
    case ERROR_FILE_NOT_FOUND: return "Datei oder Verzeichnis nicht gefunden";
    case ERROR_PATH_NOT_FOUND: return "Pfad nicht gefunden";
    case ERROR_INVALID_DRIVE: return "Laufwerk nicht gefunden";
    case ERROR_ACCESS_DENIED: return "Zugriff verweigert";
    case ERROR_TOO_MANY_OPEN_FILES: return "Zu viele offene Dateien";
    case ERROR_INVALID_HANDLE: return "Ungültiges Handle";
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return "Nicht genügend Hauptspeicher";
    case ERROR_WRITE_PROTECT: return "Datenträger ist schreibgeschützt";
    case ERROR_NOT_READY: return "Gerät nicht bereit";
    // A failed checksum, read, write or device request all come out as one input/output error.
    case ERROR_CRC:
    case ERROR_WRITE_FAULT:
    case ERROR_READ_FAULT:
    case ERROR_IO_DEVICE: return "Ein-/Ausgabefehler";
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return "Datei wird von einem anderen Prozess verwendet";
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_DISK_FULL: return "Kein Platz mehr auf dem Datenträger";
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return "Datei existiert bereits";
    case ERROR_INVALID_PARAMETER: return "Ungültiges Argument";
    // Windows reports a pipe whose other end has gone by either code, depending on the call and
    // the moment.
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA: return "Gegenseite der Pipe geschlossen";
    case ERROR_INVALID_NAME: return "Ungültiger Dateiname";
    case ERROR_FILENAME_EXCED_RANGE: return "Dateiname zu lang";
    case ERROR_DIRECTORY: return "Ungültiger Verzeichnisname";
    // Prints the int as it was passed, not the DWORD: -1 gives "Systemfehler -1".
    default: return "Systemfehler " + std::to_string(code);
  }
}
