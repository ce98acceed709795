#pragma once
// Start-up of the platform's own state (the console's colours, the keyboard's pending code),
// run when a machine is bound.
void startConsole();
void startKeyboard();
