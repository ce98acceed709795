/*
 * Checks how the text of environment variables turns into DesktopSettings, with the BLASTER port
 * parser also tested on its own. The other tests go through settingsFrom, which gives
 * readDesktopSettings a lookup over a map, so each test states the variables it sets. A refused
 * value shows in two places: its field stays empty or off, and warnings names the variable.
 */
#ifdef ZARN_DESKTOP_PROGRAM
#include "host/desktop/desktop_settings.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// The digits after the A are taken as one number before the range is judged: AA3D0 is the
// four-digit A3D0h, not 3D0h behind a doubled letter, and is refused as too high. A22C reads well
// as 22Ch but lies between steps of 10h.
TEST(BlasterBasePort, ReadsTheAFieldInHexadecimalWhereverItStands) {
  struct Case {
    const char* blaster;
    std::optional<uint16_t> port;
  };
  const Case cases[] = {
      {"A220 I5 D1", 0x220},
      {"I7 D1 A240 T3", 0x240},
      {"a260 i5", 0x260},
      {"A280", 0x280},
      {"", std::nullopt},
      {"I5 D1", std::nullopt},
      {"A", std::nullopt},
      {"AZ20", std::nullopt},
      {"A0", std::nullopt},
      {"A12345", std::nullopt},
      {"AFFF8", std::nullopt},
      // Only where a card of the day could be jumpered, clear of every other device: not
      // between the steps, not below or above, never over the VGA.
      {"A22C", std::nullopt},
      {"A200", std::nullopt},
      {"A290", std::nullopt},
      {"A3C0", std::nullopt},
      {"A3D0", std::nullopt},
      {"AA3D0", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(blasterBasePort(c.blaster), c.port) << c.blaster;
}

// An absent name gives nullptr and a name set to nothing gives "", so the two stay distinct for
// the reader. The pointers lead into the map's own strings and hold only while the map lives; a
// map written in the call lasts until that full expression ends.
DesktopSettings settingsFrom(const std::map<std::string, std::string>& environment) {
  return readDesktopSettings([&environment](const char* name) -> const char* {
    auto found = environment.find(name);
    return found == environment.end() ? nullptr : found->second.c_str();
  });
}

TEST(DesktopSettings, DefaultsWhenNothingIsSet) {
  DesktopSettings settings = settingsFrom({});
  EXPECT_FALSE(settings.scale);
  EXPECT_FALSE(settings.integerScale);
  EXPECT_FALSE(settings.soundBase);
  EXPECT_FALSE(settings.renderer);
  EXPECT_TRUE(settings.warnings.empty());
}

TEST(DesktopSettings, TakesGoodValuesAndWarnsAboutBadOnes) {
  DesktopSettings good =
      settingsFrom({{"ZARN_SCALE", "5"}, {"ZARN_INTEGER_SCALE", "1"}, {"BLASTER", "A230 I5"}});
  EXPECT_EQ(good.scale, 5);
  EXPECT_TRUE(good.integerScale);
  EXPECT_EQ(good.soundBase, 0x230);
  EXPECT_TRUE(good.warnings.empty());

  // 0 and 13 lie just outside the range at either end, and the last value is too large for a
  // 32-bit int.
  for (const char* scale : {"0", "13", "-2", "2x", " ", "99999999999"}) {
    DesktopSettings bad = settingsFrom({{"ZARN_SCALE", scale}});
    EXPECT_FALSE(bad.scale) << scale;
    EXPECT_NE(bad.warnings.find("ZARN_SCALE"), std::string::npos) << scale;
  }
  DesktopSettings badInteger = settingsFrom({{"ZARN_INTEGER_SCALE", "yes"}});
  EXPECT_FALSE(badInteger.integerScale);
  EXPECT_NE(badInteger.warnings.find("ZARN_INTEGER_SCALE"), std::string::npos);
  EXPECT_EQ(settingsFrom({{"ZARN_RENDERER", "software"}}).renderer, RendererKind::Software);
  EXPECT_EQ(settingsFrom({{"ZARN_RENDERER", "accelerated"}}).renderer, RendererKind::Accelerated);
  for (const char* renderer : {"gl", "SOFTWARE", "1"}) {
    DesktopSettings bad = settingsFrom({{"ZARN_RENDERER", renderer}});
    EXPECT_FALSE(bad.renderer) << renderer;
    EXPECT_NE(bad.warnings.find("ZARN_RENDERER"), std::string::npos) << renderer;
  }
  // A missing A field and a refused port end alike: soundBase stays empty rather than holding
  // 220h, and only the warning names the port used instead.
  for (const char* blaster : {"I5 D1", "A3D0 I5 D1"}) {
    DesktopSettings bad = settingsFrom({{"BLASTER", blaster}});
    EXPECT_FALSE(bad.soundBase) << blaster;
    EXPECT_NE(bad.warnings.find("BLASTER"), std::string::npos) << blaster;
    EXPECT_NE(bad.warnings.find("using port 220"), std::string::npos) << blaster;
  }
}

// One variable is set at a time, so a failure names its cause. An empty BLASTER gives no warning,
// unlike "I5 D1", which has text but no port.
TEST(DesktopSettings, AnEmptyValueCountsAsUnset) {
  for (const char* name : {"ZARN_SCALE", "ZARN_INTEGER_SCALE", "ZARN_RENDERER", "BLASTER"}) {
    DesktopSettings settings = settingsFrom({{name, ""}});
    EXPECT_FALSE(settings.scale) << name;
    EXPECT_FALSE(settings.integerScale) << name;
    EXPECT_FALSE(settings.soundBase) << name;
    EXPECT_FALSE(settings.renderer) << name;
    EXPECT_EQ(settings.warnings, "") << name;
  }
}

TEST(DesktopSettings, TheUnfocusedSwitchesAreOffUnlessSetToOne) {
  struct Case {
    const char* pause;
    const char* mute;
    bool paused, muted, warned;
  };
  const Case cases[] = {
      {nullptr, nullptr, false, false, false}, {"1", nullptr, true, false, false},
      {nullptr, "1", false, true, false},      {"1", "1", true, true, false},
      {"0", "0", false, false, false},         {"yes", "2", false, false, true},
  };
  // A null entry leaves the variable out of the map altogether. The text searched for begins at
  // the part both names share, so a warning about either switch counts.
  for (const Case& c : cases) {
    std::map<std::string, std::string> environment;
    if (c.pause) environment["ZARN_PAUSE_UNFOCUSED"] = c.pause;
    if (c.mute) environment["ZARN_MUTE_UNFOCUSED"] = c.mute;
    DesktopSettings settings = settingsFrom(environment);
    SCOPED_TRACE(std::string(c.pause ? c.pause : "-") + " " + (c.mute ? c.mute : "-"));
    EXPECT_EQ(settings.pauseUnfocused, c.paused);
    EXPECT_EQ(settings.muteUnfocused, c.muted);
    EXPECT_EQ(settings.warnings.find("_UNFOCUSED should be 0 or 1") != std::string::npos, c.warned)
        << settings.warnings;
  }
}

}  // namespace
#endif
