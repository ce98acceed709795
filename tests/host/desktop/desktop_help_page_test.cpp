// F1's page: every key the window answers to is on it, it fits its width, and it tells where
// the window keeps its files.
#ifdef ZARN_DESKTOP_PROGRAM
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "host/desktop/help_page.h"
#include "host/desktop/setup_port_note.h"

namespace {
// Ends each line with a newline, so a search for a name that holds none can only match inside a
// single line of the page, never across two.
std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines)
    text += line + "\n";
  return text;
}

TEST(HelpPage, NamesEveryKeyTheGamepadAndWhereThingsGo) {
  const auto lines = helpPageLines({"/srv/pictures", "/srv/config/zarn/window.ini"});
  // The width is counted in bytes, and the paths passed in count towards it too.
  for (const std::string& line : lines)
    EXPECT_LE(line.size(), HelpPageWidth) << line;
  const std::string text = joined(lines);
  // EXPECT lets the loop go on, so one run lists every missing entry.
  for (const char* named :
       {"F1 or Esc", "Esc ", "E, N", "Pause", "Alt+Enter, F11", "F12", "Ctrl+Minus, Ctrl+Plus",
        "Ctrl+M", "Ctrl+K", "Space left button", "Enter right button", "Gamepad", "A left button",
        "Start is Esc", "/srv/pictures", "/srv/config/zarn/window.ini", "zarn setup"})
    EXPECT_NE(text.find(named), std::string::npos) << named << " is not on the page";
  // With no paths given, the page must still say something in the place of each.
  const std::string unkept = joined(helpPageLines({}));
  EXPECT_NE(unkept.find("the game's folder"), std::string::npos);
  EXPECT_NE(unkept.find("not kept"), std::string::npos);
}

TEST(HelpPage, APathIsShownFromTheHomeFolderAndALongOneCutAtItsFront) {
  const char* home = std::getenv("HOME");
  // Without a HOME there is nothing to shorten, and building a string from a null pointer is
  // undefined.
  if (home != nullptr && *home != '\0') {
    EXPECT_EQ(shownPath(std::string(home) + "/Pictures", 40), "~/Pictures");
  }
  EXPECT_EQ(shownPath("/a/b", 40), "/a/b");
  // The path is 1 + 100 + 11 = 112 characters; cut to 30 it keeps the three dots, 16 characters
  // and the 11 of "/window.ini".
  const std::string cut = shownPath("/" + std::string(100, 'x') + "/window.ini", 30);
  EXPECT_EQ(cut.size(), 30u);
  EXPECT_TRUE(cut.starts_with("..."));
  EXPECT_TRUE(cut.ends_with("/window.ini"));
}

TEST(SetupPortNote, TellsTheCardsPortOnAFirstStartOnly) {
  MachineConfig config;
  EXPECT_FALSE(setupPortNote(config, true)) << "a kept setting: no setup screen first";
  auto note = setupPortNote(config, false);
  // Stops the test here if there is no note, since the next line dereferences it.
  ASSERT_TRUE(note);
  EXPECT_NE(note->find("port 220h"), std::string::npos) << *note;
  // The config is still as constructed, so 220h is its default port.
  EXPECT_EQ(setupPortTitle(config), "Zarn - sound setup: the sound card is at port 220h");
  config.soundBase = 0x240;
  EXPECT_NE(setupPortNote(config, false)->find("port 240h"), std::string::npos);
  EXPECT_EQ(setupPortTitle(config), "Zarn - sound setup: the sound card is at port 240h");
  // An empty base still gives a note, but one about silence instead of a port.
  config.soundBase.reset();
  EXPECT_NE(setupPortNote(config, false)->find("NO SOUND"), std::string::npos);
}
}  // namespace
#endif
