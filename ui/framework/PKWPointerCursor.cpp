#include "PKWPointerCursor.h"

#include "KxCursor.h"

void pkwShowPointerCursor(HWND window, HMODULE module, int resourceId) {
  KxCursor cursor(window);
  if (resourceId == 0) {
    cursor.SetStandardCursor(0);
    return;
  }
  cursor.LoadCursorA(module, resourceId);
  cursor.SetCursor(nullptr);
}
