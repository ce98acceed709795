#pragma once
// report.txt: how a run ended, one KEY=VALUE a line.
//   exit=N | exit=running    the program's exit code, or running when the run stopped
//   mode=text | graphics     the display mode at the end
//   cursor=COL,ROW           the BIOS cursor of page 0, counted from 1
//   attribute=0xNN           the console's current text attribute
//   time=MS                  machine time at the end, in whole milliseconds
#include <optional>
#include <string>

class Machine;

std::string reportText(Machine& machine, std::optional<int> exitCode);
