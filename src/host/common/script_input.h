#pragma once
// A script's event as the machine takes it: the same input in every host, whether a recording
// replays in the window, in the page or in zarn-sim.
#include <optional>

#include "host/common/script.h"
#include "machine/input_event.h"

// The input an event hands over; none for a snapshot or a screenshot, which the host takes.
std::optional<InputEvent> scriptInput(const ScriptEvent& event);
