#pragma once
// A short line a host shows over the picture for a moment (the volume, where a picture was
// saved), in the BIOS's own 8 x 16 characters: yellow on a dark, see-through box. It is the
// host's, drawn over the picture on the way to the screen, never into the card's frame.
#include <cstdint>
#include <string>
#include <vector>

// The box's colours, 0xAARRGGBB.
constexpr uint32_t MessageInk = 0xFFFFFF55;
constexpr uint32_t MessagePaper = 0xC0000000;
// A page of many lines is read longer: its paper hides more of the picture.
constexpr uint32_t PagePaper = 0xE8000000;
// Room between the characters and the box's edge, in the box's pixels.
constexpr int MessageMargin = 4;
// The longest line shown; the rest is cut off.
constexpr std::size_t MessageLongestText = 76;

struct MessagePixels {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // 0xAARRGGBB, row by row
};

// The box holding text, one character cell for each byte (code page 437); nothing (0 x 0) for
// an empty text.
MessagePixels messagePixels(const std::string& text);

// A box of several lines, one below the other, as wide as the longest (each cut as above).
MessagePixels messagePixels(const std::vector<std::string>& lines, uint32_t paper = MessagePaper);
