#pragma once
// What the sound tests share: a folder of their own as the current directory, effect files
// built on the spot, and a PC started the way the game starts (buffers allocated, the card
// found and its speaker on).
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/headless/headless_pc.h"
#include "platform/dos.h"
#include "platform/memory.h"
#include "shell/shell_state.h"
#include "sound/sound_blaster.h"
#include "sound/sound_state.h"

// The test's own temporary folder as the current directory, for as long as it lives.
class ScratchFolder {
 public:
  ScratchFolder() {
    previous_ = std::filesystem::current_path();
    std::string pattern = (std::filesystem::temp_directory_path() / "zarn-sound-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
    std::filesystem::current_path(path_);
  }
  ~ScratchFolder() {
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(path_);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

 private:
  std::filesystem::path previous_;
  std::filesystem::path path_;
};

inline void writeFile(const std::string& name, const std::vector<uint8_t>& bytes) {
  std::ofstream file(name, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<uint8_t> readFile(const std::string& name) {
  std::ifstream file(name, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
}

// A VOC file as a sound editor writes it: the 26-byte header, one sound-data block (type 1)
// with its time constant and packing byte, and the terminator block. blockLength overrides
// the length field (samples + 2) to build damaged files.
inline std::vector<uint8_t> vocFile(uint8_t timeConstant, const std::vector<uint8_t>& samples,
                                    int64_t blockLength = -1) {
  std::string magic = "Creative Voice File\x1A";
  std::vector<uint8_t> bytes(magic.begin(), magic.end());
  for (int b : {0x1A, 0x00, 0x0A, 0x01, 0x29, 0x11})
    bytes.push_back(static_cast<uint8_t>(b));
  auto length = static_cast<uint32_t>(blockLength < 0 ? samples.size() + 2 : blockLength);
  bytes.push_back(1);
  bytes.push_back(static_cast<uint8_t>(length));
  bytes.push_back(static_cast<uint8_t>(length >> 8));
  bytes.push_back(static_cast<uint8_t>(length >> 16));
  bytes.push_back(timeConstant);
  bytes.push_back(0);
  bytes.insert(bytes.end(), samples.begin(), samples.end());
  bytes.push_back(0);
  return bytes;
}

inline std::vector<uint8_t> rampSamples(size_t count) {
  std::vector<uint8_t> samples(count);
  for (size_t i = 0; i < count; ++i)
    samples[i] = static_cast<uint8_t>(i * 7 + 3);
  return samples;
}

inline MachineConfig machineWith(uint32_t clockSeconds = 12 * 3600) {
  MachineConfig config;
  config.clockSeconds = clockSeconds;
  return config;
}

class SoundTest : public ::testing::Test {
 protected:
  explicit SoundTest(const MachineConfig& config = {}) : pc(config) { resetProgramState(); }

  // The start-up's share of sound: both buffers from DOS, the card at 220h found, speaker on.
  void startSound() {
    ASSERT_NE(allocateBlock(64000).segment, 0);
    sound.soundBuffer = allocateBlock(65535);
    ASSERT_NE(sound.soundBuffer.segment, 0);
    sound.soundPortIndex = 2;
    sound.soundEnabled = dspReset(sound.soundPortIndex);
    ASSERT_TRUE(sound.soundEnabled);
    speakerOn();
  }

  // The port writes logged since the log was cleared, as (port, value) pairs.
  std::vector<std::pair<uint16_t, uint16_t>> writes() const {
    std::vector<std::pair<uint16_t, uint16_t>> out;
    for (const PortLogEntry& e : m.portLog.entries)
      if (e.kind == PortLogEntry::Out) out.emplace_back(e.port, e.value);
    return out;
  }
  // The bytes sent to the DSP's write port since the log was cleared.
  std::vector<uint8_t> dspBytes() const {
    std::vector<uint8_t> out;
    for (auto [port, value] : writes())
      if (port == 0x22C) out.push_back(static_cast<uint8_t>(value));
    return out;
  }
  void logPorts() {
    m.portLog.enabled = true;
    m.portLog.clear();
  }

  ScratchFolder folder;
  HeadlessPc pc;
  Machine& m = pc.machine();
  std::vector<AudioBlock>& audio = pc.host().audio;
};
