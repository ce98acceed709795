#pragma once
// Machine time in the logs: milliseconds with six decimals, so every nanosecond shows.
#include <optional>
#include <string>
#include <string_view>

#include "machine/machine_time.h"

std::string timeText(MachineTime time);
// The time a word gives in that syntax (milliseconds, a '.' and one to six decimals or none), up
// to four hours; nothing for anything else.
std::optional<MachineTime> timeFromText(std::string_view word);
