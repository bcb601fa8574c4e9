/*
 * Loads strings from the tools library's own module, whose handle is looked up on first use and
 * kept in a function-local static.
 */
#include "PKToolResources.h"

#include "KxString.h"
#include "win32/resources.h"

PK_DECLARE_RESOURCES(pkTools);

namespace PKTOOL {

namespace {
HMODULE OwnModule() {
  static HMODULE module = pkResourceModule(pk_resources_pkTools());
  return module;
}
}  // namespace

HMODULE GetToolsModule() { return OwnModule(); }

int LoadToolString(KxString& out, uint32_t id) {
  const int n = out.LoadStringA(id, 0, OwnModule());
  if (n <= 0) out.Empty();
  return n > 0;
}

}  // namespace PKTOOL
