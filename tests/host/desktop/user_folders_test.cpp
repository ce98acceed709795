// The player's folders under a custom XDG_CONFIG_HOME: the settings and the user-dirs.dirs that
// names the pictures folder are both read from there, never from ~/.config.
#ifdef ZARN_DESKTOP_PROGRAM
#include "host/desktop/user_folders.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

TEST(UserFoldersUnderACustomConfigHome, HoldTheSettingsAndNameThePicturesFolder) {
  TempFolder temp;
  fs::create_directories(temp / "home/.config");
  fs::create_directories(temp / "config");
  // ~/.config names one pictures folder, the custom config home another: the custom one counts.
  writeFile(temp / "home/.config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Wrong\"\n");
  writeFile(temp / "config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
  std::map<std::string, std::string> variables = {{"HOME", (temp / "home").string()},
                                                  {"XDG_CONFIG_HOME", (temp / "config").string()}};
  VariableReader reader = [&variables](const char* name) -> const char* {
    auto found = variables.find(name);
    return found == variables.end() ? nullptr : found->second.c_str();
  };
  EXPECT_EQ(settingsFolder(reader), temp / "config/zarn");
  EXPECT_EQ(picturesFolder(reader), temp / "home/Bilder");

  // Without a user-dirs.dirs there, ~/.config's is not read in its place.
  fs::remove(temp / "config/user-dirs.dirs");
  EXPECT_EQ(picturesFolder(reader), temp / "home/Pictures");
}

}  // namespace
#endif
