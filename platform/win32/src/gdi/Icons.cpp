// Icons and cursors: an AND mask plus an optional XOR colour image, drawn as
// dest = (dest AND mask) XOR image. Monochrome icons keep both halves in a
// mask of twice the height (AND on top, XOR below).
#include <cstring>

#include "GdiInternal.h"

namespace pk::gdi {
namespace {

// Creates, copies, queries, draws and frees icons, which live in the shared handle table and own
// private copies of their bitmaps. CreateIconIndirect copies bitmaps on the way in and GetIconInfo
// copies them on the way out, so callers are not handed the icon's own. CopyIcon is built from
// these two. DrawIconEx puts the mask and then the image through a temporary memory DC; a null
// colour bitmap is what marks the double-height monochrome layout.
struct IconObject : GdiObject {
  static constexpr DWORD kKind = kObjIcon;
  IconObject() : GdiObject(kKind) {}
  // removeObject runs this after letting go of the table lock, so DeleteObject can take that lock
  // again for each bitmap.
  ~IconObject() override {
    if (mask) DeleteObject(mask);
    if (colour) DeleteObject(colour);
  }
  BOOL isIcon = TRUE;
  DWORD hotX = 0, hotY = 0;
  HBITMAP mask = nullptr;  // private copies
  HBITMAP colour = nullptr;
};

HBITMAP copyBitmap(HBITMAP src) {
  BitmapObject* bm = findBitmap(src);
  if (!bm) return nullptr;
  const Surface& s = *bm->surface;
  auto c = std::make_shared<Surface>();
  if (!c->allocate(s.width, s.height, s.bpp, s.bottomUp)) return nullptr;
  std::memcpy(c->bits, s.bits, s.byteSize());
  c->palette = s.palette;
  // A 1 bpp copy counts as device monochrome even when its source was not marked so.
  c->monoDevice = s.monoDevice || s.bpp == 1;
  return addBitmap(std::move(c), false);
}

}  // namespace
}  // namespace pk::gdi

using namespace pk::gdi;

HICON CreateIconIndirect(PICONINFO info) {
  if (!info || !findBitmap(info->hbmMask) || (info->hbmColor && !findBitmap(info->hbmColor))) return nullptr;
  auto icon = std::make_unique<IconObject>();
  icon->isIcon = info->fIcon;
  icon->hotX = info->xHotspot;
  icon->hotY = info->yHotspot;
  icon->mask = copyBitmap(info->hbmMask);
  icon->colour = info->hbmColor ? copyBitmap(info->hbmColor) : nullptr;
  // After a failed copy the half-built icon is destroyed here, and its destructor frees whichever
  // bitmap was made.
  if (!icon->mask || (info->hbmColor && !icon->colour)) return nullptr;
  return (HICON)addObject(std::move(icon));
}

BOOL GetIconInfo(HICON h, PICONINFO info) {
  IconObject* icon = find<IconObject>(h);
  if (!icon || !info) return FALSE;
  info->fIcon = icon->isIcon;
  info->xHotspot = icon->hotX;
  info->yHotspot = icon->hotY;
  // The caller owns the returned copies and has to delete them, as CopyIcon does.
  info->hbmMask = copyBitmap(icon->mask);
  info->hbmColor = icon->colour ? copyBitmap(icon->colour) : nullptr;
  return info->hbmMask != nullptr;
}

HICON CopyIcon(HICON h) {
  ICONINFO ii;
  if (!GetIconInfo(h, &ii)) return nullptr;
  HICON copy = CreateIconIndirect(&ii);
  DeleteObject(ii.hbmMask);
  if (ii.hbmColor) DeleteObject(ii.hbmColor);
  return copy;
}

BOOL DestroyIcon(HICON h) { return find<IconObject>(h) && removeObject(h); }
BOOL DestroyCursor(HCURSOR h) { return DestroyIcon(h); }

BOOL DrawIconEx(HDC hdc, int x, int y, HICON h, int cx, int cy, UINT, HBRUSH flickerFree, UINT flags) {
  IconObject* icon = find<IconObject>(h);
  DC* dc = findDC(hdc);
  if (!icon || !dc) return FALSE;
  BitmapObject* mask = findBitmap(icon->mask);
  int w = mask->surface->width;
  // Without colour the mask stacks two images, so a 32 x 64 mask makes a 32 x 32 icon.
  int hgt = icon->colour ? mask->surface->height : mask->surface->height / 2;
  if (cx == 0) cx = (flags & DI_DEFAULTSIZE) ? GetSystemMetrics(SM_CXICON) : w;
  if (cy == 0) cy = (flags & DI_DEFAULTSIZE) ? GetSystemMetrics(SM_CYICON) : hgt;
  if (!(flags & DI_NORMAL)) flags |= DI_NORMAL;
  HDC mem = CreateCompatibleDC(hdc);
  if (!mem) return FALSE;
  // Monochrome parts map 0 to black and 1 to white in the destination.
  COLORREF oldText = SetTextColor(hdc, RGB(0, 0, 0));
  COLORREF oldBk = SetBkColor(hdc, RGB(255, 255, 255));
  HGDIOBJ old = SelectObject(mem, icon->mask);
  if (flags & DI_MASK) StretchBlt(hdc, x, y, cx, cy, mem, 0, 0, w, hgt, SRCAND);
  if (flags & DI_IMAGE) {
    if (icon->colour) {
      SelectObject(mem, icon->colour);
      // Where the mask was 0 the AND pass left black, so XOR yields the image itself; where it was
      // 1 the destination survives, and black image pixels leave it alone. With no mask pass the
      // image is simply copied.
      StretchBlt(hdc, x, y, cx, cy, mem, 0, 0, w, hgt, (flags & DI_MASK) ? SRCINVERT : SRCCOPY);
    } else {
      StretchBlt(hdc, x, y, cx, cy, mem, 0, hgt, w, hgt, (flags & DI_MASK) ? SRCINVERT : SRCCOPY);
    }
  }
  SelectObject(mem, old);
  DeleteDC(mem);
  SetTextColor(hdc, oldText);
  SetBkColor(hdc, oldBk);
  return TRUE;
}

BOOL DrawIcon(HDC hdc, int x, int y, HICON icon) { return DrawIconEx(hdc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL); }

namespace pk::gdi {
// Size of an icon's image, for DrawState.
bool iconSize(HICON h, int& w, int& hgt) {
  IconObject* icon = find<IconObject>(h);
  if (!icon) return false;
  BitmapObject* mask = findBitmap(icon->mask);
  w = mask->surface->width;
  hgt = icon->colour ? mask->surface->height : mask->surface->height / 2;
  return true;
}
}  // namespace pk::gdi
