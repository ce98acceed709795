/*
 * Checks how messagePixels turns text into a box of ink on paper with a margin round it. The first
 * test works out the wanted colour of each pixel from the BIOS font itself; the page test then
 * takes the one-line box as its model, so it leans on the first. The rest covers empty text, text
 * that is too long and bytes above 127.
 */
#include "host/common/message_pixels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine/vga_font.h"

namespace {

TEST(MessagePixels, DrawsEachCharacterOfTheBiosFontInsideAMargin) {
  const std::string text = "saved zarn0003.png";
  MessagePixels box = messagePixels(text);
  ASSERT_EQ(box.width, static_cast<int>(text.size()) * 8 + 2 * MessageMargin);
  ASSERT_EQ(box.height, 16 + 2 * MessageMargin);
  for (int y = 0; y < box.height; ++y) {
    for (int x = 0; x < box.width; ++x) {
      const int column = x - MessageMargin, row = y - MessageMargin;
      bool ink = false;
      if (column >= 0 && row >= 0 && row < 16 && column < static_cast<int>(text.size()) * 8) {
        // A glyph is 16 bytes, one a row, with its leftmost dot in bit 0x80. Column 19 is
        // character 2, dot 3, so the mask is 0x80 >> 3 = 0x10. The cast to uint8_t keeps a byte
        // above 127 from becoming a negative index where char is signed.
        const uint8_t bits =
            BiosFont8x16[static_cast<uint8_t>(text[static_cast<std::size_t>(column / 8)]) * 16 +
                         row];
        ink = (bits & (0x80 >> (column % 8))) != 0;
      }
      ASSERT_EQ(box.pixels[static_cast<std::size_t>(y * box.width + x)],
                ink ? MessageInk : MessagePaper)
          << "at " << x << ", " << y;
    }
  }
}

TEST(MessagePixels, HasNothingForNoTextAndCutsALongOne) {
  EXPECT_EQ(messagePixels("").width, 0);
  EXPECT_TRUE(messagePixels("").pixels.empty());
  const MessagePixels longest = messagePixels(std::string(500, 'x'));
  EXPECT_EQ(longest.width, static_cast<int>(MessageLongestText) * 8 + 2 * MessageMargin);
  // Code page 437's upper half is drawn too, not read past the font.
  EXPECT_EQ(messagePixels("\xFE\xFF").width, 16 + 2 * MessageMargin);
}

TEST(MessagePixels, APageOfLinesIsAsWideAsItsLongestAndEachLineBelowTheLast) {
  const std::vector<std::string> lines = {"one", "", "three lines"};
  MessagePixels page = messagePixels(lines, PagePaper);
  // The longest line has 11 characters; the empty one still takes its 16 rows.
  ASSERT_EQ(page.width, 11 * 8 + 2 * MessageMargin);
  ASSERT_EQ(page.height, 3 * 16 + 2 * MessageMargin);
  // Each line is drawn as the one-line box draws it, 16 rows further down each.
  for (std::size_t row = 0; row < lines.size(); ++row) {
    const MessagePixels alone = messagePixels(lines[row]);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < static_cast<int>(lines[row].size()) * 8; ++x) {
        // The page has its own paper colour, so the one-line box is read as ink or no ink, not by
        // its pixel value.
        const uint32_t want =
            alone.pixels[static_cast<std::size_t>((MessageMargin + y) * alone.width +
                                                  MessageMargin + x)] == MessageInk
                ? MessageInk
                : PagePaper;
        ASSERT_EQ(
            page.pixels[static_cast<std::size_t>(
                (MessageMargin + static_cast<int>(row) * 16 + y) * page.width + MessageMargin + x)],
            want)
            << "line " << row << " at " << x << ", " << y;
      }
  }
  // Lines that are all empty give no box at all, not one made of margins.
  EXPECT_EQ(messagePixels(std::vector<std::string>{"", ""}).width, 0);
}

}  // namespace
