#include "PKFiltersModule.h"

#include <map>
#include <memory>

#include "KxString.h"
#include "win32/resources.h"
#include "win32/restemplates.h"

PK_DECLARE_RESOURCES(pkFilters);

HMODULE pkFiltersModule() {
  static HMODULE module = pkResourceModule(pk_resources_pkFilters());
  return module;
}

const PkDialogTemplate* LoadFiltersTemplate(uint32_t id) {
  static std::map<uint32_t, std::unique_ptr<PkDialogTemplate>> cache;
  auto found = cache.find(id);
  if (found != cache.end()) return found->second.get();
  auto tpl = std::make_unique<PkDialogTemplate>();
  if (!pkLoadDialogTemplate(pkFiltersModule(), id, *tpl)) tpl.reset();
  return (cache[id] = std::move(tpl)).get();
}

int LoadFiltersString(KxString& out, uint32_t id) {
  const int n = out.LoadStringA(id, 0, pkFiltersModule());
  if (n <= 0) out.Empty();
  return n > 0;
}
