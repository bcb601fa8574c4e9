// The program entry: one running copy per user. A second start hands the
// documents of its command line to the running copy and ends; the first one
// creates the application object, starts it, opens its command-line documents,
// runs the message loop until the main frame is gone and tears down in order.
// The paths come from the arguments the program's main hands over (count and
// the system's UTF-8 strings, entry 0 the program).
#pragma once

#include "win32/windows.h"

// The single-instance lock's name.
#define PK_SINGLE_INSTANCE_NAME "53139A1C-52CE-4c34-968B-4C97CD7C514B"

int pkProgramMain(int count, char** arguments);

namespace PKTOOL {

// The second start's side: brings the running copy's main window (class
// "PKApp") and its open dialog to the front and sends it each document path
// from the last argument to the first, as a global atom with message
// WM_USER+1. Relative paths are made absolute first, since the running copy has
// a folder of its own. A path too long for an atom is not sent (and said so on
// stderr). Answers the number of paths sent; 0 when no visible copy was found.
int pkHandOffDocuments(int count, const char* const* arguments);

}  // namespace PKTOOL
