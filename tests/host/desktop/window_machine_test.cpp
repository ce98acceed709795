// The window's PC as main puts it together: the game's own parameters, its folders, the card
// where BLASTER put it; and the recording's first lines, with the setting the game will find,
// also when the game is installed and keeps its setting in the player's settings folder.
#ifdef ZARN_DESKTOP_PROGRAM
#include "host/desktop/window_machine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "host/common/game_files.h"
#include "host/common/script.h"
#include "support/temp_folder.h"
#include "support/text_lines.h"

namespace fs = std::filesystem;

namespace {

TEST(WindowMachine, TheGameGetsEveryParameterAndTheFoldersAndTheCardAsSet) {
  GameFolder place;
  place.folders.dataFolder = "/data";
  place.folders.writableFolder = "/settings";
  DesktopSettings settings;
  settings.soundBase = 0x240;
  const std::vector<std::string> parameters = {"setup", "two words", "-x"};
  MachineConfig config = windowMachine(parameters, settings, place);
  EXPECT_EQ(config.parameters, parameters);
  EXPECT_EQ(config.folders.dataFolder, "/data");
  EXPECT_EQ(config.folders.writableFolder, "/settings");
  EXPECT_EQ(config.soundBase, 0x240);

  // No BLASTER: the card where cards usually were.
  MachineConfig plain = windowMachine({}, DesktopSettings{}, place);
  EXPECT_TRUE(plain.parameters.empty());
  EXPECT_EQ(plain.soundBase, 0x220);
  EXPECT_LT(plain.clockSeconds, 24u * 3600);
  EXPECT_LT(plain.clockHundredths, 100);
}

bool has(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// An install (P/bin/zarn, P/share/zarn) started from an empty folder, the player's settings
// folder under HOME.
class InstalledWindowRecording : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(temp_ / "prefix/bin");
    fs::create_directories(temp_ / "prefix/share/zarn");
    for (const char* name : GameFileNames)
      writeFile(temp_ / "prefix/share/zarn" / name, name);
    fs::create_directories(temp_ / "home/.config/zarn");
    fs::create_directories(temp_ / "elsewhere");
    variables_ = {{"HOME", (temp_ / "home").string()}};
  }
  std::vector<std::string> recordedHeader() {
    VariableReader reader = [this](const char* name) -> const char* {
      auto found = variables_.find(name);
      return found == variables_.end() ? nullptr : found->second.c_str();
    };
    GameFolder place = chooseGameFolder(temp_ / "elsewhere", temp_ / "prefix/bin/zarn", reader);
    EXPECT_FALSE(place.portable);
    MachineConfig config = windowMachine({"setup"}, DesktopSettings{}, place);
    std::string problem;
    auto recording = startWindowRecording(temp_ / "elsewhere/game.zsim", config, problem);
    EXPECT_TRUE(recording) << problem;
    recording.reset();
    return endedLinesOf(readFile(temp_ / "elsewhere/game.zsim"));
  }

  TempFolder temp_;
  std::map<std::string, std::string> variables_;
};

TEST_F(InstalledWindowRecording, NamesTheSettingKeptInTheSettingsFolder) {
  writeFile(temp_ / "home/.config/zarn/zarn.inst", "2\r\n");
  // A setting beside the data is not the one the game reads while the player's own is there.
  writeFile(temp_ / "prefix/share/zarn/zarn.inst", "5\r\n");
  std::vector<std::string> lines = recordedHeader();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], RecordingFirstLine);
  EXPECT_EQ(lines[1].rfind("# made by zarn ", 0), 0u) << lines[1];
  EXPECT_TRUE(has(lines, "settings-file 2\\x0D\\x0A")) << readFile(temp_ / "elsewhere/game.zsim");
  EXPECT_TRUE(has(lines, "arg setup")) << readFile(temp_ / "elsewhere/game.zsim");
}

TEST_F(InstalledWindowRecording, SaysSoWhenThePlayerHasNoSetting) {
  std::vector<std::string> lines = recordedHeader();
  EXPECT_TRUE(has(lines, "no-settings-file")) << readFile(temp_ / "elsewhere/game.zsim");
}

TEST_F(InstalledWindowRecording, FollowsACustomConfigHome) {
  fs::create_directories(temp_ / "config/zarn");
  writeFile(temp_ / "config/zarn/zarn.inst", "3\r\n");
  writeFile(temp_ / "home/.config/zarn/zarn.inst", "2\r\n");
  variables_["XDG_CONFIG_HOME"] = (temp_ / "config").string();
  std::vector<std::string> lines = recordedHeader();
  EXPECT_TRUE(has(lines, "settings-file 3\\x0D\\x0A")) << readFile(temp_ / "elsewhere/game.zsim");
}

TEST(WindowReplay, RunsOnTheRecordedMachineAndNeverWritesThePlayersFolders) {
  TempFolder temp;
  writeFile(temp / "game.zsim",
            std::string(RecordingFirstLine) +
                "\nclock 08:30:00.25\nno-sound-card\nfree-memory 300000\n"
                "settings-file 5\\x0D\\x0A\narg setup\narg two\nat 10\nkey a\n");
  GameFolder place;
  place.folders.dataFolder = temp / "data";
  place.folders.writableFolder = temp / "settings";
  DesktopSettings settings;
  settings.soundBase = 0x240;
  MachineConfig config = windowMachine({"mine"}, settings, place);
  std::string problem;
  auto replay = windowReplay(temp / "game.zsim", config, problem);
  ASSERT_TRUE(replay) << problem;
  EXPECT_EQ(config.parameters, (std::vector<std::string>{"setup", "two"}));
  EXPECT_EQ(config.clockSeconds, 8u * 3600 + 30 * 60);
  EXPECT_EQ(config.clockHundredths, 25);
  EXPECT_FALSE(config.soundBase);
  EXPECT_EQ(config.freeMemory, 300000u);
  EXPECT_TRUE(config.folders.writesHeld);
  EXPECT_EQ(config.folders.writableFolder, temp / "settings");
  ASSERT_TRUE(config.folders.recordedFiles.count("zarn.inst"));
  EXPECT_EQ(config.folders.recordedFiles.at("zarn.inst"), std::optional<std::string>("5\r\n"));

  // What is no recording is refused with the file's name, and the machine is left alone.
  writeFile(temp / "bad.zsim", "at x\n");
  MachineConfig untouched = windowMachine({}, settings, place);
  EXPECT_FALSE(windowReplay(temp / "bad.zsim", untouched, problem));
  EXPECT_NE(problem.find("bad.zsim"), std::string::npos) << problem;
  EXPECT_FALSE(untouched.folders.writesHeld);
  EXPECT_EQ(untouched.soundBase, 0x240);
}

}  // namespace
#endif
