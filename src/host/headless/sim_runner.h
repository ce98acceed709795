#pragma once
// zarn-sim as a function: reads the command line and the script, runs the program on a
// headless PC in virtual time, and writes the snapshots, report.txt and the logs asked for.
// The script's clock starts at power-on, when the program starts. The run ends when the program
// exits, or once the script is over (its last wait included) and the program has then only
// polled for five seconds of machine time (VirtualHost::idleLimit). A program that spins for a
// minute after the script without polling or waiting, or a run past SimTimeLimit, is stopped
// and the run fails. Then come the final snapshot "final", report.txt, the port log, the audio
// log and the WAV. Events after the program's end are dropped.
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "host/common/script.h"

// Exit codes of zarn-sim itself, whatever the program's own exit code was.
constexpr int SimRan = 0;  // the script ran (report.txt tells how the program ended)
// An output file could not be written, or the run broke off or had to be stopped (the program
// spun after the script's end, or ran past the time limit); standard error says which.
constexpr int SimFailed = 1;
constexpr int SimBadInput = 2;  // a bad command line, script or screen file
// The program stopped with an exit code other than 0, as the game does with a message it cannot
// go on from ("Unable to find pcx ..."): the message goes to standard error too.
constexpr int SimGameStopped = 3;

// The longest run: the longest script, then time for the program to come to rest after it.
constexpr MachineTime SimTimeLimit = MaxScriptTime + std::chrono::minutes(5);

// args: the command line without the program name. program: the entry to run, the game's own
// for zarn-sim. The program's files come through its DOS from the data folder (--data, else
// where the window would find it) and what it writes goes to the out folder; zarn-sim never
// changes its current directory.
int runZarnSim(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
               const std::function<void()>& program);
