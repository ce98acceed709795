#pragma once
// A zarn-sim script: one input event a line, laid out on the virtual clock.
//
//   wait N | wait Ns        N milliseconds (or seconds) of machine time pass
//   move X Y                pointer to screen pixel X 0..319, Y 0..199
//   press left|right        a button goes down
//   release left|right      a button comes up
//   click X Y               move, press left, 50 ms, release (takes those 50 ms)
//   rightclick X Y          the same with the right button
//   key NAME                a key stroke: a letter or digit, or a PC key's name (esc, enter,
//                           space, up, f1 ...; see biosKeyNamed in host/common/pc_keys.h)
//   snapshot NAME           the screen into NAME.png and NAME.vga or NAME.txt + NAME.cells
//                           (NAME: see isSnapshotName; not "report" nor "final", the names
//                           of the report and of the screen at the run's end)
//
// '#' starts a comment, blank lines are allowed, words are separated by spaces or tabs.
// Events without a wait between them happen at the same moment, in the order written.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/common/pc_keys.h"
#include "machine/machine_time.h"

struct ScriptEvent {
  enum Kind : uint8_t { Move, Buttons, Key, Snapshot };
  MachineTime time{0};
  Kind kind = Move;
  uint64_t line = 0;     // where it was written, counted from 1
  int x = 0, y = 0;      // Move
  uint16_t buttons = 0;  // Buttons: the whole mask after the event (1 left, 2 right)
  BiosKey key;           // Key
  std::string name;      // Snapshot
};

struct Script {
  std::vector<ScriptEvent> events;
  MachineTime endTime{0};  // the script's last moment, its final waits included
  std::string error;       // "FILE:LINE: what is wrong" when the text is not a valid script
  bool ok() const { return error.empty(); }
};

// Reads a script from any bytes; fileName only names it in the error message. firstLine is the
// number of the text's first line: a piece of a longer script keeps its lines' numbers.
Script parseScript(std::string_view text, std::string_view fileName, uint64_t firstLine = 1);

// A name that is safe as the start of a file name in the out folder: 1 to 64 letters, digits,
// '_', '-' and '.', starting with a letter, digit or '_'.
bool isSnapshotName(std::string_view name);

constexpr MachineTime ClickHold = std::chrono::milliseconds(50);
// The snapshot zarn-sim takes when the run is over.
constexpr const char* FinalSnapshotName = "final";
// The longest script: four hours of machine time, a long evening's play. zarn-sim runs the
// whole of it, whatever the program does (see SimTimeLimit).
constexpr MachineTime MaxScriptTime = std::chrono::hours(4);
