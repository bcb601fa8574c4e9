#include "PKMaterialModule.h"

#include "KxString.h"
#include "PKMaterialInternal.h"
#include "win32/resources.h"
#include "win32/restemplates.h"
#include "win32/user.h"

PK_DECLARE_RESOURCES(pkMaterial);

namespace PKTOOL {

HMODULE pkMaterialModule() {
  static HMODULE module = pkResourceModule(pk_resources_pkMaterial());
  return module;
}

int LoadMaterialString(KxString& out, uint32_t id) {
  const int n = out.LoadStringA(id, 0, pkMaterialModule());
  if (n <= 0) out.Empty();
  return n > 0;
}

const PkDialogTemplate* LoadMaterialTemplate(uint32_t id) { return pkCachedDialogTemplate(pkMaterialModule(), id); }

HBITMAP LoadMaterialBitmap(uint32_t id) { return LoadBitmapA(pkMaterialModule(), MAKEINTRESOURCEA(id)); }

}  // namespace PKTOOL
