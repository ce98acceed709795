#pragma once

// The last screen of a normal run; ends the program with exit code 0.
[[noreturn]] void showClosingMessage();
