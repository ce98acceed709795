#pragma once
// Machine time in the logs: milliseconds with six decimals, so every nanosecond shows.
#include <cstdint>
#include <string>

std::string timeText(uint64_t nanoseconds);
