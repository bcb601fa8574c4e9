#include "PKAppTemplates.h"

#include <map>
#include <memory>

#include "PKApp.h"
#include "win32/restemplates.h"

namespace PKTOOL {

const PkDialogTemplate* LoadAppTemplate(uint32_t id) {
  static std::map<uint32_t, std::unique_ptr<PkDialogTemplate>> cache;
  auto found = cache.find(id);
  if (found != cache.end()) return found->second.get();
  auto made = std::make_unique<PkDialogTemplate>();
  if (!pkLoadDialogTemplate(pkAppModule(), id, *made)) made.reset();
  return (cache[id] = std::move(made)).get();
}

KxString LoadAppString(uint32_t id) {
  KxString text;
  if (text.LoadStringA(id, 0, pkAppModule()) <= 0) text.Empty();
  return text;
}

}  // namespace PKTOOL
