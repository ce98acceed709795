#pragma once
// Machine time in the logs: milliseconds with six decimals, so every nanosecond shows.
#include <string>

#include "machine/machine_time.h"

std::string timeText(MachineTime time);
