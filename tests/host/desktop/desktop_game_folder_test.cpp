// Where the desktop program runs the game: a copy of the game where it was started, else the
// installed data with the setting in the player's own folder.
#ifdef ZARN_DESKTOP_PROGRAM
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <map>
#include <string>

#include "host/desktop/game_folder.h"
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
    EXPECT_EQ(place.folder, copy.path());
    EXPECT_EQ(place.data, copy.path());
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
  EXPECT_EQ(place.data, data());
  EXPECT_EQ(place.folder, settings());
  EXPECT_EQ(place.pictures, temp_ / "home/Pictures");
  EXPECT_TRUE(place.warnings.empty()) << place.warnings;

  environment_.variables["XDG_CONFIG_HOME"] = (temp_ / "config").string();
  environment_.variables["XDG_PICTURES_DIR"] = (temp_ / "shots").string();
  place = choose(temp_ / "empty");
  EXPECT_EQ(place.folder, temp_ / "config/zarn");
  EXPECT_EQ(place.pictures, temp_ / "shots");
}

TEST_F(GameFolderTest, ZarnDataNamesAnotherDataFolderAndWarnsWhenItHoldsNoGame) {
  TempFolder other;
  writeFile(other / "zarn.pc1", "x");
  environment_.variables["ZARN_DATA"] = other.path().string();
  GameFolder place = choose(temp_ / "empty");
  EXPECT_EQ(place.data, other.path());
  EXPECT_TRUE(place.warnings.empty());
  // Even with no installed data at all.
  place = chooseGameFolder(temp_ / "empty", "/nowhere/bin/zarn", environment_.reader());
  EXPECT_EQ(place.data, other.path());

  environment_.variables["ZARN_DATA"] = (temp_ / "empty").string();
  place = choose(temp_ / "empty");
  EXPECT_NE(place.warnings.find("ZARN_DATA"), std::string::npos);
  // Empty means unset.
  environment_.variables["ZARN_DATA"] = "";
  EXPECT_EQ(choose(temp_ / "empty").data, data());
}

TEST_F(GameFolderTest, WithNoInstalledDataTheGameRunsWhereItWasStarted) {
  fs::remove_all(data());
  GameFolder place = choose(temp_ / "empty");
  EXPECT_TRUE(place.portable);
  EXPECT_EQ(place.folder, temp_ / "empty");
}

TEST_F(GameFolderTest, PreparingMakesTheFolderAndLinksEveryDataFile) {
  GameFolder place = choose(temp_ / "empty");
  std::string problem;
  ASSERT_TRUE(prepareGameFolder(place, problem)) << problem;
  for (const char* name : GameFileNames) {
    EXPECT_TRUE(fs::is_symlink(settings() / name)) << name;
    EXPECT_EQ(readFile(settings() / name), name);
  }
  EXPECT_TRUE(holdsGameFiles(settings()));
  EXPECT_TRUE(fs::is_empty(temp_ / "empty"));
}

TEST_F(GameFolderTest, AMovedInstallRenewsTheLinksAndAPlayersOwnFileStays) {
  GameFolder place = choose(temp_ / "empty");
  std::string problem;
  ASSERT_TRUE(prepareGameFolder(place, problem)) << problem;
  writeFile(settings() / "zarn.inst", "3\r\n");
  fs::remove(settings() / "zarn.pc3");
  writeFile(settings() / "zarn.pc3", "mine");

  fs::rename(temp_ / "prefix", temp_ / "moved");
  // What a run that was killed while renewing a link would have left under the passing name.
  writeFile(settings() / ("zarn.pc2.link-" + std::to_string(getpid())), "left over");
  GameFolder moved =
      chooseGameFolder(temp_ / "empty", temp_ / "moved/bin/zarn", environment_.reader());
  ASSERT_EQ(moved.data, temp_ / "moved/share/zarn");
  ASSERT_TRUE(prepareGameFolder(moved, problem)) << problem;
  EXPECT_EQ(fs::read_symlink(settings() / "zarn.pc1"), temp_ / "moved/share/zarn/zarn.pc1");
  EXPECT_EQ(readFile(settings() / "zarn.vo6"), "zarn.vo6");
  EXPECT_EQ(readFile(settings() / "zarn.pc3"), "mine");
  EXPECT_EQ(readFile(settings() / "zarn.inst"), "3\r\n");
  EXPECT_EQ(fs::read_symlink(settings() / "zarn.pc2"), temp_ / "moved/share/zarn/zarn.pc2");
}

TEST_F(GameFolderTest, ASettingsFolderThatCannotBeMadeIsTold) {
  writeFile(temp_ / "home/.config", "a file where the folder should be");
  GameFolder place = choose(temp_ / "empty");
  std::string problem;
  EXPECT_FALSE(prepareGameFolder(place, problem));
  EXPECT_NE(problem.find(".config"), std::string::npos) << problem;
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
