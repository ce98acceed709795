// zarn-sim shows no frames, the window and the page do. A session played where frames are
// shown, replayed in zarn-sim at the moments its input was taken, must take that input at
// those very moments again and make the same port accesses and sounds: what a window's
// recording promises.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "host/common/program_start.h"
#include "host/common/script.h"
#include "host/headless/script_schedule.h"
#include "host/headless/virtual_host.h"
#include "machine/machine.h"
#include "platform/binding.h"
#include "support/first_difference.h"
#include "support/program_run.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {
// Virtual time, showing frames or not, writing down every input at the moment it is taken.
class TakingHost : public VirtualHost {
 public:
  explicit TakingHost(bool showsFrames) : showsFrames_(showsFrames) {}
  std::vector<std::pair<MachineTime, InputEvent>> taken;
  bool wantsFrames() const override { return showsFrames_; }
  void presentFrame(MachineTime, const Frame&) override {}
  std::optional<InputEvent> nextInput(MachineTime now) override {
    std::optional<InputEvent> input = VirtualHost::nextInput(now);
    if (input) taken.emplace_back(now, *input);
    return input;
  }

 private:
  bool showsFrames_;
};

struct SessionRun {
  std::string inputs, ports, audio;
};

// The whole program on host in a folder of its own: the moments of its input, its port log and
// its sound blocks, a line each.
SessionRun runOn(TakingHost& host) {
  TempFolder folder;
  for (const auto& entry : fs::directory_iterator(ZARN_DATA_DIR)) {
    if (entry.is_regular_file()) fs::copy(entry.path(), folder / entry.path().filename().string());
  }
  writeFile(folder / "zarn.inst", "2\r\n");
  const fs::path previous = fs::current_path();
  fs::current_path(folder.path());
  SessionRun run;
  {
    Machine machine(MachineConfig{}, host);
    machine.portLog.enabled = true;
    runProgramToItsEnd(machine);
    std::ostringstream ports;
    for (const PortLogEntry& e : machine.portLog.entries)
      ports << e.time.count() << ' ' << int{e.kind} << ' ' << e.port << ' ' << e.value << '\n';
    run.ports = ports.str();
  }
  fs::current_path(previous);
  std::ostringstream inputs, audio;
  for (const auto& [time, input] : host.taken)
    inputs << time.count() << ' ' << int{input.kind} << ' ' << input.x << ' ' << input.y << ' '
           << input.buttons << ' ' << int{input.scan} << '\n';
  for (const AudioBlock& block : host.audio)
    audio << block.time.count() << ' ' << block.rate << ' ' << block.samples.size() << '\n';
  run.inputs = inputs.str();
  run.audio = audio.str();
  return run;
}

}  // namespace

TEST(ReplayWithoutFrames, TakesTheInputAtTheMomentsAHostThatShowsFramesTookIt) {
  std::ifstream file(fs::path(ZARN_SOURCE_DIR) / "tests/sessions/newcomer.zsim");
  std::stringstream text;
  text << file.rdbuf();
  Script script = parseScript(text.str(), "newcomer.zsim");
  ASSERT_TRUE(script.ok()) << script.error;

  TakingHost shown(true);
  scheduleScript(shown, script, [](const std::string&) {});
  const SessionRun played = runOn(shown);
  ASSERT_GE(shown.taken.size(), 50u) << "the clicks reached the program";

  TakingHost unshown(false);
  for (const auto& [time, input] : shown.taken)
    unshown.at(time, input);
  const SessionRun replayed = runOn(unshown);
  EXPECT_EQ(firstDifference(replayed.inputs, played.inputs), "");
  EXPECT_EQ(firstDifference(replayed.ports, played.ports), "");
  EXPECT_EQ(firstDifference(replayed.audio, played.audio), "");
}
