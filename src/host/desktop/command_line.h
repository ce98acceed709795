#pragma once
// The desktop program's own two words on the command line. Every other parameter belongs to
// the game, which opens its sound setup screen for any parameter at all.
#include <optional>
#include <string>
#include <vector>

// What zarn --help and zarn --version print; nothing when the game should start.
std::optional<std::string> commandLineAnswer(const std::vector<std::string>& parameters);
// Prints an answer on standard output: 0 when all of it was written, else 1 with the reason on
// standard error (a full disk, a closed or broken output: a failure is not reported as success).
int answerOnStandardOutput(const std::string& answer);
