// Mouse tracking of a window's frame: TrackMouseEvent with TME_NONCLIENT
// asks for WM_NCMOUSELEAVE when the pointer leaves the window's non-client
// area (off the window, or into its client area).
#pragma once

#include "win32/user_msg.h"

#define WM_NCMOUSELEAVE 0x02A2
#define TME_NONCLIENT 0x00000010
#define HOVER_DEFAULT 0xFFFFFFFF
