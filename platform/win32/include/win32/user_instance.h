// Named mutexes, used by the program as its single-instance lock, and the
// hand-off to the running instance.
//
// A named mutex is a lock file in a private folder of the user's runtime folder
// ($XDG_RUNTIME_DIR/pkmax, else /tmp/pkmax-<uid>, mode 0700). Creating one that
// another process (or this one) holds answers a handle with the last error
// ERROR_ALREADY_EXISTS. The holder also serves a UNIX socket beside the lock, so
// that a second instance can find the holder's top-level windows by class
// (FindWindowA answers a stand-in handle for such a window) and show them,
// bring them to the top and send them notify messages with plain values (paths
// travel as global atoms, which all of the user's processes share).
#pragma once

#include "win32/base.h"

HANDLE CreateMutexA(void* security, BOOL initialOwner, LPCSTR name);
BOOL ReleaseMutex(HANDLE mutex);
// Closes handles of the window system's kernel objects; other areas add their
// own kinds with pkAddCloseHandler (the first handler that knows the handle
// closes it).
BOOL CloseHandle(HANDLE handle);
typedef BOOL (*PkCloseHandler)(HANDLE handle);  // TRUE when it knew and closed the handle
void pkAddCloseHandler(PkCloseHandler handler);

// The last active pop-up owned by the window (the window itself when none).
HWND GetLastActivePopup(HWND hwnd);
