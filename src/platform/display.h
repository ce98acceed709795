#pragma once
// The long drawing loops (the dissolve, the panel reveal) write video memory without any other
// call to the PC. They call this at fixed steps so that the display can show their progress:
// on the machines of the day the loop itself took that long.
void showProgress();
