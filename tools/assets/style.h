#pragma once
// The look shared by the game's screens: the night-blue ground, raised plates and keys, lamps,
// stones and lettering with a shadow.
#include <cstdint>
#include <string_view>

#include "board_layout.h"
#include "canvas.h"
#include "fonts.h"
#include "palette.h"

// Palette entries with a role wherever the board's colours are in force.
namespace house {
constexpr Rgb Ground = {0.035f, 0.075f, 0.13f};
constexpr Rgb GroundDeep = {0.01f, 0.02f, 0.045f};
constexpr Rgb Silver = {0.62f, 0.68f, 0.76f};
constexpr Rgb Steel = {0.30f, 0.36f, 0.45f};
constexpr Rgb Gold = {0.98f, 0.80f, 0.36f};
constexpr Rgb GoldDeep = {0.62f, 0.38f, 0.08f};
constexpr Rgb Ice = {0.62f, 0.84f, 1.0f};
constexpr Rgb IceDeep = {0.16f, 0.34f, 0.70f};
constexpr Rgb Ink = {0.0f, 0.0f, 0.0f};
constexpr Rgb Paper = {0.86f, 0.88f, 0.92f};
constexpr Rgb Lamp = {24.f / 63, 3.f / 63, 2.f / 63};
}  // namespace house

// The entries of the board's palette that the game relies on: stone rims, digits, the two
// sides' stones, the lamps. The intro, passage and result pictures are drawn through it as well.
PalettePlan housePalettePlan();

// A number from 0 to n - 1 that depends only on its arguments: the speckle of painted stones
// is the same in every build.
int scatter(int x, int y, int seed, int n);

// A stone as the game paints one, centred on (cx, cy): radius 3 gives the game's own 7 x 7 stamp
// (corners left alone); larger ones keep the same rings of entries, scaled.
void drawStone(Canvas& canvas, int cx, int cy, int side, int radius = 3);

// A raised plate with a light top-left edge, a dark bottom-right edge and a soft drop shadow.
void raisedPlate(Canvas& canvas, HitBox box, float radius, Rgb face, float shadow = 0.55f);
// A recess cut into a plate.
void sunkenWell(Canvas& canvas, HitBox box, float radius, Rgb floor);
// A round lamp of the given entry in a dark bezel.
void lamp(Canvas& canvas, int cx, int cy, int entry, Rgb shownAs);
// Lettering with a one-pixel drop shadow below right.
void shadowedText(Canvas& canvas, const TextDots& text, const Paint& paint, Rgb shadow = house::Ink,
                  float opacity = 0.85f);
// Lettering ringed by a dark outline and a drop shadow, for words over a busy ground.
void outlinedText(Canvas& canvas, const TextDots& text, const Paint& paint, Rgb edge, int zoom = 1);
// Centres a line of text on column cx.
TextDots centredText(const Font& font, int cx, int y, std::string_view text, int spacing = 0,
                     int zoom = 1);
// The ground of every house screen: deep blue, a little lighter round (cx, cy).
void nightGround(Canvas& canvas, float cx, float cy, float reach);
// The eight-pointed star of two squares, as an emblem, filled and edged; turned clockwise by
// turn radians from standing on a point.
void starEmblem(Canvas& canvas, float cx, float cy, float radius, Rgb face, Rgb edge,
                float turn = 0);
