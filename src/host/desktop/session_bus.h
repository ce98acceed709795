#pragma once
// The desktop's message bus (D-Bus), which SDL connects to as the display starts, for the
// screen saver and input methods. With no session bus named and none at its usual place, the
// bus library would start one of its own for the display: a fork and a search of PATH for its
// launcher, as long as the rest of starting the display. A bus started so has nobody on it
// that the game could use.
//
// For this process only, and only when there is no bus to be had: no bus (the address
// "disabled:"), so that nothing is launched. Call before the display starts.
#include <filesystem>

void leaveSessionBusUnlaunched();
// Where a session bus listens when the address is not set: the runtime folder's "bus", if the
// variable names one. Empty when none is named.
std::filesystem::path usualSessionBus();
