// Every script in tests/sessions runs through the real zarn-sim, and what its comments expect
// (see support/sim_session.h) must be what the run reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "support/sim_session.h"

namespace fs = std::filesystem;

namespace {
std::vector<fs::path> sessionFiles() {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(fs::path(ZARN_SOURCE_DIR) / "tests/sessions"))
    if (entry.path().extension() == ".zsim") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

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
  ASSERT_FALSE(expect.report.empty()) << GetParam() << " expects nothing: add '# expect: exit=N'";
  SimSession session = runSimScript(GetParam(), expect.setup);
  ASSERT_EQ(session.exitCode, 0) << session.messages;
  for (const auto& [key, value] : expect.report)
    EXPECT_EQ(session.report[key], value) << "report field " << key;
  for (const auto& [snapshot, wanted] : expect.screenTexts)
    EXPECT_NE(session.outFile(snapshot + ".txt").find(wanted), std::string::npos)
        << snapshot << ".txt lacks \"" << wanted << "\"";
}

INSTANTIATE_TEST_SUITE_P(Sessions, SessionFile, testing::ValuesIn(sessionFiles()), testName);
