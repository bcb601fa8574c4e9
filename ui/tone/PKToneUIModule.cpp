/*
 * Loads the tone interface's strings, dialog templates and bitmaps by number from one resource
 * module, which is looked up at the first request and kept in a static for the later ones.
 */
#include "PKToneUIModule.h"

#include "KxString.h"
#include "win32/resources.h"
#include "win32/restemplates.h"
#include "win32/user.h"

PK_DECLARE_RESOURCES(pkToneUI);

namespace PKTOOL {

HMODULE pkToneUIModule() {
  static HMODULE module = pkResourceModule(pk_resources_pkToneUI());
  return module;
}

int LoadToneUIString(KxString& out, uint32_t id) {
  const int n = out.LoadStringA(id, 0, pkToneUIModule());
  if (n <= 0) out.Empty();
  return n > 0;
}

const PkDialogTemplate* LoadToneUITemplate(uint32_t id) { return pkCachedDialogTemplate(pkToneUIModule(), id); }

HBITMAP LoadToneUIBitmap(uint32_t id) { return LoadBitmapA(pkToneUIModule(), MAKEINTRESOURCEA(id)); }

}  // namespace PKTOOL
