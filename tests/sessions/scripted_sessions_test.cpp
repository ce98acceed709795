// The session scripts once more, on a user's own screen, with what their comments say about
// the effects heard, the games played, the setting saved and the screen put back:
//   # effects-start: 6 4 4 4    the first effects, by file number ("zarn.vo6" is 6)
//   # effects-end: 1 4 4 4 4    the last ones
//   # games: 1                  how many games reached the game-over screen
//   # saved: 2                  zarn.inst holds this line afterwards ("none": no file)
//   # restores-screen           the user's text screen, cursor and colour come back
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/sim_session.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {
const fs::path SessionFolder = fs::path(ZARN_SOURCE_DIR) / "tests/sessions";
const fs::path UserScreen = SessionFolder / "user_screen.txt";
// The user's screen in colours of its own (white on blue), so that colours put back can be told
// from those a fresh text mode gives (light grey on black).
constexpr uint8_t UserColours = 0x1F;

struct ScriptClaims {
  std::vector<int> effectsStart, effectsEnd;
  int games = -1;
  std::string saved;
  bool restoresScreen = false;
};

std::vector<int> numbers(const std::string& text) {
  std::istringstream in(text);
  std::vector<int> out;
  int n = 0;
  while (in >> n)
    out.push_back(n);
  return out;
}

ScriptClaims readClaims(const std::string& script) {
  ScriptClaims claims;
  std::istringstream lines(script);
  std::string line;
  auto rest = [&](const std::string& name, std::string& value) {
    std::string prefix = "# " + name + ":";
    if (line.rfind(prefix, 0) != 0) return false;
    value = line.substr(prefix.size());
    return true;
  };
  while (std::getline(lines, line)) {
    std::string value;
    if (rest("effects-start", value)) claims.effectsStart = numbers(value);
    if (rest("effects-end", value)) claims.effectsEnd = numbers(value);
    if (rest("games", value)) claims.games = numbers(value).at(0);
    if (rest("saved", value)) claims.saved = value.substr(value.find_first_not_of(' '));
    if (line == "# restores-screen") claims.restoresScreen = true;
  }
  return claims;
}

// The sample count of each effect file's first block: what the audio log tells them by.
std::map<size_t, int> effectLengths() {
  std::map<size_t, int> lengths;
  for (int n = 1; n <= 6; ++n) {
    std::string voc = readFile(fs::path(ZARN_DATA_DIR) / ("zarn.vo" + std::to_string(n)));
    if (voc.size() < 30) continue;
    size_t block = static_cast<uint8_t>(voc[27]) | static_cast<uint8_t>(voc[28]) << 8 |
                   static_cast<size_t>(static_cast<uint8_t>(voc[29])) << 16;
    lengths[block - 2] = n;
  }
  return lengths;
}

std::vector<int> effectsHeard(const std::string& audioLog) {
  static const std::map<size_t, int> lengths = effectLengths();
  std::vector<int> effects;
  std::istringstream lines(audioLog);
  std::string line;
  while (std::getline(lines, line)) {
    size_t at = line.find("samples=");
    if (at == std::string::npos) continue;
    size_t samples = std::stoul(line.substr(at + 8));
    if (samples == 0) continue;  // the card falling silent
    auto found = lengths.find(samples);
    effects.push_back(found == lengths.end() ? 0 : found->second);
  }
  return effects;
}

// The screen as the start screen draws it: each line padded to 80, 25 lines.
std::string screenText(const std::string& file) {
  std::istringstream lines(file);
  std::string line, text;
  int rows = 0;
  while (rows < 25 && std::getline(lines, line)) {
    line.resize(80, ' ');
    text += line + "\n";
    ++rows;
  }
  for (; rows < 25; ++rows)
    text += std::string(80, ' ') + "\n";
  return text;
}

std::string cursorAfter(const std::string& file) {
  std::istringstream lines(file);
  std::string line;
  int row = 0, lastRow = 1;
  size_t lastColumn = 0;
  while (std::getline(lines, line)) {
    ++row;
    size_t end = line.find_last_not_of(' ');
    if (end != std::string::npos) {
      lastRow = row;
      lastColumn = end + 1;
    }
  }
  return std::to_string(lastColumn + 1) + "," + std::to_string(lastRow);
}

std::vector<fs::path> claimingScripts() {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(SessionFolder)) {
    if (entry.path().extension() != ".zsim") continue;
    ScriptClaims c = readClaims(readFile(entry.path()));
    if (!c.effectsStart.empty() || !c.effectsEnd.empty() || c.games >= 0 || c.restoresScreen)
      files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::string testName(const testing::TestParamInfo<fs::path>& param) {
  std::string name = param.param.stem().string();
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

class ScriptedSession : public testing::TestWithParam<fs::path> {};
}  // namespace

TEST_P(ScriptedSession, HearsPlaysSavesAndRestoresWhatItsCommentsSay) {
  const std::string script = readFile(GetParam());
  const ScriptClaims claims = readClaims(script);
  SessionExpectations expect = readSessionExpectations(script);
  TempFolder logs;
  SimSetup setup = expect.setup;
  setup.options.push_back("--screen=" + UserScreen.string());
  setup.options.push_back("--screen-colour=1F");
  setup.options.push_back("--audio-log=" + (logs / "audio.txt").string());
  SimSession session = runSimScript(GetParam(), setup);
  ASSERT_EQ(session.exitCode, simExitCodeFor(session.report["exit"])) << session.messages;

  std::vector<int> effects = effectsHeard(readFile(logs / "audio.txt"));
  if (!claims.effectsStart.empty()) {
    ASSERT_GE(effects.size(), claims.effectsStart.size());
    EXPECT_EQ(std::vector<int>(effects.begin(), effects.begin() + claims.effectsStart.size()),
              claims.effectsStart);
  }
  if (!claims.effectsEnd.empty()) {
    ASSERT_GE(effects.size(), claims.effectsEnd.size());
    EXPECT_EQ(std::vector<int>(effects.end() - claims.effectsEnd.size(), effects.end()),
              claims.effectsEnd);
  }
  if (claims.games >= 0) {
    EXPECT_EQ(std::count(effects.begin(), effects.end(), 1), claims.games);
  }

  // What the game saves goes to the out folder; the data folder keeps what it held.
  if (claims.saved == "none") {
    EXPECT_FALSE(fs::exists(session.outDir() / "zarn.inst"));
  } else if (!claims.saved.empty()) {
    EXPECT_EQ(readFile(session.outDir() / "zarn.inst"), claims.saved + "\r\n");
  }
  auto given = setup.dataFiles.find("zarn.inst");
  if (given == setup.dataFiles.end()) {
    if (!fs::exists(fs::path(ZARN_DATA_DIR) / "zarn.inst")) {
      EXPECT_FALSE(fs::exists(session.dataDir() / "zarn.inst"));
    }
  } else {
    EXPECT_EQ(readFile(session.dataDir() / "zarn.inst"), given->second);
  }

  if (claims.restoresScreen) {
    const std::string screen = readFile(UserScreen);
    EXPECT_EQ(session.outFile("final.txt"), screenText(screen));
    std::string cells = session.outFile("final.cells");
    ASSERT_EQ(cells.size(), 4000u);
    for (size_t i = 1; i < cells.size(); i += 2)
      ASSERT_EQ(static_cast<uint8_t>(cells[i]), UserColours) << "cell " << i / 2;
    EXPECT_EQ(session.report["cursor"], cursorAfter(screen));
    EXPECT_EQ(session.report["attribute"], "0x1F");
  }
}

INSTANTIATE_TEST_SUITE_P(Scripts, ScriptedSession, testing::ValuesIn(claimingScripts()), testName);
