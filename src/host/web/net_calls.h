#pragma once
// What the host of a game over the net asks of the page (net_calls.js).
extern "C" {
// Lines (each with its line end) for the room's server, over the page's socket.
void zarn_page_net_send(const char* lines);
// An input the machine took from the room's stream, as "at MS LINE": for the page's net log,
// which times each click from the player's moment to its taking.
void zarn_page_net_taken(const char* line);
}
