#include "PKPalettesTemplates.h"

#include <map>
#include <memory>

#include "KxString.h"
#include "PKToolButtonPictures.h"
#include "win32/resources.h"
#include "win32/restemplates.h"

namespace PKTOOL {

const PkDialogTemplate* LoadPalettesTemplate(uint32_t id) {
  static std::map<uint32_t, std::unique_ptr<PkDialogTemplate>> cache;
  auto found = cache.find(id);
  if (found != cache.end()) return found->second.get();
  auto made = std::make_unique<PkDialogTemplate>();
  if (!pkLoadDialogTemplate(static_cast<HMODULE>(pkPalettesModule()), id, *made)) made.reset();
  return (cache[id] = std::move(made)).get();
}

int LoadPalettesString(KxString& out, uint32_t id) {
  const int n = out.LoadStringA(id, 0, static_cast<HMODULE>(pkPalettesModule()));
  if (n <= 0) out.Empty();
  return n > 0 ? 1 : 0;
}

}  // namespace PKTOOL
