#pragma once
// zarn-sim as a function: reads the command line and the script, runs the program on a
// headless PC in virtual time, and writes the snapshots, report.txt and the logs asked for.
// The script's clock starts at power-on, when the program starts. The run ends when the program
// exits, or once the script is over (its last wait included) and the program has then only
// polled for five seconds of machine time (VirtualHost::idleLimit), or spun for a minute without
// polling. Then come the final snapshot "final", report.txt, the port log, the audio log and the
// WAV. Events after the program's end are dropped.
#include <functional>
#include <ostream>
#include <string>
#include <vector>

// Exit codes of zarn-sim itself, whatever the program's own exit code was.
constexpr int SimRan = 0;           // the script ran (report.txt tells how the program ended)
constexpr int SimOutputFailed = 1;  // an output file could not be written, or the run broke off
constexpr int SimBadInput = 2;      // a bad command line, script or screen file

// args: the command line without the program name. program: the entry to run, the game's own
// for zarn-sim. The current directory is put back before it returns.
int runZarnSim(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
               const std::function<void()>& program);
