#pragma once
// ZARN_VIRTUAL_GAMEPAD=PATH: a gamepad of SDL's own making (its virtual joystick), worked by the
// lines written to PATH, a FIFO as a rule. With it a test plays the real window with a pad
// through the same game controller events a plugged-in pad sends, where no device can be made.
//
//   attach                  the pad is plugged in
//   detach                  and pulled out
//   button NAME 0|1         a button let go or pressed: a, b, start, dpup, dpleft ...
//   axis NAME VALUE         a stick: leftx, lefty ..., -32768 to 32767
//
// A line it cannot read is reported on standard error and skipped.
#include <filesystem>

// Reads the lines on a thread of its own until the writer closes the file.
void feedVirtualGamepad(const std::filesystem::path& path);
