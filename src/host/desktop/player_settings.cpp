/*
 * Fills the settings in order of precedence: window.ini first, then the environment, so that a
 * valid ZARN_VOLUME replaces the stored level. Without a settings folder, windowFile and the
 * window's values stay as the caller had them.
 */
#include "host/desktop/player_settings.h"

#include "host/desktop/volume.h"
#include "host/desktop/window_settings.h"

void addPlayerSettings(DesktopSettings& settings, const GameFolder& place,
                       const VariableReader& getVariable) {
  settings.picturesFolder = place.pictures;
  if (auto folder = settingsFolder(getVariable)) {
    settings.windowFile = *folder / "window.ini";
    WindowSettings window = readWindowSettings(settings.windowFile, settings.warnings);
    settings.fullscreen = window.fullscreen;
    settings.volume = window.volume.value_or(FullVolume);
    settings.muted = window.muted;
    const char* scale = getVariable("ZARN_SCALE");
    // An empty ZARN_SCALE counts as unset; otherwise the stored size is left out.
    if (scale == nullptr || scale[0] == '\0') {
      settings.windowWidth = window.width;
      settings.windowHeight = window.height;
    }
  }
  if (const char* text = getVariable("ZARN_VOLUME"); text != nullptr && text[0] != '\0') {
    if (auto level = volumeFromText(text)) {
      settings.volume = *level;
      // A volume asked for outright also lifts a stored mute.
      settings.muted = false;
    } else {
      settings.warnings += "ZARN_VOLUME should be a whole number from 0 to 100; using 100\n";
    }
  }
}
