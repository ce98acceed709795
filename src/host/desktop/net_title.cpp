/*
 * Builds the window title of a net game in one pass: the address, this window's own place, the
 * other seats, then any trouble. The loop gathers the others' text first because the own seat's
 * wording depends on what it finds there.
 */
#include "host/desktop/net_title.h"

#include <chrono>
#include <cstdio>

std::string shownSeconds(MachineTime time) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f s", std::chrono::duration<double>(time).count());
  return text;
}

std::string netTitle(const NetTitleState& state) {
  std::string text = "Zarn - " + state.address + " - ";
  bool othersHold = false;
  std::string others;
  for (const auto& [seat, peer] : state.peers) {
    if (seat == state.seat) continue;
    othersHold = othersHold || (peer.holding && peer.state == ServerLine::Connected);
    // Indexed by the state's numeric value, so the words must keep the order of the PeerState
    // enum.
    static const char* const States[] = {"connected", "held", "gone"};
    others += " - seat " + std::to_string(seat) + ": " + States[peer.state];
    if (peer.state == ServerLine::Connected) {
      if (peer.holding) others += ", holds the mouse";
      others += ", " + std::to_string(peer.rttMillis) + " ms";
    }
  }
  if (state.seat == 0)
    text += "watching";
  else
    text += "seat " + std::to_string(state.seat) + (othersHold ? "" : " (holds the mouse)");
  text += others;
  // A final loss hides the reconnecting note.
  if (state.lost)
    text += " - " + *state.lost;
  else if (state.reconnecting)
    text += " - connection lost, joining again";
  if (state.desyncAt) text += " - DESYNC at " + shownSeconds(*state.desyncAt);
  if (state.over) text += " - the game is over";
  return text;
}
