// zarn-assets: writes the game's seven pictures and six sound effects into the folder given.
// Everything is painted and synthesised here; the same bytes come out of every run.
#include <cstdio>
#include <string>

#include "board_layout.h"
#include "effects.h"
#include "files.h"
#include "palette.h"
#include "pictures.h"
#include "style.h"

namespace {

// The setup screen and its confirmation share one palette: the confirmation is shown through
// the setup screen's, with the option marks lit as the user left them.
PalettePlan setupPalettePlan() {
  PalettePlan plan;
  plan.fix(0, {0, 0, 0});
  for (int r = 0; r < SetupRowCount; ++r)
    plan.reserve(SetupMarkFirst + r, {0, 0, 0});
  return plan;
}

PalettePlan titlePalettePlan() {
  PalettePlan plan;
  plan.fix(0, {0, 0, 0});  // the title dissolves to entry 0
  return plan;
}

void writePicture(const std::string& dir, int n, const IndexedPicture& picture) {
  std::vector<uint8_t> bytes = encodePcx(picture);
  // The game counts the run-length data in 16 bits.
  if (bytes.size() - 896 > 65535) {
    std::fprintf(stderr, "zarn-assets: picture %d packs too big (%zu bytes)\n", n, bytes.size());
    std::exit(1);
  }
  writeFile(dir + "/zarn.pc" + std::to_string(n), bytes);
}

void writeEffect(const std::string& dir, int n, const std::vector<uint8_t>& samples) {
  if (samples.empty() || samples.size() > 65535) {
    std::fprintf(stderr, "zarn-assets: effect %d has %zu samples\n", n, samples.size());
    std::exit(1);
  }
  writeFile(dir + "/zarn.vo" + std::to_string(n), encodeVoc(samples));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: zarn-assets DATA-FOLDER\n");
    return 2;
  }
  std::string dir = argv[1];

  // The board, the result panels, the intro and the passage are all shown through the board's
  // colours at one time or another, so they are given one palette together.
  Canvas board = paintBoard();
  Canvas panels = paintResultPanels();
  Canvas intro = paintIntro();
  Canvas passage = paintPassage();
  auto house = quantise({&board, &panels, &intro, &passage}, housePalettePlan());
  writePicture(dir, 1, house[0]);
  writePicture(dir, 2, house[3]);
  writePicture(dir, 3, house[1]);
  writePicture(dir, 4, house[2]);

  Canvas title = paintTitle();
  writePicture(dir, 5, quantise({&title}, titlePalettePlan())[0]);

  Canvas setup = paintSetup();
  Canvas saved = paintSaved();
  auto setupPictures = quantise({&setup, &saved}, setupPalettePlan());
  writePicture(dir, 6, setupPictures[0]);
  writePicture(dir, 7, setupPictures[1]);

  writeEffect(dir, 1, gameOverFanfare());
  writeEffect(dir, 2, placedStone());
  writeEffect(dir, 3, modeToggle());
  writeEffect(dir, 4, screenChange());
  writeEffect(dir, 5, capture());
  writeEffect(dir, 6, titleTune());
  return 0;
}
