#include "host/common/version_text.h"

#include "host/common/build_info.h"

namespace {
// The game, its pictures and its sounds are under the GPL; the text screen's characters and the
// pictures' lettering are Terminus Font's glyphs, which keep their own licence.
constexpr const char* Licence =
    "Copyright (C) 2026 The Zarn developers\n"
    "License GPL-3.0-or-later: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>,\n"
    "for the game and for the pictures and sounds its own tool makes.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n"
    "The characters of the text screen and the pictures' lettering are glyphs of\n"
    "Terminus Font by Dimitar Toshkov Zhekov, under the SIL Open Font License 1.1 (OFL-1.1).\n";
}  // namespace

std::string versionText(std::string_view program) {
  return std::string(program) + " " + ZarnVersion + " (build " + ZarnBuild + ")\n" + Licence;
}
