#pragma once
// One line for a block the sound card played, the same from every host, so that two runs'
// sounds can be compared line by line: the machine time it started in ms, the rate, the sample
// count, an FNV-1a digest of all the samples and the first 16 in hex.
#include <cstdint>
#include <span>
#include <string>

#include "machine/machine_time.h"

std::string audioBlockLine(MachineTime time, uint32_t rate, std::span<const uint8_t> samples);
