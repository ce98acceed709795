#pragma once
// The program's start on an emulated PC, the same in every host.
class Machine;

// Power-on: the user's text screen on the display, the platform bound to this machine. What a
// test does before it runs a piece of the program.
void powerOn(Machine& machine);
// Power-on and the whole program; returns only if the program returns instead of exiting.
void startProgram(Machine& machine);
