// "zarn.inst" in every state a hand, an editor or a file system can leave it in, and the whole
// program run on the headless PC over it. A file that reads as a port index 0 to 6 (an empty
// or blank file reads as 0) sets the port and no screen is shown; anything else (missing, not a
// file, no whole number, or a number whose low eight bits are no port index) shows the setup
// screen with row 0 lit. A save that cannot be made (over a folder, a read-only file, on a full
// disk) changes nothing on disk, and the choice still holds for the run; a link is replaced by
// the saved file, and what it points at is left alone.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "game/game_state.h"
#include "host/common/script.h"
#include "host/headless/headless_pc.h"
#include "host/headless/script_schedule.h"
#include "machine/machine.h"
#include "shell/program.h"
#include "sound/sound_state.h"
#include "support/full_disk.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {
constexpr const char* Settings = "zarn.inst";
constexpr uint8_t MarkLit = 46;  // the setup screen's grey for a chosen row

// Two seconds in, a key that only the title takes; at eight seconds the board, or the setup
// screen still. Then the 220h row is chosen and saved, the title and board follow, Esc, the
// exit screens and a key for the closing message. On a board the same clicks are a move and a
// miss, and the keys are read and dropped.
constexpr const char* Session = R"(wait 2s
key space
wait 6s
snapshot later
click 150 93
wait 300
click 190 130
wait 2s
key space
wait 2s
key space
wait 6s
snapshot board
key esc
wait 8s
key enter
wait 3s
)";

enum class Shown { No, SetupRowZero, SetupRowsOneAndFour };

struct SettingsCase {
  const char* name;
  std::function<void(const fs::path& folder)> prepare;  // zarn.inst as the case has it
  Shown shown;
  uint8_t index = 0;            // the port index read, when no screen is shown
  bool forced = false;          // started with a parameter
  bool saves = true;            // the save button can write the name
  bool fullDisk = false;        // the disk has no room left for a byte
  const char* keeps = nullptr;  // a file beside it whose bytes the run leaves as they were
};

void contents(const fs::path& folder, const std::string& text) {
  writeFile(folder / Settings, text);
}
std::function<void(const fs::path&)> holding(std::string text) {
  return [text](const fs::path& folder) { contents(folder, text); };
}

const SettingsCase Cases[] = {
    {"missing", [](const fs::path&) {}, Shown::SetupRowZero},
    {"empty", holding(""), Shown::No, 0},
    {"blank", holding("  \t \r\n\r\n"), Shown::No, 0},
    {"word", holding("loud\r\n"), Shown::SetupRowZero},
    {"plus_alone", holding("+\r\n"), Shown::SetupRowZero},
    {"minus_alone", holding("-\r\n"), Shown::SetupRowZero},
    {"minus_one", holding("-1\r\n"), Shown::SetupRowZero},
    {"seven", holding("7\r\n"), Shown::SetupRowZero},
    {"two_five_five", holding("255\r\n"), Shown::SetupRowZero},
    {"two_five_six", holding("256\r\n"), Shown::No, 0},
    {"eleven_nines", holding("99999999999\r\n"), Shown::SetupRowZero},
    {"two", holding("2\r\n"), Shown::No, 2},
    {"long_line_of_nines", holding(std::string(100000, '9') + "\r\n"), Shown::SetupRowZero},
    {"two_and_a_long_blank_line", holding("2" + std::string(100000, ' ') + "\r\n"), Shown::No, 2},
    {"folder", [](const fs::path& f) { fs::create_directory(f / Settings); }, Shown::SetupRowZero,
     0, false, false},
    // A link whose path leads through a file: nothing to read; the save puts a file in the
    // link's place.
    {"through_a_file",
     [](const fs::path& f) {
       writeFile(f / "zarn.ins_", "");
       fs::create_symlink("zarn.ins_/zarn.inst", f / Settings);
     },
     Shown::SetupRowZero, 0, false, true, false, "zarn.ins_"},
    // A link to a setting is read through; the save replaces the link, not what it points at.
    {"link_to_a_file_holding_three",
     [](const fs::path& f) {
       writeFile(f / "zarn.ins3", "3\r\n");
       fs::create_symlink("zarn.ins3", f / Settings);
     },
     Shown::SetupRowsOneAndFour, 3, true, true, false, "zarn.ins3"},
    // The save finds the disk full: the setting stays, the confirmation comes all the same.
    {"full_disk_holding_three", holding("3\r\n"), Shown::SetupRowsOneAndFour, 3, true, false, true},
    {"read_only_holding_three",
     [](const fs::path& f) {
       contents(f, "3\r\n");
       fs::permissions(f / Settings,
                       fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
     },
     Shown::SetupRowsOneAndFour, 3, true, false},
};

void PrintTo(const SettingsCase& c, std::ostream* os) {
  *os << c.name;
}

struct Seen {
  bool taken = false;
  uint8_t sideToMove = 0;
  uint8_t soundPortIndex = 0;
  bool soundEnabled = false;
  std::array<uint8_t, 8> markReds{};
};

class SettingsFile : public testing::TestWithParam<SettingsCase> {
 protected:
  void SetUp() override {
    for (const auto& entry : fs::directory_iterator(ZARN_DATA_DIR)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind("zarn.", 0) == 0 && name != Settings)
        fs::copy_file(entry.path(), folder_ / name);
    }
    GetParam().prepare(folder_.path());
    before_ = snapshotOfSettings();
    if (GetParam().keeps) keptBefore_ = readFile(folder_ / GetParam().keeps);
    previous_ = fs::current_path();
    fs::current_path(folder_.path());
  }
  void TearDown() override { fs::current_path(previous_); }

  std::optional<int> runProgram() {
    MachineConfig config;
    if (GetParam().forced) config.parameters = {"setup"};
    HeadlessPc pc(config);
    Script script = parseScript(Session, "settings.zsim");
    EXPECT_TRUE(script.ok()) << script.error;
    scheduleScript(pc.host(), script, [this, &m = pc.machine()](const std::string& name) {
      Seen s;
      s.taken = true;
      s.sideToMove = game.sideToMove;
      s.soundPortIndex = sound.soundPortIndex;
      s.soundEnabled = sound.soundEnabled;
      for (uint8_t r = 0; r < 8; ++r)
        s.markReds[r] = m.vga.dac()[(240u + r) * 3];
      (name == "later" ? later_ : board_) = s;
    });
    std::optional<FullDisk> full;
    if (GetParam().fullDisk) full.emplace();
    auto ended = pc.run(zarnProgram);
    full.reset();
    EXPECT_FALSE(pc.stopped()) << "the run stopped before the program ended";
    return ended;
  }

  // What is on disk under the name: a folder, nothing, or a file's bytes.
  std::string snapshotOfSettings() const {
    const fs::path path = folder_ / Settings;
    if (fs::is_symlink(path)) return "<link to " + fs::read_symlink(path).string() + ">";
    if (fs::is_directory(path)) return "<folder>";
    if (!fs::exists(path)) return "<none>";
    return readFile(path);
  }

  TempFolder folder_;
  fs::path previous_;
  std::string before_, keptBefore_;
  Seen later_, board_;
};

std::string caseName(const testing::TestParamInfo<SettingsCase>& info) {
  return info.param.name;
}
}  // namespace

TEST_P(SettingsFile, ShowsTheSetupScreenOrSetsThePort) {
  const SettingsCase& c = GetParam();
  if (c.name == std::string("read_only_holding_three") && ::geteuid() == 0)
    GTEST_SKIP() << "the superuser writes a read-only file all the same";

  auto ended = runProgram();
  ASSERT_EQ(ended, std::optional<int>(0)) << "the program did not end by its closing message";
  ASSERT_TRUE(later_.taken && board_.taken);

  if (c.shown == Shown::No) {
    // Straight to the title: by the second snapshot a game is under way.
    EXPECT_EQ(later_.sideToMove, FirstSide);
    EXPECT_EQ(later_.soundPortIndex, c.index);
    EXPECT_EQ(later_.soundEnabled, c.index == 2) << "the card sits at 220h";
    EXPECT_EQ(snapshotOfSettings(), before_) << "the file is only read";
    return;
  }

  // The setup screen waits, with its marks lit for what was read.
  EXPECT_EQ(later_.sideToMove, 0);
  std::array<uint8_t, 8> lit{};
  if (c.shown == Shown::SetupRowZero) {
    lit[0] = MarkLit;
    EXPECT_EQ(later_.soundPortIndex, 0);
  } else {
    lit[1] = lit[4] = MarkLit;
    EXPECT_EQ(later_.soundPortIndex, c.index);
  }
  EXPECT_EQ(later_.markReds, lit);

  // The 220h row saved: the card is used for this run whether or not the file took it.
  EXPECT_EQ(board_.sideToMove, FirstSide);
  EXPECT_EQ(board_.soundPortIndex, 2);
  EXPECT_TRUE(board_.soundEnabled);
  EXPECT_EQ(snapshotOfSettings(), c.saves ? "2\r\n" : before_);
  if (c.keeps) {
    EXPECT_EQ(readFile(folder_ / c.keeps), keptBefore_) << c.keeps;
  }
}

INSTANTIATE_TEST_SUITE_P(Faults, SettingsFile, testing::ValuesIn(Cases), caseName);
