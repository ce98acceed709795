#pragma once
// zarn-sim's command line:
//   zarn-sim [options] SCRIPT
//   --data DIR          the game's pictures and sounds (default: where zarn-sim is started when
//                       that folder holds them, else ZARN_DATA, else the installed data)
//   --out DIR           where snapshots, report.txt and the files the game writes (its sound
//                       setting) go (default "."; made when missing)
//   --free-memory BYTES conventional memory DOS has free, 0..655360
//   --no-mouse          no mouse driver loaded
//   --sound-port HEX    base port of the sound card: 210 to 280 in steps of 10 (default 220)
//   --no-sound-card     no sound card fitted
//   --clock HH:MM:SS[.cc]  time of day at power-on (default 12:00:00)
//   --arg WORD          a command-line parameter for the program; repeatable
//   --wav FILE          what the sound card played, as a WAV file
//   --audio-log FILE    one line for each block the card played
//   --ports FILE        the port log, one access a line
//   --screen FILE       the text screen before the program starts (UTF-8, 80 x 25)
//   --help              this list
//   --version           the version and the build, as zarn --version gives them
// "--option=VALUE" is the same as "--option VALUE". Files and folders are named relative to
// where zarn-sim is started, --data or not.
// A script may name the machine too, in lines of the same names (a recording always does). An
// option given wins over its line, so that a recording can be replayed on another machine
// (--no-sound-card, --free-memory 1000); any --arg replaces all of the script's arg lines.
#include <filesystem>
#include <string>
#include <vector>

#include "host/common/script.h"
#include "machine/machine_config.h"

struct SimOptions {
  MachineConfig machine;
  std::filesystem::path script;
  std::filesystem::path dataDir;  // empty: found as the window finds it
  std::filesystem::path outDir = ".";
  std::filesystem::path wavFile, audioLogFile, portsFile, screenFile;
  bool help = false;
  bool version = false;
  // Which of the machine's settings the command line gave.
  struct Given {
    bool clock = false, soundCard = false, freeMemory = false, mouse = false, parameters = false;
  } given;
};

struct SimOptionsParse {
  SimOptions options;
  std::string error;  // what is wrong with the command line
  bool ok() const { return error.empty(); }
};

SimOptionsParse parseSimOptions(const std::vector<std::string>& args);

// The machine a run starts: the options' machine, with the script's lines for what the
// options did not give.
MachineConfig simMachine(const SimOptions& options, const ScriptSettings& lines);

extern const char* const SimUsage;

// The --screen file's text as the start screen's lines: at most 25 lines of at most 80
// characters. Gives an error message, empty on success.
std::string readStartScreen(const std::string& text, std::vector<std::string>& lines);
