// Where zarn-sim finds the game's files without --data, as the window does: the folder it was
// started in when that holds any of them, else ZARN_DATA (a relative one from that folder).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <sstream>
#include <string>
#include <vector>

#include "host/common/game_files.h"
#include "host/headless/sim_runner.h"
#include "platform/dos.h"
#include "platform/files.h"
#include "support/dos_text.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// zarn-sim started in temp/here, with a copy of the game in temp/mine.
class SimDataFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    started_ = fs::current_path();
    fs::create_directories(temp_ / "here");
    fs::create_directories(temp_ / "mine");
    for (const char* name : GameFileNames)
      writeFile(temp_ / "mine" / name, std::string("mine ") + name);
    writeFile(temp_ / "s.zsim", "wait 1\n");
    fs::current_path(temp_ / "here");
  }
  void TearDown() override {
    fs::current_path(started_);
    unsetenv("ZARN_DATA");
  }
  // What the game finds under its first picture's name.
  std::string pictureSeen() {
    std::string seen;
    std::ostringstream out, err;
    int code = runZarnSim({"--out", (temp_ / "out").string(), (temp_ / "s.zsim").string()}, out,
                          err, [&seen] {
                            seen = dosText("zarn.pc1");
                            exitProgram(0);
                          });
    EXPECT_EQ(code, SimRan) << err.str();
    return seen;
  }

  TempFolder temp_;
  fs::path started_;
};

TEST_F(SimDataFolder, ZarnDataNamesTheDataWhereZarnSimWasStartedHoldsNone) {
  for (const std::string& named : {(temp_ / "mine").string(), std::string("../mine")}) {
    setenv("ZARN_DATA", named.c_str(), 1);
    EXPECT_EQ(pictureSeen(), "mine zarn.pc1") << named;
  }
}

TEST_F(SimDataFolder, ACopyOfTheGameWhereZarnSimWasStartedWinsOverZarnData) {
  writeFile(temp_ / "here/zarn.pc1", "here");
  setenv("ZARN_DATA", (temp_ / "mine").c_str(), 1);
  EXPECT_EQ(pictureSeen(), "here");
}

}  // namespace
