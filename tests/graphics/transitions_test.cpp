#include "graphics/transitions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "graphics/display.h"
#include "host/headless/headless_pc.h"
#include "host/headless/virtual_host.h"
#include "machine/machine.h"
#include "platform/binding.h"
#include "platform/dos.h"
#include "platform/memory.h"
#include "shell/shell_state.h"

namespace {
using Bytes = std::vector<uint8_t>;

// The program's turns with the machine, handed to a test: every platform call, and every read
// of the BIOS tick counter, passes through here.
class WatchingHost : public VirtualHost {
 public:
  Machine* machine = nullptr;
  std::function<void(Machine&)> watch;
  void keepPace(MachineTime now) override {
    VirtualHost::keepPace(now);
    if (watch && machine != nullptr) watch(*machine);
  }
};

constexpr uint32_t TickBytesFirst = memory_map::TickCounter;
constexpr uint32_t TickBytesLast = memory_map::MidnightFlag;

// A picture with no pixel of index 0, so that a pixel on the freshly cleared screen shows
// whether it has been copied yet.
uint8_t pattern(uint32_t offset) {
  return static_cast<uint8_t>(offset * 7 % 251 + 1);
}

class ScatterCopyTest : public ::testing::Test {
 protected:
  ScatterCopyTest() : machine(MachineConfig{}, host) {
    host.machine = &machine;
    bindMachine(&machine);
  }
  ~ScatterCopyTest() override { bindMachine(nullptr); }
  void SetUp() override {
    resetProgramState();
    setGraphicsMode();
  }

  // The picture placed so that its byte at offset lies on the BIOS tick counter. Reading the
  // counter's even bytes (offset, offset + 2 and offset + 4, the last on the midnight flag) is
  // a turn of the machine, which the test sees. The picture is written straight into RAM.
  void placeOverTickCounter(uint32_t offset) {
    const uint32_t linear = (TickBytesFirst + memory_map::Size - offset) % memory_map::Size;
    graphics.backBuffer =
        FarPtr{static_cast<uint16_t>(linear >> 4), static_cast<uint16_t>(linear & 0xF)};
    for (uint32_t p = 0; p < ScreenBytes; ++p) {
      uint32_t at = (linear + p) % memory_map::Size;
      if (at < TickBytesFirst || at > TickBytesLast) machine.ram()[at] = pattern(p);
    }
  }
  void placeInDosMemory() {
    graphics.backBuffer = allocateBlock(ScreenBytes);
    ASSERT_NE(graphics.backBuffer.segment, 0);
    for (uint32_t p = 0; p < ScreenBytes; ++p)
      pokeByte(farAdd(graphics.backBuffer, p), pattern(p));
  }
  Bytes screen() {
    Bytes b(ScreenBytes);
    machine.vga.copyPixels(b.data());
    return b;
  }
  // Offsets of the pixels copied so far, while there are only a few.
  std::vector<uint32_t> copiedSoFar() {
    std::vector<uint32_t> copied;
    Bytes s = screen();
    for (uint32_t p = 0; p < ScreenBytes && copied.size() <= 16; ++p)
      if (s[p] != 0) copied.push_back(p);
    return copied;
  }
  int turnsDuringCopy() {
    int turns = 0;
    host.watch = [&turns](Machine&) { ++turns; };
    scatterCopy();
    host.watch = nullptr;
    return turns;
  }

  WatchingHost host;
  Machine machine;
};

const uint32_t firstEleven[] = {0, 1, 8, 27, 64, 125, 216, 343, 512, 729, 1000};

TEST(ScatterOrder, OffsetsAreTheCubesModuloThePrime) {
  for (uint16_t i = 0; i < 11; ++i)
    EXPECT_EQ(scatterOffset(i), firstEleven[i]);
  EXPECT_EQ(scatterOffset(39), 59319);
  EXPECT_EQ(scatterOffset(41), 4914);
  EXPECT_EQ(scatterOffset(64005), 63999);
  EXPECT_EQ(scatterOffset(64007), 0);
  // The seven offsets off the screen, and where they come up.
  const std::pair<uint16_t, uint16_t> offScreen[] = {{40, 64000},    {27541, 64001}, {54697, 64002},
                                                     {43521, 64003}, {23614, 64004}, {40855, 64005},
                                                     {64006, 64006}};
  for (auto [step, offset] : offScreen)
    EXPECT_EQ(scatterOffset(step), offset) << step;
}

TEST(ScatterOrder, EveryOffsetComesUpOnceBeforeTheLastStep) {
  std::vector<int> seen(ScatterPrime, 0);
  for (uint32_t i = 0; i < ScatterPrime; ++i)
    ++seen[scatterOffset(static_cast<uint16_t>(i))];
  EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), static_cast<long>(ScatterPrime));
}

TEST_F(ScatterCopyTest, EveryVisiblePixelEqualsThePictureAfterwards) {
  placeInDosMemory();
  for (uint32_t p = 0; p < ScreenBytes; ++p)
    pokeByte(FarPtr{0xA000, static_cast<uint16_t>(p)}, static_cast<uint8_t>(pattern(p) ^ 0xFF));
  scatterCopy();
  Bytes s = screen();
  for (uint32_t p = 0; p < ScreenBytes; ++p)
    ASSERT_EQ(s[p], pattern(p)) << "pixel " << p;
}

TEST_F(ScatterCopyTest, FirstElevenCopiesComeInTheOrderOfTheCubes) {
  for (size_t j = 1; j < std::size(firstEleven); ++j) {
    SCOPED_TRACE(firstEleven[j]);
    SetUp();
    placeOverTickCounter(firstEleven[j]);
    // When pixel firstEleven[j] is read, exactly the ones before it in the order are on screen.
    std::vector<std::vector<uint32_t>> seen;
    host.watch = [&](Machine&) { seen.push_back(copiedSoFar()); };
    scatterCopy();
    host.watch = nullptr;
    std::vector<uint32_t> before(firstEleven, firstEleven + j);
    EXPECT_NE(std::find(seen.begin(), seen.end(), before), seen.end());
  }
}

TEST_F(ScatterCopyTest, LastTwoCopiesArePixel63999AndThenPixel0) {
  placeOverTickCounter(63999);
  const uint32_t corner = (TickBytesFirst + memory_map::Size - 63999) % memory_map::Size;
  constexpr uint8_t NewCorner = 0xAA;
  bool sawLastButOne = false;
  host.watch = [&](Machine& m) {
    Bytes s = screen();
    if (std::count(s.begin(), s.end(), 0) == 1 && s[63999] == 0 && !sawLastButOne) {
      // Pixel 63999 is being read and every other one is on screen: change pixel 0 of the
      // picture, which only a copy that comes after this one can bring to the screen.
      sawLastButOne = true;
      m.ram()[corner] = NewCorner;
    }
  };
  scatterCopy();
  host.watch = nullptr;
  EXPECT_TRUE(sawLastButOne);
  Bytes s = screen();
  EXPECT_EQ(s[0], NewCorner);
  EXPECT_EQ(s[63999], machine.ram()[TickBytesFirst]);
}

class ScatterOffScreenTest : public ScatterCopyTest,
                             public ::testing::WithParamInterface<uint32_t> {};

TEST_P(ScatterOffScreenTest, NothingIsReadAtOffset64000OrAbove) {
  placeInDosMemory();
  const int plain = turnsDuringCopy();
  SetUp();
  // Offsets GetParam(), GetParam() + 2 and GetParam() + 4 of the picture are seen when read.
  placeOverTickCounter(GetParam());
  EXPECT_EQ(turnsDuringCopy(), plain);
}

INSTANTIATE_TEST_SUITE_P(Offsets, ScatterOffScreenTest, ::testing::Values(64000u, 64001u, 64002u));

TEST_F(ScatterCopyTest, DissolveShowsItsProgressForAboutNineTenthsOfASecond) {
  placeInDosMemory();
  const MachineTime start = machine.now();
  scatterCopy();
  const double seconds = std::chrono::duration<double>(machine.now() - start).count();
  EXPECT_GT(seconds, 0.85);
  EXPECT_LT(seconds, 0.95);
}

// A host that shows frames, as the desktop does: what a person sees of the dissolve.
class ShowingHost : public VirtualHost {
 public:
  bool wantsFrames() const override { return true; }
  void presentFrame(MachineTime, const Frame& frame) override { frames.push_back(frame.pixels); }
  std::vector<std::vector<uint32_t>> frames;
};

TEST(ScatterCopyOnScreen, PictureGrowsOverAboutSixtyFramesAndTheLastIsWhole) {
  ShowingHost host;
  Machine machine(MachineConfig{}, host);
  bindMachine(&machine);
  resetProgramState();
  setGraphicsMode();
  Palette grey{};
  for (int i = 1; i < 256; ++i) {
    const auto level = static_cast<uint8_t>(1 + i / 5);  // only index 0 is black
    grey[i] = {level, level, level};
  }
  setPaletteRange(grey, 0, 255);
  graphics.backBuffer = allocateBlock(ScreenBytes);
  for (uint32_t p = 0; p < ScreenBytes; ++p)
    pokeByte(farAdd(graphics.backBuffer, p), pattern(p));
  machine.presentIfChanged();
  host.frames.clear();

  scatterCopy();
  bindMachine(nullptr);
  // 63 showings of progress; the first may come too soon after the last frame to show.
  ASSERT_GE(host.frames.size(), 62u);
  ASSERT_LE(host.frames.size(), 63u);
  // Each frame shows more of the picture than the one before, the last shows all of it.
  auto shown = [](const std::vector<uint32_t>& frame) {
    return std::count_if(frame.begin(), frame.end(), [](uint32_t c) { return c != 0; });
  };
  for (size_t f = 1; f < host.frames.size(); ++f)
    EXPECT_GT(shown(host.frames[f]), shown(host.frames[f - 1])) << "frame " << f;
  EXPECT_EQ(shown(host.frames.back()), ScreenBytes);
}

// --- fades ---------------------------------------------------------------------------------

// Component c of a palette, 0..767 in the order of the DAC: red, green, blue of each entry.
uint8_t& component(Palette& p, uint32_t c) {
  PaletteEntry& e = p[c / 3];
  return c % 3 == 0 ? e.red : c % 3 == 1 ? e.green : e.blue;
}

bool samePalette(const Palette& a, const Palette& b) {
  return std::equal(a.begin(), a.end(), b.begin(),
                    [](const PaletteEntry& x, const PaletteEntry& y) {
                      return x.red == y.red && x.green == y.green && x.blue == y.blue;
                    });
}

// Every full palette the program wrote to the DAC, in order, read back from its port accesses.
std::vector<Palette> paletteWrites(const PortLog& log) {
  std::vector<Palette> writes;
  Palette current{};
  uint8_t index = 0;
  int component = 0;
  uint8_t rgb[3] = {};
  for (const PortLogEntry& e : log.entries) {
    if (e.kind != PortLogEntry::Out) continue;
    if (e.port == 0x3C8) {
      index = static_cast<uint8_t>(e.value);
      component = 0;
    } else if (e.port == 0x3C9) {
      rgb[component++] = static_cast<uint8_t>(e.value);
      if (component == 3) {
        current[index] = {rgb[0], rgb[1], rgb[2]};
        component = 0;
        if (index == 255) writes.push_back(current);
      }
    }
  }
  return writes;
}

class FadePaletteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetProgramState();
    setGraphicsMode();
  }
  std::vector<Palette> fade(const Palette& from, const Palette& to, uint8_t steps) {
    pc.machine().portLog.clear();
    pc.machine().portLog.enabled = true;
    fadePalette(from, to, steps);
    pc.machine().portLog.enabled = false;
    auto writes = paletteWrites(pc.machine().portLog);
    pc.machine().portLog.clear();
    return writes;
  }
  static Palette filled(uint8_t red, uint8_t green, uint8_t blue) {
    Palette p;
    p.fill(PaletteEntry{red, green, blue});
    return p;
  }
  static std::vector<int> reds(const std::vector<Palette>& writes, int entry) {
    std::vector<int> r;
    for (const Palette& p : writes)
      r.push_back(p[entry].red);
    return r;
  }

  HeadlessPc pc;
};

TEST_F(FadePaletteTest, TwentyStepsDownAndUpTakeTheRoundedValues) {
  auto down = fade(filled(63, 0, 0), filled(0, 63, 0), 20);
  ASSERT_EQ(down.size(), 20u);
  const std::vector<int> fallingValues = {60, 57, 54, 50, 47, 44, 41, 38, 35, 32,
                                          28, 25, 22, 19, 16, 13, 9,  6,  3,  0};
  const std::vector<int> risingValues = {3,  6,  9,  13, 16, 19, 22, 25, 28, 32,
                                         35, 38, 41, 44, 47, 50, 54, 57, 60, 63};
  for (int entry : {0, 128, 255}) {
    EXPECT_EQ(reds(down, entry), fallingValues);
    std::vector<int> greens;
    for (const Palette& p : down)
      greens.push_back(p[entry].green);
    EXPECT_EQ(greens, risingValues);
  }
  EXPECT_EQ(reds(fade(filled(0, 0, 0), filled(63, 0, 0), 20), 7), risingValues);
}

TEST_F(FadePaletteTest, ExactHalvesGoToTheEvenNeighbour) {
  struct Case {
    uint8_t from, to;
    std::vector<int> values;
  };
  const Case cases[] = {{1, 0, {0, 0}}, {3, 0, {2, 0}}, {0, 1, {0, 1}}, {0, 3, {2, 3}},
                        {5, 0, {2, 0}}, {0, 5, {2, 5}}, {7, 0, {4, 0}}, {2, 1, {2, 1}}};
  Palette from{}, to{};
  for (size_t i = 0; i < std::size(cases); ++i) {
    from[i].red = cases[i].from;
    to[i].red = cases[i].to;
  }
  auto writes = fade(from, to, 2);
  ASSERT_EQ(writes.size(), 2u);
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(reds(writes, static_cast<int>(i)), cases[i].values)
        << int{cases[i].from} << " to " << int{cases[i].to};
}

TEST_F(FadePaletteTest, EveryStepIsTheExactValueRoundedHalfToEven) {
  // All 4,096 pairs of components, 768 to a fade, against rounding in extended precision.
  for (uint8_t steps : {uint8_t{20}, uint8_t{30}, uint8_t{50}, uint8_t{3}}) {
    for (uint32_t first = 0; first < 64 * 64; first += 768) {
      Palette from{}, to{};
      for (uint32_t c = 0; c < 768; ++c) {
        uint32_t pair = (first + c) % (64 * 64);
        component(from, c) = static_cast<uint8_t>(pair / 64);
        component(to, c) = static_cast<uint8_t>(pair % 64);
      }
      auto writes = fade(from, to, steps);
      ASSERT_EQ(writes.size(), steps);
      for (uint32_t s = 1; s <= steps; ++s)
        for (uint32_t c = 0; c < 768; ++c) {
          long double f = component(from, c), t = component(to, c);
          long double exact = f - (f - t) * static_cast<long double>(s) / steps;
          ASSERT_EQ(component(writes[s - 1], c), std::nearbyint(exact))
              << f << " to " << t << ", step " << s << " of " << int{steps};
        }
    }
  }
}

TEST_F(FadePaletteTest, NoStepsWriteNothing) {
  pc.machine().portLog.enabled = true;
  fadePalette(filled(63, 63, 63), filled(0, 0, 0), 0);
  EXPECT_TRUE(pc.machine().portLog.entries.empty());
}

TEST_F(FadePaletteTest, OneStepWritesTheTargetOnce) {
  Palette to{};
  for (int i = 0; i < 256; ++i)
    to[i] = {uint8_t(i % 64), uint8_t(63 - i % 64), uint8_t(i / 4)};
  auto writes = fade(filled(63, 0, 31), to, 1);
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_TRUE(samePalette(writes[0], to));
}

TEST_F(FadePaletteTest, LastStepWritesTheTargetExactlyAndTheDacKeepsIt) {
  Palette from{}, to{};
  for (int i = 0; i < 256; ++i) {
    from[i] = {uint8_t(i % 64), uint8_t(i * 5 % 64), uint8_t(i * 11 % 64)};
    to[i] = {uint8_t(i * 3 % 64), uint8_t(63 - i % 64), uint8_t(i * 7 % 64)};
  }
  auto writes = fade(from, to, 30);
  ASSERT_EQ(writes.size(), 30u);
  EXPECT_TRUE(samePalette(writes.back(), to));
  EXPECT_FALSE(samePalette(writes.front(), from));
  const auto& dac = pc.machine().vga.dac();
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(dac[3 * i], to[i].red);
    EXPECT_EQ(dac[3 * i + 1], to[i].green);
    EXPECT_EQ(dac[3 * i + 2], to[i].blue);
  }
}

TEST_F(FadePaletteTest, FadeToItselfWritesThePaletteEveryStep) {
  Palette p{};
  for (int i = 0; i < 256; ++i)
    p[i] = {uint8_t(i % 64), uint8_t(i / 4), 17};
  auto writes = fade(p, p, 5);
  ASSERT_EQ(writes.size(), 5u);
  for (const Palette& w : writes)
    EXPECT_TRUE(samePalette(w, p));
}
}  // namespace
