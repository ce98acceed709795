/*
 * Sets XCOMPOSEFILE to a known state, calls leaveComposeTableUnread and reads the variable back:
 * unset becomes /dev/null, which reads as empty, and a path already there is kept.
 */
#ifdef ZARN_DESKTOP_PROGRAM
// The window leaves the X input method's compose table unread, unless the player names one.
#include "host/desktop/compose_table.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {
class ComposeTable : public ::testing::Test {
 protected:
  void SetUp() override {
    // Copied into a string, since later setenv calls may invalidate the pointer getenv returned.
    if (const char* kept = std::getenv("XCOMPOSEFILE")) kept_ = kept;
  }
  void TearDown() override {
    if (kept_)
      setenv("XCOMPOSEFILE", kept_->c_str(), 1);
    else
      unsetenv("XCOMPOSEFILE");
  }
  // Empty when the variable was not set, so TearDown removes it instead of leaving a value behind.
  std::optional<std::string> kept_;
};

TEST_F(ComposeTable, AnEmptyOneUnlessThePlayerNamedTheirOwn) {
  struct Case {
    const char* what;
    const char* named;  // XCOMPOSEFILE before; nullptr: not set
    const char* after;
  };
  for (Case c : {Case{"none named", nullptr, "/dev/null"},
                 Case{"the player's own", "/home/player/.XCompose", "/home/player/.XCompose"}}) {
    if (c.named != nullptr)
      setenv("XCOMPOSEFILE", c.named, 1);
    else
      unsetenv("XCOMPOSEFILE");
    leaveComposeTableUnread();
    const char* now = std::getenv("XCOMPOSEFILE");
    ASSERT_NE(now, nullptr) << c.what;
    EXPECT_STREQ(now, c.after) << c.what;
  }
}
}  // namespace
#endif
