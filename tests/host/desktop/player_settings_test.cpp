// What the window takes from the player's own folders at start: the window and the volume as
// the last run left them in window.ini, and what the environment says over them.
#ifdef ZARN_DESKTOP_PROGRAM
#include "host/desktop/player_settings.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// The environment is a map and the folders are temporary, so the variables and settings of whoever
// runs the tests do not count.
class PlayerSettings : public ::testing::Test {
 protected:
  // The settings folder under a custom XDG_CONFIG_HOME, holding window.ini when given.
  DesktopSettings settingsWith(const char* windowIni,
                               std::map<std::string, std::string> variables = {}) {
    // emplace leaves a name that is already there, so a test can pass a HOME or XDG_CONFIG_HOME of
    // its own.
    variables.emplace("HOME", (temp_ / "home").string());
    variables.emplace("XDG_CONFIG_HOME", (temp_ / "config").string());
    // With nullptr not even the zarn folder is made, as before a first run.
    if (windowIni != nullptr) {
      fs::create_directories(temp_ / "config/zarn");
      writeFile(temp_ / "config/zarn/window.ini", windowIni);
    }
    place_.pictures = temp_ / "shots";
    DesktopSettings settings;
    // A missing name gives nullptr, as getenv does. The pointers lead into variables, so they hold
    // only until settingsWith returns.
    addPlayerSettings(settings, place_, [&variables](const char* name) -> const char* {
      auto found = variables.find(name);
      return found == variables.end() ? nullptr : found->second.c_str();
    });
    return settings;
  }

  TempFolder temp_;
  GameFolder place_;
};

// Each value differs from what the test with nothing kept expects, so a line that is not read
// shows up as a failure.
constexpr const char* KeptWindow =
    "[window]\nfullscreen=1\nwidth=1280\nheight=960\nvolume=40\nmuted=1\n";

TEST_F(PlayerSettings, TheWindowAndTheSoundOpenAsTheLastRunLeftThem) {
  DesktopSettings settings = settingsWith(KeptWindow);
  EXPECT_TRUE(settings.fullscreen);
  EXPECT_EQ(settings.windowWidth, 1280);
  EXPECT_EQ(settings.windowHeight, 960);
  EXPECT_EQ(settings.volume, 40);
  EXPECT_TRUE(settings.muted);
  EXPECT_EQ(settings.windowFile, temp_ / "config/zarn/window.ini");
  EXPECT_EQ(settings.picturesFolder, temp_ / "shots");
  EXPECT_EQ(settings.warnings, "");
}

// A size of 0 by 0 stands for no size kept. The path of window.ini is filled in although the file
// does not exist.
TEST_F(PlayerSettings, WithNothingKeptTheWindowIsChosenAndTheSoundIsFull) {
  DesktopSettings settings = settingsWith(nullptr);
  EXPECT_FALSE(settings.fullscreen);
  EXPECT_EQ(settings.windowWidth, 0);
  EXPECT_EQ(settings.windowHeight, 0);
  EXPECT_EQ(settings.volume, 100);
  EXPECT_FALSE(settings.muted);
  EXPECT_EQ(settings.windowFile, temp_ / "config/zarn/window.ini");
  EXPECT_EQ(settings.warnings, "");
}

// The scale puts the kept 1280 by 960 back to 0 by 0, the same as no size kept, and leaves the
// volume alone.
TEST_F(PlayerSettings, ZarnScaleWinsOverTheKeptSizeButNotOverFullScreen) {
  DesktopSettings settings = settingsWith(KeptWindow, {{"ZARN_SCALE", "2"}});
  EXPECT_EQ(settings.windowWidth, 0);
  EXPECT_EQ(settings.windowHeight, 0);
  EXPECT_TRUE(settings.fullscreen);
  EXPECT_EQ(settings.volume, 40);
}

// A valid volume also lifts the kept mute, even 0, which is silent by its level and not by the
// mute. A refused one changes neither the 40 nor the mute.
TEST_F(PlayerSettings, ZarnVolumeWinsOverTheKeptVolumeAndItsMute) {
  struct Case {
    const char* volume;
    int level;
    bool muted;
    bool warned;
  };
  // Both ends of the range, 0 and 100, are accepted; 101 is the first number past it.
  const Case cases[] = {
      {"70", 70, false, false},
      {"0", 0, false, false},
      {"100", 100, false, false},
      // Not a volume: the kept one stands, with a word on standard error.
      {"101", 40, true, true},
      {"loud", 40, true, true},
      {"-5", 40, true, true},
  };
  for (const Case& c : cases) {
    DesktopSettings settings = settingsWith(KeptWindow, {{"ZARN_VOLUME", c.volume}});
    EXPECT_EQ(settings.volume, c.level) << c.volume;
    EXPECT_EQ(settings.muted, c.muted) << c.volume;
    // Compared both ways: an accepted volume must leave no warning about the variable.
    EXPECT_EQ(settings.warnings.find("ZARN_VOLUME") != std::string::npos, c.warned) << c.volume;
  }
}

// No warning either, unlike "loud", though an empty text is no number.
TEST_F(PlayerSettings, AnEmptyVariableCountsAsUnset) {
  DesktopSettings settings = settingsWith(KeptWindow, {{"ZARN_SCALE", ""}, {"ZARN_VOLUME", ""}});
  EXPECT_EQ(settings.windowWidth, 1280);
  EXPECT_EQ(settings.windowHeight, 960);
  EXPECT_EQ(settings.volume, 40);
  EXPECT_TRUE(settings.muted);
  EXPECT_EQ(settings.warnings, "");
}

// In ASCII '.' is 2 below '0', so "1." would come to 10 - 2 = 8, and ':' is just past '9', so "0:"
// would come to 10.
TEST(DesktopSettingsNumbers, ASignOrAPointIsNoWholeNumber) {
  // Each would read as a number from 1 to 12 if only the digits' range were looked at.
  for (const char* scale : {"1.", "1/", "0:", "1-"}) {
    DesktopSettings settings = readDesktopSettings([scale](const char* name) -> const char* {
      return std::string(name) == "ZARN_SCALE" ? scale : nullptr;
    });
    // A refused scale stays unset, and the warning names the variable it came from.
    EXPECT_FALSE(settings.scale) << scale;
    EXPECT_NE(settings.warnings.find("ZARN_SCALE"), std::string::npos) << scale;
  }
}

}  // namespace
#endif
