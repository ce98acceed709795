#pragma once
// The game's seven pictures, "zarn.pc1" to "zarn.pc7", as the sound effects are named in
// sound/effects.h. The board's name is made at each new game from BoardPictureStem and the
// digit the shell keeps (shell.boardPictureDigit, always '1': "zarn.pc1").
#include <string_view>

constexpr std::string_view BoardPictureStem = "zarn.pc";
constexpr std::string_view PassagePicture = "zarn.pc2";
constexpr std::string_view ResultPicture = "zarn.pc3";
constexpr std::string_view IntroPicture = "zarn.pc4";
constexpr std::string_view TitlePicture = "zarn.pc5";
constexpr std::string_view SetupPicture = "zarn.pc6";
constexpr std::string_view SavedPicture = "zarn.pc7";
