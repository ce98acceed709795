/*
 * Plays a room's stream on a machine whose clock moves only as far as the stream allows.
 * followRoom first feeds the stream until its settings are known, builds the machine from them and
 * runs the program. The machine then calls FollowerHost, which asks feed for more whenever a time
 * may not yet be run. A feed with nothing more ends the run by an exception, and followRoom still
 * records the state the machine was left in.
 */
#include "support/net_follower.h"

#include "host/common/frame_digest.h"
#include "host/common/program_start.h"
#include "host/headless/virtual_host.h"
#include "machine/machine.h"
#include "platform/binding.h"
#include "support/program_run.h"

namespace {

// Holds references to the stream, both callbacks and the run, so they must outlive it. The machine
// pointer must be set before the program starts, since nextInput reads the screen through it.
class FollowerHost : public HostInterface {
 public:
  FollowerHost(NetStream& stream, const std::function<bool()>& feed, const DigestMade& digestMade,
               FollowedRun& run)
      : stream_(stream), feed_(feed), digestMade_(digestMade), run_(run) {}
  Machine* machine = nullptr;

  void keepPace(MachineTime now) override { reach(now); }
  void waitUntil(MachineTime deadline) override { reach(deadline); }
  // Sleeps to the deadline or the stream's next time, whichever is earlier: deadline 100 and next
  // time 40 give 40. Both are looked at again after each feed, as new lines may bring a nearer
  // time. The answer is never before now.
  MachineTime idle(MachineTime now, MachineTime deadline, MachineTime) override {
    while (true) {
      const MachineTime until = std::min(deadline, stream_.nextTime());
      if (stream_.mayRun(until)) return std::max(until, now);
      more();
    }
  }
  std::optional<InputEvent> nextInput(MachineTime now) override {
    reach(now);
    if (!stream_.mayRun(now)) run_.ranPastMark = true;
    // The digest is taken before the input due now is handed over, so it shows the screen without
    // that input's effect.
    if (std::optional<MachineTime> due = digestTimes_.due(now)) {
      run_.digests[*due] = frameDigest(machine->vga);
      if (digestMade_) digestMade_(*due, run_.digests[*due]);
    }
    return stream_.nextInput(now);
  }
  bool wantsFrames() const override { return false; }
  Frame& frameBuffer() override { return frame_; }
  void presentFrame(MachineTime, const Frame&) override {}
  void playAudioBlock(MachineTime, uint32_t, std::span<const uint8_t>) override {}
  [[noreturn]] void programExit(uint8_t code, std::span<const uint8_t>) override {
    throw ProgramExit{code};
  }

 private:
  // Where a real host would block for the network.
  void reach(MachineTime time) {
    while (!stream_.mayRun(time))
      more();
  }
  void more() {
    // The exception is the only way out of the waiting loops once feed is exhausted.
    if (!feed_()) throw HostStopped{HostStopped::Waiting};
  }

  NetStream& stream_;
  const std::function<bool()>& feed_;
  const DigestMade& digestMade_;
  FollowedRun& run_;
  DigestTimes digestTimes_;
  Frame frame_;
};

}  // namespace

FollowedRun followRoom(NetStream& stream, const std::function<bool()>& feed,
                       const std::filesystem::path& dataFolder, const DigestMade& digestMade) {
  FollowedRun run;
  // A stream that ends before its settings gives a run with no exit code, no digests and no text
  // cells.
  while (!stream.settings())
    if (!feed()) return run;
  MachineConfig config;
  applyScriptSettings(*stream.settings(), config);
  config.folders.dataFolder = dataFolder;
  config.folders.writesHeld = true;
  FollowerHost host(stream, feed, digestMade, run);
  Machine machine(config, host);
  host.machine = &machine;
  run.exitCode = runProgramToItsEnd(machine);
  run.endTime = machine.now();
  run.finalDigest = frameDigest(machine.vga);
  run.textCells.resize(4000);
  machine.vga.copyTextCells(run.textCells.data());
  return run;
}
