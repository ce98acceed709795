#pragma once
// What the sound card played, as one track at a fixed output rate: the blocks at their start
// times, silence between them, and a new block cutting off the one still playing, as on the card.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "host/headless/virtual_host.h"

constexpr uint32_t TrackRate = 22050;
constexpr uint8_t TrackSilence = 0x80;  // the middle of 8-bit unsigned samples
// The track never runs past its first hour, whatever the run's length.
constexpr MachineTime MaxTrackTime = std::chrono::hours(1);

// 8-bit unsigned mono at rate, from power-on to endTime or to the end of the last block,
// whichever is later. Each block is resampled from its own rate (each output sample takes the
// block's sample playing at that moment). A block of rate 0 or no samples is silence.
std::vector<uint8_t> audioTrack(const std::vector<AudioBlock>& blocks, MachineTime endTime,
                                uint32_t rate = TrackRate);

// A RIFF WAVE file, PCM 8-bit unsigned mono. Gives an error message, empty on success.
std::string writeWav(const std::filesystem::path& file, const std::vector<uint8_t>& samples,
                     uint32_t rate = TrackRate);

// One line a block, as audioBlockLine gives it (host/common/audio_block_line.h).
std::string audioLogLine(const AudioBlock& block);
