// zarn-contact-sheet: one PNG of the game's pictures as the game shows them, read back from the
// files in the data folder: each picture through the palette in force when it is on screen, the
// board with its lamps set, stones and scores painted on it, and the result panels revealed.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fonts.h"
#include "host/common/png_file.h"

namespace {

struct Shown {
  std::array<uint8_t, 64000> pixels{};
  std::array<uint8_t, 768> palette{};  // six-bit components, as the DAC holds them
};

// Decodes like the game's loader: run-length data from byte 128 to the palette, 64,000 pixels.
Shown readPicture(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> f((std::istreambuf_iterator<char>(in)), {});
  // 896 is the 128-byte header plus the 768-byte palette. A file that cannot be opened reads as
  // empty and ends the program here too.
  if (f.size() < 896) {
    std::fprintf(stderr, "zarn-contact-sheet: cannot read %s\n", path.c_str());
    std::exit(1);
  }
  Shown s;
  size_t out = 0, end = f.size() - 768;
  for (size_t i = 128; i < end; ++i) {
    uint8_t b = f[i];
    size_t run = 1;
    // A byte from 0xC0 up holds a count in its low six bits, and the next byte is the value: 0xC5
    // 0x11 gives five pixels of 0x11. The test against end keeps the value from being taken out of
    // the palette.
    if (b >= 0xC0 && i + 1 < end) run = b & 0x3F, b = f[++i];
    // Surplus data is dropped once the screen is full; if the data runs short, the remaining
    // pixels stay 0.
    for (size_t k = 0; k < run && out < s.pixels.size(); ++k)
      s.pixels[out++] = b;
  }
  for (size_t i = 0; i < 768; ++i)
    s.palette[i] = static_cast<uint8_t>(f[end + i] >> 2);
  return s;
}

struct Sheet {
  int width, height;
  std::vector<uint8_t> rgb;
  Sheet(int w, int h) : width(w), height(h), rgb(static_cast<size_t>(w * h * 3), 24) {}
  void put(int x, int y, uint8_t r, uint8_t g, uint8_t b) {
    // Captions are not wrapped, so dots beyond the sheet are dropped here.
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    size_t i = static_cast<size_t>((y * width + x) * 3);
    rgb[i] = r, rgb[i + 1] = g, rgb[i + 2] = b;
  }
};

// Expects 0 to 63: 63 becomes 255 and 46 becomes 186.
uint8_t eight(uint8_t six) {
  return static_cast<uint8_t>(six * 255 / 63);
}

void place(Sheet& sheet, int left, int top, const std::array<uint8_t, 64000>& pixels,
           const std::array<uint8_t, 768>& palette, int zoom, const std::string& caption) {
  for (int y = 0; y < 200 * zoom; ++y) {
    for (int x = 0; x < 320 * zoom; ++x) {
      // Integer division repeats pixels: at zoom 2, x of 0 and 1 both read column 0. The caption
      // below is not enlarged.
      uint8_t v = pixels[static_cast<size_t>((y / zoom) * 320 + x / zoom)];
      sheet.put(left + x, top + y, eight(palette[v * 3u]), eight(palette[v * 3u + 1]),
                eight(palette[v * 3u + 2]));
    }
  }
  TextDots dots = layoutText(fonts().small, left, top + 200 * zoom + 3, caption);
  for (Point p : dots.dots)
    sheet.put(static_cast<int>(p.x), static_cast<int>(p.y), 220, 220, 220);
}

void setRed(std::array<uint8_t, 768>& palette, int entry, uint8_t red) {
  // Entries are three bytes, red first, so 252 starts at byte 756. Green and blue keep the
  // picture's values.
  palette[static_cast<size_t>(entry) * 3] = red;
}

void setGrey(std::array<uint8_t, 768>& palette, int entry, uint8_t level) {
  for (size_t k = 0; k < 3; ++k)
    palette[static_cast<size_t>(entry) * 3 + k] = level;
}

// A stone as the game stamps it, with a fixed choice where the game draws at random.
void stone(std::array<uint8_t, 64000>& screen, int x, int y, int side) {
  // 9 leaves the board showing, 0 is the rim, and 1 to 3 count down from the side's brightest
  // entry.
  static const int stamp[7][7] = {
      {9, 0, 0, 0, 0, 0, 9}, {0, 3, 3, 3, 3, 3, 0}, {0, 3, 2, 1, 2, 3, 0}, {0, 3, 1, 1, 1, 3, 0},
      {0, 3, 2, 1, 2, 3, 0}, {0, 3, 3, 3, 3, 3, 0}, {9, 0, 0, 0, 0, 0, 9}};
  for (int i = 0; i < 7; ++i) {
    for (int j = 0; j < 7; ++j) {
      int code = stamp[i][j];
      if (code == 9) continue;
      // Six values divide evenly by both 3 and 2, the two ways pick is used below.
      int pick = (i * 7 + j * 3 + x + y) % 6;
      int v = code == 0 ? pick % 3 : side - code + pick % 2;
      // (x, y) is the centre and nothing is clipped, so it must lie at least three pixels inside
      // the screen.
      screen[static_cast<size_t>((y - 3 + j) * 320 + x - 3 + i)] = static_cast<uint8_t>(v);
    }
  }
}

// Draws two digits with a leading zero, so 4 shows as 04; value must be from 0 to 99. Unset dots
// are written as 0, which wipes whatever was there before.
void digits(std::array<uint8_t, 64000>& screen, int x, int y, int value) {
  static const char* font[5][10] = {
      {".x.", "..x", "xx.", "xx.", "x..", "xxx", ".xx", "xxx", ".x.", ".x."},
      {"x.x", ".xx", "..x", "..x", "x.x", "x..", "x..", "..x", "x.x", "x.x"},
      {"x.x", "x.x", ".x.", ".x.", "xxx", "xx.", "xx.", ".x.", ".x.", ".xx"},
      {"x.x", "..x", "x..", "..x", "..x", "..x", "x.x", ".x.", "x.x", "..x"},
      {".x.", "..x", "xxx", "xx.", "..x", "xx.", ".x.", ".x.", ".x.", "xx."}};
  for (int d = 0; d < 2; ++d) {
    int digit = d == 0 ? value / 10 : value % 10;
    for (int j = 0; j < 5; ++j) {
      for (int i = 0; i < 3; ++i) {
        bool set = font[j][digit][i] == 'x';
        screen[static_cast<size_t>((y + j) * 320 + x + d * 4 + 1 + i)] = set ? 4 : 0;
      }
    }
  }
}

// The panels lie side by side, 90 pixels apart, and the first row and column are skipped: panel 2
// is read from columns 181 to 269. It lands on columns 221 to 309 and rows 11 to 63, with 255
// letting the board show through.
void reveal(std::array<uint8_t, 64000>& screen, const Shown& result, int panel) {
  for (int row = 1; row <= 53; ++row) {
    for (int col = 1; col <= 89; ++col) {
      uint8_t v = result.pixels[static_cast<size_t>(row * 320 + panel * 90 + col)];
      if (v != 255) screen[static_cast<size_t>((10 + row) * 320 + 220 + col)] = v;
    }
  }
}

void writePng(const Sheet& sheet, const std::string& path) {
  std::string error = writeRgbPng(path, sheet.width, sheet.height, sheet.rgb);
  if (!error.empty()) {
    std::fprintf(stderr, "zarn-contact-sheet: %s\n", error.c_str());
    std::exit(1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: zarn-contact-sheet DATA-FOLDER OUT.png [ZOOM]\n");
    return 2;
  }
  std::string dir = argv[1];
  // atoi gives 0 for text that is no number, which max turns into 1.
  int zoom = argc > 3 ? std::max(1, std::atoi(argv[3])) : 1;
  auto pic = [&](int n) { return readPicture(dir + "/zarn.pc" + std::to_string(n)); };
  Shown board = pic(1), passage = pic(2), result = pic(3), intro = pic(4), title = pic(5),
        setup = pic(6), saved = pic(7);

  struct Tile {
    std::array<uint8_t, 64000> pixels;
    std::array<uint8_t, 768> palette;
    std::string caption;
  };
  std::vector<Tile> tiles;
  tiles.push_back({title.pixels, title.palette, "5 title"});
  tiles.push_back({intro.pixels, intro.palette, "4 intro"});
  // The passage picture's own palette is not used; it is shown in the colours of the screen before
  // or after it.
  tiles.push_back({passage.pixels, intro.palette, "2 passage, intro's colours (start)"});

  // A new game, two players: the two-player lamp lit, the turn lamps as the picture has them.
  auto boardPalette = board.palette;
  setRed(boardPalette, 252, 0);
  setRed(boardPalette, 253, 63);
  tiles.push_back({board.pixels, boardPalette, "1 board, new game, 2 players"});

  // Some moves into a game against the computer, the second side to move.
  auto play = board.pixels;
  // Each triple is a point's number, then its centre. The number matches the index in places below
  // and is not used in drawing.
  const int at[][3] = {{11, 146, 99}, {3, 147, 39},   {12, 206, 99},  {22, 145, 64}, {8, 172, 75},
                       {24, 181, 99}, {17, 191, 141}, {14, 122, 123}, {9, 62, 99}};
  // The sides take turns, the first beginning: nine stones are five and four, so the second side
  // is to move.
  for (size_t i = 0; i < std::size(at); ++i)
    stone(play, at[i][1], at[i][2], i % 2 ? 39 : 20);
  digits(play, 16, 7, 4);
  digits(play, 16, 20, 4);
  auto playPalette = board.palette;
  setRed(playPalette, 252, 63);
  setRed(playPalette, 253, 0);
  setRed(playPalette, 250, 63);
  setRed(playPalette, 251, 0);
  tiles.push_back({play, playPalette, "1 board in play, vs computer, 2nd to move"});

  // Game over: the lamps dark, each panel over a full board.
  auto full = board.pixels;
  // Points count from 1, so slot 0 is a filler that the loop below skips.
  const int places[26][2] = {{0, 0},    {147, 15},  {88, 39},   {147, 39},  {206, 39},  {103, 57},
                             {191, 57}, {122, 75},  {172, 75},  {62, 99},   {88, 99},   {146, 99},
                             {206, 99}, {231, 99},  {122, 123}, {172, 123}, {103, 141}, {191, 141},
                             {88, 159}, {147, 159}, {206, 159}, {147, 183}, {145, 64},  {112, 99},
                             {181, 99}, {147, 134}};
  for (int p = 1; p <= 25; ++p)
    stone(full, places[p][0], places[p][1], p % 3 ? 20 : 39);
  // Copied from the game in play, so 252 stays lit and 253 dark; just the turn lamps 250 and 251
  // are put out.
  auto endPalette = playPalette;
  setRed(endPalette, 250, 0);
  setRed(endPalette, 251, 0);
  const char* names[] = {"3 panel 0 (draw) over the board", "3 panel 1 (1st wins) over the board",
                         "3 panel 2 (2nd wins) over the board"};
  for (int panel = 0; panel < 3; ++panel) {
    // A fresh copy for each panel, or the last panel and its scores would show through.
    auto over = full;
    // Each pair of scores adds up to 24 and fits its panel: 12 to 12, 15 to 9, 11 to 13.
    digits(over, 16, 7, panel == 1 ? 15 : panel == 0 ? 12 : 11);
    digits(over, 16, 20, panel == 1 ? 9 : panel == 0 ? 12 : 13);
    reveal(over, result, panel);
    tiles.push_back({over, endPalette, names[panel]});
  }
  tiles.push_back({passage.pixels, endPalette, "2 passage, board's colours (exit)"});

  // The setup screen with no settings file (row 0 lit), after a click on 220h (rows 1 and 3),
  // and the confirmation through the same colours.
  auto setupPalette = setup.palette;
  for (int e = 240; e <= 247; ++e)
    setGrey(setupPalette, e, 0);
  setGrey(setupPalette, 240, 46);
  tiles.push_back({setup.pixels, setupPalette, "6 setup, no settings file"});
  // Clears row 0 from the tile before. That tile keeps its own copy of the palette, so it does not
  // change.
  for (int e = 240; e <= 247; ++e)
    setGrey(setupPalette, e, 0);
  setGrey(setupPalette, 241, 46);
  setGrey(setupPalette, 243, 46);
  tiles.push_back({setup.pixels, setupPalette, "6 setup, 220h chosen"});
  tiles.push_back({saved.pixels, setupPalette, "7 saved, setup's colours"});
  (void)result;

  const int columns = 3, gap = 8, caption = 18;
  // Rounds up, so a part-filled last row gets its space: 12 tiles make 4 rows. At zoom 1 the sheet
  // is then 992 by 912.
  int rows = static_cast<int>((tiles.size() + columns - 1) / columns);
  Sheet sheet(columns * (320 * zoom + gap) + gap, rows * (200 * zoom + caption + gap) + gap);
  for (size_t i = 0; i < tiles.size(); ++i) {
    int col = static_cast<int>(i) % columns, row = static_cast<int>(i) / columns;
    place(sheet, gap + col * (320 * zoom + gap), gap + row * (200 * zoom + caption + gap),
          tiles[i].pixels, tiles[i].palette, zoom, tiles[i].caption);
  }
  writePng(sheet, argv[2]);
  return 0;
}
