#pragma once
// F1's page over the picture: the keys, the game's rules in short, and where the window keeps
// what it saves. The window draws it over the picture like its other lines (message_pixels),
// never into the card's frame.
#include <filesystem>
#include <string>
#include <vector>

struct HelpPlaces {
  std::filesystem::path picturesFolder;  // where F12 saves; empty: the folder the game runs in
  std::filesystem::path windowFile;      // window.ini; empty: kept nowhere
};

// The page's lines, none longer than HelpPageWidth characters.
std::vector<std::string> helpPageLines(const HelpPlaces& places);
constexpr std::size_t HelpPageWidth = 62;
// A path as a player reads it: the home folder as ~, a long one cut at its front.
std::string shownPath(const std::filesystem::path& path, std::size_t longest);
