#pragma once
// A snapshot of the display: the picture a person sees and the video state behind it.
//   NAME.png    the frame with the pointer over it (320 x 200, or 720 x 400 in text mode)
//   NAME.vga    mode 13h: the 64,000 bytes of video memory, then the 768 DAC bytes (6-bit)
//   NAME.txt    text mode: the 25 rows of 80 characters, code page 437 shown as UTF-8
//   NAME.cells  text mode: the 4,000 bytes of text memory, character then attribute
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

class Machine;

// Gives an error message, empty when every file was written. Without the pointer, NAME.png is
// the card's picture alone, as the window's F12 saves it.
std::string writeSnapshot(Machine& machine, const std::filesystem::path& folder,
                          std::string_view name, bool pointerDrawn = true);

constexpr size_t VgaSnapshotBytes = 64000 + 768;
constexpr size_t TextCellBytes = 4000;
