#include "graphics/pcx_loader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "graphics/display.h"
#include "graphics/picture_files.h"
#include "host/headless/headless_pc.h"
#include "platform/dos.h"
#include "platform/memory.h"
#include "shell/shell_state.h"
#include "support/required_tool.h"

namespace {
using namespace picture_files;

constexpr uint8_t Untouched = 0xEE;

class PcxLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetProgramState();
    graphics.backBuffer = allocateBlock(ScreenBytes);
    ASSERT_NE(graphics.backBuffer.segment, 0);
    setGraphicsMode();
    fillBytes(graphics.backBuffer, Untouched, ScreenBytes);
  }

  std::optional<int> load(const std::string& name) {
    return pc.run([&] { loadPicture(graphics.backBuffer, graphics.workPalette, name); });
  }
  static Bytes picture(FarPtr where = graphics.backBuffer, uint32_t count = ScreenBytes) {
    Bytes b(count);
    copyFromMemory(b.data(), where, count);
    return b;
  }
  static std::string textRow(uint16_t row) {
    std::string s;
    for (uint16_t c = 0; c < 80; ++c)
      s += static_cast<char>(peekByte(FarPtr{0xB800, static_cast<uint16_t>((row * 80 + c) * 2)}));
    return s.substr(0, s.find_last_not_of(' ') + 1);
  }
  // The palette as the DAC will take it: the file's bytes without their two low bits.
  static void expectPalette(const Bytes& fileBytes) {
    for (int i = 0; i < 256; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(graphics.workPalette[i].red, fileBytes[3 * i] >> 2);
      EXPECT_EQ(graphics.workPalette[i].green, fileBytes[3 * i + 1] >> 2);
      EXPECT_EQ(graphics.workPalette[i].blue, fileBytes[3 * i + 2] >> 2);
    }
  }
  void expectFatal(const std::string& name, const std::string& message) {
    auto code = load(name);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 1);
    EXPECT_TRUE(pc.machine().vga.textMode());
    EXPECT_EQ(textRow(0), message);
  }

  HeadlessPc pc;
  CurrentFolder folder;
};

struct DecodeCase {
  const char* name;
  Bytes data;
  Bytes decoded;  // the picture's first bytes; the rest must keep what it held
};

void PrintTo(const DecodeCase& c, std::ostream* os) {
  *os << c.name;
}

Bytes repeated(uint8_t value, size_t count) {
  return Bytes(count, value);
}
Bytes join(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts)
    all.insert(all.end(), p.begin(), p.end());
  return all;
}
// 999 plain pixels: the next data byte is the last of the first 1,000-byte chunk.
Bytes firstChunkPixels() {
  Bytes b(999);
  for (size_t i = 0; i < b.size(); ++i)
    b[i] = static_cast<uint8_t>(i % 191);
  return b;
}

const DecodeCase decodeCases[] = {
    {"Pixels", {0, 1, 191, 63}, {0, 1, 191, 63}},
    {"RunOfOne", {0xC1, 9}, {9}},
    {"RunOfSixtyThree", {0xFF, 4, 5}, join({repeated(4, 63), {5}})},
    {"RunCode192CountsNoPixelAndTheNextByteIsACode", {0xC0, 5, 0xC0, 0xC2, 7}, {5, 7, 7}},
    {"RunValueOf192OrMore", {0xC3, 0xC8, 0xC2, 0xC0, 0xC1, 0xFF}, {200, 200, 200, 192, 192, 255}},
    {"RunCodeAsTheLastByteStoresNothing", {1, 2, 0xC5}, {1, 2}},
    {"RunCodeAtTheEndOfAChunkTakesItsValueFromTheNext",
     join({firstChunkPixels(), {0xC4, 77, 9, 10}}),
     join({firstChunkPixels(), repeated(77, 4), {9, 10}})},
    {"PixelsGoOnAcrossTheChunks", join({firstChunkPixels(), firstChunkPixels(), {3}}),
     join({firstChunkPixels(), firstChunkPixels(), {3}})},
};

class PcxDecodeTest : public PcxLoaderTest, public ::testing::WithParamInterface<DecodeCase> {};

TEST_P(PcxDecodeTest, StoresTheDecodedBytesFromTheStartAndNothingElse) {
  const DecodeCase& c = GetParam();
  writeFile("case.pcx", rawPcx(c.data, rampPalette()));
  ASSERT_FALSE(load("case.pcx").has_value());
  Bytes expected = join({c.decoded, repeated(Untouched, ScreenBytes - c.decoded.size())});
  EXPECT_EQ(picture(), expected);
  expectPalette(rampPalette());
}

INSTANTIATE_TEST_SUITE_P(Decoder, PcxDecodeTest, ::testing::ValuesIn(decodeCases),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(PcxLoaderTest, FileOfHeaderAndPaletteOnlyKeepsThePictureAndReadsThePalette) {
  Bytes file = rawPcx({}, rampPalette());
  ASSERT_EQ(file.size(), 896u);
  writeFile("empty.pcx", file);
  ASSERT_FALSE(load("empty.pcx").has_value());
  EXPECT_EQ(picture(), repeated(Untouched, ScreenBytes));
  expectPalette(rampPalette());
}

TEST_F(PcxLoaderTest, PaletteDropsTheTwoLowBits) {
  Bytes palette = rampPalette();
  const uint8_t eightBit[] = {255, 252, 251, 3, 4, 7};
  std::copy(std::begin(eightBit), std::end(eightBit), palette.begin());
  writeFile("palette.pcx", rawPcx({1}, palette));
  ASSERT_FALSE(load("palette.pcx").has_value());
  EXPECT_EQ(graphics.workPalette[0].red, 63);
  EXPECT_EQ(graphics.workPalette[0].green, 63);
  EXPECT_EQ(graphics.workPalette[0].blue, 62);
  EXPECT_EQ(graphics.workPalette[1].red, 0);
  EXPECT_EQ(graphics.workPalette[1].green, 1);
  EXPECT_EQ(graphics.workPalette[1].blue, 1);
  expectPalette(palette);
}

Bytes boardLikePicture() {
  Bytes pixels(ScreenBytes);
  for (uint32_t y = 0; y < ScreenHeight; ++y)
    for (uint32_t x = 0; x < ScreenWidth; ++x)
      pixels[y * ScreenWidth + x] = static_cast<uint8_t>((x / 7 + y * 3 + (x * y % 5 == 0)) % 256);
  return pixels;
}

TEST_F(PcxLoaderTest, StandardPictureFillsExactlyTheScreenAndDropsItsMarkerByte) {
  const Bytes pixels = boardLikePicture();
  Bytes file = standardPcx(pixels, rampPalette());
  ASSERT_EQ(file[file.size() - 769], 12);
  writeFile("board.pcx", file);
  // Room behind the picture, to see that the marker byte 12 lands nowhere.
  FarPtr roomy = allocateBlock(ScreenBytes + 16);
  fillBytes(roomy, Untouched, ScreenBytes + 16);
  ASSERT_FALSE(pc.run([&] { loadPicture(roomy, graphics.workPalette, "board.pcx"); }));
  Bytes loaded = picture(roomy, ScreenBytes + 16);
  EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), loaded.begin()));
  EXPECT_EQ(Bytes(loaded.begin() + ScreenBytes, loaded.end()), repeated(Untouched, 16));
  expectPalette(rampPalette());
}

TEST_F(PcxLoaderTest, LoadedTwiceGivesTheSameResult) {
  writeFile("board.pcx", standardPcx(boardLikePicture(), rampPalette()));
  ASSERT_FALSE(load("board.pcx").has_value());
  fillBytes(graphics.backBuffer, Untouched, ScreenBytes);
  graphics.workPalette = Palette{};
  ASSERT_FALSE(load("board.pcx").has_value());
  EXPECT_EQ(picture(), boardLikePicture());
  expectPalette(rampPalette());
}

TEST_F(PcxLoaderTest, DataLongerThan64KiBIsDecodedWholeAndClippedToThePicture) {
  // 66,000 data bytes: more than a 16-bit length holds, whose remainder would decode only 464.
  Bytes data(66000);
  for (size_t i = 0; i < data.size(); ++i)
    data[i] = static_cast<uint8_t>((i * 7) % 192);
  writeFile("long.pcx", rawPcx(data, rampPalette()));
  FarPtr roomy = allocateBlock(ScreenBytes + 16);
  fillBytes(roomy, Untouched, ScreenBytes + 16);
  ASSERT_FALSE(pc.run([&] { loadPicture(roomy, graphics.workPalette, "long.pcx"); }));
  Bytes loaded = picture(roomy, ScreenBytes + 16);
  EXPECT_TRUE(std::equal(loaded.begin(), loaded.begin() + ScreenBytes, data.begin()));
  EXPECT_EQ(Bytes(loaded.begin() + ScreenBytes, loaded.end()), repeated(Untouched, 16));
  expectPalette(rampPalette());
}

TEST_F(PcxLoaderTest, RunThatCrossesTheEndOfThePictureIsCut) {
  Bytes data;
  for (int i = 0; i < 1016; ++i) {  // 1,016 runs of 63 = 64,008 pixels
    data.push_back(0xFF);
    data.push_back(static_cast<uint8_t>(i % 190));
  }
  writeFile("over.pcx", rawPcx(data, rampPalette()));
  FarPtr roomy = allocateBlock(ScreenBytes + 16);
  fillBytes(roomy, Untouched, ScreenBytes + 16);
  ASSERT_FALSE(pc.run([&] { loadPicture(roomy, graphics.workPalette, "over.pcx"); }));
  Bytes loaded = picture(roomy, ScreenBytes + 16);
  EXPECT_EQ(loaded[63998], 1015 % 190);
  EXPECT_EQ(loaded[63999], 1015 % 190);
  EXPECT_EQ(Bytes(loaded.begin() + ScreenBytes, loaded.end()), repeated(Untouched, 16));
}

// Bytes this process has read from files so far, as the kernel counts them.
std::optional<uint64_t> bytesReadSoFar() {
  std::ifstream io("/proc/self/io");
  std::string name;
  uint64_t value = 0;
  while (io >> name >> value)
    if (name == "rchar:") return value;
  return std::nullopt;
}

// A picture file of 64 GiB whose middle is a hole, as a sparse file has: it costs no disk, and
// the picture is its first 64,000 pixels; nothing after them can change it, so nothing after
// them is read. The palette still comes from the file's last 768 bytes.
TEST_F(PcxLoaderTest, HugeFileIsReadOnlyAsFarAsThePictureAndItsPalette) {
  constexpr off_t HugeSize = off_t{64} << 30;
  const Bytes pixels = boardLikePicture();
  const Bytes file = standardPcx(pixels, rampPalette());
  const Bytes colours(file.end() - PcxPaletteSize, file.end());
  writeFile("huge.pcx", Bytes(file.begin(), file.end() - PcxPaletteSize));
  int fd = ::open("huge.pcx", O_WRONLY);
  ASSERT_GE(fd, 0);
  bool sparse = ::ftruncate(fd, HugeSize) == 0 &&
                ::pwrite(fd, colours.data(), colours.size(), HugeSize - PcxPaletteSize) ==
                    static_cast<ssize_t>(colours.size());
  ::close(fd);
  if (!sparse) GTEST_SKIP() << "no sparse file of 64 GiB on this file system";

  std::optional<uint64_t> before = bytesReadSoFar();
  ASSERT_FALSE(load("huge.pcx").has_value());
  std::optional<uint64_t> after = bytesReadSoFar();
  EXPECT_EQ(picture(), pixels);
  expectPalette(rampPalette());
  if (before && after) {
    EXPECT_LT(*after - *before, 1u << 20) << "bytes read";
  }
}

// Waits for a state, with a generous deadline, in steps of a millisecond; false if it never came.
bool waitFor(const std::function<bool()>& state) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!state()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// A pipe put in the picture's place while it loads, after the open that reads its pixels and
// before the one that reads its palette, is no picture file: the palette comes out black, as
// from a second open that fails, and the load does not wait for a writer that never comes.
TEST_F(PcxLoaderTest, PipeSwappedInBeforeThePaletteIsReadIsNoPicture) {
  const Bytes pixels = boardLikePicture();
  writeFile("zarn.pc1", standardPcx(pixels, rampPalette()));
  // A write lease on the file holds the loader's first open until the pipe is in place; that
  // open then goes on with the file it found, and only the second meets the pipe. The kernel
  // tells the lease's holder of the open with SIGIO, which would end the test program.
  struct sigaction ignore = {}, previous = {};
  ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(sigaction(SIGIO, &ignore, &previous), 0);
  int lease = ::open("zarn.pc1", O_RDWR);
  ASSERT_GE(lease, 0);
  if (fcntl(lease, F_SETLEASE, F_WRLCK) != 0) {
    ::close(lease);
    sigaction(SIGIO, &previous, nullptr);
    GTEST_SKIP() << "no file leases on this file system";
  }
  std::atomic<bool> loaded = false;
  std::optional<int> code;
  std::thread loader([&] {
    code = load("zarn.pc1");
    loaded = true;
  });
  bool held = waitFor([&] { return fcntl(lease, F_GETLEASE) != F_WRLCK; });
  ASSERT_EQ(mkfifo("pipe", 0600), 0);
  ASSERT_EQ(std::rename("pipe", "zarn.pc1"), 0);
  fcntl(lease, F_SETLEASE, F_UNLCK);
  ::close(lease);
  bool finished = waitFor([&] { return loaded.load(); });
  if (!finished) {
    // Blocked in the open of the pipe: a writer that comes and goes lets it read the end.
    int writer = ::open("zarn.pc1", O_WRONLY | O_NONBLOCK);
    if (writer >= 0) ::close(writer);
  }
  loader.join();
  sigaction(SIGIO, &previous, nullptr);
  ASSERT_TRUE(held) << "the first open never came";
  EXPECT_TRUE(finished) << "the palette's open waited on the pipe";
  EXPECT_FALSE(code.has_value());
  EXPECT_EQ(picture(), pixels);
  for (const auto& entry : graphics.workPalette)
    EXPECT_TRUE(entry.red == 0 && entry.green == 0 && entry.blue == 0);
}

TEST_F(PcxLoaderTest, MissingPictureEndsTheProgramWithItsName) {
  expectFatal("zarn.pc9", "Unable to find pcx \"zarn.pc9\"");
}

TEST_F(PcxLoaderTest, FolderOfThePictureNameIsNoPicture) {
  std::filesystem::create_directory("zarn.pc1");
  expectFatal("zarn.pc1", "Unable to find pcx \"zarn.pc1\"");
}

class PcxDamagedTest : public PcxLoaderTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(PcxDamagedTest, FileWithoutRoomForHeaderAndPaletteEndsTheProgram) {
  writeFile("short.pcx", Bytes(GetParam(), 0xC5));
  expectFatal("short.pcx", "Damaged pcx \"short.pcx\"");
}

INSTANTIATE_TEST_SUITE_P(Sizes, PcxDamagedTest, ::testing::Values(0, 1, 128, 768, 895));

// The program's end closes the picture it found damaged, as DOS closed a program's files: the
// PC it ran on has every handle free again, whatever number of runs ended so.
TEST_F(PcxLoaderTest, EveryRunThatEndsOnADamagedPictureLeavesNoHandleOpen) {
  writeFile("short.pcx", Bytes(100, 0xC5));
  for (int run = 0; run < 20; ++run) {
    SCOPED_TRACE(run);
    expectFatal("short.pcx", "Damaged pcx \"short.pcx\"");
  }
}

// A file cut short while the loader reads it, as another program truncating it would: after a
// little of the process's own processor time (so that no load on the machine moves the moment),
// a timer's signal cuts the file to its first bytes. The loader took the file's size when it
// opened it; every read after the cut comes back empty, the palette's too.
class ShrinkingFile {
 public:
  ShrinkingFile(const std::string& name, off_t keptBytes, suseconds_t cpuMicroseconds) {
    descriptor_ = open(name.c_str(), O_WRONLY);
    keptBytes_ = keptBytes;
    struct sigaction action {};
    action.sa_handler = cut;
    action.sa_flags = SA_RESTART;  // the loader's read goes on as if nothing had happened
    sigaction(SIGPROF, &action, &previous_);
    itimerval timer{};
    timer.it_value.tv_usec = cpuMicroseconds;
    setitimer(ITIMER_PROF, &timer, nullptr);
  }
  ~ShrinkingFile() {
    itimerval off{};
    setitimer(ITIMER_PROF, &off, nullptr);
    sigaction(SIGPROF, &previous_, nullptr);
    if (descriptor_ >= 0) close(descriptor_);
  }
  ShrinkingFile(const ShrinkingFile&) = delete;
  ShrinkingFile& operator=(const ShrinkingFile&) = delete;
  static bool wasCut() { return cutDone_ != 0; }

 private:
  static void cut(int) {
    if (ftruncate(descriptor_, keptBytes_) == 0) cutDone_ = 1;
  }
  static inline int descriptor_ = -1;
  static inline off_t keptBytes_ = 0;
  static inline volatile sig_atomic_t cutDone_ = 0;
  struct sigaction previous_ {};
};

TEST_F(PcxLoaderTest, FileCutShortWhileItIsReadDecodesNoMoreAndGivesABlackPalette) {
  // A thousand pixels of colour 5, then 64 MiB of run codes that count no pixel (192: the next
  // byte is a code again), then the palette: the decoder goes through all of them, a twentieth
  // of a second of processor time or more, and the cut comes after two thousandths.
  constexpr size_t Pixels = 1000;
  constexpr size_t Filler = size_t{64} << 20;
  {
    std::ofstream file("cut.pcx", std::ios::binary);
    const Bytes head = join({repeated(0, PcxHeaderSize), repeated(5, Pixels)});
    file.write(reinterpret_cast<const char*>(head.data()),
               static_cast<std::streamsize>(head.size()));
    const Bytes codes(size_t{1} << 20, 0xC0);
    for (size_t written = 0; written < Filler; written += codes.size())
      file.write(reinterpret_cast<const char*>(codes.data()),
                 static_cast<std::streamsize>(codes.size()));
    const Bytes palette(PcxPaletteSize, 0xFC);
    file.write(reinterpret_cast<const char*>(palette.data()), PcxPaletteSize);
  }
  ASSERT_EQ(std::filesystem::file_size("cut.pcx"),
            PcxHeaderSize + Pixels + Filler + PcxPaletteSize);
  for (auto& entry : graphics.workPalette)
    entry = {7, 7, 7};
  {
    ShrinkingFile shrinking("cut.pcx", 4096, 2000);
    ASSERT_FALSE(load("cut.pcx").has_value());
    ASSERT_TRUE(ShrinkingFile::wasCut()) << "the file was read before the timer cut it";
  }
  ASSERT_EQ(std::filesystem::file_size("cut.pcx"), 4096u);
  // The pixels read before the cut, and nothing made up of the reads that came back empty.
  EXPECT_EQ(picture(), join({repeated(5, Pixels), repeated(Untouched, ScreenBytes - Pixels)}));
  for (const auto& entry : graphics.workPalette) {
    EXPECT_EQ(entry.red, 0);
    EXPECT_EQ(entry.green, 0);
    EXPECT_EQ(entry.blue, 0);
  }
}

TEST_F(PcxLoaderTest, PictureWrittenByImageMagickShowsItsColours) {
  if (!std::filesystem::exists("/usr/bin/convert"))
    ZARN_MISSING_TOOL("ImageMagick is not installed");
  // 200 colours in bands and a diagonal, 8 bits a component.
  std::string ppm = "P6\n320 200\n255\n";
  Bytes rgb(ScreenBytes * 3);
  for (uint32_t y = 0; y < ScreenHeight; ++y)
    for (uint32_t x = 0; x < ScreenWidth; ++x) {
      uint32_t c = (x / 16 + (y / 20) * 20 + (x == y ? 7 : 0)) % 200;
      uint8_t* p = &rgb[(y * ScreenWidth + x) * 3];
      p[0] = static_cast<uint8_t>(c);
      p[1] = static_cast<uint8_t>(255 - c);
      p[2] = static_cast<uint8_t>((c * 37) % 256);
    }
  Bytes file(ppm.begin(), ppm.end());
  file.insert(file.end(), rgb.begin(), rgb.end());
  writeFile("bands.ppm", file);
  ASSERT_EQ(std::system("/usr/bin/convert bands.ppm -colors 256 PCX:zarn.pc1 2>/dev/null"), 0);
  Bytes pcx = readFile("zarn.pc1");
  ASSERT_GT(pcx.size(), 896u);
  ASSERT_EQ(pcx[pcx.size() - 769], 12) << "a 256-colour palette behind its marker";

  ASSERT_FALSE(load("zarn.pc1").has_value());
  Bytes loaded = picture();
  for (uint32_t i = 0; i < ScreenBytes; ++i) {
    const PaletteEntry& e = graphics.workPalette[loaded[i]];
    ASSERT_EQ(e.red, rgb[3 * i] >> 2) << "pixel " << i;
    ASSERT_EQ(e.green, rgb[3 * i + 1] >> 2) << "pixel " << i;
    ASSERT_EQ(e.blue, rgb[3 * i + 2] >> 2) << "pixel " << i;
  }
}
}  // namespace

namespace {
class GamePictureTest : public PcxLoaderTest, public ::testing::WithParamInterface<int> {};

TEST_P(GamePictureTest, LoadsToThePixelsImageMagickSees) {
  if (!std::filesystem::exists("/usr/bin/convert"))
    ZARN_MISSING_TOOL("ImageMagick is not installed");
  const std::string name = "zarn.pc" + std::to_string(GetParam());
  std::filesystem::copy_file(std::filesystem::path(ZARN_DATA_DIR) / name, name);
  ASSERT_EQ(std::system(("/usr/bin/convert " + name + " -depth 8 RGB:seen.rgb").c_str()), 0);
  const Bytes rgb = readFile("seen.rgb");
  ASSERT_EQ(rgb.size(), ScreenBytes * 3u);

  ASSERT_FALSE(load(name).has_value());
  const Bytes loaded = picture();
  for (uint32_t i = 0; i < ScreenBytes; ++i) {
    const PaletteEntry& e = graphics.workPalette[loaded[i]];
    ASSERT_EQ(e.red, rgb[3 * i] >> 2) << "pixel " << i;
    ASSERT_EQ(e.green, rgb[3 * i + 1] >> 2) << "pixel " << i;
    ASSERT_EQ(e.blue, rgb[3 * i + 2] >> 2) << "pixel " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Pictures, GamePictureTest, ::testing::Range(1, 8));
}  // namespace
