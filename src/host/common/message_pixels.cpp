/*
 * Renders text into a pixel buffer of its own, one font cell for each byte. The vector form sizes
 * the box from the longest cut line and fills it with paper, then drawLine sets the ink pixels on
 * top; the single-string form passes its text on as one line.
 */
#include "host/common/message_pixels.h"

#include <algorithm>

#include "machine/vga_font.h"

namespace {
constexpr int CellWidth = 8;
constexpr int CellHeight = 16;

void drawLine(MessagePixels& box, const std::string& text, int top) {
  const std::size_t length = std::min(text.size(), MessageLongestText);
  for (std::size_t i = 0; i < length; ++i) {
    // The cast keeps a byte above 0x7F from becoming a negative index where char is signed.
    const uint8_t* glyph = &BiosFont8x16[static_cast<uint8_t>(text[i]) * CellHeight];
    for (int row = 0; row < CellHeight; ++row) {
      for (int column = 0; column < CellWidth; ++column) {
        if ((glyph[row] & (0x80 >> column)) == 0) continue;
        const int x = MessageMargin + static_cast<int>(i) * CellWidth + column;
        const int y = top + row;
        box.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(box.width) +
                   static_cast<std::size_t>(x)] = MessageInk;
      }
    }
  }
}
}  // namespace

MessagePixels messagePixels(const std::string& text) {
  return messagePixels(std::vector<std::string>{text});
}

MessagePixels messagePixels(const std::vector<std::string>& lines, uint32_t paper) {
  MessagePixels box;
  std::size_t longest = 0;
  for (const std::string& line : lines)
    longest = std::max(longest, std::min(line.size(), MessageLongestText));
  // An empty line beside a longer one still takes its 16 rows: "AB" and "" give a box 24 wide and
  // 40 high.
  if (longest == 0) return box;
  box.width = static_cast<int>(longest) * CellWidth + 2 * MessageMargin;
  box.height = static_cast<int>(lines.size()) * CellHeight + 2 * MessageMargin;
  box.pixels.assign(static_cast<std::size_t>(box.width) * static_cast<std::size_t>(box.height),
                    paper);
  for (std::size_t row = 0; row < lines.size(); ++row)
    drawLine(box, lines[row], MessageMargin + static_cast<int>(row) * CellHeight);
  return box;
}
