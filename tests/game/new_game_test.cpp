#include "game/new_game.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "game/game_state.h"
#include "graphics/display.h"
#include "graphics/picture_files.h"
#include "host/headless/headless_pc.h"
#include "platform/dos.h"
#include "platform/memory.h"
#include "platform/mouse.h"
#include "shell/shell_state.h"

namespace {
using namespace picture_files;

constexpr uint16_t PanelLeft = 221, PanelRight = 309, PanelTop = 11, PanelBottom = 63;
constexpr uint8_t Unseen = 77;  // the result picture outside its three panels
// How the result picture is drawn: panels 90 columns apart, 255 where the board shows through.
constexpr int Pitch = 90;
constexpr uint8_t SeeThrough = 255;

uint8_t boardPixel(uint32_t p) {
  return static_cast<uint8_t>((p % 320 / 3 + p / 320 * 5) % 250);
}

// The board's palette: a ramp, with both mode lamps half lit so that either change shows.
Bytes boardPalette() {
  Bytes p = rampPalette();
  const uint8_t lamps[] = {40, 20, 24, 44, 28, 32};  // entries 252 and 253, 8 bits a component
  std::copy(std::begin(lamps), std::end(lamps), p.begin() + 252 * 3);
  return p;
}

// Panel cell (col, row) of panel k, 1-based; every seventh diagonal is transparent.
uint8_t panelValue(int k, int col, int row) {
  if ((col + row) % 7 == 0) return SeeThrough;
  return static_cast<uint8_t>((k * 60 + col + row * 3) % 250);
}

Bytes resultPixels() {
  Bytes pixels(ScreenBytes, Unseen);
  for (int k = 0; k < 3; ++k)
    for (int row = 1; row <= PanelHeight; ++row)
      for (int col = 1; col <= PanelWidth; ++col)
        pixels[row * 320 + k * Pitch + col] = panelValue(k, col, row);
  return pixels;
}

Bytes resultPalette() {
  Bytes p(768);
  for (size_t i = 0; i < p.size(); ++i)
    p[i] = static_cast<uint8_t>(255 - i % 256);
  return p;
}

class NewGameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pc.host().timeLimit = std::chrono::seconds(60);
    resetProgramState();
    shell.boardPictureDigit = '1';
    graphics.backBuffer = allocateBlock(ScreenBytes);
    ASSERT_NE(graphics.backBuffer.segment, 0);
    setGraphicsMode();
    mouseCall(MouseReset);
    mouseCall(MouseShowCursor);
    Bytes board(ScreenBytes);
    for (uint32_t p = 0; p < ScreenBytes; ++p)
      board[p] = boardPixel(p);
    writeFile("zarn.pc1", standardPcx(board, boardPalette()));
    writeFile("zarn.pc3", standardPcx(resultPixels(), resultPalette()));
  }

  // Runs a piece of the program; a program that never returns ends at the host's time limit.
  std::optional<int> run(void (*program)()) {
    auto code = pc.run(program);
    EXPECT_FALSE(pc.stopped()) << "the program ran for a minute of machine time and did not end";
    return code;
  }
  Bytes screen() {
    Bytes b(ScreenBytes);
    pc.machine().vga.copyPixels(b.data());
    return b;
  }
  Bytes picture() {
    Bytes b(ScreenBytes);
    copyFromMemory(b.data(), graphics.backBuffer, ScreenBytes);
    return b;
  }
  std::vector<uint16_t> mouseFunctions() {
    std::vector<uint16_t> functions;
    for (const PortLogEntry& e : pc.machine().portLog.entries)
      if (e.kind == PortLogEntry::Interrupt && e.port == 0x33) functions.push_back(e.value);
    return functions;
  }
  void logPorts() {
    pc.machine().portLog.clear();
    pc.machine().portLog.enabled = true;
  }

  HeadlessPc pc;
  CurrentFolder folder;
};

class NewGameModeTest : public NewGameTest, public ::testing::WithParamInterface<bool> {};

TEST_P(NewGameModeTest, ShowsTheBoardWithTheLampOfTheModeInForce) {
  const bool vsComputer = GetParam();
  game.vsComputer = vsComputer;
  game.sideToMove = 0;
  game.lastPoint = 17;
  game.firstScore = 12;
  game.secondScore = 12;
  for (BoardPoint& p : game.board)
    p = {1, 2, SecondSide};
  logPorts();
  ASSERT_FALSE(run(newGame).has_value());

  EXPECT_EQ(game.vsComputer, vsComputer);
  EXPECT_EQ(game.sideToMove, FirstSide);
  EXPECT_EQ(game.firstScore, 255);
  EXPECT_EQ(game.secondScore, 255);
  EXPECT_EQ(game.lastPoint, 0);
  for (uint8_t point = 1; point <= PointCount; ++point)
    EXPECT_EQ(game.board[point].owner, 0);
  EXPECT_EQ(game.board[1].x, 147);
  EXPECT_EQ(game.board[1].y, 15);

  Bytes s = screen();
  for (uint32_t p = 0; p < ScreenBytes; ++p)
    ASSERT_EQ(s[p], boardPixel(p)) << "pixel " << p;

  const auto& dac = pc.machine().vga.dac();
  const Bytes palette = boardPalette();
  for (int i = 0; i < 768; ++i) {
    if (i == 252 * 3 || i == 253 * 3) continue;  // the two reds of the mode lamps
    EXPECT_EQ(dac[i], palette[i] >> 2) << "component " << i;
  }
  EXPECT_EQ(dac[252 * 3], vsComputer ? 63 : 0);
  EXPECT_EQ(dac[253 * 3], vsComputer ? 0 : 63);
  EXPECT_EQ(graphics.workPalette[252].red, vsComputer ? 63 : 0);
  EXPECT_EQ(graphics.workPalette[253].red, vsComputer ? 0 : 63);

  // The pointer is off the screen while the board comes in, and back afterwards.
  EXPECT_EQ(mouseFunctions(), (std::vector<uint16_t>{MouseHideCursor, MouseShowCursor}));
  EXPECT_TRUE(pc.machine().mouse.pointerVisible());
}

INSTANTIATE_TEST_SUITE_P(Modes, NewGameModeTest, ::testing::Bool(),
                         [](const auto& test) { return test.param ? "VsComputer" : "TwoPlayers"; });

TEST_F(NewGameTest, MissingBoardPictureEndsTheProgram) {
  std::filesystem::remove("zarn.pc1");
  auto code = run(newGame);
  ASSERT_TRUE(code.has_value());
  EXPECT_EQ(*code, 1);
  std::string row;
  for (uint16_t c = 0; c < 29; ++c)
    row += static_cast<char>(peekByte(FarPtr{0xB800, uint16_t(c * 2)}));
  EXPECT_EQ(row, "Unable to find pcx \"zarn.pc1\"");
}

struct ResultCase {
  int16_t firstScore, secondScore;
  int panel;
};

class ShowResultTest : public NewGameTest, public ::testing::WithParamInterface<ResultCase> {
 protected:
  void SetUp() override {
    NewGameTest::SetUp();
    ASSERT_FALSE(run(newGame).has_value());
  }
};

TEST_P(ShowResultTest, RevealsThePanelOfTheScoresOverTheBoardAndNothingElse) {
  const ResultCase& c = GetParam();
  game.sideToMove = 0;
  game.firstScore = c.firstScore;
  game.secondScore = c.secondScore;
  const Bytes before = screen();
  const auto dacBefore = pc.machine().vga.dac();
  logPorts();
  const MachineTime start = pc.machine().now();
  ASSERT_FALSE(run(showResult).has_value());
  const double seconds = std::chrono::duration<double>(pc.machine().now() - start).count();

  Bytes s = screen();
  for (uint16_t y = 0; y < ScreenHeight; ++y)
    for (uint16_t x = 0; x < ScreenWidth; ++x) {
      const uint32_t p = y * 320u + x;
      const bool inPanel = x >= PanelLeft && x <= PanelRight && y >= PanelTop && y <= PanelBottom;
      uint8_t expected = before[p];
      if (inPanel) {
        uint8_t v = panelValue(c.panel, x - PanelScreenLeft, y - PanelScreenTop);
        if (v != SeeThrough) expected = v;
      }
      ASSERT_EQ(s[p], expected) << "pixel (" << x << ", " << y << ")";
    }

  // The board's colours stay on the display; the result picture's are only loaded.
  EXPECT_EQ(pc.machine().vga.dac(), dacBefore);
  const Bytes palette = resultPalette();
  for (int i = 0; i < 256; ++i)
    EXPECT_EQ(graphics.workPalette[i].red, palette[3 * i] >> 2);

  // Every cell of the shown panel is marked in the picture; the rest is as loaded.
  Bytes marked = resultPixels();
  for (int row = 1; row <= PanelHeight; ++row)
    for (int col = 1; col <= PanelWidth; ++col)
      marked[row * 320 + c.panel * Pitch + col] = VisitedMarker;
  EXPECT_EQ(picture(), marked);

  EXPECT_EQ(mouseFunctions(), (std::vector<uint16_t>{MouseHideCursor, MouseShowCursor}));
  EXPECT_GT(seconds, 0.8);
  EXPECT_LT(seconds, 1.3);
}

// The panels as the result picture holds them: 0 a draw, 1 FirstSide ahead, 2 SecondSide ahead.
const ResultCase resultCases[] = {
    {12, 12, 0},
    {13, 11, 1},
    {11, 13, 2},
    {24, 0, 1},
    // No point for FirstSide reads -1: the scores compare signed.
    {-1, 25, 2},
};

INSTANTIATE_TEST_SUITE_P(Scores, ShowResultTest, ::testing::ValuesIn(resultCases),
                         [](const auto& test) {
                           return "First" + std::to_string(test.param.firstScore + 1) +
                                  "PointsSecond" + std::to_string(test.param.secondScore);
                         });

// The generator's state after a reveal on a fresh PC whose clock reads the same time, starting
// from the given state.
uint64_t stateAfterReveal(uint64_t stateBefore) {
  HeadlessPc pc;
  resetProgramState();
  graphics.backBuffer = allocateBlock(ScreenBytes);
  setGraphicsMode();
  Bytes result = resultPixels();
  copyToMemory(graphics.backBuffer, result.data(), ScreenBytes);
  game.randomState = stateBefore;
  pc.run([] { revealResultPanel(DrawPanel); });
  return game.randomState;
}

TEST(ResultReveal, SeedsTheGeneratorAfreshFromTheClock) {
  // The same time of day gives the same reveal, whatever the games before drew.
  const uint64_t afterOne = stateAfterReveal(1);
  EXPECT_EQ(stateAfterReveal(0x0123456789ABCDEFull), afterOne);
  EXPECT_EQ(stateAfterReveal(afterOne), afterOne);
}

TEST_F(NewGameTest, PanelCellsAlreadyMarkedAreLeftOutAndTheRevealStillEnds) {
  ASSERT_FALSE(run(newGame).has_value());
  Bytes result = resultPixels();
  // A damaged draw panel: its first row holds the marker.
  for (int col = 1; col <= PanelWidth; ++col)
    result[320 + col] = VisitedMarker;
  writeFile("zarn.pc3", standardPcx(result, resultPalette()));
  game.firstScore = game.secondScore = 12;
  const Bytes before = screen();
  ASSERT_FALSE(run(showResult).has_value());
  Bytes s = screen();
  for (uint16_t x = PanelLeft; x <= PanelRight; ++x)
    EXPECT_EQ(s[11 * 320 + x], before[11 * 320 + x]);
  for (int col = 1; col <= PanelWidth; ++col) {
    uint8_t v = panelValue(0, col, 2);
    uint32_t p = 12 * 320 + PanelScreenLeft + col;
    EXPECT_EQ(s[p], v == SeeThrough ? before[p] : v);
  }
}
}  // namespace

namespace {
TEST_F(NewGameTest, GamesOwnPicturesGiveABoardAndAPanelThatEnds) {
  for (const char* name : {"zarn.pc1", "zarn.pc3"})
    std::filesystem::copy_file(std::filesystem::path(ZARN_DATA_DIR) / name, name,
                               std::filesystem::copy_options::overwrite_existing);
  for (int16_t score : {int16_t{11}, int16_t{12}, int16_t{13}}) {
    SCOPED_TRACE(score);
    ASSERT_FALSE(run(newGame).has_value());
    game.firstScore = score;
    game.secondScore = 12;
    const Bytes before = screen();
    ASSERT_FALSE(run(showResult).has_value());
    const Bytes after = screen();
    uint32_t changed = 0;
    for (uint16_t y = 0; y < ScreenHeight; ++y)
      for (uint16_t x = 0; x < ScreenWidth; ++x) {
        const uint32_t p = y * 320u + x;
        if (x >= PanelLeft && x <= PanelRight && y >= PanelTop && y <= PanelBottom)
          changed += after[p] != before[p];
        else
          ASSERT_EQ(after[p], before[p]) << "pixel (" << x << ", " << y << ")";
      }
    EXPECT_GT(changed, 0u);
  }
}
}  // namespace
