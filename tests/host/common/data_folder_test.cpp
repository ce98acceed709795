// Where a host finds the game's pictures and sounds: ZARN_DATA first, a relative one taken from
// the folder the host was started in; else the data installed beside the executable.
#include "host/common/data_folder.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "host/common/game_files.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// The test's process started in a temporary folder, and back where it was after.
class DataFolder : public ::testing::Test {
 protected:
  // The starting folder is saved before the move, and the relative paths below need the move to
  // have happened, since they are made inside the temporary folder.
  void SetUp() override {
    started_ = fs::current_path();
    fs::current_path(temp_.path());
    fs::create_directories("prefix/bin");
    fs::create_directories("prefix/share/zarn");
    fs::create_directories("mine");
    fs::create_directories("nothing");
    // Both folders get a file for each game file name, holding just that name as content;
    // "nothing" stays empty and stands for a folder without the game.
    for (const char* name : GameFileNames) {
      writeFile(temp_ / "prefix/share/zarn" / name, name);
      writeFile(temp_ / "mine" / name, name);
    }
  }
  // This runs before temp_ is destroyed, so the process has left the temporary folder by then.
  void TearDown() override { fs::current_path(started_); }

  // A null zarnData leaves the map empty, so the lookup answers nullptr as for an unset variable,
  // while "" is found as set but empty. The pointer the lookup hands out belongs to the map, which
  // outlives the call.
  std::optional<fs::path> found(const char* zarnData, std::string& warnings) const {
    std::map<std::string, std::string> variables;
    if (zarnData != nullptr) variables["ZARN_DATA"] = zarnData;
    return installedData(
        temp_ / "prefix/bin/zarn",
        [&variables](const char* name) -> const char* {
          auto value = variables.find(name);
          return value == variables.end() ? nullptr : value->second.c_str();
        },
        warnings);
  }

  TempFolder temp_;
  fs::path started_;
};

TEST_F(DataFolder, ARelativeZarnDataIsTakenFromWhereTheHostWasStarted) {
  for (const char* relative : {"mine", "./mine", "nothing/../mine"}) {
    std::string warnings;
    auto data = found(relative, warnings);
    ASSERT_TRUE(data) << relative;
    EXPECT_TRUE(data->is_absolute()) << relative;
    // Both sides are made canonical because "nothing/../mine" names the same folder by a different
    // spelling.
    EXPECT_EQ(fs::canonical(*data), fs::canonical(temp_ / "mine")) << relative;
    EXPECT_EQ(warnings, "") << relative;
  }
}

TEST_F(DataFolder, ZarnDataWinsOverTheInstalledDataAndIsTakenEvenWhenItHoldsNoGame) {
  std::string warnings;
  EXPECT_EQ(found((temp_ / "mine").c_str(), warnings), temp_ / "mine");
  EXPECT_EQ(warnings, "");
  auto empty = found("nothing", warnings);
  ASSERT_TRUE(empty);
  EXPECT_EQ(fs::canonical(*empty), fs::canonical(temp_ / "nothing"));
  EXPECT_NE(warnings.find("ZARN_DATA (" + (temp_ / "nothing").string() + ") holds none"),
            std::string::npos)
      << warnings;
}

TEST_F(DataFolder, UnsetOrEmptyTheInstalledDataBesideTheExecutable) {
  // The cast gives both list elements one type; a bare nullptr beside "" would not deduce.
  for (const char* unset : {static_cast<const char*>(nullptr), ""}) {
    std::string warnings;
    EXPECT_EQ(found(unset, warnings), temp_ / "prefix/share/zarn");
    EXPECT_EQ(warnings, "");
  }
}

}  // namespace
