#pragma once
#include <chrono>
#include <functional>

// Waits for a state with a generous deadline; the machine may be loaded.
bool waitFor(std::chrono::seconds within, const std::function<bool()>& reached);
