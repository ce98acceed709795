// loadPicture of a whole 320 x 200 picture, from a file in the current directory into the
// back buffer of the emulated PC.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include "../tests/graphics/picture_files.h"
#include "graphics/graphics_state.h"
#include "graphics/pcx_loader.h"
#include "host/headless/headless_pc.h"
#include "platform/dos.h"
#include "shell/shell_state.h"

namespace {
using namespace picture_files;

// A board-like picture: long runs of flat colour with a few lines across them.
Bytes flatPicture() {
  Bytes p(ScreenBytes);
  for (uint32_t i = 0; i < ScreenBytes; ++i) {
    uint32_t x = i % 320, y = i / 320;
    p[i] = static_cast<uint8_t>((x % 40 == 0 || y % 25 == 0) ? 15 : (x / 40 + y / 25 * 8) % 190);
  }
  return p;
}
// Dithered noise: hardly a run, so nearly every pixel is a byte of its own (or two).
Bytes noisyPicture() {
  Bytes p(ScreenBytes);
  uint32_t v = 12345;
  for (auto& b : p) {
    v = v * 1103515245u + 12345u;
    b = static_cast<uint8_t>(v >> 24);
  }
  return p;
}

void loadBenchmark(benchmark::State& state, const Bytes& pixels) {
  HeadlessPc pc;
  CurrentFolder folder;
  resetProgramState();
  graphics.backBuffer = allocateBlock(ScreenBytes);
  Bytes file = standardPcx(pixels, rampPalette());
  writeFile("zarn.pc1", file);
  for (auto _ : state) {
    loadPicture(graphics.backBuffer, graphics.workPalette, "zarn.pc1");
    benchmark::ClobberMemory();
  }
  state.counters["file_bytes"] = static_cast<double>(file.size());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * ScreenBytes);
}

// The flat picture at the start of a sparse file of 64 GiB, its palette at the very end: the
// loader reads the picture and the palette and skips the hole between, so it takes as long as
// the picture alone.
void BM_LoadPictureFrom64GiBFile(benchmark::State& state) {
  HeadlessPc pc;
  CurrentFolder folder;
  resetProgramState();
  graphics.backBuffer = allocateBlock(ScreenBytes);
  const Bytes file = standardPcx(flatPicture(), rampPalette());
  const off_t size = off_t{64} << 30;
  writeFile("zarn.pc1", Bytes(file.begin(), file.end() - PcxPaletteSize));
  int fd = ::open("zarn.pc1", O_WRONLY);
  bool sparse = fd >= 0 && ::ftruncate(fd, size) == 0 &&
                ::pwrite(fd, &file[file.size() - PcxPaletteSize], PcxPaletteSize,
                         size - PcxPaletteSize) == PcxPaletteSize;
  if (fd >= 0) ::close(fd);
  if (!sparse) {
    state.SkipWithError("no sparse file of 64 GiB on this file system");
    return;
  }
  for (auto _ : state) {
    loadPicture(graphics.backBuffer, graphics.workPalette, "zarn.pc1");
    benchmark::ClobberMemory();
  }
  state.counters["file_bytes"] = static_cast<double>(size);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * ScreenBytes);
}

void BM_LoadPictureFlat(benchmark::State& state) {
  loadBenchmark(state, flatPicture());
}
void BM_LoadPictureNoisy(benchmark::State& state) {
  loadBenchmark(state, noisyPicture());
}
}  // namespace

BENCHMARK(BM_LoadPictureFlat)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadPictureNoisy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadPictureFrom64GiBFile)->Unit(benchmark::kMillisecond);
