#include "gamestart/game_start.h"

#include <algorithm>
#include <map>

#include "gamestart/command/batch_file.h"
#include "gamestart/game_files.h"
#include "gamestart/joined.h"
#include "gamestart/messages.h"
#include "gamestart/network/partner_question.h"
#include "gamestart/network/waiting_side.h"
#include "gamestart/prepare/prepare.h"
#include "gamestart/roads/dosbox_road.h"
#include "gamestart/roads/engine_settings.h"
#include "gamestart/roads/game_switches.h"
#include "gamestart/roads/source_port_road.h"
#include "platform/terminal/cp437.h"

namespace torvelin::gamestart {
namespace {

std::string BaseName(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

/// The private directory of one start, removed with everything in it (the link to the game
/// directory is removed, not followed) however the start ends.
class PrivateDirectory {
 public:
  explicit PrivateDirectory(ScratchFiles& scratch)
      : scratch_(scratch), path_(scratch.MakePrivateDirectory()) {}
  ~PrivateDirectory() { scratch_.RemoveTree(path_); }
  PrivateDirectory(const PrivateDirectory&) = delete;
  PrivateDirectory& operator=(const PrivateDirectory&) = delete;
  const std::string& Root() const { return path_; }
  std::string Path(std::string_view name) const { return path_ + "/" + std::string(name); }

 private:
  ScratchFiles& scratch_;
  std::string path_;
};

}  // namespace

int GameStart::Run(const std::vector<std::string>& argv) {
  name_ = argv.empty() ? std::string("torvelin-start") : BaseName(argv[0]);
  std::vector<std::string> arguments(argv.begin() + (argv.empty() ? 0 : 1), argv.end());
  try {
    if (const GameProgram* program = argv.empty() ? nullptr : GameProgramNamed(argv[0])) {
      auto command = CommandFromArguments(*program, arguments);
      if (!command) return Refuse(messages::RefusedArguments(name_, Joined(arguments)));
      return Play(*command);
    }
    if (!arguments.empty() && arguments[0] == "--prepare") {
      return PrepareGameDirectory(
          {host_.nativeFiles, host_.environment, host_.messages, host_.questions}, name_,
          {arguments.begin() + 1, arguments.end()});
    }
    if (arguments.size() == 1 && arguments[0] == "--help") {
      host_.questions << messages::Usage(name_) << "\n";
      return 0;
    }
    if (arguments.size() != 1) {
      host_.messages << messages::Usage(name_) << "\n";
      return kUsage;
    }
    return RunBatchFile(arguments[0]);
  } catch (const std::exception& error) {  // a file or a program that failed on the host
    return Refuse(messages::Failure(name_, error.what()));
  }
}

int GameStart::RunBatchFile(const std::string& batch) {
  // Checked before any file is touched, so the batch file can only be named directly in the game
  // directory; "start.bat" passes with 5 and 3 characters.
  if (!IsPlainDosName(batch)) return Refuse(messages::BatchNameWithDirectory(name_, batch));
  if (!host_.files.CanOpenForReading(batch)) {
    return RefuseUnopened(batch, messages::NoBatchFile(name_, batch));
  }
  const std::optional<std::string> content = ReadGameFile(batch, kGameFileLimit);
  // ReadGameFile has printed the reason, so a second message would only repeat it.
  if (!content) return kNotStarted;
  BatchCommand read = ReadBatchCommand(SplitDosLines(*content));
  // Converted for the messages only; the command itself was read from the file's own bytes.
  const std::string line = Utf8FromCp437(read.line);
  switch (read.fault) {
    case BatchCommand::Fault::kNone:
      return Play(*read.command);
    case BatchCommand::Fault::kNoCommand:
      return Refuse(messages::NoCommandInBatch(name_, batch));
    case BatchCommand::Fault::kOtherLine:
      return Refuse(messages::OtherLineInBatch(name_, batch, line));
    case BatchCommand::Fault::kSecondCommand:
      return Refuse(messages::SecondCommandInBatch(name_, batch, line));
  }
  return kNotStarted;
}

int GameStart::Play(const GameCommand& command) {
  if (!host_.files.CanOpenForReading("DOOM2.EXE")) return Refuse(messages::NoGame(name_));
  const std::string responseFile = command.ResponseFile();
  if (!responseFile.empty() && !host_.files.CanOpenForReading(responseFile)) {
    return RefuseUnopened(responseFile, messages::NoResponseFile(name_, responseFile));
  }
  // A choice of engine that cannot be followed is told even where DOSBox would play.
  if (auto refusal = FindEngine()) return Refuse(*refusal);
  const Findings findings = Look();
  const RoadChoice choice = ChooseRoad(findings);
  if (choice.road == Road::kNone) {
    return Refuse(messages::NoRoad(name_, PackagesToInstall(findings)));
  }
  Environment& environment = host_.environment;
  const DisplayVariables display = {
      environment.Variable("DISPLAY"), environment.Variable("WAYLAND_DISPLAY"),
      environment.Variable("XDG_RUNTIME_DIR"), environment.Variable("SDL_VIDEODRIVER")};
  if (!HasDisplay(display, host_.display)) {
    return Refuse(messages::NoDisplay(name_, display.display.value_or(""),
                                      display.waylandDisplay.value_or("")));
  }
  // Without the kernel's sandbox, a link planted in the game directory could lead DOSBox or the
  // engine to any of the player's files; a directory that only the player may write holds none.
  if (!host_.sandbox.Available() && host_.files.OthersMayWrite(".")) {
    return Refuse(messages::NoSandbox(name_, host_.environment.CurrentDirectory()));
  }
  const std::string_view driver = command.program->executable;
  if (choice.road == Road::kDosbox && !host_.files.CanOpenForReading(std::string(driver))) {
    return Refuse(messages::NoDriver(name_, driver));
  }
  std::string set;
  if (!responseFile.empty()) {
    std::optional<std::string> content = ReadGameFile(responseFile, kGameFileLimit);
    if (!content) return kNotStarted;
    set = std::move(*content);
  }
  const std::vector<std::string> words = SplitResponseWords(set);
  const NetworkGame game = ReadNetworkGame(command.program->role, words);
  if (!game.refusal.empty()) return Refuse(messages::NetworkRefused(name_, game.refusal));
  if (choice.road == Road::kDosbox && !game.dosboxRefusal.empty()) {
    return Refuse(messages::NetworkRefused(name_, game.dosboxRefusal));
  }
  if (choice.road == Road::kSourcePort && game.kind != NetworkKind::Normal &&
      engine_->network == NetworkPlay::kNone) {
    return Refuse(messages::NoNetworkInEngine(name_, engine_->program, NetworkEngines()));
  }
  if (choice.road == Road::kSourcePort && findings.dosGame) {
    host_.messages << messages::DosGameNeedsDosbox(name_) << "\n";
  }
  const bool dosbox = choice.road == Road::kDosbox;
  std::optional<Partner> partner;
  if (game.NeedsPartner()) {
    host_.answers.DiscardTypedAhead();
    partner = AskPartner(host_.answers.Lines(), host_.questions,
                         [&](const Partner& answer) { return TakePartner(answer, dosbox, game); });
    if (!partner) return Refuse(messages::NoPartner(name_));
  } else if (auto call = WaitingSideCall(dosbox, game, std::nullopt)) {
    // A modem game's number comes from SET: there is nothing to ask again.
    if (!host_.partners.Answers(*call, kPartnerAnswerLimit)) {
      return Refuse(messages::NobodyAnswersTheCall(name_, JoinHostAndPort(call->host, call->port),
                                                   kPartnerAnswerLimit));
    }
  }

  if (dosbox) return RunDosbox(command, DosboxNetworkSettings(game, partner));
  return RunSourcePort(choice.iwad, SourcePortNetworkArguments(game, partner), words);
}

/// The waiting side names where the partner finds it; the joining side asks first whether the
/// partner waits, so that nothing is started toward nobody (an engine would then look for its
/// master server on the internet).
bool GameStart::TakePartner(const Partner& partner, bool dosbox, const NetworkGame& game) {
  std::ostream& out = host_.questions;
  if (partner.waits) {
    out << messages::WithinColumns(messages::WaitingForPartner(
               *partner.address.port, PartnerAddresses(host_.addresses.Addresses())))
        << "\n";
    return true;
  }
  // DOSBox and the engines resolve names through SDL_net, which knows IPv4 alone.
  if (partner.address.host.find(':') != std::string::npos) {
    out << messages::WithinColumns(messages::NoIpv6Partner()) << "\n";
  }
  const std::string address =
      JoinHostAndPort(partner.address.host, partner.address.port.value_or(kDefaultNetworkPort));
  if (auto call = WaitingSideCall(dosbox, game, partner)) {
    out << messages::AskingPartner(address) << std::endl;
    if (!host_.partners.Answers(*call, kPartnerAnswerLimit)) {
      out << messages::WithinColumns(messages::NobodyWaits(address, kPartnerAnswerLimit)) << "\n";
      // A key pressed while the partner was asked is no answer to the question put again: an
      // Enter would make this side the waiting one.
      host_.answers.DiscardTypedAhead();
      return false;
    }
  }
  out << messages::ConnectingToPartner(address) << "\n";
  return true;
}

Findings GameStart::Look() {
  Findings findings;
  findings.dosGame = IsDosProgram(host_.files.ReadBytes("DOOM2.EXE", 1, 2));
  findings.dosbox = host_.processes.Find(std::string(kDosbox.program)).has_value();
  findings.sourcePort = engine_ != nullptr;
  findings.gameIwad = IsRealIwad("DOOM2.WAD");
  findings.freedoom = IsRealIwad(std::string(kFreedoomIwad));
  return findings;
}

std::optional<std::string> GameStart::FindEngine() {
  const std::optional<std::string> chosen =
      host_.environment.Variable(std::string(kEngineVariable));
  Processes& processes = host_.processes;
  const EngineChoice choice =
      ChooseEngine(chosen, {[&](const std::string& name) { return processes.Find(name); },
                            [&](const std::string& link) { return processes.Resolve(link); }});
  switch (choice.fault) {
    case EngineChoice::Fault::kNone:
      break;
    case EngineChoice::Fault::kUnknown:
      return messages::UnknownEngine(name_, *chosen, EnginePrograms());
    case EngineChoice::Fault::kNotInstalled:
      return messages::ChosenEngineMissing(name_, choice.engine->program, choice.engine->package);
    case EngineChoice::Fault::kNotExecutable:
      return messages::ChosenEngineNotExecutable(name_, *chosen);
  }
  engine_ = choice.engine;
  enginePath_ = choice.path;
  return std::nullopt;
}

bool GameStart::IsRealIwad(const std::string& path) {
  const IwadVerdict verdict = CheckIwad(host_.files, path);
  if (verdict == IwadVerdict::kTooManyLumps) {
    host_.messages << messages::IwadTooLarge(name_, path, kMostIwadLumps) << "\n";
  }
  return verdict == IwadVerdict::kReal;
}

// Only a refusal of the file itself is reported here, as an empty result after its message. Other
// errors pass on to the handler in Run.
std::optional<std::string> GameStart::ReadGameFile(const std::string& file, std::size_t maxBytes) {
  try {
    return host_.files.ReadUntrusted(file, maxBytes);
  } catch (const UntrustedFileRefused& refused) {
    host_.messages << (refused.why() == UntrustedFileRefused::Why::kTooLarge
                           ? messages::FileTooLarge(name_, file, maxBytes)
                           : messages::NotAPlainFile(name_, file))
                   << "\n";
    return std::nullopt;
  }
}

/// A game file that cannot be opened for reading: a pipe or a device in its place is named as
/// such (reading it would wait or do what the device does), anything else as missing.
int GameStart::RefuseUnopened(const std::string& file, const std::string& missing) {
  try {
    // A limit of 0 will do, since only the reason for a refusal is wanted and not the content. A
    // refusal for size falls through to the message for a missing file.
    host_.files.ReadUntrusted(file, 0);
  } catch (const UntrustedFileRefused& refused) {
    if (refused.why() == UntrustedFileRefused::Why::kNotARegularFile) {
      return Refuse(messages::NotAPlainFile(name_, file));
    }
  } catch (const FileError&) {
  }
  return Refuse(missing);
}

int GameStart::RunDosbox(const GameCommand& command, const DosboxNetwork& network) {
  const std::string dosbox = host_.processes.Find(std::string(kDosbox.program)).value();
  PrivateDirectory directory(host_.scratch);
  const std::string link = directory.Path(kGameLinkName);
  host_.scratch.Link(host_.environment.CurrentDirectory(), link);
  auto configuration = DosboxConfiguration(link, command, network);
  if (!configuration) return Refuse(messages::UnsafeConfiguration(name_));
  const std::string configurationPath = directory.Path(kDosboxConfigurationName);
  host_.scratch.Write(configurationPath, *configuration);
  return host_.processes.Run(DosboxArguments(dosbox, configurationPath),
                             Confined(dosbox, directory.Root(), std::nullopt, kDosboxSettings));
}

int GameStart::RunSourcePort(Iwad iwad, const std::vector<std::string>& networkArguments,
                             const std::vector<std::string>& setWords) {
  const Engine& engine = *engine_;
  GameSwitches switches = ReadGameSwitches(setWords);
  const int slot = LoadedSlot(switches);
  std::optional<std::string> loaded;
  if (slot >= 0) {
    loaded = ReadLoadedSavegame(engine, slot);
    if (!loaded) return kNotStarted;
  }
  if (std::optional<std::string> file = NotPlainSwitchFile(switches)) {
    return Refuse(messages::SwitchFileNotPlain(name_, *file));
  }
  // File names of the game directory as the host spells them, in full: the engine runs in the
  // private directory, so that it finds no file that nobody named. They go through the link to
  // the game directory, whose path is plain, as the engines split their response files at blanks.
  PrivateDirectory directory(host_.scratch);
  const std::string link = directory.Path(kGameLinkName);
  host_.scratch.Link(host_.environment.CurrentDirectory(), link);
  const std::vector<std::string> words = EngineSwitchWords(
      engine, switches,
      [&](const std::string& name) { return link + "/" + host_.files.HostPath(name); });
  for (const LeftOut& left : switches.leftOut) {
    switch (left.reason) {
      case LeftOutReason::kNotTheGames:
        host_.messages << messages::SwitchNotTheGames(name_, left.words) << "\n";
        break;
      case LeftOutReason::kBadArgument:
        host_.messages << messages::SwitchBadArgument(name_, left.words) << "\n";
        break;
      case LeftOutReason::kEngineLacks:
        if (left.words.starts_with("-MAXDEMO")) {
          host_.messages << messages::MaxdemoEngineLacks(name_, engine.program, left.words,
                                                         engine.recordingEnds);
        } else if (left.words.starts_with("-LOADGAME")) {
          host_.messages << messages::LoadgameEngineLacks(name_, engine.program, left.words, slot);
        } else {
          host_.messages << messages::SwitchEngineLacks(name_, engine.program, left.words);
        }
        host_.messages << "\n";
        break;
    }
  }

  SourcePortStart start;
  start.row = &engine;
  start.engine = enginePath_;
  if (iwad == Iwad::kFreedoom) {
    host_.messages << messages::FreedoomStandsIn(name_) << "\n";
    start.iwad = kFreedoomIwad;
  } else {
    start.iwad = Absolute(host_.files.HostPath("DOOM2.WAD"));
  }
  start.networkArguments = networkArguments;

  // The engine saves into the private directory and loads from it the copies it is given there;
  // what it saved is carried back into the game directory when it has ended.
  start.saveDirectory = directory.Root();
  const std::map<int, std::string> savegames =
      HandSavegamesOver(engine, slot, loaded, directory.Root());
  std::optional<EngineSettings> settings = GiveSettings(engine);
  if (!settings) return kNotStarted;
  if (settings->given) {
    start.configCopy = directory.Path(
        engine.keeping == SettingsKeeping::kOwnFile ? engine.settingsFile : kConfigurationCopyName);
    host_.scratch.Write(*start.configCopy, *settings->given);
  }
  if (engine.form == SwitchForm::kResponseFile && !words.empty()) {
    const std::string file = directory.Path(kSwitchesFileName);
    host_.scratch.Write(file, SwitchesFileContent(words));
    start.switches = {"@" + file};
  } else {
    start.switches = words;
  }
  const int status =
      host_.processes.Run(SourcePortArguments(start),
                          Confined(enginePath_, directory.Root(), start.iwad, engine.settings));
  CarrySavegamesBack(engine, savegames, directory.Root());
  if (start.configCopy) CarrySettingsBack(engine, *settings, *start.configCopy);
  return status;
}

std::optional<GameStart::EngineSettings> GameStart::GiveSettings(const Engine& engine) {
  EngineSettings settings;
  std::optional<std::string> defaultCfg;
  if (host_.files.CanOpenForReading("DEFAULT.CFG")) {
    defaultCfg = ReadGameFile("DEFAULT.CFG", kConfigurationLimit);
    if (!defaultCfg) return std::nullopt;
  }
  if (engine.keeping == SettingsKeeping::kDefaultCfg) {
    settings.given = defaultCfg;
    return settings;
  }
  // Its own layout: DEFAULT.CFG's key codes would mean other keys to it.
  const std::string file(engine.settingsFile);
  std::string given;
  if (host_.files.CanOpenForReading(file)) {
    settings.kept = ReadGameFile(file, kConfigurationLimit);
    if (!settings.kept) return std::nullopt;
    given = *settings.kept;
  } else {
    for (std::string_view line : engine.newSettings) given += std::string(line) + "\n";
  }
  for (std::string_view line : engine.fixedSettings) {
    const std::size_t blank = line.find(' ');
    given =
        WithSetting(given, std::string(line.substr(0, blank)), std::string(line.substr(blank + 1)));
  }
  if (defaultCfg) {
    for (const auto& [name, value] : ChatMacroSettings(*defaultCfg)) {
      given = WithSetting(given, name, value);
    }
  }
  settings.given = given;
  return settings;
}

void GameStart::CarrySettingsBack(const Engine& engine, const EngineSettings& settings,
                                  const std::string& copy) {
  const std::optional<std::string> written = host_.scratch.Read(copy, kConfigurationLimit);
  // Left as it was given (the engine ended without writing it): nothing changed.
  if (!written || written == settings.given) return;
  const bool ownFile = engine.keeping == SettingsKeeping::kOwnFile;
  const std::string file = ownFile ? std::string(engine.settingsFile) : "DEFAULT.CFG";
  try {
    if (ownFile) {
      host_.files.Replace(file, *written, ReadOnlyFile::kRefused);
      return;
    }
    // Into DEFAULT.CFG as it is now, the engine's own settings and layout left out.
    const std::string current = host_.files.ReadUntrusted(file, kConfigurationLimit);
    if (auto carried = CarriedBack(current, *settings.given, *written)) {
      host_.files.Replace(file, *carried, ReadOnlyFile::kRefused);
    }
  } catch (const UntrustedFileRefused& refused) {  // DEFAULT.CFG grown or replaced meanwhile
    host_.messages << messages::SettingsNotKept(
                          name_, file,
                          refused.why() == UntrustedFileRefused::Why::kTooLarge
                              ? messages::LargerThan(kConfigurationLimit)
                              : messages::NoPlainFile())
                   << "\n";
  } catch (const FileError& error) {
    host_.messages << messages::SettingsNotKept(name_, file, error.what()) << "\n";
  }
}

/// The savegame that -LOADGAME names, read once and checked: the engine is given these bytes,
/// whatever the game directory holds by then or under the name's other case.
std::optional<std::string> GameStart::ReadLoadedSavegame(const Engine& engine, int slot) {
  const std::string name = SavegameName(engine.savegames, slot);
  if (!host_.files.CanOpenForReading(name)) {
    RefuseUnopened(name, messages::NoSavegame(name_, name));
    return std::nullopt;
  }
  std::optional<std::string> content = ReadGameFile(name, kSavegameLimit);
  if (!content) return std::nullopt;
  // An engine quits on a savegame that is not its own ("Bad music number"), or passes over it.
  if (!EngineLoadsSavegame(engine.savegames.check, content->substr(0, kSavegameHeaderBytes))) {
    Refuse(messages::NotTheEnginesSavegame(name_, name, engine.program));
    return std::nullopt;
  }
  return content;
}

std::map<int, std::string> GameStart::HandSavegamesOver(const Engine& engine, int loadedSlot,
                                                        const std::optional<std::string>& loaded,
                                                        const std::string& saveDirectory) {
  std::map<int, std::string> handed;
  std::size_t total = loaded ? loaded->size() : 0;
  for (int slot = 0; slot < game::kSavegameSlots; ++slot) {
    const std::string name = SavegameName(engine.savegames, slot);
    std::optional<std::string> content = slot == loadedSlot ? loaded : std::nullopt;
    if (!content && host_.files.CanOpenForReading(name)) {
      try {
        content = host_.files.ReadUntrusted(
            name, std::min(kSavegameLimit, kHandedSavegamesLimit - total));
        total += content->size();
      } catch (const FileError&) {
        // No savegame the engine could load, past the bound of them all, or not to be read (a
        // link that others planted): the engine's menu shows the slot empty.
      }
    }
    if (!content) continue;
    host_.scratch.Write(saveDirectory + "/" + name, *content);
    handed.emplace(slot, std::move(*content));
  }
  return handed;
}

void GameStart::CarrySavegamesBack(const Engine& engine, const std::map<int, std::string>& handed,
                                   const std::string& saveDirectory) {
  for (const std::string& name : host_.scratch.List(saveDirectory)) {
    const std::optional<int> slot = game::SavegameSlot(engine.savegames, name);
    if (!slot) continue;
    const std::optional<std::string> content =
        host_.scratch.Read(saveDirectory + "/" + name, kSavegameLimit);
    if (!content) {
      // A plain file, as List found it, beyond the bound: it is lost with the private
      // directory, so the player is told.
      host_.messages << messages::SavegameNotKept(name_, name, messages::LargerThan(kSavegameLimit))
                     << "\n";
      continue;
    }
    auto before = handed.find(*slot);
    if (before != handed.end() && before->second == *content) continue;
    try {
      // Found in either case, so a DOOMSAV0.DSG of the DOS game gets the new doomsav0.dsg.
      host_.files.Replace(SavegameName(engine.savegames, *slot), *content, ReadOnlyFile::kRefused);
    } catch (const FileError& error) {
      host_.messages << messages::SavegameNotKept(name_, name, error.what()) << "\n";
    }
  }
}

/// The first file that a switch of SET names for reading (-FILE, -PLAYDEMO, -TIMEDEMO) and that
/// is there but no plain file: a pipe would hold the engine up, a device do what it does. A
/// demo is looked for with and without the ".LMP" that the engines add.
std::optional<std::string> GameStart::NotPlainSwitchFile(const GameSwitches& switches) {
  for (const PassedSwitch& passed : switches.passed) {
    const std::string_view name = passed.game->name;
    const bool demo = name == "-PLAYDEMO" || name == "-TIMEDEMO";
    if (!demo && name != "-FILE") continue;
    for (const std::string& argument : passed.arguments) {
      std::vector<std::string> files = {argument};
      if (demo) files.push_back(argument + ".LMP");
      for (const std::string& file : files) {
        try {
          host_.files.ReadUntrusted(file, 0);
        } catch (const UntrustedFileRefused& refused) {
          if (refused.why() == UntrustedFileRefused::Why::kNotARegularFile) return file;
        } catch (const FileError&) {
          // Missing: the engine says so itself.
        }
      }
    }
  }
  return std::nullopt;
}

/// How DOSBox or the engine runs: in the private directory, and in the sandbox where the kernel
/// offers one (Play has refused a directory others may write where it does not).
RunOptions GameStart::Confined(const std::string& program, const std::string& privateDirectory,
                               const std::optional<std::string>& iwad,
                               const SettingsDirectory& settings) {
  RunOptions options;
  options.directory = privateDirectory;
  if (!host_.sandbox.Available()) return options;
  Environment& environment = host_.environment;
  const SandboxEnvironment values = {
      environment.Variable("HOME"), environment.Variable("XDG_DATA_HOME"),
      environment.Variable("XDG_CONFIG_HOME"), environment.Variable("XDG_RUNTIME_DIR"),
      environment.Variable("XAUTHORITY")};
  std::optional<std::string> settingsPath = SettingsPath(settings, values);
  if (settingsPath) {
    // The rule needs the directory to exist; the program would make it on its first start.
    try {
      for (std::size_t slash = settingsPath->find('/', 1);;
           slash = settingsPath->find('/', slash + 1)) {
        const std::string step = settingsPath->substr(0, slash);
        if (host_.nativeFiles.KindOf(step) == NativeFiles::Kind::kMissing) {
          host_.nativeFiles.MakeDirectory(step);
        }
        if (slash == std::string::npos) break;
      }
    } catch (const FileError&) {
      settingsPath.reset();  // the program then keeps no settings
    }
  }
  options.sandbox = GameSandboxRules(
      {program, environment.CurrentDirectory(), privateDirectory, iwad, settingsPath}, values);
  return options;
}

// In /games/doom, "DOOM2.WAD" becomes "/games/doom/DOOM2.WAD"; a path that starts with a slash is
// returned unchanged.
std::string GameStart::Absolute(const std::string& hostPath) {
  if (!hostPath.empty() && hostPath.front() == '/') return hostPath;
  return host_.environment.CurrentDirectory() + "/" + hostPath;
}

int GameStart::Refuse(const std::string& message) {
  host_.messages << message << "\n";
  return kNotStarted;
}

}  // namespace torvelin::gamestart
