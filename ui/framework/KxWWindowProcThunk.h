// The window procedure of every framework window class, and the reflection of
// control notifications back to the controls that sent them.
#pragma once

#include "win32/base.h"

class KxWBoundWindow;

LRESULT KxWWindowProcThunk(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// The creation parameter a framework window passes to the platform create call:
// the procedure binds the window to this object at WM_NCCREATE.
inline void* KxWCreateParam(KxWBoundWindow* object) { return object; }

// Sends a child's notification back to it as message + 0x2000. Answers 1 with
// the child's answer in *result, or 0 (result 0) when no child is found or an
// only child is given and another one sent it.
int ReflectToChildControl(HWND parent, HWND onlyChild, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

// The default reflection entry at the end of control maps: every reflected
// message that the control did not handle gets the platform's default answer
// to the original message, and counts as handled.
int KxWDefaultReflectionHandler(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
