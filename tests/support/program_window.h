#pragma once
// The window a desktop program started by a test keeps, as the test finds it on its X server.
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>

// How long one run of an X tool may take before it is cut off: ImageMagick's import, asked for a
// window that has gone, waits for a click to choose another, and would wait for ever.
constexpr std::chrono::seconds ToolDeadline{30};

// What a command printed, without the line end and blanks it ends with (an X tool's answer).
std::string toolAnswer(const std::string& command);

// The command with the display set, cut off when it runs longer than it may.
std::string onDisplay(const std::string& display, const std::string& command,
                      std::chrono::seconds within = ToolDeadline);

// The id of the program's window titled Zarn (or "Zarn - ..." in a replay) once the program has
// drawn a frame (a line in its ZARN_FRAME_LOG); empty if the program ends first or the time runs
// out. The first window titled Zarn is not always the one: a renderer that needs OpenGL closes it
// and opens another, so only a window mapped after a frame was drawn stays. A window of a run
// before may still be on the server for a moment after its process has ended: only this process's
// own counts.
std::string shownWindow(const std::string& display, pid_t program,
                        const std::filesystem::path& frameLog, std::chrono::seconds within);

// What can be seen from outside of a program that showed no window in time, for the test's
// failure: whether it still runs and as what (a child that never reached its exec runs as the
// test), where its threads wait, the frames it logged and the windows it has.
std::string programState(const std::string& display, pid_t program,
                         const std::filesystem::path& frameLog);
