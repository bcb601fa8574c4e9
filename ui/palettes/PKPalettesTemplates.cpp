#include "PKPalettesTemplates.h"

#include "KxString.h"
#include "PKToolButtonPictures.h"
#include "win32/resources.h"
#include "win32/restemplates.h"

namespace PKTOOL {

const PkDialogTemplate* LoadPalettesTemplate(uint32_t id) {
  return pkCachedDialogTemplate(static_cast<HMODULE>(pkPalettesModule()), id);
}

int LoadPalettesString(KxString& out, uint32_t id) {
  const int n = out.LoadStringA(id, 0, static_cast<HMODULE>(pkPalettesModule()));
  if (n <= 0) out.Empty();
  return n > 0 ? 1 : 0;
}

}  // namespace PKTOOL
