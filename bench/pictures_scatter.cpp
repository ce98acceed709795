// The dissolve's order, i^3 mod 64007 for the 64,008 steps, computed as it goes; and the whole
// dissolve on the emulated PC, whose pacing costs only virtual time there.
#include <benchmark/benchmark.h>

#include "graphics/graphics_state.h"
#include "graphics/transitions.h"
#include "host/headless/headless_pc.h"
#include "platform/dos.h"
#include "shell/shell_state.h"

namespace {
void BM_ScatterOrder(benchmark::State& state) {
  for (auto _ : state) {
    uint32_t visible = 0;
    for (uint32_t i = 0; i < ScatterSteps; ++i) {
      uint16_t offset = scatterOffset(static_cast<uint16_t>(i));
      benchmark::DoNotOptimize(offset);
      visible += offset < ScreenBytes;
    }
    benchmark::DoNotOptimize(visible);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * ScatterSteps);
}

void BM_ScatterCopyHeadless(benchmark::State& state) {
  HeadlessPc pc;
  resetProgramState();
  graphics.backBuffer = allocateBlock(ScreenBytes);
  for (auto _ : state)
    scatterCopy();
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * ScatterSteps);
}
}  // namespace

BENCHMARK(BM_ScatterOrder)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScatterCopyHeadless)->Unit(benchmark::kMillisecond);
