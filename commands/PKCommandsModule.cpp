/*
 * Finds the library's resource module on the first call and keeps the handle, through which dialog
 * templates are looked up.
 */
#include "PKCommandsModule.h"

#include "win32/resources.h"
#include "win32/restemplates.h"

PK_DECLARE_RESOURCES(pkCommands);

namespace PKTOOL {

HMODULE pkCommandsModule() {
  static HMODULE module = pkResourceModule(pk_resources_pkCommands());
  return module;
}

const PkDialogTemplate* LoadCommandsTemplate(uint32_t id) { return pkCachedDialogTemplate(pkCommandsModule(), id); }

}  // namespace PKTOOL
