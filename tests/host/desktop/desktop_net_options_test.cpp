/*
 * Most of these tests run a table of inputs against a parser: a room's address, the net options,
 * the seconds allowed for rejoining. Addresses and options are refused with an empty optional and
 * a reason written into a string, and the tests look for a fragment of that reason, so the rest of
 * its wording is free to change. The address is read both alone and as the word after --join, so
 * its reasons must come through takeNetOptions too. Seat tokens are tried on real files in a
 * temporary folder.
 */
#ifdef ZARN_DESKTOP_PROGRAM
// The window's words for a game over the net: taken off the command line, the rest left to the
// game; a bad address or a word that makes no sense alone refused with its reason.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/desktop/net_options.h"
#include "host/desktop/seat_tokens.h"
#include "support/temp_folder.h"

namespace {
using Role = NetOptions::Role;
// Thirty-two lowercase hex digits: a token that --token takes and that a kept file gives back,
// where "secret" and "not a token" are refused.
const std::string Token = "0123456789abcdef0123456789abcdef";

TEST(RoomAddress, ReadsHostPortAndRoomAndRefusesTheRestWithTheReason) {
  struct Case {
    const char* text;
    std::optional<RoomAddress> address;
    const char* problem;
  };
  // Both ends of the port's range are here: 1 and 65535 pass, 0 and 65536 do not. Names of 6 and
  // 12 characters pass, one of 3 does not. An IPv6 host needs its brackets, which are not kept in
  // the host: [::1]:65535 gives ::1, while a bare ::1:8417 counts as having no port. The room also
  // names the file its token is kept in, so a slash or dots cannot be part of it.
  const Case cases[] = {
      {"localhost:8417/abc123", RoomAddress{"localhost", 8417, "abc123"}, ""},
      {"192.168.1.20:1/zzzzzzzzzzzz", RoomAddress{"192.168.1.20", 1, "zzzzzzzzzzzz"}, ""},
      {"[::1]:65535/room99", RoomAddress{"::1", 65535, "room99"}, ""},
      {"game.example.org:80/aaaaaa", RoomAddress{"game.example.org", 80, "aaaaaa"}, ""},
      {"localhost:8417", std::nullopt, "names no room"},
      {"localhost/abc123", std::nullopt, "names no port"},
      {"::1:8417/abc123", std::nullopt, "names no port"},
      {":8417/abc123", std::nullopt, "names no server"},
      {"a b:8417/abc123", std::nullopt, "names no server"},
      {"localhost:0/abc123", std::nullopt, "not a number 1..65535"},
      {"localhost:65536/abc123", std::nullopt, "not a number 1..65535"},
      {"localhost:http/abc123", std::nullopt, "not a number 1..65535"},
      {"localhost:8417/abc", std::nullopt, "not a room's name"},
      {"localhost:8417/ABCDEF", std::nullopt, "not a room's name"},
      {"localhost:8417/abc123/x", std::nullopt, "not a room's name"},
      {"localhost:8417/../etc", std::nullopt, "not a room's name"},
  };
  for (const Case& c : cases) {
    std::string problem;
    std::optional<RoomAddress> address = readRoomAddress(c.text, problem);
    EXPECT_EQ(address, c.address) << c.text;
    // The reason is compared for refusals only; an empty fragment would be found in any string and
    // prove nothing.
    if (!c.address) {
      EXPECT_NE(problem.find(c.problem), std::string::npos) << c.text << ": " << problem;
    }
  }
}

TEST(RoomAddress, IsWrittenAsJoinTakesIt) {
  for (const char* text : {"localhost:8417/abc123", "[::1]:9/room99", "10.0.0.1:8417/zz00zz"}) {
    std::string problem;
    auto address = readRoomAddress(text, problem);
    ASSERT_TRUE(address) << problem;
    // Writing must put back the brackets that reading took off: host ::1 and port 9 become [::1]:9
    // again.
    EXPECT_EQ(roomAddressText(*address), text);
  }
}

TEST(NetOptions, TakesTheNetWordsAndLeavesTheGamesParameters) {
  struct Case {
    std::vector<std::string> words;
    NetOptions options;
    std::vector<std::string> left;
  };
  const RoomAddress room{"h", 5, "abcdef"};
  // The expected options are filled in by position: role, port, room, watching, token. A new or
  // moved field in NetOptions shifts these values. No port and port 0 are different results: a
  // bare --host leaves the port unset, --host 0 keeps the 0.
  const Case cases[] = {
      {{}, {}, {}},
      {{"setup"}, {}, {"setup"}},
      {{"--host"}, {Role::Host, std::nullopt, {}, false, ""}, {}},
      {{"--host", "9000"}, {Role::Host, 9000, {}, false, ""}, {}},
      {{"--host", "0", "setup"}, {Role::Host, 0, {}, false, ""}, {"setup"}},
      {{"setup", "--host"}, {Role::Host, std::nullopt, {}, false, ""}, {"setup"}},
      {{"--join", "h:5/abcdef"}, {Role::Join, std::nullopt, room, false, ""}, {}},
      {{"--join", "h:5/abcdef", "--watch"}, {Role::Join, std::nullopt, room, true, ""}, {}},
      {{"--token", Token, "--join", "h:5/abcdef"},
       {Role::Join, std::nullopt, room, false, Token},
       {}},
  };
  for (const Case& c : cases) {
    // takeNetOptions removes the words it understands from the vector it is given, so it works on
    // a copy and c.words stays whole for the failure message.
    std::vector<std::string> parameters = c.words;
    std::string problem;
    std::optional<NetOptions> options = takeNetOptions(parameters, problem);
    ASSERT_TRUE(options) << problem;
    EXPECT_EQ(*options, c.options) << testing::PrintToString(c.words);
    EXPECT_EQ(parameters, c.left) << testing::PrintToString(c.words);
  }
}

TEST(NetOptions, RefusesWordsThatMakeNoSenseWithTheReason) {
  struct Case {
    std::vector<std::string> words;
    const char* problem;
  };
  // Words that are each fine alone can still clash, so the refusal must come from the combination.
  // After --host, --join is read as the next option and not as a bad port. The port's range starts
  // at 0 here, but at 1 in a room's address.
  const Case cases[] = {
      {{"--join"}, "--join needs the room's address"},
      {{"--join", "nothing"}, "names no room"},
      {{"--host", "70000"}, "the port is not a number 0..65535"},
      {{"--host", "--join", "h:5/abcdef"}, "either hosts a room or joins one"},
      {{"--watch"}, "--watch goes with --join"},
      {{"--host", "--token", Token}, "--token goes with --join"},
      {{"--join", "h:5/abcdef", "--token"}, "--token needs the seat's token"},
      {{"--join", "h:5/abcdef", "--token", "secret"}, "is not a seat's token"},
      {{"--join", "h:5/abcdef", "--token", Token, "--watch"}, "a watcher has no seat"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> parameters = c.words;
    std::string problem;
    EXPECT_FALSE(takeNetOptions(parameters, problem)) << testing::PrintToString(c.words);
    EXPECT_NE(problem.find(c.problem), std::string::npos)
        << testing::PrintToString(c.words) << ": " << problem;
  }
}

TEST(SeatTokens, AreKeptByRoomForTheUserAloneAndReadBack) {
  TempFolder temp;
  // None of these nested folders is there yet: reading must answer with no token, and keeping must
  // create the whole path.
  const auto folder = temp / "state" / "zarn" / "seats";
  EXPECT_FALSE(keptSeatToken(folder, "abcdef"));
  ASSERT_TRUE(keepSeatToken(folder, "abcdef", Token));
  EXPECT_EQ(keptSeatToken(folder, "abcdef"), Token);
  EXPECT_FALSE(keptSeatToken(folder, "ghijkl"));
  auto permissions = std::filesystem::status(folder / "abcdef").permissions();
  // The mask leaves the nine read, write and execute bits, and just the owner's read and write may
  // be set among them (0600).
  EXPECT_EQ(permissions & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  // Anything else in the file is no token.
  writeFile(folder / "ghijkl", "not a token\n");
  EXPECT_FALSE(keptSeatToken(folder, "ghijkl"));
}

TEST(SeatTokens, LiveUnderTheUsersStateFolder) {
  struct Case {
    const char* state;
    const char* home;
    std::optional<std::filesystem::path> folder;
  };
  // XDG_STATE_HOME comes first, but counts only as an absolute path: "relative" is passed over
  // like an unset variable, and the folder falls back to .local/state under HOME.
  const Case cases[] = {
      {"/s", "/h", "/s/zarn/seats"},
      {nullptr, "/h", "/h/.local/state/zarn/seats"},
      {"relative", "/h", "/h/.local/state/zarn/seats"},
  };
  for (const Case& c : cases) {
    // The environment is handed in as a function, so the test needs no change to the process's own
    // variables, which other tests share.
    auto get = [&](const char* name) -> const char* {
      std::string n = name;
      return n == "XDG_STATE_HOME" ? c.state : n == "HOME" ? c.home : nullptr;
    };
    EXPECT_EQ(seatTokensFolder(get), c.folder) << (c.state ? c.state : "(none)");
  }
}
TEST(RejoinSeconds, TakesWholeSecondsFromOneToADayAndNothingElse) {
  struct Case {
    const char* text;
    std::optional<std::chrono::seconds> within;
  };
  // A day is 24 x 3600 = 86400 seconds, the last value taken. The twelve-digit number does not fit
  // in 32 bits and must be refused, not wrapped round into the range. The whole text has to be
  // digits: a sign, a unit, a fraction or a leading space spoils it.
  const Case cases[] = {
      {"1", std::chrono::seconds(1)},
      {"300", std::chrono::seconds(300)},
      {"86400", std::chrono::seconds(86400)},
      {"0", std::nullopt},
      {"86401", std::nullopt},
      {"999999999999", std::nullopt},
      {"", std::nullopt},
      {"-5", std::nullopt},
      {"5s", std::nullopt},
      {"1.5", std::nullopt},
      {" 5", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(rejoinSeconds(c.text), c.within) << "'" << c.text << "'";
}
}  // namespace
#endif
