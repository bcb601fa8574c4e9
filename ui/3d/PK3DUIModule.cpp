#include "PK3DUIModule.h"

#include <map>
#include <memory>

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

const PkDialogTemplate* Load3DUITemplate(uint32_t id) {
  // User-interface thread only, like every dialog.
  static std::map<uint32_t, std::unique_ptr<PkDialogTemplate>> cache;
  auto found = cache.find(id);
  if (found != cache.end()) return found->second.get();
  auto tpl = std::make_unique<PkDialogTemplate>();
  if (!pkLoadDialogTemplate(pk3DUIModule(), id, *tpl)) tpl.reset();
  return (cache[id] = std::move(tpl)).get();
}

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
