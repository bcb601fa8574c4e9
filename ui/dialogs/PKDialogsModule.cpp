#include "PKDialogsModule.h"

#include <map>
#include <memory>

#include "KxString.h"
#include "win32/resources.h"
#include "win32/restemplates.h"

PK_DECLARE_RESOURCES(pkDialogs);

namespace PKTOOL {

HMODULE pkDialogsModule() {
  static HMODULE module = pkResourceModule(pk_resources_pkDialogs());
  return module;
}

int LoadDialogsString(KxString& out, uint32_t id) {
  int n = out.LoadStringA(id, 0, pkDialogsModule());
  if (n <= 0) out.Empty();
  return n > 0;
}

const PkDialogTemplate* LoadDialogsTemplate(uint32_t id) {
  // User-interface thread only, like every dialog.
  static std::map<uint32_t, std::unique_ptr<PkDialogTemplate>> cache;
  auto found = cache.find(id);
  if (found != cache.end()) return found->second.get();
  auto tpl = std::make_unique<PkDialogTemplate>();
  if (!pkLoadDialogTemplate(pkDialogsModule(), id, *tpl)) tpl.reset();
  return (cache[id] = std::move(tpl)).get();
}

}  // namespace PKTOOL
