#include "host/headless/sim_runner.h"

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>

#include "host/common/data_folder.h"
#include "host/common/script.h"
#include "host/common/script_file.h"
#include "host/common/text_screen_text.h"
#include "host/common/version_text.h"
#include "host/headless/audio_track.h"
#include "host/headless/data_files_ahead.h"
#include "host/headless/headless_pc.h"
#include "host/headless/port_log_text.h"
#include "host/headless/run_report.h"
#include "host/headless/script_schedule.h"
#include "host/headless/sim_options.h"
#include "host/headless/snapshot.h"

namespace fs = std::filesystem;

namespace {
// Port log entries held before they are written out.
constexpr size_t PortLogBatch = 1 << 16;

std::optional<std::string> readWhole(const fs::path& file) {
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return text.str();
}

fs::path absoluteOrEmpty(const fs::path& p) {
  if (p.empty()) return p;
  std::error_code ec;
  fs::path a = fs::absolute(p, ec);
  return ec ? p : a;
}

class OutputErrors {
 public:
  explicit OutputErrors(std::ostream& err) : err_(err) {}
  void note(const std::string& error) {
    if (error.empty()) return;
    err_ << "zarn-sim: " << error << "\n";
    failed_ = true;
  }
  bool failed() const { return failed_; }

 private:
  std::ostream& err_;
  bool failed_ = false;
};

std::string writeText(const fs::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  return out ? std::string() : "cannot write " + file.string();
}

bool openForWriting(std::ofstream& stream, const fs::path& file) {
  stream.open(file, std::ios::binary | std::ios::trunc);
  return static_cast<bool>(stream);
}

// Step 1: the command line, the script and the screen file. Nothing when zarn-sim is done
// already (help, or bad input): code says with what.
struct SimInputs {
  SimOptions options;
  Script script;
};
std::optional<SimInputs> readInputs(const std::vector<std::string>& args, std::ostream& out,
                                    std::ostream& err, int& code) {
  code = SimBadInput;
  SimOptionsParse parsed = parseSimOptions(args);
  if (!parsed.ok()) {
    err << "zarn-sim: " << parsed.error << "\n" << SimUsage;
    return std::nullopt;
  }
  SimInputs inputs{parsed.options, {}};
  SimOptions& options = inputs.options;
  if (options.help) {
    out << SimUsage;
    code = SimRan;
    return std::nullopt;
  }
  if (options.version) {
    out << versionText("zarn-sim");
    code = SimRan;
    return std::nullopt;
  }
  std::string problem;
  inputs.script = readScriptFile(options.script, "script", problem);
  if (!problem.empty()) {
    err << "zarn-sim: " << problem << "\n";
    return std::nullopt;
  }
  if (!inputs.script.ok()) {
    err << inputs.script.error << "\n";
    return std::nullopt;
  }
  if (!options.screenFile.empty()) {
    std::optional<std::string> screenText = readWhole(options.screenFile);
    if (!screenText) {
      err << "zarn-sim: cannot read screen " << options.screenFile.string() << "\n";
      return std::nullopt;
    }
    std::string error = readStartScreen(*screenText, options.machine.startScreen);
    if (!error.empty()) {
      err << options.screenFile.string() << ": " << error << "\n";
      return std::nullopt;
    }
  }
  return inputs;
}

// Step 2: every output file opened before the run, so that a run is not spent on outputs that
// cannot be written. Files are named from where zarn-sim started.
struct SimOutputs {
  fs::path outDir, wavFile, audioLogFile, portsFile;
  std::ofstream portsOut, audioLogOut;
};
bool openOutputs(const SimOptions& options, SimOutputs& outputs, std::ostream& err) {
  outputs.outDir = absoluteOrEmpty(options.outDir);
  outputs.wavFile = absoluteOrEmpty(options.wavFile);
  outputs.audioLogFile = absoluteOrEmpty(options.audioLogFile);
  outputs.portsFile = absoluteOrEmpty(options.portsFile);
  std::error_code ec;
  fs::create_directories(outputs.outDir, ec);
  if (!fs::is_directory(outputs.outDir, ec)) {
    err << "zarn-sim: cannot make the out folder " << options.outDir.string() << "\n";
    return false;
  }
  if (!outputs.portsFile.empty() && !openForWriting(outputs.portsOut, outputs.portsFile)) {
    err << "zarn-sim: cannot write " << options.portsFile.string() << "\n";
    return false;
  }
  if (!outputs.audioLogFile.empty() && !openForWriting(outputs.audioLogOut, outputs.audioLogFile)) {
    err << "zarn-sim: cannot write " << options.audioLogFile.string() << "\n";
    return false;
  }
  if (!outputs.wavFile.empty()) {
    std::ofstream wavOut;
    if (!openForWriting(wavOut, outputs.wavFile)) {
      err << "zarn-sim: cannot write " << options.wavFile.string() << "\n";
      return false;
    }
  }
  return true;
}

void flushPorts(Machine& machine, SimOutputs& outputs) {
  for (const PortLogEntry& entry : machine.portLog.entries)
    outputs.portsOut << portLogLine(entry) << '\n';
  machine.portLog.clear();
}

// Step 3: the program on the headless PC with the script's events on its timetable; the port
// log written out as it grows. Gives the program's exit code if it ended.
std::optional<int> runSession(HeadlessPc& pc, const Script& script, SimOutputs& outputs,
                              OutputErrors& errors, const std::function<void()>& program) {
  Machine& machine = pc.machine();
  if (outputs.portsOut.is_open()) {
    machine.portLog.enabled = true;
    pc.host().housekeeping = [&] {
      if (machine.portLog.entries.size() >= PortLogBatch) flushPorts(machine, outputs);
    };
  }
  scheduleScript(
      pc.host(), script,
      [&](const std::string& name) { errors.note(writeSnapshot(machine, outputs.outDir, name)); },
      [&](const std::string& name) {
        errors.note(writeSnapshot(machine, outputs.outDir, name, false));
      });

  pc.host().timeLimit = SimTimeLimit;
  std::optional<int> exitCode;
  try {
    exitCode = pc.run(program);
  } catch (const std::exception& failure) {
    errors.note(std::string("the run broke off: ") + failure.what());
  }
  if (pc.stopReason() == HostStopped::Spinning)
    errors.note(
        "the program spun for a minute of machine time after the script's end without "
        "waiting for anything, and was stopped");
  if (pc.stopReason() == HostStopped::OutOfTime)
    errors.note(
        "the run reached its machine-time limit (the longest script, 4 hours, and 5 "
        "minutes more) and was stopped");
  pc.host().housekeeping = nullptr;
  machine.portLog.enabled = false;
  return exitCode;
}

// Step 4: the last screen, the report, the rest of the port log, the audio log and the WAV.
void writeOutputs(HeadlessPc& pc, std::optional<int> exitCode, SimOutputs& outputs,
                  OutputErrors& errors) {
  Machine& machine = pc.machine();
  errors.note(writeSnapshot(machine, outputs.outDir, FinalSnapshotName));
  errors.note(writeText(outputs.outDir / "report.txt", reportText(machine, exitCode)));
  if (outputs.portsOut.is_open()) {
    flushPorts(machine, outputs);
    outputs.portsOut.close();
    if (!outputs.portsOut) errors.note("cannot write " + outputs.portsFile.string());
  }
  if (outputs.audioLogOut.is_open()) {
    for (const AudioBlock& block : pc.host().audio)
      outputs.audioLogOut << audioLogLine(block) << '\n';
    outputs.audioLogOut.close();
    if (!outputs.audioLogOut) errors.note("cannot write " + outputs.audioLogFile.string());
  }
  if (!outputs.wavFile.empty())
    errors.note(writeWav(outputs.wavFile, audioTrack(pc.host().audio, machine.now())));
}
}  // namespace

namespace {
// A program that stops with an error leaves its reason on the text screen, as the window's
// terminal gets it.
std::string gameStopped(Machine& machine, int exitCode) {
  std::string said = "zarn-sim: the game stopped with exit code " + std::to_string(exitCode);
  if (!machine.vga.textMode()) return said + "\n";
  uint8_t cells[TextScreenColumns * TextScreenRows * 2];
  machine.vga.copyTextCells(cells);
  std::string report = textScreenReport(cells);
  return report.empty() ? said + "\n" : said + "; its screen says:\n" + report;
}

// The game's folders: the data folder found as the window finds it (--data first), and the out
// folder for what the game writes, so that no run writes into the data folder. A script that
// names the sound setting has it in front of both (see applyScriptSettings).
bool mapFolders(const SimOptions& options, const SimOutputs& outputs, FolderMap& folders,
                std::ostream& err) {
  std::error_code ec;
  if (!options.dataDir.empty()) {
    folders.dataFolder = absoluteOrEmpty(options.dataDir);
    if (!fs::is_directory(folders.dataFolder, ec)) {
      err << "zarn-sim: cannot enter the data folder " << options.dataDir.string() << "\n";
      return false;
    }
  } else {
    const fs::path current = fs::current_path(ec);
    std::string warnings;
    auto installed = installedData(runningExecutable(), std::getenv, warnings);
    if (!warnings.empty()) err << "zarn-sim: " << warnings;
    // Neither a copy of the game here nor an installed one: the game says what it misses.
    folders.dataFolder = holdsGameFiles(current) || !installed ? current : *installed;
  }
  folders.writableFolder = outputs.outDir;
  holdDataFilesAhead(folders);
  return true;
}
}  // namespace

int runZarnSim(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
               const std::function<void()>& program) {
  int code = SimRan;
  std::optional<SimInputs> inputs = readInputs(args, out, err, code);
  if (!inputs) return code;
  SimOutputs outputs;
  if (!openOutputs(inputs->options, outputs, err)) return SimBadInput;

  MachineConfig config = simMachine(inputs->options, inputs->script.settings);
  if (!mapFolders(inputs->options, outputs, config.folders, err)) return SimBadInput;

  OutputErrors errors(err);
  HeadlessPc pc(config);
  std::optional<int> exitCode = runSession(pc, inputs->script, outputs, errors, program);
  writeOutputs(pc, exitCode, outputs, errors);
  if (errors.failed()) return SimFailed;
  if (exitCode && *exitCode != 0) {
    err << gameStopped(pc.machine(), *exitCode);
    return SimGameStopped;
  }
  return SimRan;
}
