// What a shown frame costs the machine and the page: the picture drawn into the host's kept
// frame (only when the card changed) and, for the page, the conversion to the canvas's RGBA
// with the pointer over it. In mode 13h and on the text screen, for a frame after a change of
// video memory and for one after the pointer alone moved. A frame of its own (a snapshot's)
// for comparison: drawn whole into new storage every time.
#include <benchmark/benchmark.h>

#include "host/common/frame_rgba.h"
#include "host/headless/virtual_host.h"
#include "machine/machine.h"

namespace {
enum Screen { Picture, Text };
enum Change { CardChanged, PointerMoved };

class FramesBench {
 public:
  explicit FramesBench(const benchmark::State& state)
      : textScreen_(state.range(0) == Text), cardChanges_(state.range(1) == CardChanged) {
    CpuRegisters r;
    r.ax = textScreen_ ? 0x03 : 0x13;
    machine_.raiseInterrupt(0x10, r);
    if (textScreen_) {
      for (uint32_t i = 0; i < 4000; i += 2) {
        machine_.write(0xB8000 + i, static_cast<uint8_t>('A' + i % 26));
        machine_.write(0xB8001 + i, 0x1F);
      }
    } else {
      for (uint32_t i = 0; i < 64000; ++i)
        machine_.write(0xA0000 + i, static_cast<uint8_t>(i * 7));
    }
    for (int function : {0, 1}) {  // the mouse driver reset, and the pointer shown
      r.ax = static_cast<uint16_t>(function);
      machine_.raiseInterrupt(0x33, r);
    }
  }
  // What happened since the last frame.
  void change() {
    ++count_;
    if (cardChanges_)
      machine_.write(textScreen_ ? 0xB8000 : 0xA0000, static_cast<uint8_t>(count_));
    else
      machine_.pointerMoved(count_ % 300, 80);
  }
  Machine& machine() { return machine_; }

 private:
  VirtualHost host_;
  Machine machine_{MachineConfig{}, host_};
  bool textScreen_;
  bool cardChanges_;
  int count_ = 0;
};

void BM_FrameKept(benchmark::State& state) {
  FramesBench bench(state);
  Frame kept;
  for (auto _ : state) {
    bench.change();
    bench.machine().renderFrame(kept);
    benchmark::DoNotOptimize(kept.pixels.data());
  }
}

void BM_FrameKeptToRgba(benchmark::State& state) {
  FramesBench bench(state);
  Frame kept;
  RgbaFrame rgba;
  for (auto _ : state) {
    bench.change();
    bench.machine().renderFrame(kept);
    rgba.update(kept);
    benchmark::DoNotOptimize(rgba.shown().data());
  }
}

void BM_FrameOfItsOwn(benchmark::State& state) {
  FramesBench bench(state);
  for (auto _ : state) {
    bench.change();
    Frame frame = bench.machine().renderFrame();
    benchmark::DoNotOptimize(frame.pixels.data());
  }
}

// Arguments: the screen (0 mode 13h, 1 text), the change (0 the card, 1 the pointer alone).
void screensAndChanges(benchmark::internal::Benchmark* b) {
  b->ArgNames({"text", "pointer"})->ArgsProduct({{Picture, Text}, {CardChanged, PointerMoved}});
  b->Unit(benchmark::kMicrosecond);
}
}  // namespace

BENCHMARK(BM_FrameKept)->Apply(screensAndChanges);
BENCHMARK(BM_FrameKeptToRgba)->Apply(screensAndChanges);
BENCHMARK(BM_FrameOfItsOwn)->Apply(screensAndChanges);
