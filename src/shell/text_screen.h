#pragma once
// The user's text screen, cursor, colour and font, saved at start-up and put back at the end.

void saveTextScreen();
void restoreTextScreen();
void saveFont();
void restoreFont();
