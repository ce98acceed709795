// The screens of a run in their order, seen at the start of each effect: every effect starts
// over the picture before it, before the new colours go out and before the new picture
// dissolves in; the exit screens wait for the sound before them and end on a half-second pause
// and the end of the last effect.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "sessions/session_fixture.h"
#include "support/run_moments.h"

using namespace std::chrono_literals;
using namespace session;
using run_moments::dacOf;
using run_moments::EffectStart;
using run_moments::Recorder;
using run_moments::vocFile;

namespace {
constexpr MachineTime Tick{54'925'494};  // the BIOS timer: 65,536 / 1,193,182 s

bool allBlack(const EffectStart& e) {
  return run_moments::allBlack(e.pixels);
}

// Title, intro, passage, first board, then straight out: Esc on the board.
struct StraightRun {
  explicit StraightRun(std::vector<std::string> leaveOut = {}, const std::string& screenEffect = "")
      : folder(leaveOut) {
    folder.write("zarn.inst", "2\r\n");
    if (!screenEffect.empty()) folder.write("zarn.vo4", screenEffect);
    recorder.keepPicture = true;
    hand.when(pointerHidden,
              [this](Machine& m) {
                m.vga.copyPixels(titleAtTheKey.data());
                m.keyStroke(SpaceAscii, SpaceScan);
              })
        .when(boardReady, hand.key(EscAscii, EscScan))
        .when(textShown, hand.key(EnterAscii, EnterScan), 200);
    code = pc.run(zarnProgram);
  }

  DataFolder folder;
  HeadlessPc pc;
  Recorder recorder{pc};
  Hand hand{pc};
  std::optional<int> code;
  std::array<uint8_t, 64000> titleAtTheKey{};
};

enum Moment { Title, Intro, Passage, FirstBoard, ExitPassage, ExitIntro, ExitBlack, Moments };
}  // namespace

TEST(ScreenOrder, EachEffectStartsOverThePictureAndColoursOfTheScreenBefore) {
  StraightRun run;
  ASSERT_EQ(run.code, 0);
  const std::vector<EffectStart>& e = run.recorder.effects;
  ASSERT_EQ(e.size(), size_t{Moments});
  const PcxPicture title = readPicture(5), intro = readPicture(4), passage = readPicture(2);

  // The title's effect comes before its colours and its picture; the picture is in when the
  // title waits for its key.
  EXPECT_TRUE(allBlack(e[Title]));
  EXPECT_NE(e[Title].dac, dacOf(title));
  EXPECT_EQ(run.titleAtTheKey, title.pixels);
  // The title has dissolved to black, through its own colours.
  EXPECT_TRUE(allBlack(e[Intro]));
  EXPECT_EQ(e[Intro].dac, dacOf(title));
  // The intro is in, with its colours, and the passage not yet.
  EXPECT_EQ(e[Passage].pixels, intro.pixels);
  EXPECT_EQ(e[Passage].dac, dacOf(intro));
  // The passage is in, shown through the intro's colours.
  EXPECT_EQ(e[FirstBoard].pixels, passage.pixels);
  // Leaving: the passage over the board's colours, then the intro, then black.
  EXPECT_EQ(e[ExitIntro].pixels, passage.pixels);
  EXPECT_EQ(e[ExitIntro].dac, e[ExitPassage].dac);
  EXPECT_EQ(e[ExitBlack].pixels, intro.pixels);
  EXPECT_EQ(e[ExitBlack].dac, dacOf(intro));
  // Each picture comes in through the colours it is meant for: the title, the intro and the
  // exit's intro through their own, the passage and the black screens through the intro's,
  // the exit's passage through the board's.
  const std::array<std::array<uint8_t, 768>, Moments> comesInThrough{
      dacOf(title),       dacOf(intro), dacOf(intro), e[FirstBoard].dacWhenPictureMoved,
      e[ExitPassage].dac, dacOf(intro), dacOf(intro)};
  for (int m = 0; m < Moments; ++m) {
    EXPECT_GT(e[static_cast<size_t>(m)].pictureMovedAt, MachineTime{0}) << "effect " << m;
    EXPECT_EQ(e[static_cast<size_t>(m)].dacWhenPictureMoved, comesInThrough[m]) << "effect " << m;
  }
  // The exit's passage starts over the board as it was left: no move was made.
  EXPECT_EQ(e[ExitPassage].pixels, readPicture(1).pixels);
  // The pointer is hidden on every one of these screens.
  for (int m = 0; m < Moments; ++m)
    EXPECT_FALSE(e[static_cast<size_t>(m)].pointerVisible) << "effect " << m;
}

TEST(ScreenOrder, BlackExitScreenStaysHalfASecondBeforeTheText) {
  // An effect that is over at once, so only the pause keeps the black screen up.
  StraightRun run({"zarn.vo4"}, vocFile(10));
  ASSERT_EQ(run.code, 0);
  ASSERT_EQ(run.recorder.effects.size(), size_t{Moments});
  ASSERT_GT(run.recorder.textModeAt, MachineTime{0});
  const MachineTime blackShown = run.recorder.firstCallAfterLastChange;
  EXPECT_GT(blackShown, run.recorder.effects[ExitBlack].time);
  EXPECT_TRUE(run_moments::allBlack(run.recorder.lastPicture));
  EXPECT_GE(run.recorder.textModeAt - blackShown, 500ms);
  EXPECT_LT(run.recorder.textModeAt - blackShown, 501ms);
}

TEST(ScreenOrder, ExitWaitsForTheSoundBeforeItAndForItsLastEffect) {
  // Four seconds of screen effect: far longer than a dissolve and the pause together.
  constexpr size_t Samples = 4 * run_moments::VocRateHz;
  StraightRun run({"zarn.vo4"}, vocFile(Samples));
  ASSERT_EQ(run.code, 0);
  const std::vector<EffectStart>& e = run.recorder.effects;
  ASSERT_EQ(e.size(), size_t{Moments});
  ASSERT_EQ(e[FirstBoard].samples, Samples);
  // The screen changes of the start cut the effect before them off.
  EXPECT_LT(e[Passage].time, e[Intro].endTime());
  EXPECT_LT(e[FirstBoard].time, e[Passage].endTime());
  // Leaving, the first screen waits until the board's effect is over (the end is judged from
  // the tick counter: within two ticks of the samples' end).
  EXPECT_GE(e[ExitPassage].time + 2 * Tick, e[FirstBoard].endTime());
  EXPECT_LT(e[ExitIntro].time, e[ExitPassage].endTime());
  // The text comes when the last effect is over, not a pause after it.
  ASSERT_GT(run.recorder.textModeAt, MachineTime{0});
  EXPECT_GE(run.recorder.textModeAt + 2 * Tick, e[ExitBlack].endTime());
  EXPECT_LT(run.recorder.textModeAt, e[ExitBlack].endTime() + 2 * Tick);
}
