#include "PKMaterialModule.h"

#include <map>
#include <memory>

#include "KxString.h"
#include "PKMaterialInternal.h"
#include "win32/resources.h"
#include "win32/restemplates.h"
#include "win32/user.h"

PK_DECLARE_RESOURCES(pkMaterial);

namespace PKTOOL {

HMODULE pkMaterialModule() {
  static HMODULE module = pkResourceModule(pk_resources_pkMaterial());
  return module;
}

int LoadMaterialString(KxString& out, uint32_t id) {
  const int n = out.LoadStringA(id, 0, pkMaterialModule());
  if (n <= 0) out.Empty();
  return n > 0;
}

const PkDialogTemplate* LoadMaterialTemplate(uint32_t id) {
  // User-interface thread only, like every dialog.
  static std::map<uint32_t, std::unique_ptr<PkDialogTemplate>> cache;
  auto found = cache.find(id);
  if (found != cache.end()) return found->second.get();
  auto tpl = std::make_unique<PkDialogTemplate>();
  if (!pkLoadDialogTemplate(pkMaterialModule(), id, *tpl)) tpl.reset();
  return (cache[id] = std::move(tpl)).get();
}

HBITMAP LoadMaterialBitmap(uint32_t id) { return LoadBitmapA(pkMaterialModule(), MAKEINTRESOURCEA(id)); }

}  // namespace PKTOOL
