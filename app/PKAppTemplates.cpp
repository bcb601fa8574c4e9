/*
 * Ties template and string lookups to the application's own module; a string that does not load
 * comes back empty.
 */
#include "PKAppTemplates.h"

#include "PKApp.h"
#include "win32/restemplates.h"

namespace PKTOOL {

const PkDialogTemplate* LoadAppTemplate(uint32_t id) { return pkCachedDialogTemplate(pkAppModule(), id); }

KxString LoadAppString(uint32_t id) {
  KxString text;
  if (text.LoadStringA(id, 0, pkAppModule()) <= 0) text.Empty();
  return text;
}

}  // namespace PKTOOL
