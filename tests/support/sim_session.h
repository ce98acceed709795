#pragma once
// Runs the real zarn-sim binary on a script in a fresh temporary folder: the build's data
// files copied into <folder>/data (the program's current directory), the outputs into
// <folder>/out. Gives zarn-sim's exit code, its messages and report.txt as a map.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/temp_folder.h"

struct SimSetup {
  std::vector<std::string> options;              // more command-line options: "--no-mouse"
  std::map<std::string, std::string> dataFiles;  // written into the data folder: zarn.inst
  std::vector<std::string> removedFiles;         // taken out of the copied data folder
  std::vector<std::string> folders;              // made in the data folder, in a file's place
  bool copyData = true;                          // start from the build's data folder
};

struct SimSession {
  TempFolder folder;
  int exitCode = -1;     // zarn-sim's own: 0 ran, 3 the game stopped with an error, 2 bad input
  std::string messages;  // what it wrote to standard error
  std::map<std::string, std::string> report;  // report.txt: exit, mode, cursor, attribute...

  std::filesystem::path dataDir() const { return folder / "data"; }
  std::filesystem::path outDir() const { return folder / "out"; }
  // A file the run wrote into the out folder ("final.txt"); empty when there is none.
  std::string outFile(const std::string& name) const;
};

SimSession runSimScript(const std::filesystem::path& script, const SimSetup& setup = {});

// zarn-sim's own exit code for a run whose report says exit=programExit: 3 when the game stopped
// with an exit code other than 0, else (0, or still running at the end) 0.
int simExitCodeFor(const std::string& programExit);
// The same with the script's text, written to <folder>/script.zsim first.
SimSession runSimText(const std::string& scriptText, const SimSetup& setup = {});

// KEY=VALUE lines; anything else is left out.
std::map<std::string, std::string> parseReport(const std::string& text);

// A session file (tests/sessions/*.zsim) says in its comments how to run it and what to expect:
//   # options: --no-mouse --arg x    command-line options for zarn-sim
//   # file: zarn.inst 3              a data file NAME: the rest of the line and a line end
//   # remove: zarn.pc1               a data file taken away
//   # expect: exit=0                 a report.txt field
//   # screen-has: final Not enough   NAME.txt of the out folder holds the text
struct SessionExpectations {
  SimSetup setup;
  std::map<std::string, std::string> report;
  std::vector<std::pair<std::string, std::string>> screenTexts;  // snapshot name, text
};
SessionExpectations readSessionExpectations(const std::string& scriptText);
