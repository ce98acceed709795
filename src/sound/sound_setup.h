#pragma once
// Which sound card port to use: from "zarn.inst", or chosen on the setup screen and saved there.

void soundSetup(bool force);
