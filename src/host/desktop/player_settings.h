#pragma once
// What the desktop settings take from the player's folders and from earlier runs: the window
// as it was left, the volume, where screenshots go.
#include "host/desktop/desktop_settings.h"
#include "host/desktop/game_folder.h"

// Adds window.ini (unless ZARN_SCALE is set), ZARN_VOLUME and the game folder's pictures
// folder to settings, with a warning for anything it cannot use.
void addPlayerSettings(DesktopSettings& settings, const GameFolder& place,
                       const VariableReader& getVariable);
