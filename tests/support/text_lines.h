#pragma once
// A log's or a recording's text cut into its lines, as the tests read what a run wrote.
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

// Every line, an unfinished last one too.
inline std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

// Only the lines a newline ends: what a writer has finished.
inline std::vector<std::string> endedLinesOf(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

// The last count lines of a log, each with its newline: the end of what a run wrote.
inline std::string lastLinesOf(const std::string& text, size_t count) {
  const std::vector<std::string> lines = linesOf(text);
  std::string last;
  for (size_t i = lines.size() > count ? lines.size() - count : 0; i < lines.size(); ++i)
    last += lines[i] + "\n";
  return last;
}

// Empty when the texts are the same, else where they part and how long each is: for texts of
// some MiB, whose line-by-line diff would take the test's memory.
inline std::string textDifference(const std::string& a, const std::string& b) {
  if (a == b) return {};
  const size_t at = static_cast<size_t>(
      std::mismatch(a.begin(), a.begin() + std::min(a.size(), b.size()), b.begin()).first -
      a.begin());
  auto near = [at](const std::string& text) {
    return "\"" + text.substr(at > 40 ? at - 40 : 0, 80) + "\"";
  };
  return "the texts part at byte " + std::to_string(at) + " (of " + std::to_string(a.size()) +
         " and " + std::to_string(b.size()) + "): " + near(a) + " against " + near(b);
}
