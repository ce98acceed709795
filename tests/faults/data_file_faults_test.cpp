// Each of the thirteen data files damaged in turn, and the whole program run through the real
// zarn-sim on a script that uses every one of them (every_file.zsim). A missing file ends the
// program with its loader's message; a picture too short for header and palette with the
// damaged-picture message; every other damage lets the game play on to its closing message,
// and a damaged effect gives the card only what the effect loader's limits allow. Never a
// crash, a hang or a sanitizer report: each of those ends zarn-sim without its report.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "support/sim_session.h"

namespace fs = std::filesystem;

namespace {
const fs::path Script = fs::path(ZARN_SOURCE_DIR) / "tests/faults/every_file.zsim";
constexpr size_t SmallestPicture = 128 + 768;  // header and palette
constexpr size_t FirstSamples = 32;            // where an effect's samples start
constexpr size_t PaddedSize = 70000;           // past 66,431: more than 64 KiB of picture data

struct Damage {
  std::string name;
  // The damaged file from the original; nothing to take the file away.
  std::function<std::optional<std::string>(const std::string& original, unsigned seed)> make;
  bool folder = false;  // a folder in the file's place instead
};

std::string randomBytes(size_t size, unsigned seed) {
  std::mt19937 gen(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes)
    c = static_cast<char>(gen() & 0xFF);
  return bytes;
}

Damage cutTo(size_t length) {
  return {"cut_" + std::to_string(length),
          [length](const std::string& original, unsigned) { return original.substr(0, length); }};
}

const std::vector<Damage>& damages() {
  static const std::vector<Damage> all = {
      {"missing", [](const std::string&, unsigned) { return std::nullopt; }},
      {"folder", [](const std::string&, unsigned) { return std::nullopt; }, true},
      {"empty", [](const std::string&, unsigned) { return std::string(); }},
      cutTo(1),
      cutTo(26),   // an effect's file header alone
      cutTo(31),   // an effect's block header one byte short
      cutTo(32),   // an effect's header whole, not one sample
      cutTo(128),  // a picture's header alone
      cutTo(895),  // a picture one byte short of header and palette
      cutTo(896),  // a picture of header and palette, no data
      {"cut_half", [](const std::string& o, unsigned) { return o.substr(0, o.size() / 2); }},
      {"padded",
       [](const std::string& o, unsigned) { return o + std::string(PaddedSize - o.size(), '\0'); }},
      {"random", [](const std::string& o, unsigned seed) { return randomBytes(o.size(), seed); }},
      {"random_long",
       [](const std::string&, unsigned seed) { return randomBytes(PaddedSize, seed); }},
  };
  return all;
}

std::vector<std::string> dataFiles() {
  std::vector<std::string> names;
  for (int n = 1; n <= 7; ++n)
    names.push_back("zarn.pc" + std::to_string(n));
  for (int n = 1; n <= 6; ++n)
    names.push_back("zarn.vo" + std::to_string(n));
  return names;
}

struct Block {
  std::string time;
  unsigned rate = 0;
  unsigned samples = 0;
};

// The audio log: "TIME rate=R samples=N first=..." a block a line.
std::vector<Block> readAudioLog(const std::string& text) {
  std::vector<Block> blocks;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    Block b;
    std::istringstream words(line);
    std::string word;
    words >> b.time;
    while (words >> word) {
      if (word.rfind("rate=", 0) == 0) b.rate = static_cast<unsigned>(std::stoul(word.substr(5)));
      if (word.rfind("samples=", 0) == 0)
        b.samples = static_cast<unsigned>(std::stoul(word.substr(8)));
    }
    blocks.push_back(b);
  }
  return blocks;
}

struct SimRun {
  SimSession session;
  std::vector<Block> blocks;
};

SimRun runEveryFile(const std::map<std::string, std::string>& files,
                    const std::vector<std::string>& removed = {},
                    const std::vector<std::string>& folders = {}) {
  TempFolder logs;
  SimSetup setup;
  setup.options = {"--arg", "setup", "--audio-log", (logs / "audio.txt").string()};
  setup.dataFiles = files;
  setup.removedFiles = removed;
  setup.folders = folders;
  SimRun run{runSimScript(Script, setup), {}};
  run.blocks = readAudioLog(readFile(logs / "audio.txt"));
  return run;
}

// The undamaged run, once: what every damaged run is told against.
const SimRun& baseline() {
  static const SimRun run = runEveryFile({});
  return run;
}

// An effect's sample count as its block header gives it.
unsigned claimedSamples(const std::string& effect) {
  auto b = [&](size_t i) { return static_cast<unsigned>(static_cast<uint8_t>(effect[i])); };
  return b(27) + 256 * b(28) + 65536 * b(29) - 2;
}

size_t playsOf(const std::vector<Block>& blocks, unsigned samples) {
  return static_cast<size_t>(std::count_if(blocks.begin(), blocks.end(),
                                           [&](const Block& b) { return b.samples == samples; }));
}
size_t soundingBlocks(const std::vector<Block>& blocks) {
  return blocks.size() - playsOf(blocks, 0);  // an empty block is the card falling silent
}

struct Case {
  std::string file;
  const Damage* damage;
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.file << " " << c.damage->name;
}

class DamagedDataFile : public testing::TestWithParam<Case> {};

std::string caseName(const testing::TestParamInfo<Case>& info) {
  std::string name = info.param.file + "_" + info.param.damage->name;
  std::replace(name.begin(), name.end(), '.', '_');
  return name;
}

std::vector<Case> allCases() {
  std::vector<Case> cases;
  for (const std::string& file : dataFiles())
    for (const Damage& damage : damages())
      cases.push_back({file, &damage});
  return cases;
}
}  // namespace

TEST(DamagedDataFile, TheUndamagedRunUsesEveryFile) {
  const SimRun& run = baseline();
  ASSERT_EQ(run.session.exitCode, 0) << run.session.messages;
  EXPECT_EQ(run.session.report.at("exit"), "0");
  // Every effect was played, each with its own length.
  for (int n = 1; n <= 6; ++n) {
    const std::string effect = readFile(fs::path(ZARN_DATA_DIR) / ("zarn.vo" + std::to_string(n)));
    EXPECT_GT(playsOf(run.blocks, claimedSamples(effect)), 0u) << "zarn.vo" << n;
  }
  EXPECT_NE(run.session.outFile("message.txt").find("Status: PUBLIC MESSAGE"), std::string::npos);
}

TEST_P(DamagedDataFile, EndsWithItsMessageOrPlaysOn) {
  const std::string& file = GetParam().file;
  const Damage& damage = *GetParam().damage;
  const std::string original = readFile(fs::path(ZARN_DATA_DIR) / file);
  const bool picture = file.rfind("zarn.pc", 0) == 0;
  const auto damaged = damage.make(original, static_cast<unsigned>(std::hash<std::string>{}(file)));

  SimRun run = damage.folder ? runEveryFile({}, {}, {file})
               : damaged     ? runEveryFile({{file, *damaged}})
                             : runEveryFile({}, {file});
  ASSERT_EQ(run.session.exitCode, simExitCodeFor(run.session.report["exit"]))
      << "zarn-sim did not come to its report:\n"
      << run.session.messages;
  const std::string finalScreen = run.session.outFile("final.txt");

  // A folder is no file to open, as a missing file is none.
  std::string fatal;
  if (!damaged)
    fatal = (picture ? "Unable to find pcx \"" : "Unable to find voc \"") + file + "\"";
  else if (picture && damaged->size() < SmallestPicture)
    fatal = "Damaged pcx \"" + file + "\"";
  if (!fatal.empty()) {
    EXPECT_EQ(run.session.report["exit"], "1");
    EXPECT_EQ(run.session.report["mode"], "text");
    EXPECT_NE(finalScreen.find(fatal), std::string::npos) << finalScreen;
    return;
  }

  // The game played on to its closing message and its end.
  EXPECT_EQ(run.session.report["exit"], "0") << finalScreen;
  EXPECT_NE(run.session.outFile("message.txt").find("Status: PUBLIC MESSAGE"), std::string::npos);
  for (const Block& b : run.blocks) {
    EXPECT_LE(b.samples, 65535u) << b.time;
    EXPECT_LE(b.rate, 62500u) << b.time;
  }
  if (picture) return;

  const std::vector<Block>& before = baseline().blocks;
  const size_t plays = playsOf(before, claimedSamples(original));
  if (damaged->size() < FirstSamples) {
    // No sample to play: the effect sends nothing to the card, every other effect still sounds.
    EXPECT_EQ(soundingBlocks(run.blocks), soundingBlocks(before) - plays);
  } else if (damage.name.rfind("cut_", 0) == 0 || damage.name == "padded") {
    // The header is whole: the effect plays for as long as its block says, at its rate.
    ASSERT_EQ(run.blocks.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
      EXPECT_EQ(run.blocks[i].time, before[i].time) << i;
      EXPECT_EQ(run.blocks[i].rate, before[i].rate) << i;
      EXPECT_EQ(run.blocks[i].samples, before[i].samples) << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Faults, DamagedDataFile, testing::ValuesIn(allCases()), caseName);
