/*
 * Builds the German texts of the game start as strings and prints nothing itself. Prefixed puts
 * the calling name in front; functions without that step return lines or parts of sentences for
 * use as they are. Shown replaces what a terminal should not receive, and Quoted adds German
 * quotation marks to its result; parameters inserted without either must already be fit to print.
 * WithinColumns breaks long lines, and its helper Words relies on those marks to keep a quoted
 * path in one piece. There is no shared state, so the calls need no order.
 */
#include "gamestart/messages.h"

#include <algorithm>
#include <vector>

#include "game/limits.h"
#include "platform/terminal/cp437.h"

namespace torvelin::gamestart::messages {
namespace {

// The name goes in unchanged; just the text can have been through Shown or Quoted before.
std::string Prefixed(std::string_view name, const std::string& text) {
  return std::string(name) + ": " + text;
}

// "a", "a oder b", "a, b oder c".
template <typename Text>
std::string Alternatives(const std::vector<Text>& texts) {
  std::string list;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    // The separator is put before its item. The test for the first item comes first, so a single
    // text stands alone without " oder "; an empty list gives an empty string.
    list += (i == 0 ? "" : i + 1 == texts.size() ? " oder " : ", ") + std::string(texts[i]);
  }
  return list;
}

// Shown runs first, so the marks enclose text that is already printable. Words looks for exactly
// this pair of marks, so changing them here means changing them there.
std::string Quoted(std::string_view text) {
  return "„" + Shown(text) + "“";
}

// "COM1 bis COM4": the ends of a limit, each after `unit`.
std::string Span(std::string_view unit, game::Limits limits) {
  // With an empty unit, as for the number of players, just the two numbers remain around "bis".
  return std::string(unit) + std::to_string(limits.lowest) + " bis " + std::string(unit) +
         std::to_string(limits.highest);
}

// Rounds up, so a limit is never told shorter than it is: 1500 ms gives "2 Sekunden", and 1 ms
// gives "1 Sekunde". Only exactly 1 takes the singular.
std::string Seconds(std::chrono::milliseconds limit) {
  const auto seconds = std::chrono::ceil<std::chrono::seconds>(limit).count();
  return std::to_string(seconds) + (seconds == 1 ? " Sekunde" : " Sekunden");
}

}  // namespace

// Makes foreign text printable: valid characters are copied with their bytes, while control
// characters and malformed UTF-8 become "?". An escape character followed by "[2J" comes out as
// "?[2J", which a terminal prints and does not obey.
std::string Shown(std::string_view text) {
  std::string shown;
  for (std::size_t at = 0; at < text.size();) {
    const Utf8Char character = DecodeUtf8(text, at);
    const char32_t code = character.codePoint;
    // Covers 0x00 to 0x1F and 0x7F to 0x9F. Line breaks and tabs are among them, so a file name
    // can't start a new line within a message.
    const bool control = code < 0x20 || (code >= 0x7F && code < 0xA0);
    if (character.status == Utf8Char::Status::kValid && !control) {
      shown.append(text.substr(at, character.length));
    } else {
      shown += '?';
    }
    // Moves on by at least one byte, so the loop ends even if the decoder reports a length of 0.
    at += std::max<std::size_t>(character.length, 1);
  }
  return shown;
}

namespace {

// Counts decoded characters, one column for each, because the byte length would be too large for
// umlauts: "für" has four bytes but three columns. A malformed sequence counts one per decoding
// step, just as Shown prints one "?" for it.
std::size_t Columns(std::string_view text) {
  std::size_t columns = 0;
  for (std::size_t at = 0; at < text.size(); ++columns) {
    at += std::max<std::size_t>(DecodeUtf8(text, at).length, 1);
  }
  return columns;
}

// The words of a line after its indent, apart at blanks; a quoted name („…“, a path the user
// may type) is one word with its blanks.
std::vector<std::string_view> Words(std::string_view text) {
  // The results are views into `text`, so they are valid only as long as the text behind it.
  std::vector<std::string_view> words;
  bool quoted = false;
  std::size_t start = std::string_view::npos;
  // Runs one step past the last byte, so that the end of the text closes the last word as a blank
  // would.
  for (std::size_t at = 0; at <= text.size();) {
    const bool end = at == text.size();
    // At the end there is no byte to decode; the empty character just keeps the checks below well
    // defined.
    const Utf8Char character = end ? Utf8Char{} : DecodeUtf8(text, at);
    if (end || (text[at] == ' ' && !quoted)) {
      // `start` is npos between words, so several blanks in a row yield no empty word.
      if (start != std::string_view::npos) words.push_back(text.substr(start, at - start));
      start = std::string_view::npos;
      if (end) break;
    } else if (start == std::string_view::npos) {
      start = at;
    }
    // Comes after the start of the word is set, so the opening mark belongs to the word. The
    // closing mark ends the quoting for what follows, and a full stop right behind it still stays
    // attached. Without a closing mark the rest of the line is one word.
    if (character.codePoint == U'„') quoted = true;
    if (character.codePoint == U'“') quoted = false;
    at += std::max<std::size_t>(character.length, 1);
  }
  return words;
}

}  // namespace

// Treats each line by itself: one that fits is copied unchanged, inner runs of blanks included,
// and a longer one is rebuilt from its words. Continuation lines are indented two columns deeper
// than the line they continue. With 12 columns, "  aaa bbb ccc" reaches width 9 after bbb; ccc
// would make 13, so it moves to a new line behind four blanks.
std::string WithinColumns(std::string_view text, std::size_t columns) {
  std::string wrapped;
  std::size_t start = 0;
  for (;;) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    if (Columns(line) <= columns) {
      wrapped.append(line);
    } else {
      // A line of nothing but blanks gives npos here; the minimum turns that into its length, so
      // substr below stays in range.
      const std::size_t indent = std::min(line.find_first_not_of(' '), line.size());
      std::string current(indent, ' ');
      std::size_t width = indent;
      // Before the first word there is neither a blank nor a break. A word too wide for the line
      // therefore stays whole and sticks out, without an empty line ahead of it.
      bool first = true;
      for (std::string_view word : Words(line.substr(indent))) {
        const std::size_t wordWidth = Columns(word);
        // The 1 is the blank that would go before the word.
        if (!first && width + 1 + wordWidth > columns) {
          wrapped += current + "\n";
          // The word that caused the break follows the new indent directly; the blank is added
          // just in the other branch.
          current = std::string(indent + 2, ' ');
          width = indent + 2;
        } else if (!first) {
          current += ' ';
          ++width;
        }
        current.append(word);
        width += wordWidth;
        first = false;
      }
      // Still without a line break: the one from the text, if there is one, is added below.
      wrapped += current;
    }
    // The check comes before the break is added, so the result ends in a line break exactly if the
    // text does; an empty text returns empty.
    if (end == text.size()) return wrapped;
    wrapped += '\n';
    start = end + 1;
  }
}

// Repeats the name the program was called by in each sample call, so the lines can be typed as
// shown.
std::string Usage(std::string_view name) {
  const std::string call = "Aufruf: " + std::string(name);
  std::vector<std::string> choices;
  // The engines come from EnginePrograms, so the help follows that list. They are copied into
  // strings because a plain phrase joins them as the last choice.
  for (std::string_view engine : EnginePrograms()) choices.emplace_back(engine);
  choices.emplace_back("ein voller Pfad zu einem davon");
  // Wrapping comes last, over the finished text: the line with the engines grows with their
  // number, while the short lines pass through unchanged.
  return WithinColumns(
      call +
      " START.BAT\n"
      "  startet im Spieleverzeichnis das Spiel so, wie START.BAT es sagt.\n" +
      call +
      " --prepare VERZEICHNIS [IWAD]\n"
      "  legt ein Spieleverzeichnis an oder ergänzt es, mit dem torvelin spielt:\n"
      "  DOOM2.WAD als Verweis auf die IWAD-Datei (ohne Angabe die erste doom2.wad,\n"
      "  sonst die erste freedoom2.wad aus DOOMWADDIR, DOOMWADPATH,\n"
      "  ~/.local/share/games/doom, /usr/local/share/games/doom, /usr/share/games/doom),\n"
      "  DEFAULT.CFG und Platzhalter für die DOS-Programme und Modemdateien.\n"
      "  Vorhandene Dateien bleiben, wie sie sind.\n" +
      call +
      " --help\n"
      "  zeigt diese Hilfe.\n"
      "TORVELIN_ENGINE=NAME wählt den Source-Port (" +
      Alternatives(choices) +
      ")\n  vor Debians Alternative doom.\n"
      "Unter den Namen DOOM2, SERSETUP und IPXSETUP startet es das Spiel selbst,\n"
      "etwa mit: DOOM2 @SET");
}

// The name appears twice, as the prefix and in the sample command. What the user typed is quoted,
// so its blanks and odd characters can be told from the sentence.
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

// The executable goes in unchanged, unlike the file in NoResponseFile, so pass a name that is
// already printable.
std::string NoDriver(std::string_view name, std::string_view executable) {
  return Prefixed(name, std::string(executable) + " fehlt im Spieleverzeichnis.");
}

std::string NoResponseFile(std::string_view name, std::string_view file) {
  return Prefixed(name, "Die Antwortdatei " + Shown(file) + " fehlt im Spieleverzeichnis.");
}

// Offers the DOS game's emulator and the source port as alternatives, joined by "oder" if both
// apply. At least one of the two must be set in `packages`, or the sentence names no command.
std::string NoRoad(std::string_view name, const MissingPackages& packages) {
  std::vector<std::string> commands;
  if (packages.dosboxForTheDosGame) {
    commands.push_back("sudo apt install " + std::string(kDosbox.package) + " (für das DOS-Spiel)");
  }
  if (!packages.sourcePortRoad.empty()) {
    std::string command = "sudo apt install";
    // The packages of this road are needed together, so they share one command and are not listed
    // as alternatives.
    for (std::string_view package : packages.sourcePortRoad) command += " " + std::string(package);
    commands.push_back(command);
  }
  return Prefixed(name, "Es fehlt ein Programm, mit dem das Spiel läuft. Installieren Sie: " +
                            Alternatives(commands) + ".");
}

// An empty value counts as not set. The wording depends on how many are set: none, one
// ("DISPLAY=:0 antwortet nicht") or both, with the verb in the plural.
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

// Takes a finished sentence, such as NoSuchComPort and the functions after it return; those leave
// the name out, so it appears once.
std::string NetworkRefused(std::string_view name, std::string_view why) {
  return Prefixed(name, std::string(why));
}

// The range is built from game::kComPorts and so moves with the limit; `given` is inserted
// unchanged.
std::string NoSuchComPort(std::string_view given) {
  return "Den COM-PORT " + std::string(given) + " gibt es nicht; möglich sind " +
         Span("COM", game::kComPorts) + ".";
}

// The four addresses are fixed text here and in no constant, so they must be kept in step with the
// check that leads to this message.
std::string NoStandardPortAddress(std::string_view given) {
  return "Die Adresse " + std::string(given) +
         " des COM-PORTs ist keine der Standardadressen 0x3F8, 0x2F8, 0x3E8 und 0x2E8; nur diese "
         "gibt es in DOSBox.";
}

// The range 2 to 15 is also written out by hand, unlike the limits that go through Span.
std::string NoPossibleIrq(std::string_view given) {
  return "Der IRQ " + std::string(given) +
         " ist für den COM-PORT nicht möglich; möglich sind 2 bis 15.";
}

std::string NoDialNumber() {
  return "Nach -DIAL fehlt die Telefonnummer (Rechnername oder Adresse des Partners).";
}

// Lists the accepted forms in words; a form added to the parser has to be added here too.
std::string NoDialableNumber(std::string_view given) {
  return "Die Telefonnummer " + std::string(given) +
         " ist kein Rechnername und keine Adresse (Name[:Port], IP-Adresse[:Port] oder 12 "
         "Ziffern der IP-Adresse und der Port).";
}

std::string NoPossiblePlayerCount(std::string_view given) {
  return "Die Anzahl der Spieler " + std::string(given) + " ist nicht möglich; möglich sind " +
         Span("", game::kPlayers) + ".";
}

std::string NoPartner(std::string_view name) {
  return Prefixed(name, "Keine Antwort auf die Frage nach dem Partner; das Spiel startet nicht.");
}

// The final form of this news: it has the prefix and says that the game does not start.
// NobodyWaits reports the same silence but asks for another address.
std::string NobodyAnswersTheCall(std::string_view name, std::string_view address,
                                 std::chrono::milliseconds limit) {
  return Prefixed(name, "Unter " + std::string(address) + " wartet niemand: keine Antwort in " +
                            Seconds(limit) +
                            ". Starten Sie zuerst das Spiel des Partners, das mit -ANSWER "
                            "wartet; das Spiel startet nicht.");
}

// Names the kind of character but does not show the setting concerned.
std::string UnsafeConfiguration(std::string_view name) {
  return Prefixed(name,
                  "Eine Angabe für DOSBox enthält ein Steuerzeichen (etwa einen Zeilenumbruch); "
                  "das Spiel startet nicht.");
}

// Quotes the path as it was given, because the sentence is about its directory part; the following
// messages show a plain file name without marks.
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

// The line is file content, so Quoted also makes its control characters visible as "?".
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

// `what` is text from elsewhere and forms the whole message. Shown turns its line breaks into "?",
// so the message stays on one line.
std::string Failure(std::string_view name, std::string_view what) {
  return Prefixed(name, Shown(what));
}

// The next three texts match the three reasons in LeftOutReason. `words` is the switch with its
// arguments, such as "-WARP 99", and each text says that it is left out, so the game can go on.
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

// `slot` is the number from the switch, counted from 0: "-LOADGAME 2" leads to "Platz 3" in the
// menu.
std::string LoadgameEngineLacks(std::string_view name, std::string_view engine,
                                std::string_view words, int slot) {
  // The menu counts its places from 1, as torvelin's savegame list does.
  return Prefixed(name, std::string(engine) + " kennt " + Quoted(words) +
                            " aus SET nicht; der Schalter bleibt weg. Laden Sie den Spielstand "
                            "im Menü des Spiels (Taste F3, Platz " +
                            std::to_string(slot + 1) + ").");
}

// Without -MAXDEMO the recording has another end, and the user has to know which. `ends` picks
// that part of the sentence.
std::string MaxdemoEngineLacks(std::string_view name, std::string_view engine,
                               std::string_view words, RecordingEnd ends) {
  // The last branch takes any value other than the two named before it and promises the size that
  // the switch asked for.
  const std::string end = ends == RecordingEnd::kQuitKey ? "erst mit der Taste Q"
                          : ends == RecordingEnd::kGameQuit
                              ? "erst, wenn Sie das Spiel beenden"
                              : "bei der Größe, die " + Quoted(words) + " nennt";
  return Prefixed(name, std::string(engine) + " kennt " + Quoted(words) +
                            " aus SET nicht; der Schalter bleibt weg, und die Aufnahme endet " +
                            end + ".");
}

// The chosen value comes from the environment and is quoted; the engine names are listed as they
// are passed in.
std::string UnknownEngine(std::string_view name, std::string_view chosen,
                          const std::vector<std::string_view>& engines) {
  return Prefixed(name,
                  "TORVELIN_ENGINE=" + Quoted(chosen) +
                      " nennt keinen Source-Port, den das Spiel kennt: " + Alternatives(engines) +
                      " (der Name oder ein voller Pfad). Das Spiel startet nicht.");
}

// For an engine the game start knows by name, so its package can be offered.
// ChosenEngineNotExecutable covers a value given as a path, for which there is none to suggest.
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

// The name serves twice: as the prefix and, after "über", as the program that would make the
// network connection. It must therefore be the command the game was started with. `engines` must
// not be empty, or the advice names nothing.
std::string NoNetworkInEngine(std::string_view name, std::string_view engine,
                              const std::vector<std::string_view>& engines) {
  return Prefixed(name, std::string(engine) + " spielt keine Netzwerkspiele über " +
                            std::string(name) + "; das können " + Alternatives(engines) +
                            " (Auswahl mit TORVELIN_ENGINE=NAME, für alle mit sudo "
                            "update-alternatives --config doom). Das Spiel "
                            "startet nicht.");
}

std::string NotAPlainFile(std::string_view name, std::string_view file) {
  return Prefixed(name, Shown(file) +
                            " ist keine gewöhnliche Datei (etwa eine Pipe oder ein Gerät) und "
                            "wird nicht gelesen; das Spiel startet nicht.");
}

// Whole KiB by integer division: 65536 bytes read as 64, and a limit that is no multiple of 1024
// is rounded down.
std::string FileTooLarge(std::string_view name, std::string_view file, std::size_t maxBytes) {
  return Prefixed(name, Shown(file) + " ist größer als " + std::to_string(maxBytes / 1024) +
                            " KiB und wird nicht gelesen; das Spiel startet nicht.");
}

// Applies where two things meet: others may write to the directory, and the kernel lacks Landlock,
// the Linux feature that limits which files a process may reach. The text gives the reason and a
// way out, since neither can be guessed from a bare refusal.
std::string NoSandbox(std::string_view name, std::string_view directory) {
  return Prefixed(name, "In das Spieleverzeichnis " + Quoted(directory) +
                            " dürfen auch andere schreiben, und dieser Kernel bietet kein "
                            "Landlock, das das Spiel von Ihren übrigen Dateien trennt: Eine dort "
                            "abgelegte Verknüpfung ließe es Ihre Dateien lesen oder überschreiben. "
                            "Das Spiel startet nicht; spielen Sie aus einem Verzeichnis, das nur "
                            "Sie beschreiben dürfen (torvelin-start --prepare VERZEICHNIS legt "
                            "eines an).");
}

// Says that the file was named in SET, which NotAPlainFile leaves open, so the user knows where to
// change it.
std::string SwitchFileNotPlain(std::string_view name, std::string_view file) {
  return Prefixed(name, Quoted(file) +
                            " aus SET ist keine gewöhnliche Datei (etwa eine Pipe oder ein "
                            "Gerät); das Spiel startet nicht.");
}

// `lumps` is the limit itself, not the number the file claims.
std::string IwadTooLarge(std::string_view name, std::string_view file, std::size_t lumps) {
  return Prefixed(name, Shown(file) + " gibt mehr als " + std::to_string(lumps) +
                            " Einträge an, mehr als jede echte IWAD-Datei, und wird nicht "
                            "gelesen.");
}

// A notice and no refusal: the game still runs, in a source port, so the usual closing words are
// missing.
std::string DosGameNeedsDosbox(std::string_view name) {
  return Prefixed(name,
                  "DOOM2.EXE ist das DOS-Spiel und braucht DOSBox (sudo apt install dosbox); "
                  "stattdessen spielt ein Source-Port.");
}

std::string NoSavegame(std::string_view name, std::string_view file) {
  return Prefixed(name, "Der Spielstand " + Shown(file) +
                            " fehlt im Spieleverzeichnis; das Spiel startet nicht.");
}

// The file exists but has the wrong content for this engine; NoSavegame is the text for one that
// is missing.
std::string NotTheEnginesSavegame(std::string_view name, std::string_view file,
                                  std::string_view engine) {
  return Prefixed(name, Shown(file) + " ist kein Spielstand, den " + std::string(engine) +
                            " laden kann; das Spiel startet nicht.");
}

// `why` stands in parentheses within the sentence, so it should be a short phrase without a
// capital or a full stop, like those of LargerThan and NoPlainFile.
std::string SavegameNotKept(std::string_view name, std::string_view file, std::string_view why) {
  return Prefixed(name, "Der Spielstand " + Shown(file) +
                            " ließ sich nicht ins Spieleverzeichnis schreiben (" + Shown(why) +
                            ").");
}

std::string SettingsNotKept(std::string_view name, std::string_view file, std::string_view why) {
  return Prefixed(name, "Die Einstellungen aus dem Spiel ließen sich nicht in " + Shown(file) +
                            " schreiben (" + Shown(why) + ").");
}

// A phrase and no sentence, made to fit between the parentheses of SavegameNotKept and
// SettingsNotKept. The size is rounded down to whole KiB, as in FileTooLarge.
std::string LargerThan(std::size_t maxBytes) {
  return "größer als " + std::to_string(maxBytes / 1024) + " KiB";
}

std::string NoPlainFile() {
  return "keine gewöhnliche Datei";
}

// Promises that nothing was made, which holds just as long as it is given before the first change
// on disk. PrepareNoSuchIwad and PrepareNotAnIwad promise the same.
std::string PrepareNotADirectory(std::string_view name, std::string_view directory) {
  return Prefixed(name, Quoted(directory) + " ist kein Verzeichnis; es wurde nichts angelegt.");
}

// Tells the user to make the parent first: just the last part of the path is created for them.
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

// For a file met during the search, which goes on; PrepareNotAnIwad is the refusal for one that
// ends it.
std::string PrepareIwadPassedOver(std::string_view name, std::string_view path) {
  return Prefixed(name, Quoted(path) + " ist keine IWAD-Datei und wird übergangen.");
}

// `directories` is one ready-made list and goes in unquoted. The sample call uses the calling
// name, so it can be typed as shown.
std::string PrepareNoIwadFound(std::string_view name, std::string_view directories) {
  return Prefixed(
      name, "Keine doom2.wad und keine freedoom2.wad gefunden in: " + std::string(directories) +
                ". Nennen Sie die IWAD-Datei (" + std::string(name) +
                " --prepare VERZEICHNIS IWAD) oder installieren Sie Freedoom: sudo "
                "apt install freedoom");
}

// Opens the report on a prepared directory. The lines that follow it have two blanks in place of
// the name, so they read as entries under this heading.
std::string PrepareHeading(std::string_view name, std::string_view directory) {
  return Prefixed(name, "Spieleverzeichnis " + Quoted(directory) + ":");
}

std::string PrepareMadeDirectory() {
  return "  angelegt: das Verzeichnis selbst";
}

std::string PrepareMade(std::string_view file) {
  return "  angelegt: " + std::string(file);
}

// The target is a path that may contain blanks, hence the marks; the link's own name goes in
// unchanged.
std::string PrepareMadeLink(std::string_view file, std::string_view target) {
  return "  angelegt: " + std::string(file) + " (Verweis auf " + Quoted(target) + ")";
}

// Takes several names as one string that is already joined, so a single line covers them.
std::string PrepareKept(std::string_view files) {
  return "  schon da, unverändert: " + std::string(files);
}

std::string PrepareNextStep(std::string_view directory) {
  return "Starten Sie jetzt torvelin und geben Sie " + Quoted(directory) +
         " als DOOM2-Verzeichnis ein.";
}

// This is the content of a file and not a message, so it ends in CR LF, as DOS text lines do.
// Since existing files are kept, a changed wording reaches newly made placeholders only.
std::string PlaceholderProgram() {
  return "Platzhalter anstelle eines Programms des DOS-Spiels, selbst kein Programm. Das Spiel in "
         "diesem Verzeichnis startet der Spielstart torvelin-start in einer Engine (einem "
         "Source-Port). Angelegt von torvelin-start --prepare.\r\n";
}

std::string PlaceholderModemFile() {
  return "Platzhalter anstelle einer Modemdatei des DOS-Spiels, hier ungenutzt. Das Spiel in "
         "diesem Verzeichnis startet der Spielstart torvelin-start in einer Engine (einem "
         "Source-Port). Angelegt von torvelin-start --prepare.\r\n";
}

std::string PartnerIntroduction() {
  return "Einer wartet auf den Partner, der andere verbindet sich mit ihm.";
}

// Ends in a blank and not in a line break, so the answer is typed on the same line. An empty
// answer is a valid choice and means waiting.
std::string PartnerPrompt() {
  return "Rechnername oder Adresse des Partners (leer: auf den Partner warten) : ";
}

// Restates the accepted forms, the empty answer included, so it has to change together with the
// check of the answer.
std::string PartnerAnswerRefused() {
  return "Bitte einen Rechnernamen, eine IPv4- oder IPv6-Adresse und wahlweise :Port (1-65535) "
         "eingeben, oder nichts zum Warten.";
}

// Tells the waiting player what the partner must type. With port 5000 and two addresses, each gets
// ":5000" and the two are joined by "oder", ready to be copied.
std::string WaitingForPartner(std::uint16_t port, const std::vector<std::string>& addresses) {
  const std::string waiting = "Warte an Port " + std::to_string(port) + " auf den Partner... ";
  const std::string suffix = ":" + std::to_string(port);
  // Without a network address the list would be empty, so the loopback address is named, with the
  // note that it works just on this machine.
  if (addresses.empty()) {
    return waiting +
           "Dieser Rechner ist in keinem Netzwerk; nur ein Partner auf ihm selbst "
           "erreicht ihn: 127.0.0.1" +
           suffix;
  }
  std::vector<std::string> typed;
  for (const std::string& address : addresses) typed.push_back(address + suffix);
  return waiting + "Der Partner gibt ein: " + Alternatives(typed);
}

// A hint and not a refusal: PartnerAnswerRefused still counts IPv6 addresses among the valid
// answers.
std::string NoIpv6Partner() {
  return "Hinweis: DOSBox und die Source-Ports erreichen keine IPv6-Adressen.";
}

std::string AskingPartner(std::string_view address) {
  return "Frage bei " + std::string(address) + " nach, ob der Partner wartet...";
}

// Has no prefix, because it belongs to the dialogue: it ends by asking for the address again,
// where NobodyAnswersTheCall ends the start. The limit is rounded up to whole seconds.
std::string NobodyWaits(std::string_view address, std::chrono::milliseconds limit) {
  return "Unter " + std::string(address) + " wartet niemand: keine Antwort in " + Seconds(limit) +
         ". Der Partner startet zuerst und wartet; dann geben Sie seine Adresse noch einmal ein.";
}

std::string ConnectingToPartner(std::string_view address) {
  return "Verbinde mit " + std::string(address) + "...";
}

}  // namespace torvelin::gamestart::messages
