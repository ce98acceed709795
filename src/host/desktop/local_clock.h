#pragma once
// The PC's clock at power-on. DOS read the time of day from the real-time clock at boot, so a
// game on the desktop starts at the player's own local time, to the hundredth, as it did then.
#include "machine/machine_config.h"

void setClockToLocalTime(MachineConfig& config);
