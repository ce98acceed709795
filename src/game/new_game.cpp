#include "game/new_game.h"

#include <string>
#include <string_view>

#include "game/board.h"
#include "game/board_input.h"
#include "game/game_state.h"
#include "game/random.h"
#include "graphics/display.h"
#include "graphics/pcx_loader.h"
#include "graphics/pictures.h"
#include "graphics/transitions.h"
#include "platform/display.h"
#include "platform/memory.h"
#include "platform/mouse.h"
#include "shell/shell_state.h"
#include "sound/effects.h"

namespace {
constexpr int16_t NotCounted = 255;

// The reveal takes some 42,600 passes, most of them on cells already shown. Showing its
// progress every 600 passes lets it come in over about a second at 70 frames a second, as it
// did on the machines of the day.
constexpr uint32_t PassesPerFrame = 600;

FarPtr panelCell(uint8_t panel, uint8_t col, uint8_t row) {
  return farAdd(graphics.backBuffer, uint32_t{graphics.rowOffset[row]} + panel * PanelPitch + col);
}

// The panels are drawn without the marker; a picture that has it anyway would leave those
// cells uncounted for ever, so the reveal ends once every other cell has been shown.
uint16_t cellsToShow(uint8_t panel) {
  uint16_t cells = 0;
  for (uint8_t row = 1; row <= PanelHeight; ++row)
    for (uint8_t col = 1; col <= PanelWidth; ++col)
      if (peekByte(panelCell(panel, col, row)) != VisitedMarker) ++cells;
  return cells;
}
}  // namespace

void newGame() {
  mouseCall(MouseHideCursor);
  initBoard();
  std::string name(BoardPictureStem);
  name += shell.boardPictureDigit;
  loadPicture(graphics.backBuffer, graphics.workPalette, name);
  setModeLamps();
  // The whole palette at once: the old screen takes the new colours before the board dissolves in.
  setPaletteRange(graphics.workPalette, 0, 255);
  playEffect(ScreenEffect);
  scatterCopy();
  game.sideToMove = FirstSide;
  game.firstScore = NotCounted;
  game.secondScore = NotCounted;
  game.lastPoint = 0;
  mouseCall(MouseShowCursor);
}

void showResult() {
  // The result picture's palette stays in workPalette only: the panels are shown through the
  // board's colours, which are still on the display.
  loadPicture(graphics.backBuffer, graphics.workPalette, ResultPicture);
  mouseCall(MouseHideCursor);
  playEffect(GameOverEffect);
  uint8_t panel = SecondSideAheadPanel;
  if (game.firstScore == game.secondScore)
    panel = DrawPanel;
  else if (game.firstScore > game.secondScore)
    panel = FirstSideAheadPanel;
  revealResultPanel(panel);
  mouseCall(MouseShowCursor);
}

void revealResultPanel(uint8_t panel) {
  seedRandomFromClock();
  const uint16_t toShow = cellsToShow(panel);
  uint16_t count = 0;
  uint32_t passes = 0;
  // Cells are drawn at random until each has come up once; those already shown are skipped.
  do {
    const auto col = static_cast<uint8_t>(randomBelow(PanelWidth) + 1);
    const auto row = static_cast<uint8_t>(randomBelow(PanelHeight) + 1);
    const FarPtr cell = panelCell(panel, col, row);
    const uint8_t value = peekByte(cell);
    if (value != VisitedMarker) {
      if (value != TransparentColour)
        putPixel(static_cast<uint16_t>(PanelScreenLeft + col),
                 static_cast<uint16_t>(PanelScreenTop + row), value);
      pokeByte(cell, VisitedMarker);
      ++count;
    }
    if (++passes % PassesPerFrame == 0) showProgress();
  } while (count != toShow);
}
