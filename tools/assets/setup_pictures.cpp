// The sound setup screen and the confirmation after saving. The eight option rows sit in their
// six-pixel bands, each with its mark painted in its own entry (240 + row): the game lights a
// mark by turning that entry grey.
#include <array>
#include <string_view>

#include "board_layout.h"
#include "pictures.h"
#include "shapes.h"
#include "style.h"

namespace {

// Indexed by row, in the same order as the mark entries. From row 2 on, row r names port 200H + (r
// - 1) * 10H, so row 3 is 220H.
constexpr std::array<std::string_view, SetupRowCount> RowLabels = {
    "NO SOUND",  "SOUND CARD", "PORT 210H", "PORT 220H",
    "PORT 230H", "PORT 240H",  "PORT 250H", "PORT 260H"};

// The backdrop and heading that both screens share. It sets every pixel, so it must come before
// anything else is drawn.
void ground(Canvas& c) {
  for (int y = 0; y < ScreenHeight; ++y) {
    for (int x = 0; x < ScreenWidth; ++x) {
      float t = static_cast<float>(y) / ScreenHeight;
      c.at(x, y) = mix({0.06f, 0.08f, 0.12f}, {0.02f, 0.03f, 0.05f}, t);
    }
  }
  Paint gold = verticalGradient(14, house::Gold, 30, house::GoldDeep);
  outlinedText(c, centredText(fonts().large, 160, 14, "SOUND SETUP", 1), gold,
               {0.10f, 0.07f, 0.02f});
}

// Both screens call this, so the marks and labels fall on the same pixels in each and one set of
// mark entries serves both.
void optionList(Canvas& c) {
  raisedPlate(c, {110, 62, 214, 154}, 3, {0.20f, 0.24f, 0.31f});
  sunkenWell(c,
             {SetupRowLeft, SetupRowTop - 1, SaveButton.x0 - 1, SetupRowTop + 8 * SetupRowHeight},
             1, {0.05f, 0.06f, 0.09f});
  const Font& tiny = tinyFont();
  for (int r = 0; r < SetupRowCount; ++r) {
    int top = SetupRowTop + r * SetupRowHeight;
    // The port rows are indented by 5 pixels, which sets them apart from the two choices above.
    int markLeft = r >= 2 ? 128 : 123;
    // The mark is 4 pixels square, as box counts both end pixels. What is stored is the entry
    // number; the palette plan in main.cpp reserves these entries as black, so the grey given here
    // does not reach the finished palette.
    fillEntry(c, box(float(markLeft), float(top + 1), float(markLeft + 3), float(top + 4)),
              static_cast<int16_t>(SetupMarkFirst + r), {0.73f, 0.73f, 0.73f});
    Rgb colour = r == 3 ? Rgb{0.95f, 0.85f, 0.55f} : Rgb{0.80f, 0.84f, 0.90f};
    drawText(c, layoutText(tiny, markLeft + 6, top + 1, RowLabels[static_cast<size_t>(r)]),
             solid(colour));
  }
  // The usual setting of the day, 220h, is pointed out.
  drawText(c, layoutText(tiny, SaveButton.x0 + 3, SetupRowTop + 3 * SetupRowHeight + 1, "< USUAL"),
           solid({0.95f, 0.85f, 0.55f}));
}

}  // namespace

// Painted from back to front: ground, list, then the button, which would otherwise be covered
// wherever the list's plate overlaps it.
Canvas paintSetup() {
  Canvas c;
  ground(c);
  Rgb text = {0.80f, 0.84f, 0.90f};
  shadowedText(c, centredText(fonts().small, 160, 38, "Click the port of your sound card,"),
               solid(text));
  shadowedText(c, centredText(fonts().small, 160, 49, "then SAVE."), solid(text));
  optionList(c);
  raisedPlate(c, SaveButton, 3, {0.25f, 0.45f, 0.30f}, 0.7f);
  shadowedText(c,
               centredText(fonts().smallBold, (SaveButton.x0 + SaveButton.x1) / 2 + 1, 126, "SAVE"),
               solid(house::Paper));
  shadowedText(c, centredText(fonts().small, 160, 170, "Esc leaves the game without saving."),
               solid({0.55f, 0.60f, 0.70f}));
  return c;
}

// Repeats the setup screen's ground and list but leaves out the button. It is quantised together
// with that screen, so a new colour here also competes for the setup screen's entries.
Canvas paintSaved() {
  Canvas c;
  ground(c);
  Rgb text = {0.80f, 0.84f, 0.90f};
  shadowedText(c, centredText(fonts().small, 160, 38, "Your setting is saved and will be"),
               solid(text));
  shadowedText(c, centredText(fonts().small, 160, 49, "used from now on."), solid(text));
  optionList(c);
  shadowedText(c, centredText(fonts().medium, 160, 160, "SAVED"), solid({0.55f, 0.85f, 0.60f}));
  shadowedText(c, centredText(fonts().small, 160, 178, "click or press a key"),
               solid({0.55f, 0.60f, 0.70f}));
  return c;
}
