#pragma once
// Puts a script's events on the virtual host's timetable.
#include <functional>
#include <string>

#include "host/common/script.h"
#include "host/headless/virtual_host.h"

using SnapshotAction = std::function<void(const std::string& name)>;

// Every event at its script time; a last, empty event at the script's end so that a closing
// wait is honoured before the run may stop for want of input. A screenshot (the picture without
// the pointer, as the window's F12 saves it) goes to screenshot, or to snapshot when there is none.
void scheduleScript(VirtualHost& host, const Script& script, SnapshotAction snapshot,
                    SnapshotAction screenshot = nullptr);
