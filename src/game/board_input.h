#pragma once

// One press of the left button on the board screen, at MouseState's (halved) position.
void handleBoardClick();
