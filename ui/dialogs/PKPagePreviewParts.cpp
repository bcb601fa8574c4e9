/*
 * Supplies the size text and the owner-drawn page picture for page dialogs.
 */
#include "PKPagePreviewParts.h"

#include <cstdio>

#include "KxGdi.h"
#include "KxLength.h"
#include "KxRect.h"
#include "KxVOffscreen.h"
#include "PKBitmap.h"
#include "PKDialogsModule.h"
#include "PKPageInfo.h"
#include "win32/gdi.h"
#include "win32/user.h"

namespace PKTOOL {

KxString pkPageSizeText(const KxLength& width, const KxLength& height) {
  KxString format;
  // The string serves as the printf format, so its text must take two values, width then height,
  // in centimetres.
  LoadDialogsString(format, 2902);
  char text[128];
  std::snprintf(text, sizeof text, format.GetStr(), width.GetAs(KxLength::kUnitCentimeter),
                height.GetAs(KxLength::kUnitCentimeter));
  return KxString(text);
}

void pkDrawPagePreviewItem(const DRAWITEMSTRUCT& item, const PKPageInfo* page, KxVOffscreen* thumbnail) {
  const RECT& rc = item.rcItem;
  const int w = rc.right - rc.left, h = rc.bottom - rc.top;
  if (w <= 0 || h <= 0) return;
  // Everything is painted into a bitmap and copied over in one step, so the item does not flicker
  // between background and page.
  HDC memory = ::CreateCompatibleDC(item.hDC);
  HBITMAP bitmap = ::CreateCompatibleBitmap(item.hDC, w, h);
  HGDIOBJ old = ::SelectObject(memory, bitmap);
  {
    // The inner block ends this object's life before the bitmap is deselected and the memory DC
    // deleted.
    KxGdi gdi(memory);
    // The bitmap has its own origin, so drawing starts at 0,0 and only the final copy uses the
    // item's position.
    RECT all{0, 0, w, h};
    ::FillRect(memory, &all, ::GetSysColorBrush(COLOR_BTNFACE));
    if (page) {
      // The thumbnail is scaled whole into the page's preview rectangle and goes first, because
      // DrawPreview then draws over it.
      if (thumbnail) {
        KxRect at;
        page->GetPreviewRect(&at, 0, 0, w, h);
        PKBitmap::DrawOffscreen(gdi, at.left, at.top, at.right - at.left, at.bottom - at.top, thumbnail, 0, 0,
                                thumbnail->GetWidth(), thumbnail->GetHeight());
      }
      // The last argument is 1 only when there is no thumbnail. With no page at all, the item
      // shows just the button-face background.
      page->DrawPreview(gdi, 0, 0, w, h, thumbnail ? 0 : 1);
    }
  }
  ::BitBlt(item.hDC, rc.left, rc.top, w, h, memory, 0, 0, SRCCOPY);
  ::SelectObject(memory, old);
  ::DeleteObject(bitmap);
  ::DeleteDC(memory);
}

}  // namespace PKTOOL
