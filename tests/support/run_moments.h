#pragma once
// What the PC showed at the moments where the order of a run can be seen: the start of every
// sound effect, every time the pointer came or went, and every change of the picture. The recorder
// looks at the machine on each of the program's calls into the PC, before that call's input
// arrives; an effect is noticed on the first call after its block started (the tick counter read
// that dates it), before the program has touched the screen again.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "host/headless/headless_pc.h"
#include "tools/data_files.h"

namespace run_moments {

using namespace std::chrono_literals;

// A picture file's colours as the DAC holds them.
inline std::array<uint8_t, 768> dacOf(const PcxPicture& picture) {
  std::array<uint8_t, 768> dac{};
  for (size_t e = 0; e < 256; ++e) {
    dac[3 * e] = picture.palette[e].r;
    dac[3 * e + 1] = picture.palette[e].g;
    dac[3 * e + 2] = picture.palette[e].b;
  }
  return dac;
}

inline bool allBlack(const std::array<uint8_t, 64000>& pixels) {
  for (uint8_t p : pixels)
    if (p != 0) return false;
  return true;
}

struct EffectStart {
  MachineTime time{0};
  uint32_t rate = 0;
  size_t samples = 0;
  std::array<uint8_t, 64000> pixels{};  // video memory in mode 13h
  std::array<uint8_t, 768> dac{};
  bool pointerVisible = false;
  bool textMode = false;

  // With the recorder's keepPicture set: the colours on the display when the picture first
  // changed after the effect started (the new picture beginning to come in).
  MachineTime pictureMovedAt{0};
  std::array<uint8_t, 768> dacWhenPictureMoved{};

  MachineTime duration() const {
    return rate == 0 ? MachineTime{0}
                     : MachineTime(static_cast<int64_t>(samples) * 1'000'000'000 / rate);
  }
  MachineTime endTime() const { return time + duration(); }
  uint8_t red(int entry) const { return dac[static_cast<size_t>(entry) * 3]; }
};

// The pointer came or went.
struct PointerChange {
  MachineTime time{0};
  bool visible = false;
  std::array<uint8_t, 64000> pixels{};
  std::array<uint8_t, 768> dac{};
};

class Recorder {
 public:
  explicit Recorder(HeadlessPc& pc) : pc_(pc) {
    pc.host().housekeeping = [this] { look(pc_.machine()); };
  }
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  std::vector<EffectStart> effects;
  std::vector<PointerChange> pointer;
  // With keepPicture set, the mode 13h picture as it was when last seen: after the switch to
  // text mode, the last picture the graphics mode showed. It costs a copy of video memory on
  // every call that finds the picture or the palette changed.
  bool keepPicture = false;
  std::array<uint8_t, 64000> lastPicture{};
  // With keepPicture set: when a picture first showed on the black screen of the mode switch,
  // and the colours it came in with.
  MachineTime firstPictureAt{0};
  std::array<uint8_t, 768> firstPictureDac{};
  // Machine time of the last change of the mode 13h picture or palette, and of the first look
  // that found the display in text mode after graphics had been shown.
  MachineTime lastGraphicsChange{0};
  // The program's first call after that change: the dissolve that made it has returned.
  MachineTime firstCallAfterLastChange{0};
  MachineTime textModeAt{0};

 private:
  void look(Machine& m) {
    const std::vector<AudioBlock>& audio = pc_.host().audio;
    for (; seenBlocks_ < audio.size(); ++seenBlocks_) {
      const AudioBlock& block = audio[seenBlocks_];
      if (block.samples.empty()) continue;  // the card falling silent
      EffectStart e;
      e.time = block.time;
      e.rate = block.rate;
      e.samples = block.samples.size();
      e.textMode = m.vga.textMode();
      if (!e.textMode) m.vga.copyPixels(e.pixels.data());
      e.dac = m.vga.dac();
      e.pointerVisible = m.mouse.pointerVisible();
      effects.push_back(e);
    }
    if (m.mouse.pointerVisible() != pointerVisible_) {
      pointerVisible_ = !pointerVisible_;
      PointerChange c;
      c.time = m.now();
      c.visible = pointerVisible_;
      if (!m.vga.textMode()) m.vga.copyPixels(c.pixels.data());
      c.dac = m.vga.dac();
      pointer.push_back(c);
    }
    if (m.vga.textMode()) {
      if (graphicsSeen_ && textModeAt == MachineTime{0}) textModeAt = m.now();
      return;
    }
    graphicsSeen_ = true;
    if (m.vga.version() == lastVersion_) {
      if (firstCallAfterLastChange < lastGraphicsChange) firstCallAfterLastChange = m.now();
    } else {
      lastVersion_ = m.vga.version();
      lastGraphicsChange = m.now();
      if (keepPicture) {
        m.vga.copyPixels(lastPicture.data());
        if (firstPictureAt == MachineTime{0} && !allBlack(lastPicture)) {
          firstPictureAt = m.now();
          firstPictureDac = m.vga.dac();
        }
        if (!effects.empty() && effects.back().pictureMovedAt == MachineTime{0} &&
            !effects.back().textMode && lastPicture != effects.back().pixels) {
          effects.back().pictureMovedAt = m.now();
          effects.back().dacWhenPictureMoved = m.vga.dac();
        }
      }
    }
  }

  HeadlessPc& pc_;
  size_t seenBlocks_ = 0;
  uint64_t lastVersion_ = ~0ull;
  bool graphicsSeen_ = false;
  bool pointerVisible_ = false;
};

// A VOC file as a sound program writes it: the 26-byte header, one block of unpacked 8-bit
// samples at time constant 166 (11,111 Hz), the terminator.
inline std::string vocFile(size_t samples) {
  std::string v = "Creative Voice File\x1A";
  v += std::string("\x1A\x00\x0A\x01\x29\x11", 6);
  size_t length = samples + 2;
  v += '\x01';
  v += static_cast<char>(length & 0xFF);
  v += static_cast<char>((length >> 8) & 0xFF);
  v += static_cast<char>((length >> 16) & 0xFF);
  v += static_cast<char>(166);
  v += '\0';
  for (size_t i = 0; i < samples; ++i)
    v += static_cast<char>(128 + (i % 32 < 16 ? 40 : -40));
  v += '\0';
  return v;
}
constexpr uint32_t VocRateHz = 11111;

}  // namespace run_moments
