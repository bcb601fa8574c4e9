// Input a display hands to the window system with the device's own times.
#pragma once

#include "win32/base.h"

// A mouse event as mouse_event (MOUSEEVENTF_* flags, with MOUSEEVENTF_ABSOLUTE
// screen pixels), stamped with the time the device gave it, in milliseconds of
// the device's own clock: the messages carry the time of the input itself
// rather than of its reading, so two clicks read late (the reader busy, the
// machine loaded) still make a double-click.
void pkMouseEventAt(DWORD flags, DWORD dx, DWORD dy, DWORD data, DWORD deviceTime);
