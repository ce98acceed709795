#pragma once
// The close button of a window manager, for a virtual X server that runs none.
#include <string>

// Sends the window WM_DELETE_WINDOW, as a desktop does when its close button is pressed.
bool askWindowToClose(const std::string& display, unsigned long window);
