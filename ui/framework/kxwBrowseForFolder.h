// The folder chooser: the system's folder browser below a special folder, a
// folder preselected, the rest of the interface inert while it runs, and
// optionally the OK button enabled only for folders holding files of given
// extensions.
#pragma once

#include "win32/base.h"

// path: in, the folder to preselect; out (a 260-byte buffer), the chosen
// folder, written only when the answer is 1. root: a CSIDL value. extensions:
// null or a ";"-separated list without dots. Answers 1 when a folder was
// chosen, 2 when the dialog was cancelled, -1 when the shell's allocator is
// not available.
int kxwBrowseForFolder(HWND owner, char* path, int root, const char* title, int newStyle, const char* extensions);

// The extension test of the chooser: 1 when folder holds a file matching "*."
// plus one of the listed extensions, tried in order.
int kxwFolderHoldsExtension(const char* folder, const char* extensions);
