#pragma once
// A session as a recording: a zarn-sim script of every input at the machine time the machine
// took it, after the lines that name the PC it ran on. Replayed by zarn-sim, by the desktop
// (ZARN_REPLAY) or by the page, it gives the same run bit for bit.
//
//   # zarn recording: replay it with "zarn-sim FILE" in the game's folder, or ...
//   # made by zarn 1.0.0                       (the host's own note, if it gives one)
//   clock 20:17:03.41
//   sound-port 220                              (or no-sound-card)
//   free-memory 573440
//   arg setup                                   (one for each parameter; no-mouse if none)
//   at 2017.000001                              (machine time in ms, when it moves on)
//   move 160 100
//   buttons left
//   key space
//   keycode 2D00
//   screenshot zarn0001                         (F12 in the window)
//
// The writer makes the text only; a host puts it where it keeps it (a file flushed at every
// input, a download from the page).
#include <optional>
#include <string>
#include <string_view>

#include "machine/input_event.h"
#include "machine/machine_config.h"
#include "machine/machine_time.h"

class RecordingWriter {
 public:
  // The first lines: what the file is, note (one comment line, if not empty), then the PC.
  std::string header(const MachineConfig& config, std::string_view note = {});
  // The lines for an input the machine took at time.
  std::string input(MachineTime time, const InputEvent& event);
  // The line for a picture taken at time under name (see isSnapshotName): what zarn-sim's
  // snapshot shows, the pointer drawn over the picture; or as the window's F12 saves it, the
  // card's picture alone.
  std::string snapshot(MachineTime time, std::string_view name);
  std::string screenshot(MachineTime time, std::string_view name);

 private:
  // An "at" line when time has moved on since the last line written.
  std::string at(MachineTime time);
  MachineTime written_{0};
};

// A key as a recording writes it: by its name when the name gives exactly this key, else as
// keycode with the BIOS's scan and ASCII codes.
std::string keyLine(uint8_t ascii, uint8_t scan);
// The line for the game's sound setting file as the game's folder held it at power-on
// (settings-file WORD), or no-settings-file when there was none.
std::string settingsFileLine(const std::optional<std::string>& content);
// A parameter as an arg word: bytes that cannot stand in a word as \xNN.
std::string parameterWord(std::string_view parameter);
