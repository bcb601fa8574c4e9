// How the commands library shows a failure it catches itself (loading and
// saving setting files, playback): a library exception with a non-zero code
// through its own alert, running out of memory as error 8, anything else as
// the utility library's last error when one is set. The user abort and code
// 0 show nothing.
#pragma once

#include "win32/base.h"

namespace PKTOOL {

// Call only from a catch block. Answers 1 when an alert was shown.
int pkShowCaughtCommandFailure(HWND owner);

// Whether the exception being handled is the user abort. Call only from a
// catch block.
bool pkIsCaughtUserAbort();

}  // namespace PKTOOL
