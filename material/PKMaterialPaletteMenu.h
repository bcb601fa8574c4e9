// What the material palette's files share: the guard that shows a failure of
// a palette operation as an alert and keeps the palette usable.
#pragma once

#include "KxWExceptionBoundary.h"
#include "win32/user.h"

namespace PKTOOL {

// Runs f; a failure is shown as an alert owned by owner. True when f ran through.
template <class F>
bool pkMaterialGuard(HWND owner, F&& f) {
  try {
    f();
    return true;
  } catch (...) {
    KxWAlertCurrentException(owner);
    return false;
  }
}

}  // namespace PKTOOL
