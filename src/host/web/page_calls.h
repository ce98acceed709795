#pragma once
// What the host asks of the page (page_calls.js): the page's JavaScript behind plain C calls.
#include <cstdint>

extern "C" {
// Gives the page its turn and comes back after about millis milliseconds; with wakeOnInput, as
// soon as the player moves the mouse or presses a key. The program's stack waits meanwhile.
void zarn_page_sleep(double millis, int wakeOnInput);
// A frame to show at machine time machineMillis: width x height RGBA bytes, with the driver's
// pointer drawn in when it shows.
void zarn_page_frame(double machineMillis, const uint8_t* rgba, int width, int height,
                     int pointerShown);
// The sound card started a block: count 8-bit unsigned mono samples at rate a second; an empty
// block silences the output.
void zarn_page_audio(uint32_t rate, const uint8_t* samples, int count);
// A recording's snapshot: the picture (width x height RGBA) the card had at its moment.
void zarn_page_snapshot(const char* name, const uint8_t* rgba, int width, int height);
// The picture the player asked for (F12), as the card had it at the moment the recording names.
void zarn_page_picture(const char* name, const uint8_t* rgba, int width, int height);
// The recording being replayed has no more input, or the player ended it with Esc
// (byThePlayer): the player's input counts from now on.
void zarn_page_replay_ended(int byThePlayer);
// The program ended with code; report holds what it left on the text screen, as UTF-8 lines.
void zarn_page_ended(int code, const char* report);
}
