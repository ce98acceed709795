#pragma once
// A session written down as it goes, the same lines from every host: the recording's first
// lines, then every input exactly as the input source handed it over to the machine, at the
// machine time it did, and every picture taken. Where the lines go is the host's (a file
// flushed at every input in the window, the page's text for a download).
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "host/common/recording_writer.h"
#include "machine/input_event.h"
#include "machine/machine_config.h"
#include "machine/machine_time.h"

class SessionRecorder {
 public:
  using Sink = std::function<void(const std::string& lines)>;
  explicit SessionRecorder(Sink sink) : sink_(std::move(sink)) {}

  // What the file is, note (the host's own comment line), the PC, and what the game's zarn.inst
  // held at power-on (soundSetting; none when there was none).
  void begin(const MachineConfig& config, std::string_view note,
             const std::optional<std::string>& soundSetting);
  // The input source's answer at now, written down as it passes on to the machine.
  template <class Source>
  std::optional<InputEvent> handOver(MachineTime now, Source&& source) {
    std::optional<InputEvent> input = source(now);
    if (input) sink_(writer_.input(now, *input));
    return input;
  }
  // F12 at now: the card's picture, without the pointer, saved under name.
  void screenshot(MachineTime now, std::string_view name) { sink_(writer_.screenshot(now, name)); }
  // A replayed recording's picture, under name, with the pointer drawn or not as it was.
  void picture(MachineTime now, std::string_view name, bool pointerDrawn) {
    sink_(pointerDrawn ? writer_.snapshot(now, name) : writer_.screenshot(now, name));
  }

 private:
  Sink sink_;
  RecordingWriter writer_;
};
