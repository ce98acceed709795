/*
 * Builds a data folder as the setup asks, runs the simulator on a script through the shell and
 * gathers its exit code, messages and report into a session. The session owns the temporary
 * folder, so the output files can be read for as long as it lives. Session files are read
 * separately: their comment lines become a setup to run with and the results to compare against.
 */
#include "support/sim_session.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {
// Makes one shell word of any text: within single quotes only the quote itself is special, so it
// closes the quotes, adds an escaped quote and opens them again. it's becomes 'it'\''s'.
std::string quoted(const std::string& word) {
  std::string out = "'";
  for (char c : word) {
    if (c == '\'')
      out += "'\\''";
    else
      out += c;
  }
  return out + "'";
}

// Carriage returns count as blanks, so a value from a line ending in CR LF comes out without the
// CR. Text of blanks alone gives an empty string.
std::string trimmed(const std::string& text) {
  size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}
}  // namespace

std::string SimSession::outFile(const std::string& name) const {
  return readFile(outDir() / name);
}

std::map<std::string, std::string> parseReport(const std::string& text) {
  std::map<std::string, std::string> fields;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    // The first equals sign divides the line, so a=b=c gives the key a and the value b=c. Of two
    // lines with the same key the later one wins.
    size_t equals = line.find('=');
    if (equals == std::string::npos || equals == 0) continue;
    fields[line.substr(0, equals)] = trimmed(line.substr(equals + 1));
  }
  return fields;
}

int simExitCodeFor(const std::string& programExit) {
  return programExit == "0" || programExit == "running" ? 0 : 3;
}

SimSession runSimScript(const fs::path& script, const SimSetup& setup) {
  SimSession session;
  fs::create_directories(session.dataDir());
  if (setup.copyData) {
    for (const auto& entry : fs::directory_iterator(ZARN_DATA_DIR))
      if (entry.is_regular_file())
        fs::copy_file(entry.path(), session.dataDir() / entry.path().filename());
  }
  // The steps go from general to particular: copy, remove, make folders, write files. A file named
  // in both removedFiles and dataFiles therefore exists in the end, with the given text.
  for (const std::string& name : setup.removedFiles)
    fs::remove(session.dataDir() / name);
  for (const std::string& name : setup.folders) {
    // A copied file of the same name has to go first, or the folder could not be made. Removing a
    // name that is not there is no error.
    fs::remove(session.dataDir() / name);
    fs::create_directory(session.dataDir() / name);
  }
  for (const auto& [name, text] : setup.dataFiles)
    writeFile(session.dataDir() / name, text);

  std::string command = quoted(ZARN_SIM) + " --data " + quoted(session.dataDir().string()) +
                        " --out " + quoted(session.outDir().string());
  for (const std::string& option : setup.options)
    command += " " + quoted(option);
  command += " " + quoted(fs::absolute(script).string());
  // Standard error through a pipe, not into a file of the run's folder: when something outside
  // the test removes the folder while zarn-sim runs, zarn-sim fails to write its outputs and says
  // so, and that message must not go with the folder. Its standard output goes to ours.
  command += " 3>&1 1>&2 2>&3 3>&-";
  int status = -1;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char chunk[4096];
    size_t got = 0;
    // Read until the pipe closes before pclose waits for the command: a command with more to say
    // than the pipe holds would block, and the wait would never end.
    while ((got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0)
      session.messages.append(chunk, got);
    status = pclose(pipe);
  }
  // -1 stands for a command that could not be started or did not exit normally.
  session.exitCode = status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::error_code ec;
  if (!fs::is_directory(session.folder.path(), ec))
    session.messages += "(the run's folder " + session.folder.path().string() +
                        " was removed while zarn-sim ran, by something outside this test)\n";
  // A run that left no report gives an empty map, because readFile returns empty text for a
  // missing file.
  session.report = parseReport(readFile(session.outDir() / "report.txt"));
  return session;
}

SimSession runSimText(const std::string& scriptText, const SimSetup& setup) {
  // The script has a folder of its own, apart from the session's, and it is gone once the run has
  // returned.
  TempFolder scriptFolder;
  writeFile(scriptFolder / "script.zsim", scriptText);
  return runSimScript(scriptFolder / "script.zsim", setup);
}

SessionExpectations readSessionExpectations(const std::string& scriptText) {
  SessionExpectations expect;
  std::istringstream lines(scriptText);
  std::string line;
  auto directive = [&](const std::string& name, std::string& rest) {
    std::string prefix = "# " + name + ":";
    // Matches only at the very start of the line, so an indented directive is an ordinary comment.
    if (line.rfind(prefix, 0) != 0) return false;
    rest = trimmed(line.substr(prefix.size()));
    return true;
  };
  while (std::getline(lines, line)) {
    std::string rest;
    if (directive("options", rest)) {
      std::istringstream words(rest);
      std::string word;
      // Options are split at blanks and quotes have no meaning here, so an option cannot contain a
      // space.
      while (words >> word)
        expect.setup.options.push_back(word);
    } else if (directive("file", rest)) {
      size_t space = rest.find(' ');
      // "zarn.inst 3" gives the file zarn.inst holding "3" and a newline. A name alone gives an
      // empty file, without even the newline.
      std::string name = rest.substr(0, space);
      expect.setup.dataFiles[name] =
          space == std::string::npos ? "" : rest.substr(space + 1) + "\n";
    } else if (directive("remove", rest)) {
      expect.setup.removedFiles.push_back(rest);
    } else if (directive("expect", rest)) {
      // One field to a line: "exit=0 mode=3" would be the single field exit with the value "0
      // mode=3". Unlike repeated file directives, a repeated key keeps its first value.
      for (const auto& field : parseReport(rest))
        expect.report.insert(field);
    } else if (directive("screen-has", rest)) {
      size_t space = rest.find(' ');
      if (space != std::string::npos)
        expect.screenTexts.emplace_back(rest.substr(0, space), rest.substr(space + 1));
    }
  }
  return expect;
}
