// window.ini: the window as the player left it.
#ifdef ZARN_DESKTOP_PROGRAM
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "host/desktop/window_settings.h"
#include "support/temp_folder.h"

namespace {

// Checks how the window's settings pass between a struct, the text of window.ini and the file on
// disk. The parser returns whatever it could use and adds a warning for each line it could not, so
// a bad file still yields settings. The writer goes through a temporary file named after its
// process, which is why the later tests work with process ids and leftover files.
TEST(WindowSettings, ReadsWhatItWritesAndWarnsAboutWhatItCannotUse) {
  std::string warnings;
  // In order: fullscreen, width, height, volume, muted. The empty braces mean that no volume was
  // set.
  WindowSettings kept{true, 1000, 700, {}, false};
  WindowSettings read = parseWindowSettings(windowSettingsText(kept), warnings);
  EXPECT_TRUE(read.fullscreen);
  EXPECT_EQ(read.width, 1000);
  EXPECT_EQ(read.height, 700);
  EXPECT_TRUE(warnings.empty()) << warnings;

  struct Case {
    const char* text;
    bool fullscreen;
    int width, height;
    bool warned;
  };
  const Case cases[] = {
      {"", false, 0, 0, false},
      {"# a note\r\n[window]\r\n fullscreen = 1 \r\nwidth=640\r\nheight=480\r\n", true, 640, 480,
       false},
      {"fullscreen=yes\n", false, 0, 0, true},
      {"; a note\nwidth=16384\nheight=240\n", false, 16384, 240, false},
      {"width=64x\nheight=480\n", false, 0, 0, true},
      // Smaller than the picture at 4:3, or past any screen: not taken.
      {"width=100\nheight=480\n", false, 0, 0, true},
      {"width=640\nheight=99999999\n", false, 0, 0, true},
      {"width=-640\nheight=480\n", false, 0, 0, true},
      // One side alone is no size.
      {"width=640\n", false, 0, 0, false},
      {"colour=3\n", false, 0, 0, true},
  };
  // A size is taken as a pair: with "width=64x" and "height=480" the bad width also leaves the
  // height at 0. Zero stands for no size kept.
  for (const Case& c : cases) {
    std::string told;
    WindowSettings s = parseWindowSettings(c.text, told);
    EXPECT_EQ(s.fullscreen, c.fullscreen) << c.text;
    EXPECT_EQ(s.width, c.width) << c.text;
    EXPECT_EQ(s.height, c.height) << c.text;
    EXPECT_EQ(!told.empty(), c.warned) << c.text << told;
  }
  std::string told;
  parseWindowSettings("[window]\nwidth=wide\n", told);
  EXPECT_EQ(told, "window.ini line 2 not used: width=wide\n");
}

TEST(WindowSettings, KeepsTheVolumeAndTheMuteOnlyWhenTheyAreNotTheDefaults) {
  struct Case {
    std::optional<int> volume;
    bool muted;
    const char* lines;
  };
  // No volume and a volume of 100 write the same text, as 100 is the default. A volume of 0 is a
  // real setting and is written.
  const Case cases[] = {
      {std::nullopt, false, ""},        {100, false, ""},         {60, false, "volume=60\n"},
      {0, true, "volume=0\nmuted=1\n"}, {100, true, "muted=1\n"},
  };
  for (const Case& c : cases) {
    WindowSettings kept{false, 700, 500, c.volume, c.muted};
    const std::string text = windowSettingsText(kept);
    EXPECT_EQ(text, std::string("[window]\nfullscreen=0\nwidth=700\nheight=500\n") + c.lines);
    std::string warnings;
    WindowSettings read = parseWindowSettings(text, warnings);
    // A kept 100 comes back as no volume at all, since its line was never written; both sides fall
    // back to 100 so that the two compare equal.
    EXPECT_EQ(read.volume.value_or(100), c.volume.value_or(100)) << text;
    EXPECT_EQ(read.muted, c.muted) << text;
    EXPECT_EQ(warnings, "") << text;
  }
  for (const char* bad : {"volume=101\n", "volume=-1\n", "volume=loud\n", "muted=yes\n"}) {
    std::string warnings;
    WindowSettings read = parseWindowSettings(bad, warnings);
    // A refused value leaves the volume unset rather than clamped: 101 does not become 100.
    EXPECT_FALSE(read.volume) << bad;
    EXPECT_FALSE(read.muted) << bad;
    EXPECT_NE(warnings, "") << bad;
  }
}

TEST(WindowSettings, ShowsABrokenLineEscapedAndCut) {
  // Junk in the file reaches the terminal: no byte of it may act on the terminal.
  struct Case {
    std::string text, told;
  };
  // Control bytes and bytes such as FF become \x and two capital hex digits. The backslash is
  // escaped as well, so text that merely looks like an escape cannot be mistaken for one. The long
  // line is cut to 77 characters and three dots, 80 in all.
  const Case cases[] = {
      {"\x1b[2J\x1b]0;owned\x07\n", "window.ini line 1 not used: \\x1B[2J\\x1B]0;owned\\x07\n"},
      {"width=\xff\xfe\n", "window.ini line 1 not used: width=\\xFF\\xFE\n"},
      {"a\\b\n", "window.ini line 1 not used: a\\x5Cb\n"},
      {std::string(5000, 'x') + "\n",
       "window.ini line 1 not used: " + std::string(77, 'x') + "...\n"},
  };
  for (const Case& c : cases) {
    std::string told;
    parseWindowSettings(c.text, told);
    EXPECT_EQ(told, c.told);
  }
}

TEST(WindowSettings, ASaveRemovesWhatAKilledSaveLeftButNotARunningOnes) {
  TempFolder temp;
  auto file = temp / "window.ini";
  // A process that is gone: its pid is free once it has been waited for.
  pid_t gone = fork();
  // _exit ends the child at once, without running the test program's exit handlers or flushing its
  // copied output buffers a second time.
  if (gone == 0) _exit(0);
  ASSERT_GT(gone, 0);
  // Until it is waited for, an ended child stays in the process table and its pid still counts as
  // existing.
  waitpid(gone, nullptr, 0);
  std::filesystem::path left = file, running = file, other = file;
  left += ".new-" + std::to_string(gone);
  // The parent process stands in for another save under way: it is running and is not this
  // process.
  running += ".new-" + std::to_string(getppid());
  // An ending that is no process id marks a file that is not a save's leftover, so it must stay.
  other += ".new-notes";
  for (const auto& path : {left, running, other})
    writeFile(path, "fullscreen=1\n");
  ASSERT_TRUE(writeWindowSettings(file, {false, 800, 600, {}, false}));
  EXPECT_FALSE(std::filesystem::exists(left));
  EXPECT_TRUE(std::filesystem::exists(running));
  EXPECT_TRUE(std::filesystem::exists(other));
  EXPECT_EQ(readFile(file), "[window]\nfullscreen=0\nwidth=800\nheight=600\n");
}

TEST(WindowSettings, WritesTheFolderAndTheFileAndKeepsTheOldOneWhenItCannot) {
  TempFolder temp;
  auto file = temp / "config/zarn/window.ini";
  std::string warnings;
  // A file that is not there reads as the defaults, with width 0.
  EXPECT_EQ(readWindowSettings(file, warnings).width, 0);
  // Neither config nor zarn exists yet, so the write has to make both folders.
  ASSERT_TRUE(writeWindowSettings(file, {false, 800, 600, {}, false}));
  EXPECT_EQ(readFile(file), "[window]\nfullscreen=0\nwidth=800\nheight=600\n");
  EXPECT_EQ(readWindowSettings(file, warnings).height, 600);

  // A folder by the temporary file's name makes the write fail: the old file stands, and no
  // temporary file is left.
  std::filesystem::path passing = file;
  passing += ".new-" + std::to_string(getpid());
  // The entry inside keeps the folder from being cleared by a plain remove, which takes empty
  // folders only.
  std::filesystem::create_directories(passing / "x");
  EXPECT_FALSE(writeWindowSettings(file, {true, 1024, 768, {}, false}));
  EXPECT_EQ(readFile(file), "[window]\nfullscreen=0\nwidth=800\nheight=600\n");
  // The blocking folder goes first, so that the count below finds window.ini alone unless the
  // failed write left something.
  std::filesystem::remove_all(passing);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp / "config/zarn"), {}), 1);
}

}  // namespace
#endif
