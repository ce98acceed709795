// The setup screen in the program's own start-up, as the screen, the DAC and the mouse driver
// see it: the picture comes in with its option lit and only then shows the pointer; both ways
// out hide the pointer over the whole setup picture and go to black; keys are read one a pass.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sessions/session_fixture.h"
#include "support/run_moments.h"

using namespace session;
using run_moments::allBlack;
using run_moments::dacOf;
using run_moments::Recorder;

namespace {
constexpr uint8_t Lit = 46;
constexpr int FirstMark = 240;

bool isCall(const PortLogEntry& e, uint8_t number, uint16_t ax) {
  return e.kind == PortLogEntry::Interrupt && e.port == number && e.value == ax;
}

// The setup picture as generated, but for a colour 0 that is not black, so that a palette
// written from entry 1 on would show.
constexpr uint8_t Colour0[3] = {40, 20, 10};
std::string setupPictureFile() {
  std::vector<uint8_t> bytes = readBytes(dataPath("zarn.pc6"));
  for (size_t c = 0; c < 3; ++c)
    bytes[bytes.size() - 768 + c] = static_cast<uint8_t>(Colour0[c] << 2);
  return std::string(bytes.begin(), bytes.end());
}

// The setup picture's colours with the marks of the given rows lit and the others dark.
std::array<uint8_t, 768> setupColours(std::initializer_list<int> litRows) {
  std::array<uint8_t, 768> dac = dacOf(readPicture(6));
  std::copy(std::begin(Colour0), std::end(Colour0), dac.begin());
  for (int row = 0; row < 8; ++row) {
    bool lit = std::find(litRows.begin(), litRows.end(), row) != litRows.end();
    for (int c = 0; c < 3; ++c)
      dac[static_cast<size_t>((FirstMark + row) * 3 + c)] = lit ? Lit : 0;
  }
  return dac;
}

// The driver's hide is seen on the program's next call into the PC, after at most one frame's
// share of the next dissolve: the screen is then still on its way from one picture to the
// other, every pixel either the old one or the new one and some of the old ones left.
::testing::AssertionResult onTheWay(const std::array<uint8_t, 64000>& pixels,
                                    const std::array<uint8_t, 64000>& from,
                                    const std::array<uint8_t, 64000>& to) {
  size_t left = 0;
  for (size_t i = 0; i < pixels.size(); ++i) {
    if (pixels[i] != from[i] && pixels[i] != to[i])
      return ::testing::AssertionFailure() << "pixel " << i << " is neither picture's";
    if (pixels[i] == from[i] && from[i] != to[i]) ++left;
  }
  if (left == 0) return ::testing::AssertionFailure() << "the new picture is complete";
  return ::testing::AssertionSuccess() << left << " pixels of the old picture left";
}

// No settings file: the screen comes up on its own.
struct SetupRun {
  SetupRun() : folder({"zarn.pc6"}) {
    folder.write("zarn.pc6", setupPictureFile());
    pc.machine().portLog.enabled = true;
    recorder.keepPicture = true;
  }
  std::optional<int> go() { return pc.run(zarnProgram); }

  DataFolder folder;
  HeadlessPc pc;
  Recorder recorder{pc};
  Hand hand{pc};
};
}  // namespace

TEST(SetupScreenOrder, EscHidesThePointerOverTheWholeScreenAndGoesToBlackBeforeTheText) {
  SetupRun run;
  run.hand.when(pointerShown, run.hand.key(EscAscii, EscScan));
  ASSERT_EQ(run.go(), 1);
  const PcxPicture setup = readPicture(6);

  // The picture came in through its own colours with row 0 (no sound) lit, and the pointer
  // came once it was complete.
  EXPECT_EQ(run.recorder.firstPictureDac, setupColours({0}));
  const auto& pointer = run.recorder.pointer;
  ASSERT_EQ(pointer.size(), 2u);
  EXPECT_TRUE(pointer[0].visible);
  EXPECT_EQ(pointer[0].pixels, setup.pixels);
  EXPECT_EQ(pointer[0].dac, setupColours({0}));
  // Esc: the pointer goes before the screen dissolves, and the text comes on a black screen.
  EXPECT_FALSE(pointer[1].visible);
  EXPECT_TRUE(onTheWay(pointer[1].pixels, setup.pixels, {}));
  EXPECT_TRUE(allBlack(run.recorder.lastPicture));
  EXPECT_GT(run.recorder.textModeAt, pointer[1].time);
  EXPECT_TRUE(run.pc.machine().vga.textMode());
}

TEST(SetupScreenOrder, SaveHidesThePointerShowsTheConfirmationAndGoesToBlackBeforeTheTitle) {
  SetupRun run;
  Hand& hand = run.hand;
  std::array<uint8_t, 64000> confirmation{};
  std::array<uint8_t, 768> confirmationDac{};
  bool pointerOnConfirmation = true;
  hand.when(pointerShown, hand.click(Row220X, Row220Y))
      .when(pointerShown, hand.click(SaveX, SaveY))
      .when(
          pointerHidden,
          [&](Machine& m) {
            m.vga.copyPixels(confirmation.data());
            confirmationDac = m.vga.dac();
            pointerOnConfirmation = m.mouse.pointerVisible();
            m.keyStroke(SpaceAscii, SpaceScan);
          },
          200)
      .when(pointerHidden, hand.key(SpaceAscii, SpaceScan))  // the title
      .when(boardReady, hand.key(EscAscii, EscScan))
      .when(textShown, hand.key(EnterAscii, EnterScan), 200);
  ASSERT_EQ(run.go(), 0) << "steps left " << hand.stepsLeft();
  EXPECT_TRUE(hand.done());

  // The save hides the pointer before the confirmation comes in over the setup picture.
  const auto& pointer = run.recorder.pointer;
  ASSERT_GE(pointer.size(), 2u);
  EXPECT_FALSE(pointer[1].visible);
  EXPECT_TRUE(onTheWay(pointer[1].pixels, readPicture(6).pixels, readPicture(7).pixels));
  // The confirmation, shown through the setup's colours with the rows of the chosen port lit.
  EXPECT_EQ(confirmation, readPicture(7).pixels);
  EXPECT_EQ(confirmationDac, setupColours({1, 3}));
  EXPECT_FALSE(pointerOnConfirmation);
  // The title's effect starts over a black screen, under a hidden pointer.
  const auto& effects = run.recorder.effects;
  ASSERT_FALSE(effects.empty());
  EXPECT_TRUE(allBlack(effects[0].pixels));
  EXPECT_FALSE(effects[0].pointerVisible);
}

TEST(SetupScreenOrder, KeysTypedEarlyAreReadOnePerPass) {
  SetupRun run;
  constexpr int Keys = 3;
  // Typed as the display switches to graphics, before the screen polls.
  run.hand.when(
      pointerHidden,
      [](Machine& m) {
        for (int k = 0; k < Keys; ++k)
          m.keyStroke('a', 0x1E);
        m.keyStroke(EscAscii, EscScan);
      },
      0);
  ASSERT_EQ(run.go(), 1);
  const std::vector<PortLogEntry>& log = run.pc.machine().portLog.entries;
  auto show = std::find_if(log.begin(), log.end(),
                           [](const PortLogEntry& e) { return isCall(e, 0x33, 0x0001); });
  auto hide =
      std::find_if(show, log.end(), [](const PortLogEntry& e) { return isCall(e, 0x33, 0x0002); });
  ASSERT_NE(hide, log.end());
  long mouseReads =
      std::count_if(show, hide, [](const PortLogEntry& e) { return isCall(e, 0x33, 0x0003); });
  EXPECT_EQ(mouseReads, Keys + 1);
}
