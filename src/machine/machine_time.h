#pragma once
// Machine time: how long the PC has run since power-on. It moves only by what the program spends
// in its calls into the PC and by its waits, the same way in every host, so that the same inputs
// at the same machine times give the same run anywhere.
#include <chrono>

using MachineTime = std::chrono::nanoseconds;
