#pragma once
// What a window tells the window manager about its size, read as a window manager reads it.
#include <optional>
#include <string>
#include <utility>

// The minimum size in the window's WM_NORMAL_HINTS; nothing when it gives none.
std::optional<std::pair<int, int>> minimumWindowSize(const std::string& display,
                                                     unsigned long window);
