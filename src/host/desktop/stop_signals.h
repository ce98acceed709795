#pragma once
// Ctrl+C in the terminal (SIGINT) and a kill (SIGTERM) end the game as closing its window does,
// but with the exit code a shell expects of a program stopped by that signal: 128 + its number,
// 130 and 143.
#include <functional>

// Blocks both signals in the calling thread, and so in every thread started from it later, and
// takes them on a thread of its own, which calls stop with the exit code. Call it before any
// other thread is started.
void watchStopSignals(std::function<void(int exitCode)> stop);
