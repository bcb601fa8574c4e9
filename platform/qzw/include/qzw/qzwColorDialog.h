// The utility library's colour chooser over the system colour dialog.
#pragma once

#include "win32/base.h"

// Runs the colour dialog owned by `parent` (the main window when null),
// starting from *color. Non-zero with *color set when the user confirmed;
// zero with *color unchanged after Cancel. *reserved, when given, is zeroed.
// fullOpen non-zero opens the dialog with its colour mixer. The sixteen custom
// colours last for the life of the process.
int qzwColorDialog(HWND parent, HWND mainWindow, COLORREF* color, int* reserved, int fullOpen);
