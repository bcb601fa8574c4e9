#include "PK3DUIModule.h"

#include "PKCaughtException.h"
#include "PKWPointerCursor.h"
#include "qzw/qzLastError.h"
#include "win32/resources.h"
#include "win32/restemplates.h"

PK_DECLARE_RESOURCES(pk3DUI);

namespace PKTOOL {

HMODULE pk3DUIModule() {
  static HMODULE module = pkResourceModule(pk_resources_pk3DUI());
  return module;
}

const PkDialogTemplate* Load3DUITemplate(uint32_t id) { return pkCachedDialogTemplate(pk3DUIModule(), id); }

void pk3DUIShowCursor(HWND window, int cursorId) { pkwShowPointerCursor(window, pk3DUIModule(), cursorId); }

void pk3DUIGuard(HWND owner, const std::function<void()>& handler) {
  qzSetLastError(0);
  try {
    handler();
  } catch (...) {
    pkAlertCaughtException(owner);
  }
}

}  // namespace PKTOOL
