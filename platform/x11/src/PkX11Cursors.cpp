/*
 * Turns a window-system cursor handle into an X cursor. Make first compares the handle with the
 * system's shapes and answers a match from the X cursor font. Other handles go through ImageOf,
 * which reads the cursor's bitmaps into ARGB pixels that the Xcursor library loads. An unreadable
 * image or a library that did not load gives the arrow.
 */
#include "x11/PkX11Cursors.h"

#include <X11/Xcursor/Xcursor.h>
#include <X11/cursorfont.h>

#include <cstdlib>

#include "PkLibraryOnFirstUse.h"

namespace {

// The cursor library (with the render and fixes extensions' libraries it
// brings) is loaded when a cursor of the program's own image is first made:
// the system's shapes need none of it, and a start does without it.
struct XcursorLibrary {
  bool loaded = false;
  XcursorImage* (*imageCreate)(int, int) = nullptr;
  Cursor (*imageLoadCursor)(Display*, const XcursorImage*) = nullptr;
  void (*imageDestroy)(XcursorImage*) = nullptr;
};

// The static is initialised once, even with several threads calling; a failed load is kept as well
// and not tried again.
const XcursorLibrary& xcursor() {
  static const XcursorLibrary library = [] {
    XcursorLibrary l;
    // The soname of the library the build found.
    const PkLibraryOnFirstUse lib(PK_XCURSOR_SONAME, "Cursors", "the program's own cursors show as arrows");
    l.loaded = lib.Opened() && lib.Take("XcursorImageCreate", l.imageCreate) &&
               lib.Take("XcursorImageLoadCursor", l.imageLoadCursor) && lib.Take("XcursorImageDestroy", l.imageDestroy);
    return l;
  }();
  return library;
}

struct Shape {
  LPCSTR id;
  unsigned shape;
};
const Shape kShapes[] = {
    {IDC_ARROW, XC_left_ptr},   {IDC_IBEAM, XC_xterm},   {IDC_WAIT, XC_watch},
    {IDC_CROSS, XC_crosshair},  {IDC_SIZEALL, XC_fleur}, {IDC_SIZENWSE, XC_bottom_right_corner},
    {IDC_SIZENESW, XC_bottom_left_corner}, {IDC_SIZEWE, XC_sb_h_double_arrow}, {IDC_SIZENS, XC_sb_v_double_arrow},
    {IDC_NO, XC_X_cursor},      {IDC_HAND, XC_hand2},
};

bool bitsOf(HBITMAP bm, int w, int h, std::vector<uint32_t>* px) {
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = w;
  // A negative height asks for rows from the top down, so index 0 is the top left pixel.
  bi.bmiHeader.biHeight = -h;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  px->assign((size_t)w * h, 0);
  HDC dc = CreateCompatibleDC(nullptr);
  int lines = GetDIBits(dc, bm, 0, h, px->data(), &bi, DIB_RGB_COLORS);
  DeleteDC(dc);
  return lines == h;
}

}  // namespace

bool PkX11Cursors::ImageOf(HCURSOR cursor, Image* out) {
  ICONINFO ii{};
  if (!cursor || !GetIconInfo(cursor, &ii)) return false;
  bool ok = false;
  BITMAP bm{};
  HBITMAP sizeFrom = ii.hbmColor ? ii.hbmColor : ii.hbmMask;
  if (sizeFrom && GetObjectA(sizeFrom, sizeof bm, &bm) && bm.bmWidth > 0 && bm.bmWidth <= 256 && bm.bmHeight != 0) {
    int w = bm.bmWidth, h = std::abs((int)bm.bmHeight);
    // Without a colour bitmap, a 32x64 mask describes a 32x32 cursor: pixel i has its AND bit at i
    // and its XOR bit at i + 1024.
    if (!ii.hbmColor) h /= 2;  // the mask over the image
    std::vector<uint32_t> mask, color;
    if (h > 0 && h <= 256 && ii.hbmMask && bitsOf(ii.hbmMask, w, ii.hbmColor ? h : h * 2, &mask) &&
        (!ii.hbmColor || bitsOf(ii.hbmColor, w, h, &color))) {
      out->width = w;
      out->height = h;
      out->hotX = std::min<int>((int)ii.xHotspot, w - 1);
      out->hotY = std::min<int>((int)ii.yHotspot, h - 1);
      // Alpha is only ever 0 or 255 here, so the colours already suit Xcursor's premultiplied
      // format.
      out->argb.assign((size_t)w * h, 0);
      for (size_t i = 0; i < out->argb.size(); ++i) {
        bool clear = mask[i] & 0xFFFFFF;
        uint32_t xorPixel = ii.hbmColor ? color[i] & 0xFFFFFF : (mask[i + (size_t)w * h] & 0xFFFFFF ? 0xFFFFFF : 0);
        if (!clear) out->argb[i] = 0xFF000000u | xorPixel;
        else if (xorPixel) out->argb[i] = 0xFF000000u;  // inverted screen: shown black
      }
      ok = true;
    }
  }
  // GetIconInfo made these bitmaps for the caller, so they are deleted whether or not the image
  // could be read.
  if (ii.hbmColor) DeleteObject(ii.hbmColor);
  if (ii.hbmMask) DeleteObject(ii.hbmMask);
  return ok;
}

Cursor PkX11Cursors::Make(Display* dpy, HCURSOR cursor) {
  for (const Shape& s : kShapes)
    if (cursor && LoadCursorA(nullptr, s.id) == cursor) return XCreateFontCursor(dpy, s.shape);
  Image img;
  // A null handle means no cursor: one fully transparent pixel hides the pointer.
  if (!cursor) {
    img.width = img.height = 1;
    img.argb.assign(1, 0);
  } else if (!ImageOf(cursor, &img)) {
    return XCreateFontCursor(dpy, XC_left_ptr);
  }
  const XcursorLibrary& lib = xcursor();
  if (!lib.loaded) return XCreateFontCursor(dpy, XC_left_ptr);
  XcursorImage* xi = lib.imageCreate(img.width, img.height);
  // On 0 the display's applyCursor keeps the cursor it has; any other result is the caller's to
  // free.
  if (!xi) return 0;
  xi->xhot = img.hotX;
  xi->yhot = img.hotY;
  std::copy(img.argb.begin(), img.argb.end(), xi->pixels);
  Cursor c = lib.imageLoadCursor(dpy, xi);
  lib.imageDestroy(xi);
  return c;
}
