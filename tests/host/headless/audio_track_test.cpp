/*
 * Checks how timed sample blocks become one continuous eight-bit track, how samples are written as
 * a WAV file, and how a block is put into a log line. audioTrack is given blocks in time order,
 * the end of the run and an output rate that defaults to TrackRate; its length and samples are
 * compared with values worked out by hand. The WAV tests write into a TempFolder and decode header
 * fields with le.
 */
#include "host/headless/audio_track.h"

#include <gtest/gtest.h>

#include "support/temp_folder.h"

using namespace std::chrono_literals;

namespace {

AudioBlock block(MachineTime time, uint32_t rate, std::vector<uint8_t> samples) {
  return AudioBlock{time, rate, std::move(samples)};
}

// Sample i holds i modulo 256, so a value tells its position; ramp(300) starts again from 0 at
// index 256.
std::vector<uint8_t> ramp(size_t count) {
  std::vector<uint8_t> samples(count);
  for (size_t i = 0; i < count; ++i)
    samples[i] = static_cast<uint8_t>(i);
  return samples;
}

// Reads a little-endian number from its last byte down: 28 00 00 00 gives 0x28, or 40. Where char
// is signed, a byte such as 0x90 would be sign-extended over the higher bits without the cast to
// uint8_t.
uint32_t le(const std::string& bytes, size_t at, int size) {
  uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i)
    value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
  return value;
}
}  // namespace

TEST(AudioTrack, NoSoundIsSilenceForTheWholeRun) {
  std::vector<uint8_t> track = audioTrack({}, 1000ms);
  ASSERT_EQ(track.size(), TrackRate);
  for (uint8_t s : track)
    ASSERT_EQ(s, TrackSilence);
}

TEST(AudioTrack, EndsWithTheFirstSampleAtOrAfterTheEnd) {
  // Sample k sounds at k / rate seconds: the track holds every sample before the end.
  struct Case {
    MachineTime end;
    uint32_t rate;
    size_t samples;
  };
  // The length is end times rate, rounded up. At 7 Hz sample 7 falls exactly on 1 s and is left
  // out, giving 7 samples; one nanosecond more lets it in, giving 8.
  const Case cases[] = {
      {1s, 1, 1},
      {1s + 1ns, 1, 2},
      {2s - 1ns, 1, 2},
      {0ns, 7, 0},
      {1ns, 7, 1},
      {1s, 7, 7},
      {1s + 1ns, 7, 8},
      {1s, TrackRate, TrackRate},
      {1s + 1ns, TrackRate, TrackRate + 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(audioTrack({}, c.end, c.rate).size(), c.samples)
        << c.end.count() << " ns at " << c.rate;
}

TEST(AudioTrack, HoldsEverySampleThatSoundsWhileTheLastBlockPlays) {
  // A block of one sample at 1 Hz sounds for a second from its start: the output samples at
  // or after its start and before its end hold it, to the nanosecond.
  struct Case {
    MachineTime start;
    std::vector<uint8_t> track;
  };
  // Started at 1 ns, the block sounds until 1 s + 1 ns, so the sample at 0 s is silence and the
  // one at 1 s is 0x90. Started at 1 s, it ends at 2 s, and the sample due at that moment is left
  // out.
  const Case cases[] = {
      {0ns, {0x90}},
      {1ns, {0x80, 0x90}},
      {1s - 1ns, {0x80, 0x90}},
      {1s, {0x80, 0x90}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(audioTrack({block(c.start, 1, {0x90})}, 0ns, 1), c.track) << c.start.count() << " ns";
}

TEST(AudioTrack, ABlockAtTheTrackRateComesThroughSampleForSample) {
  std::vector<uint8_t> track = audioTrack({block(100ms, TrackRate, ramp(200))}, 500ms);
  ASSERT_EQ(track.size(), TrackRate / 2);
  const size_t start = TrackRate / 10;  // 2205 samples of silence before 100 ms
  for (size_t i = 0; i < start; ++i)
    ASSERT_EQ(track[i], TrackSilence) << i;
  for (size_t i = 0; i < 200; ++i)
    ASSERT_EQ(track[start + i], static_cast<uint8_t>(i)) << i;
  for (size_t i = start + 200; i < track.size(); ++i)
    ASSERT_EQ(track[i], TrackSilence) << i;
}

TEST(AudioTrack, BlocksAreResampledFromTheirOwnRate) {
  // At half the track rate every sample is held for two output samples.
  std::vector<uint8_t> slow = audioTrack({block(0ms, TrackRate / 2, ramp(100))}, 0ms);
  ASSERT_EQ(slow.size(), 200u);
  for (size_t i = 0; i < 200; ++i)
    ASSERT_EQ(slow[i], i / 2) << i;
  // At twice the rate every other sample is heard.
  std::vector<uint8_t> fast = audioTrack({block(0ms, TrackRate * 2, ramp(100))}, 0ms);
  ASSERT_EQ(fast.size(), 50u);
  for (size_t i = 0; i < 50; ++i)
    ASSERT_EQ(fast[i], 2 * i) << i;
  // 11111 Hz, the card's rate for time constant A6h: a second's block lasts a second.
  std::vector<uint8_t> card =
      audioTrack({block(0ms, 11111, std::vector<uint8_t>(11111, 0x90))}, 0ms);
  EXPECT_NEAR(static_cast<double>(card.size()), TrackRate, 1.0);
  EXPECT_EQ(card.back(), 0x90);
}

// The run ends after 1 ms, before 300 samples have sounded, so the length comes from the later of
// the two ends.
TEST(AudioTrack, TheTrackRunsOnToTheEndOfTheLastBlock) {
  std::vector<uint8_t> track = audioTrack({block(0ms, TrackRate, ramp(300))}, 1ms);
  EXPECT_EQ(track.size(), 300u);
}

TEST(AudioTrack, ANewBlockCutsTheOneStillPlaying) {
  std::vector<uint8_t> first(TrackRate, 0x10);  // a second long
  std::vector<uint8_t> track = audioTrack(
      {block(0ms, TrackRate, first), block(500ms, TrackRate, {0x20, 0x21, 0x22})}, 2000ms);
  const size_t cut = TrackRate / 2;
  for (size_t i = 0; i < cut; ++i)
    ASSERT_EQ(track[i], 0x10) << i;
  EXPECT_EQ(track[cut], 0x20);
  EXPECT_EQ(track[cut + 2], 0x22);
  // The first block does not come back after the short one.
  for (size_t i = cut + 3; i < track.size(); ++i)
    ASSERT_EQ(track[i], TrackSilence) << i;
}

// The silencing block comes with rate 0, so its length cannot be found by dividing by its rate.
// Its start still cuts the first block, from the very sample at 200 ms.
TEST(AudioTrack, AnEmptyBlockSilencesTheOutput) {
  std::vector<uint8_t> track = audioTrack(
      {block(0ms, TrackRate, std::vector<uint8_t>(TrackRate, 0x10)), block(200ms, 0, {})}, 1000ms);
  EXPECT_EQ(track[TrackRate / 5 - 1], 0x10);
  EXPECT_EQ(track[TrackRate / 5], TrackSilence);
  EXPECT_EQ(track.back(), TrackSilence);
}

TEST(AudioTrack, NeverLongerThanItsLimit) {
  std::vector<uint8_t> track = audioTrack({}, 20 * MaxTrackTime);
  EXPECT_EQ(track.size(),
            std::chrono::duration_cast<std::chrono::seconds>(MaxTrackTime).count() * TrackRate);
}

TEST(WavFile, HeaderDescribesEightBitMonoPcm) {
  TempFolder folder;
  const std::vector<uint8_t> samples = {0x80, 0x90, 0x70};
  ASSERT_EQ(writeWav(folder / "a.wav", samples), "");
  std::string wav = readFile(folder / "a.wav");
  // 44 bytes of header, 3 samples and 1 pad byte make 48. The RIFF size counts what follows its
  // own field, 48 - 8 = 40 with the pad, while the data size at offset 40 stays 3.
  ASSERT_EQ(wav.size(), 44u + 4);  // an odd data chunk is padded
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  EXPECT_EQ(le(wav, 4, 4), 36u + 4);
  EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(le(wav, 16, 4), 16u);
  EXPECT_EQ(le(wav, 20, 2), 1u);  // PCM
  EXPECT_EQ(le(wav, 22, 2), 1u);  // mono
  EXPECT_EQ(le(wav, 24, 4), TrackRate);
  EXPECT_EQ(le(wav, 28, 4), TrackRate);
  EXPECT_EQ(le(wav, 32, 2), 1u);
  EXPECT_EQ(le(wav, 34, 2), 8u);
  EXPECT_EQ(wav.substr(36, 4), "data");
  EXPECT_EQ(le(wav, 40, 4), 3u);
  EXPECT_EQ(static_cast<uint8_t>(wav[44]), 0x80);
  EXPECT_EQ(static_cast<uint8_t>(wav[46]), 0x70);
}

TEST(WavFile, AnOddDataChunkIsPaddedWithAZeroByte) {
  for (size_t count : {1, 2, 3, 4, 5}) {
    SCOPED_TRACE(count);
    TempFolder folder;
    // Samples of 0xFF keep the zero pad byte distinguishable from the data.
    ASSERT_EQ(writeWav(folder / "a.wav", std::vector<uint8_t>(count, 0xFF)), "");
    const std::string wav = readFile(folder / "a.wav");
    const size_t padded = count + count % 2;
    ASSERT_EQ(wav.size(), 44 + padded);
    EXPECT_EQ(le(wav, 4, 4), 36 + padded);
    EXPECT_EQ(le(wav, 40, 4), count);
    EXPECT_EQ(wav.substr(44, count), std::string(count, '\xFF'));
    if (count % 2 == 1) {
      EXPECT_EQ(wav.back(), '\0');
    }
  }
}

// On Linux /dev/full can be opened, but writes to it fail for lack of space. So small a file may
// sit in a buffer until it is flushed or closed, and the error may appear only then.
TEST(WavFile, AFullDiskIsSaid) {
  EXPECT_EQ(writeWav("/dev/full", {0x80, 0x90}), "cannot write /dev/full");
}

// 1,234,500,000 ns prints as 1234.500000, in milliseconds with six decimals. The line lists at
// most 16 samples, here 00 to 0F out of 20, so a change further on shows only in the digest.
TEST(AudioLog, OneLineABlockWithADigestOfAllItsSamplesAndItsFirstSamples) {
  EXPECT_EQ(audioLogLine(block(MachineTime(1'234'500'000), 11111, ramp(20))),
            "1234.500000 rate=11111 samples=20 fnv=CC927F6EE23A0F61 first=00 01 02 03 04 05 06 07 "
            "08 09 0A 0B 0C 0D 0E 0F");
  EXPECT_EQ(audioLogLine(block(0ms, 8000, {0xFF})),
            "0.000000 rate=8000 samples=1 fnv=AF64724C8602EB6E first=FF");
  // A sample past the first 16 changes the digest.
  std::vector<uint8_t> changed = ramp(20);
  changed[19] = 0;
  EXPECT_NE(audioLogLine(block(0ms, 8000, ramp(20))), audioLogLine(block(0ms, 8000, changed)));
}
