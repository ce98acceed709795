#pragma once
// The X input method's compose table: when the display starts, the input method reads and
// parses the whole table for the locale (half a megabyte of text, the largest part of starting
// the display). It is what makes dead keys and compose sequences into letters; the game reads
// only single keys that type plain ASCII (Esc, a letter, any key), which need none of it.
//
// For this process only, and only when the player has not named a table of their own: an
// empty table instead (XCOMPOSEFILE). Call before the display starts.
void leaveComposeTableUnread();
