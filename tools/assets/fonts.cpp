/*
 * Text goes from font to pixels in two stages. Fonts come either from BDF files or from the
 * built-in table, and both give glyphs as rows in which 'x' marks a dot. The layout step turns a
 * string into a list of dot positions, which is then drawn directly, one pixel per dot, or made
 * into a distance shape for the canvas fills. Fonts are built on first use and then shared, and a
 * font that cannot be loaded ends the program.
 */
#include "fonts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

// The cast keeps characters above 127 from becoming negative, so they match the 0 to 255 keys the
// loader stores. A missing character falls back to '?', and only a font lacking that too ends the
// program.
const Glyph& Font::glyph(char c) const {
  auto it = glyphs.find(static_cast<uint8_t>(c));
  if (it == glyphs.end()) it = glyphs.find('?');
  if (it == glyphs.end()) {
    std::fprintf(stderr, "zarn-assets: no glyph for character %d\n", static_cast<uint8_t>(c));
    std::exit(1);
  }
  return it->second;
}

// Spacing goes between characters, not after the last, but the last glyph's own advance counts in
// full: two glyphs of advance 4 with spacing 1 give 4 + 1 + 4 = 9.
int Font::textWidth(std::string_view text, int spacing) const {
  int w = 0;
  for (char c : text)
    w += glyph(c).advance + spacing;
  return text.empty() ? 0 : w - spacing;
}

Font loadBdfFont(const std::string& path) {
  std::ifstream in(path);
  if (!in) {
    std::fprintf(stderr, "zarn-assets: cannot read font %s\n", path.c_str());
    std::exit(1);
  }
  Font font;
  std::string line;
  Glyph g;
  int encoding = -1;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string key;
    words >> key;
    if (key == "FONT_ASCENT") {
      words >> font.ascent;
    } else if (key == "FONT_DESCENT") {
      words >> font.descent;
    } else if (key == "STARTCHAR") {
      g = Glyph{};
      // Reset for each glyph, so that one without a code is dropped at its end instead of
      // replacing the previous glyph.
      encoding = -1;
    } else if (key == "ENCODING") {
      words >> encoding;
    } else if (key == "DWIDTH") {
      words >> g.advance;
    } else if (key == "BBX") {
      words >> g.width >> g.height >> g.xOffset >> g.yOffset;
    } else if (key == "BITMAP") {
      // The row count comes from the glyph's BBX line, which must therefore precede its bitmap.
      for (int r = 0; r < g.height && std::getline(in, line); ++r) {
        unsigned long bits = std::strtoul(line.c_str(), nullptr, 16);
        // Rows are padded on the right to whole hex digits, so the leftmost dot is the top bit of
        // the digits read. For width 6 the row 7C has 8 bits, and shifts 7 down to 2 give one
        // blank and five dots.
        int nbits = static_cast<int>(line.size()) * 4;
        std::string row;
        for (int i = 0; i < g.width; ++i)
          row += (bits >> (nbits - 1 - i)) & 1 ? 'x' : ' ';
        g.rows.push_back(row);
      }
    } else if (key == "ENDCHAR") {
      // Codes beyond one byte are skipped, as the map's key could not tell them apart from lower
      // ones.
      if (encoding >= 0 && encoding < 256) font.glyphs[static_cast<uint8_t>(encoding)] = g;
    }
  }
  // Catches a file that opens but holds no usable glyph, before any text is laid out with it.
  if (font.glyphs.empty()) {
    std::fprintf(stderr, "zarn-assets: no glyphs in font %s\n", path.c_str());
    std::exit(1);
  }
  return font;
}

namespace {
// Each glyph as its rows of dots; the advance is the width plus one blank column.
const std::map<char, std::vector<const char*>> TinyGlyphs = {
    {'A', {".x.", "x.x", "xxx", "x.x", "x.x"}},
    {'B', {"xx.", "x.x", "xx.", "x.x", "xx."}},
    {'C', {".xx", "x..", "x..", "x..", ".xx"}},
    {'D', {"xx.", "x.x", "x.x", "x.x", "xx."}},
    {'E', {"xxx", "x..", "xx.", "x..", "xxx"}},
    {'F', {"xxx", "x..", "xx.", "x..", "x.."}},
    {'G', {".xx", "x..", "x.x", "x.x", ".xx"}},
    {'H', {"x.x", "x.x", "xxx", "x.x", "x.x"}},
    {'I', {"xxx", ".x.", ".x.", ".x.", "xxx"}},
    {'J', {"..x", "..x", "..x", "x.x", ".x."}},
    {'K', {"x.x", "x.x", "xx.", "x.x", "x.x"}},
    {'L', {"x..", "x..", "x..", "x..", "xxx"}},
    {'M', {"x...x", "xx.xx", "x.x.x", "x...x", "x...x"}},
    {'N', {"x..x", "xx.x", "x.xx", "x..x", "x..x"}},
    {'O', {".x.", "x.x", "x.x", "x.x", ".x."}},
    {'P', {"xx.", "x.x", "xx.", "x..", "x.."}},
    {'Q', {".x.", "x.x", "x.x", "xx.", ".xx"}},
    {'R', {"xx.", "x.x", "xx.", "x.x", "x.x"}},
    {'S', {".xx", "x..", ".x.", "..x", "xx."}},
    {'T', {"xxx", ".x.", ".x.", ".x.", ".x."}},
    {'U', {"x.x", "x.x", "x.x", "x.x", "xxx"}},
    {'V', {"x.x", "x.x", "x.x", "x.x", ".x."}},
    {'W', {"x...x", "x...x", "x.x.x", "xx.xx", "x...x"}},
    {'X', {"x.x", "x.x", ".x.", "x.x", "x.x"}},
    {'Y', {"x.x", "x.x", ".x.", ".x.", ".x."}},
    {'Z', {"xxx", "..x", ".x.", "x..", "xxx"}},
    {'0', {".x.", "x.x", "x.x", "x.x", ".x."}},
    {'1', {".x.", "xx.", ".x.", ".x.", "xxx"}},
    {'2', {"xx.", "..x", ".x.", "x..", "xxx"}},
    {'3', {"xx.", "..x", ".x.", "..x", "xx."}},
    {'4', {"x.x", "x.x", "xxx", "..x", "..x"}},
    {'5', {"xxx", "x..", "xx.", "..x", "xx."}},
    {'6', {".xx", "x..", "xx.", "x.x", ".x."}},
    {'7', {"xxx", "..x", ".x.", ".x.", ".x."}},
    {'8', {".x.", "x.x", ".x.", "x.x", ".x."}},
    {'9', {".x.", "x.x", ".xx", "..x", "xx."}},
    {' ', {"..", "..", "..", "..", ".."}},
    {'.', {".", ".", ".", ".", "x"}},
    {':', {".", "x", ".", "x", "."}},
    {'-', {"...", "...", "xxx", "...", "..."}},
    {'(', {".x", "x.", "x.", "x.", ".x"}},
    {')', {"x.", ".x", ".x", ".x", "x."}},
    {'!', {"x", "x", "x", ".", "x"}},
    {'?', {"xx.", "..x", ".x.", "...", ".x."}},
    {'/', {"..x", "..x", ".x.", "x..", "x.."}},
    {'<', {"..x", ".x.", "x..", ".x.", "..x"}},
};

Font makeTinyFont() {
  Font font;
  font.ascent = 5;
  font.descent = 0;
  for (const auto& [c, rows] : TinyGlyphs) {
    Glyph g;
    // The first row sets the width for the whole glyph. All its rows must be that long, because
    // the layout indexes each one up to this width.
    g.width = static_cast<int>(std::string_view(rows[0]).size());
    g.height = 5;
    g.advance = g.width + 1;
    for (const char* r : rows) {
      std::string row(r);
      std::replace(row.begin(), row.end(), '.', ' ');
      g.rows.push_back(row);
    }
    font.glyphs[static_cast<uint8_t>(c)] = g;
  }
  return font;
}
}  // namespace

const Font& tinyFont() {
  static const Font font = makeTinyFont();
  return font;
}

// The pen moves in unzoomed font dots and the zoom is applied when a position is written, so
// spacing is enlarged with the glyphs. The list holds one position per font dot, its top left
// pixel, even when zoomed.
TextDots layoutText(const Font& font, int x, int y, std::string_view text, int spacing, int zoom) {
  TextDots out;
  int pen = 0;
  for (char c : text) {
    const Glyph& g = font.glyph(c);
    // Blank rows above the glyph that put it on the common baseline: with ascent 10, offset 0 and
    // height 7 it starts at row 3 and ends at row 9. A negative offset lets it reach below the
    // baseline.
    int top = font.ascent - g.yOffset - g.height;
    for (int r = 0; r < g.height; ++r) {
      for (int i = 0; i < g.width; ++i) {
        if (g.rows[static_cast<size_t>(r)][static_cast<size_t>(i)] != 'x') continue;
        out.dots.push_back({static_cast<float>(x + (pen + g.xOffset + i) * zoom),
                            static_cast<float>(y + (top + r) * zoom)});
      }
    }
    pen += g.advance + spacing;
  }
  out.width = (text.empty() ? 0 : pen - spacing) * zoom;
  out.height = font.height() * zoom;
  return out;
}

// Sets a single pixel per dot without smoothing, so text laid out at a larger zoom would show as
// separate points; textShape fills such dots out. Clearing the entry stops a pixel from following
// a palette entry set there earlier.
void drawText(Canvas& canvas, const TextDots& text, const Paint& paint) {
  for (Point p : text.dots) {
    int x = static_cast<int>(p.x);
    int y = static_cast<int>(p.y);
    if (!Canvas::inside(x, y)) continue;
    canvas.at(x, y) = paint(p.x, p.y);
    canvas.entryAt(x, y) = NoEntry;
  }
}

void drawTextEntry(Canvas& canvas, const TextDots& text, int16_t entry, Rgb shownAs) {
  for (Point p : text.dots) {
    int x = static_cast<int>(p.x);
    int y = static_cast<int>(p.y);
    if (!Canvas::inside(x, y)) continue;
    canvas.at(x, y) = shownAs;
    canvas.entryAt(x, y) = entry;
  }
}

// The zoom must be the one used for the layout, or the squares overlap or leave gaps. The dots are
// copied into the function, so the shape may outlive the text.
Shape textShape(const TextDots& text, int zoom) {
  float half = static_cast<float>(zoom) / 2;
  // Distances are measured from pixel centres, so at zoom 2 a dot at 10 covers pixels 10 and 11:
  // its middle is 10.5 and its edges lie at 9.5 and 11.5.
  float centre = (static_cast<float>(zoom) - 1) / 2;
  return [dots = text.dots, half, centre](float x, float y) {
    float d = 1e9f;
    for (Point p : dots) {
      float qx = std::fabs(x - (p.x + centre)) - half;
      float qy = std::fabs(y - (p.y + centre)) - half;
      float e =
          std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.f);
      // The nearest square decides, which joins all dots into one shape. Every sample walks the
      // whole list, so limiting a fill with textBounds saves much work. With no dots the distance
      // stays huge and nothing is painted.
      d = std::min(d, e);
    }
    return d;
  };
}

// The box is inclusive and may pass the canvas edge, since the fills clip it. At zoom 2 with
// margin 1, a dot at 10 gives 9 to 12. Empty text leaves the box inverted, which fills as nothing.
Bounds textBounds(const TextDots& text, int margin, int zoom) {
  Bounds b{ScreenWidth, ScreenHeight, -1, -1};
  for (Point p : text.dots) {
    int x = static_cast<int>(p.x);
    int y = static_cast<int>(p.y);
    b.x0 = std::min(b.x0, x - margin);
    b.y0 = std::min(b.y0, y - margin);
    b.x1 = std::max(b.x1, x + zoom - 1 + margin);
    b.y1 = std::max(b.y1, y + zoom - 1 + margin);
  }
  return b;
}

// The first call reads all five files, so one missing font ends the program even if that size is
// not used.
const FontSet& fonts() {
  static const FontSet set = [] {
    std::string dir = ZARN_FONT_DIR;
    FontSet s;
    s.small = loadBdfFont(dir + "/ter-u12n.bdf");
    s.smallBold = loadBdfFont(dir + "/ter-u12b.bdf");
    s.medium = loadBdfFont(dir + "/ter-u14b.bdf");
    s.large = loadBdfFont(dir + "/ter-u16b.bdf");
    s.huge = loadBdfFont(dir + "/ter-u24b.bdf");
    return s;
  }();
  return set;
}
