#include "PKCommandsModule.h"

#include <map>
#include <memory>

#include "win32/resources.h"
#include "win32/restemplates.h"

PK_DECLARE_RESOURCES(pkCommands);

namespace PKTOOL {

HMODULE pkCommandsModule() {
  static HMODULE module = pkResourceModule(pk_resources_pkCommands());
  return module;
}

const PkDialogTemplate* LoadCommandsTemplate(uint32_t id) {
  // User-interface thread only, like every dialog.
  static std::map<uint32_t, std::unique_ptr<PkDialogTemplate>> cache;
  auto found = cache.find(id);
  if (found != cache.end()) return found->second.get();
  auto tpl = std::make_unique<PkDialogTemplate>();
  if (!pkLoadDialogTemplate(pkCommandsModule(), id, *tpl)) tpl.reset();
  return (cache[id] = std::move(tpl)).get();
}

}  // namespace PKTOOL
