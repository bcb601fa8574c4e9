// The last stop of an exception inside a window or dialog procedure: the
// window system cannot carry it back through its own frames, so it is shown to
// the user as an alert and the message loop keeps running.
#pragma once

#include "win32/base.h"

// Call only from a catch block: shows the exception being handled as an alert
// owned by the window (a library exception with its own alert, running out of
// memory as error 8, anything else as an invalid-parameter error). A user abort
// shows nothing, as its alert is cleared.
void KxWAlertCurrentException(HWND owner);
