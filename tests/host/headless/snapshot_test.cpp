/*
 * Takes snapshots of a headless machine and reads the files back to check them byte by byte or
 * pixel by pixel. Text mode must give a picture, the raw cells and the text, and graphics mode a
 * picture and video memory with the palette behind it. The HeadlessPc is made first in the tests
 * that draw, because the drawing and mouse calls name no machine and act on the one it provides.
 * An empty answer from writeSnapshot means success; otherwise it says what could not be written.
 */
#include "host/headless/snapshot.h"

#include <gtest/gtest.h>

#include "graphics/display.h"
#include "host/common/text_screen_text.h"
#include "host/headless/headless_pc.h"
#include "platform/mouse.h"
#include "support/png_file.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {
// A line end closes a line and opens none, so "a\n" gives one line and "a\n\n" gives two, the
// second empty. A last line without an end is kept.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}
}  // namespace

TEST(Snapshot, TextModeGivesThePictureTheCellsAndTheText) {
  HeadlessPc pc;
  TempFolder out;
  ASSERT_EQ(writeSnapshot(pc.machine(), out.path(), "prompt"), "");

  PngPicture png = readPng(out / "prompt.png");
  // Each cell is drawn 9 pixels wide and 16 high: 80 * 9 = 720 and 25 * 16 = 400.
  EXPECT_EQ(png.width, 720);
  EXPECT_EQ(png.height, 400);
  std::string cells = readFile(out / "prompt.cells");
  ASSERT_EQ(cells.size(), TextCellBytes);
  std::vector<uint8_t> memory(TextCellBytes);
  pc.machine().vga.copyTextCells(memory.data());
  // Compared as unsigned bytes, since a code above 0x7F would be negative where char is signed.
  EXPECT_TRUE(std::equal(memory.begin(), memory.end(), cells.begin(),
                         [](uint8_t a, char b) { return a == static_cast<uint8_t>(b); }));

  std::vector<std::string> lines = linesOf(readFile(out / "prompt.txt"));
  ASSERT_EQ(lines.size(), 25u);
  // Bytes equal columns here because this screen is all ASCII.
  for (const std::string& line : lines)
    EXPECT_EQ(line.size(), 80u);
  EXPECT_EQ(lines[1].substr(0, 18), "C:\\>cd \\games\\zarn");
  EXPECT_EQ(lines[3].substr(0, 15), "C:\\GAMES\\ZARN> ");
  EXPECT_FALSE(fs::exists(out / "prompt.vga"));
}

TEST(Snapshot, TextShowsCodePage437AsUtf8) {
  std::vector<uint8_t> cells(TextCellBytes, 0);
  // Six of these codes become three bytes of UTF-8 each, and the blank and the A one each, so the
  // eight columns take 6 * 3 + 2 = 20 bytes.
  const uint8_t row[] = {0xC9, 0xCD, 0xBB, 0xB3, 0x00, 'A', 0x01, 0xDB};
  for (size_t i = 0; i < sizeof row; ++i)
    cells[2 * i] = row[i];
  std::string text = textScreenUtf8(cells.data());
  std::vector<std::string> lines = linesOf(text);
  ASSERT_EQ(lines.size(), 25u);
  // Code 0 shows as a blank, as it does on the screen.
  EXPECT_EQ(lines[0].substr(0, 20),
            "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97\xE2\x94\x82 A\xE2\x98\xBA\xE2\x96\x88");
  EXPECT_EQ(lines[24], std::string(80, ' '));
}

TEST(Snapshot, GraphicsModeGivesVideoMemoryThenTheDac) {
  HeadlessPc pc;
  initRowOffsets();
  setGraphicsMode();
  putPixel(5, 3, 42);
  putPixel(319, 199, 7);
  writeDacEntry(42, 63, 0, 21);
  TempFolder out;
  ASSERT_EQ(writeSnapshot(pc.machine(), out.path(), "board"), "");

  std::string vga = readFile(out / "board.vga");
  ASSERT_EQ(vga.size(), VgaSnapshotBytes);
  EXPECT_EQ(vga[3 * 320 + 5], 42);
  // The last pixel, 199 * 320 + 319, is the last byte before the palette.
  EXPECT_EQ(vga[63999], 7);
  // Three bytes an entry, red, green and blue, so entry 42 starts 126 bytes into the palette.
  EXPECT_EQ(vga[64000 + 42 * 3], 63);
  EXPECT_EQ(vga[64000 + 42 * 3 + 1], 0);
  EXPECT_EQ(vga[64000 + 42 * 3 + 2], 21);
  for (int i = 0; i < 768; ++i)
    ASSERT_EQ(static_cast<uint8_t>(vga[64000 + i]), pc.machine().vga.dac()[i]) << i;

  PngPicture png = readPng(out / "board.png");
  ASSERT_EQ(png.width, 320);
  ASSERT_EQ(png.height, 200);
  EXPECT_EQ(png.at(5, 3), pc.machine().renderFrame().pixels[3 * 320 + 5]);
  EXPECT_EQ(png.at(5, 3) >> 16, 0xFFu);  // 6-bit 63 shows at full strength
  EXPECT_FALSE(fs::exists(out / "board.txt"));
  EXPECT_FALSE(fs::exists(out / "board.cells"));
}

TEST(Snapshot, ThePictureShowsThePointerOnlyWhileTheDriverShowsItAndNeverInAScreenshot) {
  HeadlessPc pc;
  setGraphicsMode();
  TempFolder out;
  pc.machine().pointerMoved(100, 50);
  mouseCall(MouseReset);
  ASSERT_EQ(writeSnapshot(pc.machine(), out.path(), "hidden"), "");
  mouseCall(MouseShowCursor);
  // The reset moved the pointer to the centre, so it is put back where the checks look.
  pc.machine().pointerMoved(100, 50);
  ASSERT_EQ(writeSnapshot(pc.machine(), out.path(), "shown"), "");
  // A screenshot is the card's picture alone, as the window's F12 saves it.
  ASSERT_EQ(writeSnapshot(pc.machine(), out.path(), "card", false), "");

  PngPicture hidden = readPng(out / "hidden.png");
  PngPicture shown = readPng(out / "shown.png");
  PngPicture card = readPng(out / "card.png");
  ASSERT_TRUE(hidden.ok() && shown.ok() && card.ok());
  EXPECT_EQ(hidden.at(100, 50), 0u);
  EXPECT_EQ(shown.at(100, 50), 0x000000u);
  // This pixel is the proof: the pointer's black tip at (100, 50) looks just like the empty
  // screen, but white can come only from the pointer.
  EXPECT_EQ(shown.at(101, 52), 0xFFFFFFu);
  EXPECT_EQ(card.pixels, hidden.pixels);
  // The pointer is not in video memory.
  std::string vga = readFile(out / "shown.vga");
  EXPECT_EQ(vga[52 * 320 + 101], 0);
}

TEST(Snapshot, AFolderThatIsNotThereIsAnErrorNotACrash) {
  HeadlessPc pc;
  TempFolder out;
  std::string error = writeSnapshot(pc.machine(), out / "missing", "x");
  EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
}

TEST(Snapshot, AFileThatCannotBeWrittenIsNamed) {
  // Each of a text-mode snapshot's files on a full disk is named as the one that failed.
  for (const char* file : {"full.cells", "full.txt"}) {
    SCOPED_TRACE(file);
    HeadlessPc pc;
    TempFolder out;
    // The device opens like a normal file and fails each write for lack of space, so a check of
    // the open alone would miss the error.
    fs::create_symlink("/dev/full", out / file);
    EXPECT_EQ(writeSnapshot(pc.machine(), out.path(), "full"),
              "cannot write " + (out / file).string());
  }
}
