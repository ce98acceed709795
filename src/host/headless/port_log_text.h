#pragma once
// The port log as text, one access a line:
//   TIME in PORT VALUE        a byte read        (port and value in hex: 03DA 09)
//   TIME out PORT VALUE       a byte written
//   TIME outw PORT VALUE      a word written to an index/data pair
//   TIME int NN ax=.. bx=.. cx=.. dx=.. es=.. bp=..   a software interrupt as raised
// TIME is machine time in milliseconds with six decimals.
#include <string>

#include "machine/port_log.h"

std::string portLogLine(const PortLogEntry& entry);
