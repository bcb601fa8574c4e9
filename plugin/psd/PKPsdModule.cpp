/*
 * Loads the library's dialog templates and texts from its own resource module, which is looked up
 * on first use and then kept for all later loads.
 */
#include "PKPsdModule.h"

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

const PkDialogTemplate* LoadPsdTemplate(uint32_t id) { return pkCachedDialogTemplate(PsdModule(), id); }

KxString LoadPsdString(uint32_t id) {
  KxString text;
  if (text.LoadStringA(id, 0, PsdModule()) <= 0) text.Empty();
  return text;
}

}  // namespace PKTOOL
