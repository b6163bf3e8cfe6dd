#include "gamestart/messages.h"

#include <vector>

namespace torvelin::gamestart::messages {
namespace {

std::string Prefixed(std::string_view name, const std::string& text) {
  return std::string(name) + ": " + text;
}

std::string Quoted(std::string_view text) {
  return "„" + Shown(text) + "“";
}

}  // namespace

std::string Shown(std::string_view text) {
  std::string shown(text);
  for (char& c : shown) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  return shown;
}

std::string Usage(std::string_view name) {
  return "Aufruf: " + std::string(name) +
         " START.BAT\n"
         "  startet im Spieleverzeichnis das Spiel so, wie START.BAT es sagt.\n"
         "Unter den Namen DOOM2, SERSETUP und IPXSETUP startet es das Spiel selbst, "
         "etwa mit: DOOM2 @SET";
}

std::string RefusedArguments(std::string_view name, std::string_view arguments) {
  return Prefixed(name, "Nur der Befehl des Spiels wird ausgeführt, etwa „" + std::string(name) +
                            " @SET“ (eine Antwortdatei mit einfachem DOS-Namen); " +
                            Quoted(arguments) + " wird nicht ausgeführt.");
}

std::string NoGame(std::string_view name) {
  return Prefixed(name,
                  "Im aktuellen Verzeichnis ist kein DOOM II (DOOM2.EXE fehlt). Wechseln Sie "
                  "zuerst in das Spieleverzeichnis.");
}

std::string NoDriver(std::string_view name, std::string_view executable) {
  return Prefixed(name, std::string(executable) + " fehlt im Spieleverzeichnis.");
}

std::string NoResponseFile(std::string_view name, std::string_view file) {
  return Prefixed(name, "Die Antwortdatei " + Shown(file) + " fehlt im Spieleverzeichnis.");
}

std::string NoRoad(std::string_view name, std::string_view packages) {
  return Prefixed(name, "Es fehlt ein Programm, mit dem das Spiel läuft. Installieren Sie: " +
                            std::string(packages) + ".");
}

std::string NoDisplay(std::string_view name, std::string_view display,
                      std::string_view waylandDisplay) {
  std::vector<std::string> named;
  if (!display.empty()) named.push_back("DISPLAY=" + Shown(display));
  if (!waylandDisplay.empty()) named.push_back("WAYLAND_DISPLAY=" + Shown(waylandDisplay));
  const std::string why = named.empty()       ? "weder DISPLAY noch WAYLAND_DISPLAY ist gesetzt"
                          : named.size() == 1 ? named[0] + " antwortet nicht"
                                              : named[0] + " und " + named[1] + " antworten nicht";
  return Prefixed(name, "Kein Bildschirm für das Spiel: " + why +
                            ". Starten Sie es in einer grafischen Sitzung oder wählen Sie mit "
                            "SDL_VIDEODRIVER selbst einen Videotreiber.");
}

std::string FreedoomStandsIn(std::string_view name) {
  return Prefixed(name,
                  "Keine echte DOOM2.WAD im Spieleverzeichnis: Freedoom (freedoom2.wad) springt "
                  "für sie ein.");
}

std::string NetworkRefused(std::string_view name, std::string_view why) {
  return Prefixed(name, std::string(why));
}

std::string NoPartner(std::string_view name) {
  return Prefixed(name, "Keine Antwort auf die Frage nach dem Partner; das Spiel startet nicht.");
}

std::string UnsafeConfiguration(std::string_view name) {
  return Prefixed(name,
                  "Eine Angabe für DOSBox enthält ein Steuerzeichen (etwa einen Zeilenumbruch); "
                  "das Spiel startet nicht.");
}

std::string BatchNameWithDirectory(std::string_view name, std::string_view batch) {
  return Prefixed(name, "Geben Sie die Batchdatei ohne Verzeichnis an (nicht " + Quoted(batch) +
                            ") und wechseln Sie zuerst in das Spieleverzeichnis.");
}

std::string NoBatchFile(std::string_view name, std::string_view batch) {
  return Prefixed(name, Shown(batch) + " fehlt im aktuellen Verzeichnis.");
}

std::string NoCommandInBatch(std::string_view name, std::string_view batch) {
  return Prefixed(name, "In " + Shown(batch) +
                            " steht kein Befehl des Spiels (DOOM2, SERSETUP oder IPXSETUP, "
                            "etwa DOOM2 @SET).");
}

std::string OtherLineInBatch(std::string_view name, std::string_view batch, std::string_view line) {
  return Prefixed(name, "Diese Zeile von " + Shown(batch) +
                            " ist kein Befehl des Spiels und wird " +
                            "nicht ausgeführt: " + Quoted(line));
}

std::string SecondCommandInBatch(std::string_view name, std::string_view batch,
                                 std::string_view line) {
  return Prefixed(name,
                  Shown(batch) + " enthält mehr als einen Befehl des Spiels: " + Quoted(line));
}

std::string Failure(std::string_view name, std::string_view what) {
  return Prefixed(name, Shown(what));
}

}  // namespace torvelin::gamestart::messages
