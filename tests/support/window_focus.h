#pragma once
// The keyboard's focus taken from every window of an X display, as when the player clicks
// into another program's window.
#include <string>

void focusAway(const std::string& display);
