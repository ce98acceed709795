#pragma once
// A zarn-sim script: one input event a line, laid out on the virtual clock. A recording of a
// session in a window is a script too (see host/common/recording_writer.h).
//
//   wait N | wait Ns        N milliseconds (or seconds) of machine time pass
//   at MS                   machine time MS milliseconds after power-on, with up to six decimals
//                           (every nanosecond): not before the script's time so far
//   move X Y                pointer to screen pixel X 0..319, Y 0..199
//   press left|right        a button goes down
//   release left|right      a button comes up
//   buttons none|left|right|left+right   the buttons down from now on, changed in one report
//   click X Y               move, press left, 50 ms, release (takes those 50 ms)
//   rightclick X Y          the same with the right button
//   key NAME                a key stroke: a letter or digit, or a PC key's name (esc, enter,
//                           space, up, f1 ...; see biosKeyNamed in host/common/pc_keys.h)
//   keycode HHHH            a key stroke as the BIOS hands it over: the scan code and the ASCII
//                           code in four hexadecimal digits (1E61 is a; 2D00 is Alt+X)
//   snapshot NAME           the screen into NAME.png and NAME.vga or NAME.txt + NAME.cells
//                           (NAME: see isSnapshotName; not "report" nor "final", the names
//                           of the report and of the screen at the run's end)
//   screenshot NAME         the same, but NAME.png without the pointer: the card's picture, as
//                           the window's F12 saves it (a recording's F12)
//
// The PC the script runs on, in lines before its first event or wait (each at most once; zarn-
// sim's options of the same names win over them):
//   clock HH:MM:SS[.cc]     the time of day at power-on
//   sound-port HEX          the sound card's base port, 210 to 280 | no-sound-card
//   free-memory BYTES       conventional memory DOS has free, 0..655360
//   no-mouse                no mouse driver
//   settings-file WORD      the game finds its sound setting (zarn.inst) with these bytes
//                           (\xNN and "" as for arg) | no-settings-file: it finds none. The
//                           game's DOS holds it in front of the folders (FolderMap's
//                           recordedFiles), so that the run starts as the recorded one did
//                           and the folders' own settings are left alone
//   arg WORD                a parameter on the program's command line, repeatable, in order;
//                           \xNN stands for a byte that cannot stand in a word (a blank, '#',
//                           '\', '"'), and "" alone for an empty parameter
//
// '#' starts a comment, blank lines are allowed, words are separated by spaces or tabs; a line
// holds at most MaxScriptLineBytes bytes and no control bytes but tabs. A recording (its first
// line is RecordingFirstLine) ends with a line end: a last line without one was cut off.
// Events without a wait between them happen at the same moment, in the order written.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/common/machine_setting_words.h"
#include "host/common/pc_keys.h"
#include "machine/machine_config.h"
#include "machine/machine_time.h"

struct ScriptEvent {
  enum Kind : uint8_t { Move, Buttons, Key, Snapshot };
  MachineTime time{0};
  Kind kind = Move;
  uint64_t line = 0;         // where it was written, counted from 1
  int x = 0, y = 0;          // Move
  uint16_t buttons = 0;      // Buttons: the whole mask after the event (1 left, 2 right)
  BiosKey key;               // Key
  std::string name;          // Snapshot
  bool pointerDrawn = true;  // Snapshot: false for a screenshot
};

// What a script's lines ask of the PC; what they leave unset stays as the machine has it.
struct ScriptSettings {
  std::optional<ClockReading> clock;
  struct SoundCard {
    std::optional<uint16_t> base;  // none: no card fitted
  };
  std::optional<SoundCard> soundCard;
  std::optional<uint32_t> freeMemory;
  bool noMouse = false;
  std::optional<std::vector<std::string>> parameters;  // from the first arg line on
  struct SettingsFile {
    std::optional<std::string> content;  // none: there is no such file
  };
  std::optional<SettingsFile> settingsFile;
};

// Sets in config what the lines ask for.
void applyScriptSettings(const ScriptSettings& settings, MachineConfig& config);

struct Script {
  ScriptSettings settings;
  std::vector<ScriptEvent> events;
  MachineTime endTime{0};  // the script's last moment, its final waits included
  std::string error;       // "FILE:LINE: what is wrong" when the text is not a valid script
  bool ok() const { return error.empty(); }
};

// A script read a line at a time as its lines come, from a file read piece by piece: each line's
// limits are checked as it comes, so that bytes that are no script are refused at their first
// bad line, the rest unread.
class ScriptParser;
class ScriptReader {
 public:
  explicit ScriptReader(std::string fileName, uint64_t firstLine = 1);
  ~ScriptReader();
  ScriptReader(const ScriptReader&) = delete;
  ScriptReader& operator=(const ScriptReader&) = delete;
  // One line without its line end; lineEnded is false for the text's last piece, after its last
  // line end. False once the script is known to be bad: finish() then says why.
  bool line(std::string_view text, bool lineEnded);
  // The events read so far, taken out: a follower of a recording that grows as it comes over
  // the net hands them on as they come. The reader goes on from where it was.
  std::vector<ScriptEvent> takeEvents();
  // What the lines read so far ask of the PC, and why the text is bad (empty while it is good).
  const ScriptSettings& settings() const;
  const std::string& error() const;
  Script finish();

 private:
  std::unique_ptr<ScriptParser> parser_;
};

// Reads a script from any bytes; fileName only names it in the error message. firstLine is the
// number of the text's first line: a piece of a longer script keeps its lines' numbers.
Script parseScript(std::string_view text, std::string_view fileName, uint64_t firstLine = 1);

// A name that is safe as the start of a file name in the out folder: 1 to 64 letters, digits,
// '_', '-' and '.', starting with a letter, digit or '_'.
bool isSnapshotName(std::string_view name);

// The first line of every recording: what the file is and how to replay it.
constexpr const char* RecordingFirstLine =
    "# zarn recording: replay it with \"zarn-sim FILE\" in the game's folder, or with "
    "\"ZARN_REPLAY=FILE zarn\"";
// No script line is longer: a recording's longest is far shorter.
constexpr size_t MaxScriptLineBytes = 4096;

constexpr MachineTime ClickHold = std::chrono::milliseconds(50);
// The snapshot zarn-sim takes when the run is over.
constexpr const char* FinalSnapshotName = "final";
// The longest script: four hours of machine time, a long evening's play. zarn-sim runs the
// whole of it, whatever the program does (see SimTimeLimit).
constexpr MachineTime MaxScriptTime = std::chrono::hours(4);
