#pragma once
// Bitmap fonts for the lettering in the pictures: Terminus (read from the BDF files that the
// build makes from Debian's xfonts-terminus-dos, SIL Open Font License 1.1, see tools/FONTS.md)
// and a tiny capital font of our own for the labels that must fit in 6-pixel rows.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "canvas.h"
#include "shapes.h"

struct Glyph {
  int advance = 0;
  int width = 0;
  int height = 0;
  int xOffset = 0;                // from the pen position to the bitmap's left column
  int yOffset = 0;                // from the baseline up to the bitmap's bottom row
  std::vector<std::string> rows;  // 'x' for a set dot, top row first
};

struct Font {
  int ascent = 0;
  int descent = 0;
  std::map<uint8_t, Glyph> glyphs;

  int height() const { return ascent + descent; }
  const Glyph& glyph(char c) const;
  int textWidth(std::string_view text, int spacing = 0) const;
};

// Reads a BDF font whose encodings are code page 437 codes; ends the program with a message if
// the file cannot be read.
Font loadBdfFont(const std::string& path);
// Our own capitals, digits and a few signs, 5 dots high, mostly 3 wide.
const Font& tinyFont();

// The dots of a line of text whose line box has its top-left corner at (x, y).
struct TextDots {
  std::vector<Point> dots;
  int width = 0;
  int height = 0;
};
TextDots layoutText(const Font& font, int x, int y, std::string_view text, int spacing = 0,
                    int zoom = 1);

// Hard-edged text, one solid colour or a paint, every dot a zoom x zoom square.
void drawText(Canvas& canvas, const TextDots& text, const Paint& paint);
void drawTextEntry(Canvas& canvas, const TextDots& text, int16_t entry, Rgb shownAs);
// The distance to the nearest dot, for outlines, glows and shadows around lettering.
Shape textShape(const TextDots& text, int zoom = 1);
Bounds textBounds(const TextDots& text, int margin, int zoom = 1);

struct FontSet {
  Font small;      // Terminus 12 regular: running text
  Font smallBold;  // Terminus 12 bold: labels
  Font medium;     // Terminus 14 bold
  Font large;      // Terminus 16 bold: headings
  Font huge;       // Terminus 24 bold: result panels
};
const FontSet& fonts();
