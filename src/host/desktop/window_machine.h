#pragma once
// The PC the window's game runs on, and the recording that starts with it: put together from the
// command line, the player's settings and the game's folders before the window opens.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host/common/session_replay.h"
#include "host/desktop/desktop_settings.h"
#include "host/desktop/game_folder.h"
#include "host/desktop/session_recording.h"
#include "machine/machine_config.h"

// The game's folders, the game's own parameters (every word of the command line is the game's
// once --help and --version are ruled out), the card where BLASTER puts it, and the desktop's
// local time of day.
MachineConfig windowMachine(const std::vector<std::string>& parameters,
                            const DesktopSettings& settings, const GameFolder& place);
// ZARN_REPLAY's recording, with config set up as it names the machine: the game's parameters
// and the setting as recorded, in front of the player's folders, which the replay never writes
// into. Nothing, with the reason, when the file is no recording.
std::unique_ptr<SessionReplay> windowReplay(const std::filesystem::path& file,
                                            MachineConfig& config, std::string& problem);
// ZARN_RECORD's file started with the machine's lines and the sound setting the game will find
// through its folders at power-on. Nothing, with the reason, when it cannot be written.
std::unique_ptr<SessionRecording> startWindowRecording(const std::filesystem::path& file,
                                                       const MachineConfig& config,
                                                       std::string& problem);
