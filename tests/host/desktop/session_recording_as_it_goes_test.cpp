// ZARN_RECORD's file as the game goes on: every input is on the disk as soon as it is handed
// over, so that a game that crashes or is killed leaves a recording up to its last input, and
// the file read as it stands replays to there.
#ifdef ZARN_DESKTOP_PROGRAM
#include <gtest/gtest.h>

#include <string>

#include "host/common/script.h"
#include "host/desktop/session_recording.h"
#include "support/temp_folder.h"

using namespace std::chrono_literals;

namespace {

TEST(SessionRecordingAsItGoes, EveryInputIsOnTheDiskAtOnce) {
  TempFolder temp;
  const auto file = temp / "game.zsim";
  SessionRecording recording;
  std::string problem;
  ASSERT_TRUE(recording.start(file, MachineConfig{}, "made by a test", std::nullopt, problem))
      << problem;
  const InputEvent inputs[] = {InputEvent::pointer(10, 20), InputEvent::buttonMask(1),
                               InputEvent::key('a', 0x1E)};
  MachineTime now = 0ms;
  size_t handed = 0;
  for (const InputEvent& input : inputs) {
    now += 40ms;
    recording.recorder().handOver(now, [&input](MachineTime) { return std::optional(input); });
    ++handed;
    // Read while the recording is still open, as after a kill.
    Script script = parseScript(readFile(file), "game.zsim");
    ASSERT_TRUE(script.ok()) << script.error;
    ASSERT_EQ(script.events.size(), handed) << readFile(file);
    EXPECT_EQ(script.events.back().time, now);
  }
  recording.recorder().screenshot(now + 1ms, "zarn0001");
  Script script = parseScript(readFile(file), "game.zsim");
  ASSERT_TRUE(script.ok()) << script.error;
  ASSERT_EQ(script.events.size(), handed + 1);
  EXPECT_EQ(script.events.back().name, "zarn0001");
  EXPECT_FALSE(script.events.back().pointerDrawn);
}

}  // namespace
#endif
