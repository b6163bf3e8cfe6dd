// The German reasons of the errors a user meets; the system's own texts follow the locale's
// language only where its translations are installed, and then not in the words of our screens.

#include "platform/error_reason.h"

#include <cerrno>

namespace torvelin {
namespace {

struct Reason {
  int error;
  const char* text;
};

constexpr Reason kReasons[] = {
    {EACCES, "Keine Berechtigung"},
    {EPERM, "Keine Berechtigung"},
    {EROFS, "Das Dateisystem ist schreibgeschützt"},
    {ENOSPC, "Kein Platz mehr auf dem Datenträger"},
    {EDQUOT, "Das Speicherkontingent ist erschöpft"},
    {ENOENT, "Datei oder Verzeichnis nicht gefunden"},
    {EISDIR, "Ist ein Verzeichnis"},
    {ENOTDIR, "Ist kein Verzeichnis"},
    {ELOOP, "Zu viele symbolische Verknüpfungen"},
    {EMLINK, "Zu viele Verknüpfungen"},
    {ENAMETOOLONG, "Der Name ist zu lang"},
    {EIO, "Ein-/Ausgabefehler"},
    {EBUSY, "Die Datei ist belegt"},
    {ETXTBSY, "Die Datei ist belegt"},
    {EFBIG, "Die Datei ist zu groß"},
    {EEXIST, "Die Datei ist schon vorhanden"},
    {ENOEXEC, "Die Datei ist kein ausführbares Programm"},
};

}  // namespace

std::string ErrorReason(int error) {
  for (const Reason& reason : kReasons) {
    if (reason.error == error) return reason.text;
  }
  return "Systemfehler " + std::to_string(error);
}

}  // namespace torvelin
