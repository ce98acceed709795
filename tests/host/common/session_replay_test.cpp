// A recording read for a replay, from a file or from text alike: the machine as its first lines
// name it, the setting the game began with for the replay's folder, its inputs on the cursor.
#include "host/common/session_replay.h"

#include <gtest/gtest.h>

#include "support/temp_folder.h"

using namespace std::chrono_literals;

namespace {
// The doubled backslashes leave \x0D\x0A as eight plain characters in the recording. The test
// below expects them decoded, so the setting's content is 3 followed by a real carriage return and
// line feed.
const std::string Recording = std::string(RecordingFirstLine) +
                              "\nclock 07:30:00.50\nno-sound-card\nfree-memory 200000\nno-mouse\n"
                              "settings-file 3\\x0D\\x0A\narg setup\nat 5\nkey a\n";
}  // namespace

TEST(SessionReplay, AFileAndItsTextGiveTheSameMachineSettingAndInputs) {
  TempFolder temp;
  writeFile(temp / "r.zsim", Recording);
  SessionReplay fromFile, fromText;
  std::string problem;
  ASSERT_TRUE(fromFile.load(temp / "r.zsim", problem)) << problem;
  ASSERT_TRUE(fromText.load(Recording, "r.zsim", problem)) << problem;
  // Both ways of loading go through the same checks, each with a fresh MachineConfig, so no value
  // set by the first replay can satisfy the second.
  for (SessionReplay* replay : {&fromFile, &fromText}) {
    MachineConfig config;
    replay->setUp(config);
    EXPECT_EQ(config.clockSeconds, 7u * 3600 + 30 * 60);
    EXPECT_EQ(config.clockHundredths, 50);
    EXPECT_EQ(config.soundBase, std::nullopt);
    EXPECT_EQ(config.freeMemory, 200000u);
    EXPECT_FALSE(config.mousePresent);
    EXPECT_EQ(config.parameters, std::vector<std::string>{"setup"});
    // Asserted, not expected, because the next line dereferences the setting.
    ASSERT_TRUE(replay->recordedSetting());
    EXPECT_EQ(replay->recordedSetting()->content, "3\r\n");
    EXPECT_EQ(replay->cursor().nextTime(), 5ms);
    EXPECT_EQ(replay->cursor().nextInput(5ms, nullptr), InputEvent::key('a', 0x1E));
  }
}

TEST(SessionReplay, WhatIsNoRecordingIsRefusedWithItsReason) {
  TempFolder temp;
  SessionReplay replay;
  std::string problem;
  EXPECT_FALSE(replay.load(temp.path(), problem));
  EXPECT_EQ(problem, "cannot read the recording " + temp.path().string() + ": it is a folder");
  EXPECT_FALSE(replay.load("key a\nhop\n", "r.zsim", problem));
  EXPECT_EQ(problem.rfind("r.zsim:2: unknown word 'hop'", 0), 0u) << problem;
  EXPECT_TRUE(replay.cursor().over());
}

TEST(SessionReplay, AGoodRecordingAfterABadOneLeavesNoReasonBehind) {
  TempFolder temp;
  writeFile(temp / "r.zsim", Recording);
  SessionReplay replay;
  std::string problem = "a reason from before";
  ASSERT_TRUE(replay.load(Recording, "r.zsim", problem));
  EXPECT_EQ(problem, "");
  // Filled again because the load from text has just emptied it; otherwise the load from a file
  // could leave it untouched and still pass.
  problem = "a reason from before";
  ASSERT_TRUE(replay.load(temp / "r.zsim", problem));
  EXPECT_EQ(problem, "");
}
