#pragma once
// For hosts and tests only: which emulated PC the platform calls reach. Binding a machine is
// the program's start on it: the console takes its colours from the screen it finds there.
class Machine;

void bindMachine(Machine* machine);
Machine& boundMachine();
