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
  std::string shown;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0x80                   ? 1
                               : lead >= 0xC2 && lead < 0xE0 ? 2
                               : lead >= 0xE0 && lead < 0xF0 ? 3
                               : lead >= 0xF0 && lead < 0xF5 ? 4
                                                             : 0;
    bool whole = length != 0 && i + length <= text.size();
    char32_t code = length == 1   ? lead
                    : length == 2 ? lead & 0x1F
                    : length == 3 ? lead & 0x0F
                                  : lead & 0x07;
    for (std::size_t k = 1; whole && k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      whole = (next & 0xC0) == 0x80;
      code = (code << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and the controls are not shown as they are.
    const bool shortest =
        length < 3 || (length == 3 && code >= 0x800) || (length == 4 && code >= 0x10000);
    const bool control = code < 0x20 || (code >= 0x7F && code < 0xA0);
    if (!whole || !shortest || control || (code >= 0xD800 && code < 0xE000) || code > 0x10FFFF) {
      shown += '?';
      i += whole ? length : 1;
      continue;
    }
    shown.append(text.substr(i, length));
    i += length;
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
         "TORVELIN_ENGINE=NAME wählt den Source-Port (chocolate-doom, crispy-doom, dsda-doom,\n"
         "  woof oder ein voller Pfad zu einem davon) vor Debians Alternative doom.\n"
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
                  "für Sie ein.");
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

std::string SwitchNotTheGames(std::string_view name, std::string_view words) {
  return Prefixed(name, Quoted(words) + " aus SET ist kein Schalter von DOOM II und bleibt weg.");
}

std::string SwitchBadArgument(std::string_view name, std::string_view words) {
  return Prefixed(name, Quoted(words) + " aus SET hat keinen gültigen Wert und bleibt weg.");
}

std::string SwitchEngineLacks(std::string_view name, std::string_view engine,
                              std::string_view words) {
  return Prefixed(name, std::string(engine) + " kennt " + Quoted(words) +
                            " aus SET nicht; der Schalter bleibt weg.");
}

std::string UnknownEngine(std::string_view name, std::string_view chosen,
                          std::string_view engines) {
  return Prefixed(name,
                  "TORVELIN_ENGINE=" + Quoted(chosen) +
                      " nennt keinen Source-Port, den das Spiel kennt: " + std::string(engines) +
                      " (der Name oder ein voller Pfad). Das Spiel startet nicht.");
}

std::string ChosenEngineMissing(std::string_view name, std::string_view engine,
                                std::string_view package) {
  return Prefixed(name, "TORVELIN_ENGINE wählt " + std::string(engine) +
                            ", das nicht installiert ist (sudo apt install " +
                            std::string(package) + "). Das Spiel startet nicht.");
}

std::string ChosenEngineNotExecutable(std::string_view name, std::string_view chosen) {
  return Prefixed(name, "TORVELIN_ENGINE=" + Quoted(chosen) +
                            " ist kein voller Pfad zu einem ausführbaren Programm. Das Spiel "
                            "startet nicht.");
}

std::string NoNetworkInEngine(std::string_view name, std::string_view engine,
                              std::string_view engines) {
  return Prefixed(name, std::string(engine) + " spielt keine Netzwerkspiele über " +
                            std::string(name) + "; das können " + std::string(engines) +
                            " (Auswahl mit TORVELIN_ENGINE=NAME, für alle mit sudo "
                            "update-alternatives --config doom). Das Spiel "
                            "startet nicht.");
}

std::string NotAPlainFile(std::string_view name, std::string_view file) {
  return Prefixed(name, Shown(file) +
                            " ist keine gewöhnliche Datei (etwa eine Pipe oder ein Gerät) und "
                            "wird nicht gelesen; das Spiel startet nicht.");
}

std::string FileTooLarge(std::string_view name, std::string_view file, std::size_t maxBytes) {
  return Prefixed(name, Shown(file) + " ist größer als " + std::to_string(maxBytes / 1024) +
                            " KiB und wird nicht gelesen; das Spiel startet nicht.");
}

std::string PlantedLink(std::string_view name, std::string_view link) {
  return Prefixed(name, "Im Spieleverzeichnis liegt die Verknüpfung " + Quoted(link) +
                            " eines anderen Benutzers. Das Spiel startet nicht, damit nichts "
                            "über sie geschrieben wird; entfernen Sie sie zuerst.");
}

std::string DosGameNeedsDosbox(std::string_view name) {
  return Prefixed(name,
                  "DOOM2.EXE ist das DOS-Spiel und braucht DOSBox (sudo apt install dosbox); "
                  "stattdessen spielt ein Source-Port.");
}

std::string NoSavegame(std::string_view name, std::string_view file) {
  return Prefixed(name, "Der Spielstand " + Shown(file) +
                            " fehlt im Spieleverzeichnis; das Spiel startet nicht.");
}

std::string NotTheEnginesSavegame(std::string_view name, std::string_view file,
                                  std::string_view engine) {
  return Prefixed(name, Shown(file) + " ist kein Spielstand, den " + std::string(engine) +
                            " laden kann; das Spiel startet nicht.");
}

std::string SavegameNotKept(std::string_view name, std::string_view file, std::string_view why) {
  return Prefixed(name, "Der Spielstand " + Shown(file) +
                            " ließ sich nicht ins Spieleverzeichnis schreiben (" + Shown(why) +
                            ").");
}

std::string SettingsNotKept(std::string_view name, std::string_view file, std::string_view why) {
  return Prefixed(name, "Die Einstellungen aus dem Spiel ließen sich nicht in " + Shown(file) +
                            " schreiben (" + Shown(why) + ").");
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
