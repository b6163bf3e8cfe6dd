#include "gamestart/game_start.h"

#include "gamestart/batch_file.h"
#include "gamestart/dosbox_road.h"
#include "gamestart/game_files.h"
#include "gamestart/messages.h"
#include "gamestart/partner_question.h"
#include "gamestart/prepare.h"
#include "gamestart/source_port_road.h"
#include "platform/cp437.h"

namespace torvelin::gamestart {
namespace {

std::string BaseName(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Joined(const std::vector<std::string>& words) {
  std::string joined;
  for (const std::string& word : words) joined += (joined.empty() ? "" : " ") + word;
  return joined;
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
      return PrepareGameDirectory({host_.nativeFiles, host_.environment, host_.messages}, name_,
                                  {arguments.begin() + 1, arguments.end()});
    }
    if (arguments.size() == 1 && arguments[0] == "--help") {
      host_.messages << messages::Usage(name_) << "\n";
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
  if (!IsPlainDosName(batch)) return Refuse(messages::BatchNameWithDirectory(name_, batch));
  if (!host_.files.CanOpenForReading(batch)) return Refuse(messages::NoBatchFile(name_, batch));
  BatchCommand read = ReadBatchCommand(host_.files.ReadLines(batch));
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
    return Refuse(messages::NoResponseFile(name_, responseFile));
  }
  const Findings findings = Look();
  const RoadChoice choice = ChooseRoad(findings);
  if (choice.road == Road::kNone) return Refuse(messages::NoRoad(name_, MissingPackages(findings)));
  Environment& environment = host_.environment;
  if (!HasDisplay(environment.Variable("DISPLAY"), environment.Variable("WAYLAND_DISPLAY"),
                  environment.Variable("SDL_VIDEODRIVER"))) {
    return Refuse(messages::NoDisplay(name_));
  }
  const std::string_view driver = command.program->executable;
  if (choice.road == Road::kDosbox && !host_.files.CanOpenForReading(std::string(driver))) {
    return Refuse(messages::NoDriver(name_, driver));
  }

  const NetworkGame game = ReadNetworkGame(
      command.program->role,
      SplitResponseWords(responseFile.empty() ? "" : host_.files.ReadAll(responseFile)));
  if (!game.refusal.empty()) return Refuse(messages::NetworkRefused(name_, game.refusal));
  std::optional<Partner> partner;
  if (game.NeedsPartner()) {
    host_.answers.DiscardTypedAhead();
    partner = AskPartner(host_.answers.Lines(), host_.questions);
    if (!partner) return Refuse(messages::NoPartner(name_));
  }

  if (choice.road == Road::kDosbox) return RunDosbox(command, DosboxNetworkSettings(game, partner));
  return RunSourcePort(command, choice.iwad, SourcePortNetworkArguments(game, partner));
}

Findings GameStart::Look() {
  Findings findings;
  findings.dosGame = IsDosProgram(host_.files.ReadBytes("DOOM2.EXE", 1, 2));
  findings.dosbox = host_.processes.Find(std::string(kDosbox.program)).has_value();
  for (const EngineProgram& engine : kSourcePorts) {
    findings.sourcePort = findings.sourcePort || host_.processes.Find(std::string(engine.program));
  }
  findings.gameIwad = IsRealIwad("DOOM2.WAD");
  findings.freedoom = IsRealIwad(std::string(kFreedoomIwad));
  return findings;
}

bool GameStart::IsRealIwad(const std::string& path) {
  return gamestart::IsRealIwad(host_.files, path);
}

int GameStart::RunDosbox(const GameCommand& command, const DosboxNetwork& network) {
  const std::string dosbox = host_.processes.Find(std::string(kDosbox.program)).value();
  PrivateDirectory directory(host_.scratch);
  const std::string link = directory.Path(kGameLinkName);
  host_.scratch.Link(host_.environment.CurrentDirectory(), link);
  auto configuration = DosboxConfiguration(link, command.Line(), network);
  if (!configuration) return Refuse(messages::UnsafeConfiguration(name_));
  const std::string configurationPath = directory.Path(kDosboxConfigurationName);
  host_.scratch.Write(configurationPath, *configuration);
  return host_.processes.Run(DosboxArguments(dosbox, configurationPath));
}

int GameStart::RunSourcePort(const GameCommand& command, Iwad iwad,
                             const std::vector<std::string>& networkArguments) {
  SourcePortStart start;
  for (const EngineProgram& engine : kSourcePorts) {
    if (auto path = host_.processes.Find(std::string(engine.program))) {
      start.engine = *path;
      break;
    }
  }
  if (iwad == Iwad::kFreedoom) {
    host_.messages << messages::FreedoomStandsIn(name_) << "\n";
    start.iwad = kFreedoomIwad;
  } else {
    start.iwad = Absolute(host_.files.HostPath("DOOM2.WAD"));
  }
  start.saveDirectory = host_.environment.CurrentDirectory();
  start.networkArguments = networkArguments;
  // The engine opens the response file by the name it is given, so it gets the host's spelling.
  const std::string responseFile = command.ResponseFile();
  if (!responseFile.empty()) start.responseArgument = "@" + host_.files.HostPath(responseFile);

  PrivateDirectory directory(host_.scratch);
  if (host_.files.CanOpenForReading("DEFAULT.CFG")) {
    start.configCopy = directory.Path(kConfigurationCopyName);
    host_.scratch.Write(*start.configCopy, host_.files.ReadAll("DEFAULT.CFG"));
  }
  return host_.processes.Run(SourcePortArguments(start));
}

std::string GameStart::Absolute(const std::string& hostPath) {
  if (!hostPath.empty() && hostPath.front() == '/') return hostPath;
  return host_.environment.CurrentDirectory() + "/" + hostPath;
}

int GameStart::Refuse(const std::string& message) {
  host_.messages << message << "\n";
  return kNotStarted;
}

}  // namespace torvelin::gamestart
