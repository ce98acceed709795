#pragma once
// What zarn --version and zarn-sim --version print: the program's name, the version and the
// build it comes from, then the copyright and the licences.
#include <string>
#include <string_view>

std::string versionText(std::string_view program);
