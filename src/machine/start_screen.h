#pragma once
// The text screen a user had before starting the program, put on the display at power-on.
class Machine;

void showStartScreen(Machine& machine);
