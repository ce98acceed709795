/*
 * Finds the game's data folder: ZARN_DATA wins when set, otherwise a path relative to the
 * executable is tried and must hold a game file.
 */
#include "host/common/data_folder.h"

#include <system_error>

#include "host/common/game_files.h"

namespace fs = std::filesystem;

#ifndef ZARN_DATA_FROM_BIN
#define ZARN_DATA_FROM_BIN "../share/zarn"
#endif

bool holdsGameFiles(const fs::path& folder) {
  for (const char* name : GameFileNames) {
    std::error_code error;
    // The link itself is tested, so a dangling one still counts.
    if (fs::exists(fs::symlink_status(folder / name, error))) return true;
  }
  return false;
}

std::optional<fs::path> installedData(const fs::path& executable, const VariableReader& getVariable,
                                      std::string& warnings) {
  if (const char* named = getVariable("ZARN_DATA"); named != nullptr && named[0] != '\0') {
    std::error_code error;
    fs::path data = fs::absolute(named, error);
    if (error) data = named;
    if (!holdsGameFiles(data)) {
      warnings += "ZARN_DATA (" + data.string() + ") holds none of the game's files\n";
    }
    // The named folder is returned even without game files; no fallback is tried.
    return data;
  }
  // By default /opt/bin/zarn gives /opt/share/zarn.
  if (executable.empty()) return std::nullopt;
  // Relative to the executable, so that a prefix moved as a whole still finds its data.
  fs::path data = (executable.parent_path() / ZARN_DATA_FROM_BIN).lexically_normal();
  if (!holdsGameFiles(data)) return std::nullopt;
  return data;
}

fs::path runningExecutable() {
  std::error_code error;
  fs::path executable = fs::read_symlink("/proc/self/exe", error);
  // Empty on failure, which installedData takes as no executable.
  return error ? fs::path() : executable;
}
