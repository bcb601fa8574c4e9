#include "PKPsdModule.h"

#include <map>
#include <memory>

#include "KxString.h"
#include "win32/resources.h"
#include "win32/restemplates.h"

PK_DECLARE_RESOURCES(pkPsd);

namespace PKTOOL {

namespace {
HMODULE PsdModule() {
  static HMODULE module = pkResourceModule(pk_resources_pkPsd());
  return module;
}
}  // namespace

const PkDialogTemplate* LoadPsdTemplate(uint32_t id) {
  // User-interface thread only, like every dialog.
  static std::map<uint32_t, std::unique_ptr<PkDialogTemplate>> cache;
  auto found = cache.find(id);
  if (found != cache.end()) return found->second.get();
  auto tpl = std::make_unique<PkDialogTemplate>();
  if (!pkLoadDialogTemplate(PsdModule(), id, *tpl)) tpl.reset();
  return (cache[id] = std::move(tpl)).get();
}

KxString LoadPsdString(uint32_t id) {
  KxString text;
  if (text.LoadStringA(id, 0, PsdModule()) <= 0) text.Empty();
  return text;
}

}  // namespace PKTOOL
