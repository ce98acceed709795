// The window's volume and its two words on the command line.
#ifdef ZARN_DESKTOP_PROGRAM
#include <gtest/gtest.h>

#include <vector>

#include "host/desktop/command_line.h"
#include "host/desktop/volume.h"

namespace {

// Checks the desktop window's sound level and its two command-line answers through plain function
// calls, with no window opened. A level and a mute flag are stepped, shown as a title, read from
// text and applied to 16-bit samples. The command-line answer is an optional text: empty when the
// words are left to the game, otherwise searched for the phrases a player must find.
TEST(Volume, StepsStayWithinTheScaleAndAStepUnmutes) {
  struct Case {
    Volume from;
    int steps;
    int level;
  };
  // One step is ten points, held within 0 to 100: 95 up one gives 100, not 105, and 5 down one
  // gives 0.
  const Case cases[] = {
      {{100, false}, 1, 100}, {{100, false}, -1, 90}, {{5, false}, -1, 0},
      {{0, false}, -1, 0},    {{95, false}, 1, 100},  {{40, true}, 1, 50},
  };
  for (const Case& c : cases) {
    Volume to = stepped(c.from, c.steps);
    EXPECT_EQ(to.level, c.level) << c.from.level << " " << c.steps;
    EXPECT_FALSE(to.muted);
  }
  // Muting leaves the level in place and silences only what is heard.
  EXPECT_EQ((Volume{70, true}).heard(), 0);
  EXPECT_EQ((Volume{70, false}).heard(), 70);
  EXPECT_EQ(volumeTitle({70, false}), "Zarn - volume 70%");
  EXPECT_EQ(volumeTitle({70, true}), "Zarn - sound off");
}

TEST(Volume, ZarnVolumeTakesAWholeNumberFrom0To100) {
  // The check is that a result is there, so "0" passes although its value is zero.
  for (const char* text : {"0", "7", "100", "050"})
    EXPECT_TRUE(volumeFromText(text)) << text;
  EXPECT_EQ(volumeFromText("35"), 35);
  for (const char* text : {"", "101", "-1", "50%", "1000", " 5", "x"})
    EXPECT_FALSE(volumeFromText(text)) << text;
}

TEST(Volume, ScalesTheSamplesHeard) {
  std::vector<int16_t> samples = {32767, -32768, 1000, -1000, 0};
  std::vector<int16_t> full = samples;
  applyVolume(full, 100);
  EXPECT_EQ(full, samples);
  std::vector<int16_t> half = samples;
  applyVolume(half, 50);
  // Halves are cut towards zero: 32767 * 50 / 100 is 16383.5 and becomes 16383.
  EXPECT_EQ(half, (std::vector<int16_t>{16383, -16384, 500, -500, 0}));
  std::vector<int16_t> none = samples;
  applyVolume(none, 0);
  EXPECT_EQ(none, std::vector<int16_t>(5, 0));
}

TEST(CommandLine, HelpAndVersionAreTheWindowsOwnEveryOtherWordIsTheGames) {
  EXPECT_FALSE(commandLineAnswer({}));
  EXPECT_FALSE(commandLineAnswer({"setup"}));
  // The match is exact: one dash, no dashes or capitals give no answer.
  EXPECT_FALSE(commandLineAnswer({"-h", "help", "-version", "--HELP"}));
  auto help = commandLineAnswer({"--help"});
  ASSERT_TRUE(help);
  for (const char* told :
       {"usage: zarn", "ZARN_SCALE", "ZARN_VOLUME", "ZARN_RENDERER", "ZARN_DATA", "BLASTER", "F12",
        "Ctrl+M", "zarn.inst", "window.ini", "F1 ", "Pause", "Ctrl+K", "Gamepad", "Start is Esc",
        "ZARN_PAUSE_UNFOCUSED", "ZARN_MUTE_UNFOCUSED", "zarn setup"}) {
    EXPECT_NE(help->find(told), std::string::npos) << told;
  }
  // The word counts even when it is not the first.
  auto version = commandLineAnswer({"setup", "--version"});
  ASSERT_TRUE(version);
  // rfind from position 0 matches at the very start or not at all.
  EXPECT_EQ(version->rfind("zarn 1.", 0), 0u) << *version;
  EXPECT_NE(version->find("(build "), std::string::npos) << *version;
  // The licence the game may be passed on under, and the font's own.
  for (const char* told : {"GPL-3.0-or-later", "NO WARRANTY", "Terminus Font", "OFL-1.1"}) {
    EXPECT_NE(version->find(told), std::string::npos) << told;
  }
}

}  // namespace
#endif
