/*
 * Builds the help page as plain lines of text: the fixed lines in Keys come first, then three made
 * from the places passed in. Both parts share a layout, with labels in the first 22 columns and
 * the text after them, which leaves 40 of the page's 62 columns for a path.
 */
#include "host/desktop/help_page.h"

#include <cstdlib>

namespace {
// Copied to the page as they stand, with nothing to cut them: a changed line has to keep within
// HelpPageWidth, and its explanation starts at column 22 to line up with the places below.
constexpr const char* Keys[] = {
    "ZARN                             F1 or Esc: back to the game",
    "",
    "Two players take turns on the 25 points of the star. A move",
    "puts a stone on an empty point, or takes a point of the other",
    "side's that you hold both neighbours of: along its spoke,",
    "around its ring, or along the side of the star. The point",
    "played last may not be played next. Once every point is",
    "taken, the higher score wins. PC plays against the computer,",
    "2P two players; the box beside them ends the game.",
    "",
    "Mouse, left button    play; click on",
    "Esc                   end the game; leave the sound setup",
    "E, N                  the closing message in English, Dutch",
    "F1                    this page; the game stands still",
    "Pause                 stop the game, and go on",
    "Alt+Enter, F11        full screen on and off",
    "F12                   save the picture as zarnNNNN.png",
    "Ctrl+Minus, Ctrl+Plus sound softer, louder; Ctrl+M off, on",
    "Ctrl+K                keyboard pointer: arrows move it,",
    "                      Space left button, Enter right button",
    "Gamepad               stick or d-pad move the pointer,",
    "                      A left button, B right, Start is Esc",
    "",
};
}  // namespace

std::string shownPath(const std::filesystem::path& path, std::size_t longest) {
  std::string text = path.string();
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    std::string prefix = std::string(home);
    // The slash makes the match end at a whole folder name: with a home of /home/a, the path
    // /home/ab/x is left alone.
    if (prefix.back() != '/') prefix += '/';
    if (text.starts_with(prefix)) text = "~/" + text.substr(prefix.size());
  }
  // The three dots count towards the limit: 50 characters with a longest of 40 keep their last 37.
  // A limit of 3 or less cuts nothing.
  if (text.size() > longest && longest > 3) text = "..." + text.substr(text.size() - longest + 3);
  return text;
}

std::vector<std::string> helpPageLines(const HelpPlaces& places) {
  std::vector<std::string> lines(std::begin(Keys), std::end(Keys));
  constexpr std::size_t Label = 22;
  auto place = [&](const std::string& label, const std::string& where) {
    // A label must not be longer than Label, or the unsigned subtraction wraps round to a huge
    // count. The longest here, "Window, volume", has 14 characters and gets 8 spaces.
    std::string line = label + std::string(Label - label.size(), ' ') + where;
    lines.push_back(line);
  };
  place("F12 pictures", places.picturesFolder.empty()
                            ? std::string("the game's folder")
                            : shownPath(places.picturesFolder, HelpPageWidth - Label));
  place("Window, volume", places.windowFile.empty()
                              ? std::string("not kept")
                              : shownPath(places.windowFile, HelpPageWidth - Label));
  place("Sound setting", "zarn setup chooses it again");
  return lines;
}
