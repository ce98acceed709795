#pragma once
// The game's icon as an SVG document, for the desktop's scalable icon theme folder.
#include <string>

// The whole board's drawing (as the largest PNG shows it), one SVG element for each mark, in
// the drawing's 256 x 256 units.
std::string iconSvg();
