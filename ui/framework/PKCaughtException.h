// How the application core reports an exception at its outer edges (start-up,
// opening documents, commands, shut-down): a library exception with a non-zero
// code through its own alert, running out of memory as error 8, and anything
// else as the utility library's last error when one is set. Error code 0 and
// an unknown exception without a last error show nothing.
#pragma once

#include "win32/base.h"

namespace PKTOOL {

// Call only from a catch block. Answers 1 when an alert was shown.
int pkAlertCaughtException(HWND owner);

}  // namespace PKTOOL
