/*
 * Opens a recording: the header and the settings-file line reach the sink in one call.
 */
#include "host/common/session_recorder.h"

void SessionRecorder::begin(const MachineConfig& config, std::string_view note,
                            const std::optional<std::string>& soundSetting) {
  sink_(writer_.header(config, note) + settingsFileLine(soundSetting));
}
