#include "PKToneUIModule.h"

#include <map>
#include <memory>

#include "KxString.h"
#include "win32/resources.h"
#include "win32/restemplates.h"
#include "win32/user.h"

PK_DECLARE_RESOURCES(pkToneUI);

namespace PKTOOL {

HMODULE pkToneUIModule() {
  static HMODULE module = pkResourceModule(pk_resources_pkToneUI());
  return module;
}

int LoadToneUIString(KxString& out, uint32_t id) {
  const int n = out.LoadStringA(id, 0, pkToneUIModule());
  if (n <= 0) out.Empty();
  return n > 0;
}

const PkDialogTemplate* LoadToneUITemplate(uint32_t id) {
  static std::map<uint32_t, std::unique_ptr<PkDialogTemplate>> cache;
  auto found = cache.find(id);
  if (found != cache.end()) return found->second.get();
  auto tpl = std::make_unique<PkDialogTemplate>();
  if (!pkLoadDialogTemplate(pkToneUIModule(), id, *tpl)) tpl.reset();
  return (cache[id] = std::move(tpl)).get();
}

HBITMAP LoadToneUIBitmap(uint32_t id) { return LoadBitmapA(pkToneUIModule(), MAKEINTRESOURCEA(id)); }

}  // namespace PKTOOL
