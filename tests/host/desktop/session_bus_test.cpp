/*
 * Puts the process into one of four situations, calls leaveSessionBusUnlaunched and reads back
 * what DBUS_SESSION_BUS_ADDRESS holds then. The environment is shared by the whole process, so the
 * fixture keeps both variables before the test and restores them after it. The bus is only a file
 * in a folder of the test's own; no real one is contacted.
 */
#ifdef ZARN_DESKTOP_PROGRAM
// The window launches no session bus of its own; one that is there is left to be used.
#include "host/desktop/session_bus.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {
class SessionBus : public ::testing::Test {
 protected:
  void SetUp() override {
    // A variable that is not set stays nullopt here, which tells TearDown to unset it rather than
    // leave it empty.
    for (auto& [name, value] : kept_)
      if (const char* now = std::getenv(name.c_str())) value = now;
    // The process id keeps test programs running at the same time out of each other's folder.
    folder_ = std::filesystem::temp_directory_path() / ("zarn-bus-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override {
    for (auto& [name, value] : kept_) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
    std::filesystem::remove_all(folder_);
  }
  static void set(const char* name, const char* value) {
    if (value != nullptr)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  std::pair<std::string, std::optional<std::string>> kept_[2] = {
      {"DBUS_SESSION_BUS_ADDRESS", std::nullopt}, {"XDG_RUNTIME_DIR", std::nullopt}};
  std::filesystem::path folder_;
};

TEST_F(SessionBus, DisabledOnlyWhenThereIsNoneToBeHad) {
  struct Case {
    const char* what;
    const char* address;  // DBUS_SESSION_BUS_ADDRESS before; nullptr: not set
    bool runtimeFolder;   // XDG_RUNTIME_DIR names the test's folder
    bool busThere;        // a "bus" in that folder
    const char* after;    // nullptr: still not set
  };
  for (Case c : {
           Case{"nothing named", nullptr, false, false, "disabled:"},
           Case{"a runtime folder with no bus", nullptr, true, false, "disabled:"},
           Case{"the bus at its usual place", nullptr, true, true, nullptr},
           Case{"the player's bus", "unix:path=/run/user/1000/bus", false, false,
                "unix:path=/run/user/1000/bus"},
       }) {
    set("DBUS_SESSION_BUS_ADDRESS", c.address);
    set("XDG_RUNTIME_DIR", c.runtimeFolder ? folder_.c_str() : nullptr);
    // The cases share the folder, so a bus from an earlier one must go first; removing a missing
    // file is no error.
    std::filesystem::remove(folder_ / "bus");
    // The stream is a temporary, closed at the end of this statement, so the file is there before
    // the call below.
    if (c.busThere) std::ofstream(folder_ / "bus").put('\n');
    leaveSessionBusUnlaunched();
    const char* now = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (c.after == nullptr) {
      EXPECT_EQ(now, nullptr) << c.what;
    } else {
      // Stops the test here, since the comparison below needs a value.
      ASSERT_NE(now, nullptr) << c.what;
      EXPECT_STREQ(now, c.after) << c.what;
    }
  }
}
}  // namespace
#endif
