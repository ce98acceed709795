#include "host/headless/sim_runner.h"

#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>

#include "host/headless/audio_track.h"
#include "host/headless/headless_pc.h"
#include "host/headless/port_log_text.h"
#include "host/headless/run_report.h"
#include "host/headless/script.h"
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

// Puts the current directory back when the run is over.
struct DirectoryKeeper {
  fs::path saved;
  DirectoryKeeper() {
    std::error_code ec;
    saved = fs::current_path(ec);
  }
  ~DirectoryKeeper() {
    std::error_code ec;
    if (!saved.empty()) fs::current_path(saved, ec);
  }
};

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
}  // namespace

int runZarnSim(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
               const std::function<void()>& program) {
  SimOptionsParse parsed = parseSimOptions(args);
  if (!parsed.ok()) {
    err << "zarn-sim: " << parsed.error << "\n" << SimUsage;
    return SimBadInput;
  }
  SimOptions options = parsed.options;
  if (options.help) {
    out << SimUsage;
    return SimRan;
  }

  std::optional<std::string> scriptText = readWhole(options.script);
  if (!scriptText) {
    err << "zarn-sim: cannot read script " << options.script.string() << "\n";
    return SimBadInput;
  }
  Script script = parseScript(*scriptText, options.script.string());
  if (!script.ok()) {
    err << script.error << "\n";
    return SimBadInput;
  }
  if (!options.screenFile.empty()) {
    std::optional<std::string> screenText = readWhole(options.screenFile);
    if (!screenText) {
      err << "zarn-sim: cannot read screen " << options.screenFile.string() << "\n";
      return SimBadInput;
    }
    std::string error = readStartScreen(*screenText, options.machine.startScreen);
    if (!error.empty()) {
      err << options.screenFile.string() << ": " << error << "\n";
      return SimBadInput;
    }
  }

  // Every file is named from where zarn-sim started; only the program runs in --data.
  const fs::path outDir = absoluteOrEmpty(options.outDir);
  const fs::path wavFile = absoluteOrEmpty(options.wavFile);
  const fs::path audioLogFile = absoluteOrEmpty(options.audioLogFile);
  const fs::path portsFile = absoluteOrEmpty(options.portsFile);
  std::error_code ec;
  fs::create_directories(outDir, ec);
  if (!fs::is_directory(outDir, ec)) {
    err << "zarn-sim: cannot make the out folder " << options.outDir.string() << "\n";
    return SimBadInput;
  }
  std::ofstream portsOut, audioLogOut, wavOut;
  if (!portsFile.empty() && !openForWriting(portsOut, portsFile)) {
    err << "zarn-sim: cannot write " << options.portsFile.string() << "\n";
    return SimBadInput;
  }
  if (!audioLogFile.empty() && !openForWriting(audioLogOut, audioLogFile)) {
    err << "zarn-sim: cannot write " << options.audioLogFile.string() << "\n";
    return SimBadInput;
  }
  if (!wavFile.empty()) {
    if (!openForWriting(wavOut, wavFile)) {
      err << "zarn-sim: cannot write " << options.wavFile.string() << "\n";
      return SimBadInput;
    }
    wavOut.close();
  }

  DirectoryKeeper keeper;
  if (!options.dataDir.empty()) {
    fs::current_path(options.dataDir, ec);
    if (ec) {
      err << "zarn-sim: cannot enter the data folder " << options.dataDir.string() << "\n";
      return SimBadInput;
    }
  }

  OutputErrors errors(err);
  HeadlessPc pc(options.machine);
  Machine& machine = pc.machine();
  auto flushPorts = [&] {
    for (const PortLogEntry& entry : machine.portLog.entries)
      portsOut << portLogLine(entry) << '\n';
    machine.portLog.clear();
  };
  if (portsOut.is_open()) {
    machine.portLog.enabled = true;
    pc.host().housekeeping = [&] {
      if (machine.portLog.entries.size() >= PortLogBatch) flushPorts();
    };
  }
  scheduleScript(pc.host(), script, [&](const std::string& name) {
    errors.note(writeSnapshot(machine, outDir, name));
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

  errors.note(writeSnapshot(machine, outDir, FinalSnapshotName));
  errors.note(writeText(outDir / "report.txt", reportText(machine, exitCode)));
  if (portsOut.is_open()) {
    flushPorts();
    portsOut.close();
    if (!portsOut) errors.note("cannot write " + portsFile.string());
  }
  if (audioLogOut.is_open()) {
    for (const AudioBlock& block : pc.host().audio)
      audioLogOut << audioLogLine(block) << '\n';
    audioLogOut.close();
    if (!audioLogOut) errors.note("cannot write " + audioLogFile.string());
  }
  if (!wavFile.empty()) errors.note(writeWav(wavFile, audioTrack(pc.host().audio, machine.now())));
  return errors.failed() ? SimFailed : SimRan;
}
