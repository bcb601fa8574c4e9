/*
 * Finds the library's resource module once, on first use, and passes that handle to the string and
 * template lookups, so both read the same resources.
 */
#include "PKDialogsModule.h"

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

const PkDialogTemplate* LoadDialogsTemplate(uint32_t id) { return pkCachedDialogTemplate(pkDialogsModule(), id); }

}  // namespace PKTOOL
