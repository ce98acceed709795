// Every script in tests/sessions runs through the real zarn-sim, and what its comments expect
// (see support/sim_session.h) must be what the run reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "support/sim_session.h"

namespace fs = std::filesystem;

namespace {
// Directory order is unspecified, so the paths are sorted to keep the tests in the same order on
// each machine. Subfolders are not entered.
std::vector<fs::path> sessionFiles() {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(fs::path(ZARN_SOURCE_DIR) / "tests/sessions"))
    if (entry.path().extension() == ".zsim") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

// GoogleTest accepts only letters, digits and underscores here and refuses duplicates. A stem such
// as "no-mouse" becomes "no_mouse", so two scripts must differ in more than punctuation.
std::string testName(const testing::TestParamInfo<fs::path>& info) {
  std::string name = info.param.stem().string();
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

class SessionFile : public testing::TestWithParam<fs::path> {};
}  // namespace

TEST_P(SessionFile, ReportsWhatItsCommentsExpect) {
  std::string text = readFile(GetParam());
  SessionExpectations expect = readSessionExpectations(text);
  // Without this a script that expects nothing would pass whatever the run did.
  ASSERT_FALSE(expect.report.empty()) << GetParam() << " expects nothing: add '# expect: exit=N'";
  SimSession session = runSimScript(GetParam(), expect.setup);
  // Checked before expect.report["exit"] is read, because operator[] on the map would quietly add
  // an empty value.
  ASSERT_TRUE(expect.report.count("exit")) << GetParam() << ": add '# expect: exit=N'";
  ASSERT_EQ(session.exitCode, simExitCodeFor(expect.report["exit"])) << session.messages;
  for (const auto& [key, value] : expect.report)
    EXPECT_EQ(session.report[key], value) << "report field " << key;
  for (const auto& [snapshot, wanted] : expect.screenTexts)
    EXPECT_NE(session.outFile(snapshot + ".txt").find(wanted), std::string::npos)
        << snapshot << ".txt lacks \"" << wanted << "\"";
}

INSTANTIATE_TEST_SUITE_P(Sessions, SessionFile, testing::ValuesIn(sessionFiles()), testName);

// A directive counts only at the start of a comment that fills its line: neither the exit=9 inside
// the note nor the exit=2 behind "wait 10" replaces exit=1. Options are split at blanks, a file's
// content gains a line end, and screen-has takes one word as the snapshot and the rest, blanks
// included, as the text.
TEST(SessionExpectations, ComeFromTheScriptsComments) {
  SessionExpectations expect = readSessionExpectations(
      "# A note that is no directive: expect: exit=9\n"
      "# options: --no-mouse --arg x\n"
      "# file: zarn.inst 3\n"
      "# remove: zarn.pc1\n"
      "# expect: exit=1\n"
      "# expect: mode=text\n"
      "# screen-has: final Mouse not found\n"
      "wait 10 # expect: exit=2\n");
  EXPECT_EQ(expect.setup.options, (std::vector<std::string>{"--no-mouse", "--arg", "x"}));
  EXPECT_EQ(expect.setup.dataFiles, (std::map<std::string, std::string>{{"zarn.inst", "3\n"}}));
  EXPECT_EQ(expect.setup.removedFiles, (std::vector<std::string>{"zarn.pc1"}));
  EXPECT_EQ(expect.report, (std::map<std::string, std::string>{{"exit", "1"}, {"mode", "text"}}));
  ASSERT_EQ(expect.screenTexts.size(), 1u);
  EXPECT_EQ(expect.screenTexts[0].first, "final");
  EXPECT_EQ(expect.screenTexts[0].second, "Mouse not found");
}
