#include "gamestart/messages.h"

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
  const std::string call = "Aufruf: " + std::string(name);
  return call +
         " START.BAT\n"
         "  startet im Spieleverzeichnis das Spiel so, wie START.BAT es sagt.\n" +
         call +
         " --prepare VERZEICHNIS [IWAD]\n"
         "  legt ein Spieleverzeichnis an oder ergänzt es, mit dem torvelin spielt: DOOM2.WAD\n"
         "  als Verweis auf die IWAD-Datei (ohne Angabe die erste doom2.wad, sonst die erste\n"
         "  freedoom2.wad aus DOOMWADDIR, DOOMWADPATH, ~/.local/share/games/doom,\n"
         "  /usr/local/share/games/doom, /usr/share/games/doom), DEFAULT.CFG und Platzhalter\n"
         "  für die DOS-Programme und Modemdateien. Vorhandene Dateien bleiben, wie sie sind.\n" +
         call +
         " --help\n"
         "  zeigt diese Hilfe.\n"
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

std::string NoDisplay(std::string_view name) {
  return Prefixed(name,
                  "Kein Bildschirm für das Spiel: weder DISPLAY noch WAYLAND_DISPLAY ist gesetzt. "
                  "Starten Sie es in einer grafischen Sitzung.");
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

std::string PrepareNotADirectory(std::string_view name, std::string_view directory) {
  return Prefixed(name, Quoted(directory) + " ist kein Verzeichnis; es wurde nichts angelegt.");
}

std::string PrepareNoParent(std::string_view name, std::string_view directory,
                            std::string_view parent) {
  return Prefixed(name, "Das Verzeichnis " + Quoted(parent) + " fehlt, darin wird " +
                            Quoted(directory) + " nicht angelegt. Legen Sie es zuerst an.");
}

std::string PrepareNoSuchIwad(std::string_view name, std::string_view path) {
  return Prefixed(name, "Die IWAD-Datei " + Quoted(path) +
                            " fehlt oder ist keine lesbare Datei; es wurde nichts angelegt.");
}

std::string PrepareNotAnIwad(std::string_view name, std::string_view path) {
  return Prefixed(name, Quoted(path) +
                            " ist keine IWAD-Datei (die Hauptdatei des Spiels, etwa DOOM2.WAD "
                            "oder freedoom2.wad); es wurde nichts angelegt.");
}

std::string PrepareIwadPassedOver(std::string_view name, std::string_view path) {
  return Prefixed(name, Quoted(path) + " ist keine IWAD-Datei und wird übergangen.");
}

std::string PrepareNoIwadFound(std::string_view name, std::string_view directories) {
  return Prefixed(
      name, "Keine doom2.wad und keine freedoom2.wad gefunden in: " + std::string(directories) +
                ". Nennen Sie die IWAD-Datei (" + std::string(name) +
                " --prepare VERZEICHNIS IWAD) oder installieren Sie Freedoom: sudo "
                "apt install freedoom");
}

std::string PrepareHeading(std::string_view name, std::string_view directory) {
  return Prefixed(name, "Spieleverzeichnis " + Quoted(directory) + ":");
}

std::string PrepareMadeDirectory() {
  return "  angelegt: das Verzeichnis selbst";
}

std::string PrepareMade(std::string_view file) {
  return "  angelegt: " + std::string(file);
}

std::string PrepareMadeLink(std::string_view file, std::string_view target) {
  return "  angelegt: " + std::string(file) + " (Verweis auf " + Quoted(target) + ")";
}

std::string PrepareKept(std::string_view files) {
  return "  schon da, unverändert: " + std::string(files);
}

std::string PrepareNextStep(std::string_view directory) {
  return "Starten Sie jetzt torvelin und geben Sie " + Quoted(directory) +
         " als DOOM2-Verzeichnis ein.";
}

}  // namespace torvelin::gamestart::messages
