#pragma once
// A client's PC in virtual time, run from a room's stream as a window or a page would run it:
// never past the last mark, its inputs from the follower, a digest at each whole second. Where
// a real host would wait for the network, this one asks feed for more of the stream (a test's
// stand-in for the network); when feed has nothing more, the run stops.
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "host/common/net_stream.h"
#include "machine/machine_time.h"

struct FollowedRun {
  std::optional<int> exitCode;  // none: the stream ran out first
  MachineTime endTime{0};       // the machine's clock at the end
  std::map<MachineTime, uint64_t> digests;
  uint64_t finalDigest = 0;
  std::vector<uint8_t> textCells;  // the text screen at the end (4,000 bytes)
  bool ranPastMark = false;        // the machine took input past the last mark: never
};

// A digest as the machine makes it, for a follower that sends it on as a client would.
using DigestMade = std::function<void(MachineTime at, uint64_t digest)>;

// Runs the program on a PC set up as the stream's first lines say, the game's files from
// dataFolder. feed gives more of the stream to stream and says false when none will come;
// digestMade (when given) hears of each digest as it is made.
FollowedRun followRoom(NetStream& stream, const std::function<bool()>& feed,
                       const std::filesystem::path& dataFolder, const DigestMade& digestMade = {});
