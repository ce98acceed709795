// Where the desktop program finds the game's files: a copy of the game where it was started,
// else the installed data with the setting in the player's own folder; never by changing the
// process's folder, and never with the setting in the data folder.
#ifdef ZARN_DESKTOP_PROGRAM
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "host/desktop/game_folder.h"
#include "machine/dos_files.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

struct Environment {
  std::map<std::string, std::string> variables;
  VariableReader reader() const {
    return [this](const char* name) -> const char* {
      auto found = variables.find(name);
      return found == variables.end() ? nullptr : found->second.c_str();
    };
  }
};

// A prefix as an install leaves it: P/bin/zarn and the data in P/share/zarn.
class GameFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(temp_ / "prefix/bin");
    fs::create_directories(data());
    for (const char* name : GameFileNames)
      writeFile(data() / name, name);
    fs::create_directories(temp_ / "home");
    fs::create_directories(temp_ / "empty");
    environment_.variables = {{"HOME", (temp_ / "home").string()}};
  }
  fs::path data() const { return temp_ / "prefix/share/zarn"; }
  fs::path executable() const { return temp_ / "prefix/bin/zarn"; }
  fs::path settings() const { return temp_ / "home/.config/zarn"; }
  GameFolder choose(const fs::path& current) const {
    return chooseGameFolder(current, executable(), environment_.reader());
  }

  TempFolder temp_;
  Environment environment_;
};

TEST_F(GameFolderTest, AFolderWithAnyOfTheGamesFilesIsACopyOfTheGame) {
  // One file is enough: a copy that lost a picture stops with the game's own message, as ever.
  for (const char* name : {"zarn.pc1", "zarn.vo6"}) {
    TempFolder copy;
    writeFile(copy / name, "x");
    GameFolder place = choose(copy.path());
    EXPECT_TRUE(place.portable) << name;
    EXPECT_EQ(place.folders.dataFolder, copy.path());
    EXPECT_TRUE(place.folders.writableFolder.empty()) << "it writes where it reads";
    EXPECT_FALSE(place.folders.writesHeld);
    EXPECT_TRUE(place.pictures.empty());
  }
  // A setting alone, or screenshots, make no copy of the game.
  writeFile(temp_ / "empty/zarn.inst", "2\r\n");
  writeFile(temp_ / "empty/zarn0001.png", "x");
  EXPECT_FALSE(choose(temp_ / "empty").portable);
}

TEST_F(GameFolderTest, ElsewhereTheInstalledDataBesideTheExecutableAndTheSettingsFolder) {
  GameFolder place = choose(temp_ / "empty");
  EXPECT_FALSE(place.portable);
  EXPECT_EQ(place.folders.dataFolder, data());
  EXPECT_EQ(place.folders.writableFolder, settings());
  EXPECT_FALSE(place.folders.writesHeld);
  EXPECT_EQ(place.pictures, temp_ / "home/Pictures");
  EXPECT_TRUE(place.warnings.empty()) << place.warnings;

  environment_.variables["XDG_CONFIG_HOME"] = (temp_ / "config").string();
  environment_.variables["XDG_PICTURES_DIR"] = (temp_ / "shots").string();
  place = choose(temp_ / "empty");
  EXPECT_EQ(place.folders.writableFolder, temp_ / "config/zarn");
  EXPECT_EQ(place.pictures, temp_ / "shots");
}

TEST_F(GameFolderTest, ZarnDataNamesAnotherDataFolderAndWarnsWhenItHoldsNoGame) {
  TempFolder other;
  writeFile(other / "zarn.pc1", "x");
  environment_.variables["ZARN_DATA"] = other.path().string();
  GameFolder place = choose(temp_ / "empty");
  EXPECT_EQ(place.folders.dataFolder, other.path());
  EXPECT_TRUE(place.warnings.empty());
  // Even with no installed data at all.
  place = chooseGameFolder(temp_ / "empty", "/nowhere/bin/zarn", environment_.reader());
  EXPECT_EQ(place.folders.dataFolder, other.path());

  environment_.variables["ZARN_DATA"] = (temp_ / "empty").string();
  place = choose(temp_ / "empty");
  EXPECT_NE(place.warnings.find("ZARN_DATA"), std::string::npos);
  // Empty means unset.
  environment_.variables["ZARN_DATA"] = "";
  EXPECT_EQ(choose(temp_ / "empty").folders.dataFolder, data());
}

TEST_F(GameFolderTest, WithNoInstalledDataTheGameRunsWhereItWasStarted) {
  fs::remove_all(data());
  GameFolder place = choose(temp_ / "empty");
  EXPECT_TRUE(place.portable);
  EXPECT_EQ(place.folders.dataFolder, temp_ / "empty");
}

TEST_F(GameFolderTest, PreparingMakesTheSettingsFolderAndLinksNothingIntoIt) {
  GameFolder place = choose(temp_ / "empty");
  std::string problem;
  ASSERT_TRUE(prepareGameFolder(place, problem)) << problem;
  EXPECT_TRUE(fs::is_directory(settings()));
  EXPECT_TRUE(fs::is_empty(settings()));
  EXPECT_TRUE(fs::is_empty(temp_ / "empty"));
}

// What earlier versions left in the settings folder: a link to each data file (some to a prefix
// that has moved since), and a link under a renewal's passing name. The links go; the player's
// own files, and links of the player's to anything else, stay.
TEST_F(GameFolderTest, TheLinksEarlierVersionsMadeAreTakenOutAndThePlayersFilesStay) {
  fs::create_directories(settings());
  for (const char* name : GameFileNames)
    fs::create_symlink(data() / name, settings() / name);
  fs::remove(settings() / "zarn.pc2");
  fs::create_symlink(temp_ / "moved/share/zarn/zarn.pc2", settings() / "zarn.pc2");
  fs::remove(settings() / "zarn.pc3");
  writeFile(settings() / "zarn.pc3", "mine");
  fs::remove(settings() / "zarn.vo1");
  fs::create_symlink(temp_ / "home/my-sound.voc", settings() / "zarn.vo1");
  writeFile(settings() / "zarn.inst", "3\r\n");
  const std::string passing = "zarn.pc4.link-" + std::to_string(getpid());
  fs::create_symlink(data() / "zarn.pc4", settings() / passing);
  fs::create_symlink(data() / "zarn.pc5", settings() / "notes-link");

  std::string problem;
  ASSERT_TRUE(prepareGameFolder(choose(temp_ / "empty"), problem)) << problem;
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(settings()))
    left.push_back(entry.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"notes-link", "zarn.inst", "zarn.pc3", "zarn.vo1"}));
  EXPECT_EQ(readFile(settings() / "zarn.pc3"), "mine");
  EXPECT_EQ(readFile(settings() / "zarn.inst"), "3\r\n");
}

// The game's DOS on the folders chosen: the data from the data folder, the player's own file of
// a game file's name before it, the setting read from and saved to the settings folder.
TEST_F(GameFolderTest, TheGameReadsTheDataAndKeepsItsSettingInTheSettingsFolder) {
  GameFolder place = choose(temp_ / "empty");
  std::string problem;
  ASSERT_TRUE(prepareGameFolder(place, problem)) << problem;
  writeFile(settings() / "zarn.pc3", "mine");
  DosFiles dos(place.folders);
  auto content = [&dos](const char* name) {
    uint16_t handle = 0;
    if (dos.open(name, handle) != dos_error::None) return std::string("<none>");
    uint8_t bytes[64] = {};
    uint16_t got = 0;
    dos.read(handle, bytes, sizeof bytes, got);
    dos.close(handle);
    return std::string(reinterpret_cast<const char*>(bytes), got);
  };
  EXPECT_EQ(content("zarn.pc1"), "zarn.pc1");
  EXPECT_EQ(content("zarn.pc3"), "mine");
  EXPECT_EQ(content("zarn.inst"), "<none>");
  uint16_t handle = 0, written = 0;
  ASSERT_EQ(dos.create("zarn.inst", handle), dos_error::None);
  dos.write(handle, reinterpret_cast<const uint8_t*>("4\r\n"), 3, written);
  ASSERT_EQ(dos.close(handle), dos_error::None);
  EXPECT_EQ(content("zarn.inst"), "4\r\n");
  EXPECT_EQ(readFile(settings() / "zarn.inst"), "4\r\n");
  EXPECT_FALSE(fs::exists(data() / "zarn.inst"));
}

TEST_F(GameFolderTest, ASettingsFolderThatCannotBeMadeIsTold) {
  writeFile(temp_ / "home/.config", "a file where the folder should be");
  GameFolder place = choose(temp_ / "empty");
  std::string problem;
  EXPECT_FALSE(prepareGameFolder(place, problem));
  EXPECT_NE(problem.find(".config"), std::string::npos) << problem;
}

// A settings folder that cannot be had (XDG_CONFIG_HOME a plain file, or read-only): the setting
// lasts for this run, held by the game's DOS; the installed data folder is never written, and
// the process stays in the folder it was started in.
TEST_F(GameFolderTest, WithNoSettingsFolderTheSettingIsHeldForTheRunAndNeverInTheData) {
  writeFile(temp_ / "config", "a file where the folder should be");
  environment_.variables["XDG_CONFIG_HOME"] = (temp_ / "config").string();
  environment_.variables["ZARN_DATA"] = data().string();
  const fs::path before = fs::current_path();
  GameFolder place = findGameFolder(environment_.reader());
  EXPECT_EQ(fs::current_path(), before);
  EXPECT_NE(place.warnings.find("for this run only"), std::string::npos) << place.warnings;
  EXPECT_EQ(place.folders.dataFolder, data());
  EXPECT_TRUE(place.folders.writesHeld);
  DosFiles dos(place.folders);
  uint16_t handle = 0, written = 0;
  ASSERT_EQ(dos.create("zarn.inst", handle), dos_error::None);
  dos.write(handle, reinterpret_cast<const uint8_t*>("4\r\n"), 3, written);
  ASSERT_EQ(dos.close(handle), dos_error::None);
  ASSERT_EQ(dos.open("zarn.inst", handle), dos_error::None) << "held for the run";
  dos.close(handle);
  EXPECT_FALSE(fs::exists(data() / "zarn.inst"));
  std::vector<std::string> inData;
  for (const auto& entry : fs::directory_iterator(data()))
    inData.push_back(entry.path().filename().string());
  EXPECT_EQ(inData.size(), std::size(GameFileNames));
}

TEST(UserFolders, SettingsAndPicturesFollowTheBaseDirectoryRules) {
  TempFolder home;
  fs::create_directories(home / ".config");
  struct Case {
    std::map<std::string, std::string> variables;
    const char* userDirs;  // the pictures line of ~/.config/user-dirs.dirs, or none
    fs::path settings, pictures;
  };
  const fs::path h = home.path();
  const Case cases[] = {
      {{{"HOME", h}}, nullptr, h / ".config/zarn", h / "Pictures"},
      {{{"HOME", h}, {"XDG_CONFIG_HOME", "/c"}}, nullptr, "/c/zarn", h / "Pictures"},
      // A relative or empty setting is ignored.
      {{{"HOME", h}, {"XDG_CONFIG_HOME", "rel"}, {"XDG_PICTURES_DIR", ""}},
       nullptr,
       h / ".config/zarn",
       h / "Pictures"},
      {{{"HOME", h}}, "XDG_PICTURES_DIR=\"$HOME/Bilder\"", h / ".config/zarn", h / "Bilder"},
      {{{"HOME", h}}, "XDG_PICTURES_DIR=\"/srv/shots\"", h / ".config/zarn", "/srv/shots"},
      // The home folder itself is no pictures folder.
      {{{"HOME", h}}, "XDG_PICTURES_DIR=\"$HOME/\"", h / ".config/zarn", h / "Pictures"},
      {{{"HOME", h}, {"XDG_PICTURES_DIR", "/p"}},
       "XDG_PICTURES_DIR=\"$HOME/Bilder\"",
       h / ".config/zarn",
       "/p"},
  };
  // With no HOME, the home folder of the user's account.
  const passwd* account = getpwuid(getuid());
  ASSERT_NE(account, nullptr);
  EXPECT_EQ(settingsFolder(Environment{}.reader()), fs::path(account->pw_dir) / ".config/zarn");
  for (const Case& c : cases) {
    fs::remove(home / ".config/user-dirs.dirs");
    if (c.userDirs != nullptr) {
      writeFile(
          home / ".config/user-dirs.dirs",
          std::string("# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n") +
              c.userDirs + "\n");
    }
    Environment environment{c.variables};
    std::string label = c.userDirs != nullptr ? c.userDirs : "no user-dirs.dirs";
    EXPECT_EQ(settingsFolder(environment.reader()), c.settings) << label;
    EXPECT_EQ(picturesFolder(environment.reader()), c.pictures) << label;
  }
}

}  // namespace
#endif
