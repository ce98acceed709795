#include "host/headless/audio_track.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "host/common/audio_block_line.h"

namespace {
constexpr uint64_t Second = 1'000'000'000ull;
__extension__ typedef unsigned __int128 Wide;

uint64_t nanoseconds(MachineTime time) {
  return static_cast<uint64_t>(time.count());
}

// Output sample k sounds at k / rate seconds; the first one at or after time.
uint64_t sampleAt(MachineTime time, uint32_t rate) {
  return static_cast<uint64_t>((Wide{nanoseconds(time)} * rate + Second - 1) / Second);
}

// The output sample just after a block's last one, had nothing cut it off.
uint64_t sampleAfter(const AudioBlock& block, uint32_t rate) {
  if (block.rate == 0) return sampleAt(block.time, rate);
  // k plays the block's sample (k / rate - time) * block.rate: the block lasts while that
  // stays below its sample count.
  Wide numerator = Wide{nanoseconds(block.time)} * rate * block.rate +
                   Wide{block.samples.size()} * rate * Second;
  Wide denominator = Wide{Second} * block.rate;
  return static_cast<uint64_t>((numerator + denominator - 1) / denominator);
}

void putLe(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i)
    out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}
}  // namespace

std::vector<uint8_t> audioTrack(const std::vector<AudioBlock>& blocks, MachineTime endTime,
                                uint32_t rate) {
  uint64_t length = sampleAt(std::min(endTime, MaxTrackTime), rate);
  if (!blocks.empty()) length = std::max(length, sampleAfter(blocks.back(), rate));
  length = std::min(length, sampleAt(MaxTrackTime, rate));
  std::vector<uint8_t> track(length, TrackSilence);
  for (size_t b = 0; b < blocks.size(); ++b) {
    const AudioBlock& block = blocks[b];
    if (block.rate == 0 || block.samples.empty()) continue;
    uint64_t last = std::min(sampleAfter(block, rate), length);
    // The card drops a block the moment the next one starts.
    if (b + 1 < blocks.size()) last = std::min(last, sampleAt(blocks[b + 1].time, rate));
    for (uint64_t k = sampleAt(block.time, rate); k < last; ++k) {
      Wide elapsed = Wide{k} * Second - Wide{nanoseconds(block.time)} * rate;  // ns, scaled by rate
      auto index = static_cast<uint64_t>(elapsed * block.rate / (Wide{rate} * Second));
      if (index >= block.samples.size()) break;
      track[k] = block.samples[index];
    }
  }
  return track;
}

std::string writeWav(const std::filesystem::path& file, const std::vector<uint8_t>& samples,
                     uint32_t rate) {
  auto size = static_cast<uint32_t>(samples.size());
  std::vector<uint8_t> header;
  header.insert(header.end(), {'R', 'I', 'F', 'F'});
  putLe(header, 36 + size + (size & 1), 4);
  header.insert(header.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  putLe(header, 16, 4);    // format chunk size
  putLe(header, 1, 2);     // PCM
  putLe(header, 1, 2);     // mono
  putLe(header, rate, 4);  // samples a second
  putLe(header, rate, 4);  // bytes a second
  putLe(header, 1, 2);     // bytes a sample frame
  putLe(header, 8, 2);     // bits a sample
  header.insert(header.end(), {'d', 'a', 't', 'a'});
  putLe(header, size, 4);

  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(header.data()),
            static_cast<std::streamsize>(header.size()));
  out.write(reinterpret_cast<const char*>(samples.data()),
            static_cast<std::streamsize>(samples.size()));
  if (size & 1) out.put(0);  // chunks are padded to an even length
  out.close();
  if (!out) return "cannot write " + file.string();
  return {};
}

std::string audioLogLine(const AudioBlock& block) {
  return audioBlockLine(block.time, block.rate, block.samples);
}
