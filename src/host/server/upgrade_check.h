#pragma once
// What a WebSocket upgrade must be to reach a room: the address /room/NAME, and, from a page,
// the page's own origin (the Host it asked) or one the server was told to allow. A native
// client sends no Origin and is let in; a page of another site is not, so that a page
// elsewhere cannot play in a visitor's name.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The room's name from an upgrade's target ("/room/abc123", a query allowed after it).
std::optional<std::string> roomOfTarget(std::string_view target);

// Whether an upgrade's Origin may come in: none, http(s)://HOST of its own Host, or allowed.
bool originAllowed(std::optional<std::string_view> origin, std::string_view host,
                   const std::vector<std::string>& allowed);
