#pragma once
// A log's or a recording's text cut into its lines, as the tests read what a run wrote.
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
