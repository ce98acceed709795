#pragma once
// The files the game opens by plain name through its DOS, by the names it opens them with.

// The pictures and sounds.
constexpr const char* GameFileNames[] = {
    "zarn.pc1", "zarn.pc2", "zarn.pc3", "zarn.pc4", "zarn.pc5", "zarn.pc6", "zarn.pc7",
    "zarn.vo1", "zarn.vo2", "zarn.vo3", "zarn.vo4", "zarn.vo5", "zarn.vo6",
};
// The sound setting the setup screen writes and the start reads.
constexpr const char* SoundSettingFileName = "zarn.inst";
