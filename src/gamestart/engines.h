#pragma once
/// The known engines as the game start reads them: the table both programs share.

#include "game/engines.h"

namespace torvelin::gamestart {

using game::ChooseEngine;
using game::Engine;
using game::EngineChoice;
using game::EngineNamed;
using game::EnginePrograms;
using game::kDoomAlternative;
using game::kEngines;
using game::kEngineVariable;
using game::NetworkEngines;
using game::NetworkPlay;
using game::RecordingEnd;
using game::SavegameCheck;
using game::SavegameName;
using game::Savegames;
using game::SettingsDirectory;
using game::SettingsKeeping;
using game::SwitchForm;
namespace engine_rows = game::engine_rows;

}  // namespace torvelin::gamestart
