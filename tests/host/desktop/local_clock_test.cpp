// The PC's clock at power-on is the player's own time of day: the same moment reads differently
// in two time zones, by the zone's hours and minutes.
#ifdef ZARN_DESKTOP_PROGRAM
#include "host/desktop/local_clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace {

// TZ set for one test and put back as it was after.
class LocalClock : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* tz = std::getenv("TZ")) kept_ = tz;
  }
  void TearDown() override {
    if (kept_)
      setenv("TZ", kept_->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  static void zone(const char* tz) {
    setenv("TZ", tz, 1);
    tzset();
  }
  // Seconds since midnight in Greenwich now.
  static long universalSecondOfDay() { return static_cast<long>(std::time(nullptr) % 86400); }

  std::optional<std::string> kept_;
};

TEST_F(LocalClock, ReadsTheTimeOfDayOfTheZone) {
  struct Case {
    const char* tz;
    long eastOfGreenwichSeconds;
  };
  const Case cases[] = {
      {"UTC0", 0},
      {"XST-5:45", 5 * 3600 + 45 * 60},  // a quarter-hour zone: the minutes count too
      {"YST10", -10 * 3600},             // behind Greenwich: the day before
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tz);
    zone(c.tz);
    MachineConfig config;
    config.clockSeconds = 86400;  // no time of day, to see it set
    long before = universalSecondOfDay();
    setClockToLocalTime(config);
    long after = universalSecondOfDay();
    auto local = [&](long universal) {
      return static_cast<uint32_t>(((universal + c.eastOfGreenwichSeconds) % 86400 + 86400) %
                                   86400);
    };
    // The second may turn between the readings: the clock is at one of them (a leap second's
    // 60 reads as 59).
    EXPECT_TRUE(config.clockSeconds == local(before) || config.clockSeconds == local(after))
        << config.clockSeconds << " read, " << local(before) << " or " << local(after) << " wanted";
    EXPECT_LE(config.clockHundredths, 99);
  }
}

}  // namespace
#endif
