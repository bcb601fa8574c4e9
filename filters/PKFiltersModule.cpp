/*
 * Finds the filters library's resource module once, on first use, and looks up its strings and
 * dialog templates there; a failed string load empties the output.
 */
#include "PKFiltersModule.h"

#include "KxString.h"
#include "win32/resources.h"
#include "win32/restemplates.h"

PK_DECLARE_RESOURCES(pkFilters);

HMODULE pkFiltersModule() {
  static HMODULE module = pkResourceModule(pk_resources_pkFilters());
  return module;
}

const PkDialogTemplate* LoadFiltersTemplate(uint32_t id) { return pkCachedDialogTemplate(pkFiltersModule(), id); }

int LoadFiltersString(KxString& out, uint32_t id) {
  const int n = out.LoadStringA(id, 0, pkFiltersModule());
  if (n <= 0) out.Empty();
  return n > 0;
}
