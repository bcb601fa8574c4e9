/*
 * Loads strings, bitmaps, menus and pointers from the module that holds the view library's
 * resources, which is looked up once and kept.
 */
#include "PKViewStrings.h"

#include "KxString.h"
#include "win32/gdi.h"
#include "win32/resources.h"
#include "win32/user_menu.h"

PK_DECLARE_RESOURCES(pkView);

namespace PKTOOL {

namespace {
HMODULE OwnModule() {
  static HMODULE module = pkResourceModule(pk_resources_pkView());
  return module;
}
}  // namespace

int LoadViewString(KxString& out, uint32_t id) {
  int n = out.LoadStringA(id, 0, OwnModule());
  // A result of 0 counts as missing too, and out keeps no earlier text.
  if (n <= 0) out.Empty();
  return n > 0;
}

HBITMAP LoadViewBitmap(uint16_t id) { return ::LoadBitmapA(OwnModule(), MAKEINTRESOURCEA(id)); }

HMENU LoadViewMenu(uint16_t id) { return ::LoadMenuA(OwnModule(), MAKEINTRESOURCEA(id)); }

HCURSOR LoadViewCursor(uint16_t id) { return ::LoadCursorA(OwnModule(), MAKEINTRESOURCEA(id)); }

}  // namespace PKTOOL
