// What a recording's header keeps of the sound setting: what the game finds under the name at
// power-on, through its DOS and the host's folders. A folder or a pipe by the name is no setting
// to the game, so none to the recording either.
#include "host/common/file_at_power_on.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <string>

#include "host/common/recording_writer.h"
#include "host/common/script.h"
#include "host/common/sound_setting_at_power_on.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {
TEST(FileAtPowerOn, IsWhatTheGameWillReadUnderTheName) {
  struct Case {
    const char* what;
    std::function<void(const fs::path& data, const fs::path& writable, FolderMap& folders)> make;
    std::optional<std::string> seen;
  };
  const Case cases[] = {
      {"nothing", [](auto&, auto&, auto&) {}, std::nullopt},
      {"a setting in the writable folder",
       [](auto&, auto& w, auto&) { writeFile(w / "zarn.inst", "2\r\n"); }, "2\r\n"},
      {"an empty file", [](auto&, auto& w, auto&) { writeFile(w / "zarn.inst", ""); }, ""},
      {"a setting in the data folder only",
       [](auto& d, auto&, auto&) { writeFile(d / "zarn.inst", "3\r\n"); }, "3\r\n"},
      {"settings in both",
       [](auto& d, auto& w, auto&) {
         writeFile(d / "zarn.inst", "3\r\n");
         writeFile(w / "zarn.inst", "2\r\n");
       },
       "2\r\n"},
      {"a folder", [](auto&, auto& w, auto&) { fs::create_directory(w / "zarn.inst"); },
       std::nullopt},
      {"a pipe",
       [](auto&, auto& w, auto&) { ASSERT_EQ(mkfifo((w / "zarn.inst").c_str(), 0600), 0); },
       std::nullopt},
      {"a file far longer than a setting",
       [](auto&, auto& w, auto&) { writeFile(w / "zarn.inst", std::string(100000, '7')); },
       std::string(1000, '7')},
      {"a recorded setting in front of the folder's",
       [](auto&, auto& w, FolderMap& f) {
         writeFile(w / "zarn.inst", "2\r\n");
         f.recordedFiles["zarn.inst"] = std::string("5\r\n");
       },
       "5\r\n"},
      {"a recorded absence in front of the folder's",
       [](auto&, auto& w, FolderMap& f) {
         writeFile(w / "zarn.inst", "2\r\n");
         f.recordedFiles["zarn.inst"] = std::nullopt;
       },
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder temp;
    fs::create_directories(temp / "data");
    fs::create_directories(temp / "writable");
    FolderMap folders;
    folders.dataFolder = temp / "data";
    folders.writableFolder = temp / "writable";
    c.make(temp / "data", temp / "writable", folders);
    EXPECT_EQ(fileAtPowerOn(folders, "zarn.inst", 1000), c.seen);
  }
}
}  // namespace

namespace {
// The longest setting a recording keeps: every byte of it written as \xNN, its settings-file
// line is still a line a script may hold.
TEST(SoundSettingAtPowerOn, KeepsTheFirstBytesThatALineOfTheRecordingHolds) {
  const size_t longest = 992;
  for (size_t length : {size_t{0}, size_t{3}, longest, longest + 1, size_t{5000}}) {
    SCOPED_TRACE(length);
    TempFolder temp;
    FolderMap folders;
    folders.writableFolder = temp.path();
    writeFile(temp / "zarn.inst", std::string(length, '\xFF'));
    const std::optional<std::string> seen = soundSettingAtPowerOn(folders);
    ASSERT_TRUE(seen);
    EXPECT_EQ(*seen, std::string(std::min(length, longest), '\xFF'));
    const std::string line = settingsFileLine(seen);
    EXPECT_LE(line.size() - 1, MaxScriptLineBytes);
    Script script = parseScript(line, "r");
    ASSERT_TRUE(script.ok()) << script.error;
    ASSERT_TRUE(script.settings.settingsFile);
    EXPECT_EQ(script.settings.settingsFile->content, seen);
  }
}
}  // namespace
