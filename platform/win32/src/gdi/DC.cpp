// Device contexts: creation, saved states, object selection, attributes,
// coordinate origins and clipping.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <type_traits>

#include "GdiInternal.h"

namespace pk::gdi {

namespace {

// Indexed by the stock object numbers. Slots that stock() does not fill stay null, among them the
// fonts, which stockObject asks of the font layer.
struct StockSet {
  HGDIOBJ objects[20] = {};
  HBITMAP bitmap = nullptr;  // 1 x 1 monochrome: what a new memory DC holds
};

// The flag is set before the handle exists, and it is what keeps the object from being deleted.
HGDIOBJ addStock(std::unique_ptr<GdiObject> o) {
  o->stock = true;
  return addObject(std::move(o));
}

HGDIOBJ stockBrush(UINT style, COLORREF c) {
  auto b = std::make_unique<BrushObject>();
  b->style = style;
  b->color = c;
  return addStock(std::move(b));
}
HGDIOBJ stockPen(int style, COLORREF c) {
  auto p = std::make_unique<PenObject>();
  p->style = (DWORD)style;
  p->color = c;
  return addStock(std::move(p));
}

// Built on first use; the initialisation of a local static runs once even with several threads.
// The set is never freed.
StockSet& stock() {
  static StockSet* s = [] {
    auto* set = new StockSet;
    set->objects[WHITE_BRUSH] = stockBrush(BS_SOLID, RGB(255, 255, 255));
    set->objects[LTGRAY_BRUSH] = stockBrush(BS_SOLID, RGB(192, 192, 192));
    set->objects[GRAY_BRUSH] = stockBrush(BS_SOLID, RGB(128, 128, 128));
    set->objects[DKGRAY_BRUSH] = stockBrush(BS_SOLID, RGB(64, 64, 64));
    set->objects[BLACK_BRUSH] = stockBrush(BS_SOLID, RGB(0, 0, 0));
    set->objects[NULL_BRUSH] = stockBrush(BS_NULL, 0);
    set->objects[WHITE_PEN] = stockPen(PS_SOLID, RGB(255, 255, 255));
    set->objects[BLACK_PEN] = stockPen(PS_SOLID, RGB(0, 0, 0));
    set->objects[NULL_PEN] = stockPen(PS_NULL, 0);
    // The starting colours agree with dcBrushColor and dcPenColor in DCState.
    set->objects[DC_BRUSH] = stockBrush(BS_SOLID, RGB(255, 255, 255));
    set->objects[DC_PEN] = stockPen(PS_SOLID, 0);
    auto surf = std::make_shared<Surface>();
    surf->allocate(1, 1, 1, false);
    // Makes blits from a fresh memory DC map its pixel through the destination's text and
    // background colours.
    surf->monoDevice = true;
    auto bm = std::make_unique<BitmapObject>();
    bm->surface = std::move(surf);
    set->bitmap = (HBITMAP)addStock(std::move(bm));
    return set;
  }();
  return *s;
}

// A null or dead handle is passed over, so a DC can do without a font when the font layer supplies
// none.
void select(HGDIOBJ h) {
  if (GdiObject* o = findObject(h)) ++o->selectCount;
}
void deselect(HGDIOBJ h) {
  // fetch_sub answers the count from before: if that was 0, the count is now -1 and the increment
  // puts it back to 0.
  if (GdiObject* o = findObject(h))
    if (o->selectCount.fetch_sub(1) <= 0) ++o->selectCount;  // never below 0
}

// Each default counts as a selection, so every DC set up here must go through releaseSelections
// once before it is destroyed. The surface is left to the caller.
void initDefaults(DC& dc) {
  StockSet& s = stock();
  dc.pen = (HPEN)s.objects[BLACK_PEN];
  dc.brush = (HBRUSH)s.objects[WHITE_BRUSH];
  dc.font = (HFONT)pkStockFont(SYSTEM_FONT);
  dc.bitmap = s.bitmap;
  select(dc.pen);
  select(dc.brush);
  select(dc.font);
  select(dc.bitmap);
}

// A count left behind would make DeleteObject refuse the object for good.
void releaseSelections(DC& dc) {
  deselect(dc.pen);
  deselect(dc.brush);
  deselect(dc.font);
  deselect(dc.bitmap);
}

// Device coordinates of a logical rectangle, normalised.
RECT toDeviceRect(const DC& dc, int l, int t, int r, int b) {
  // The corners may come in any order: l = 30 and r = 10 give a left edge of 10 and a right edge
  // of 30.
  POINT a = dc.toDevice(l, t), c = dc.toDevice(r, b);
  return RECT{std::min(a.x, c.x), std::min(a.y, c.y), std::max(a.x, c.x), std::max(a.y, c.y)};
}

// The current clip in device coordinates; without one, everything the DC can reach.
Region currentClip(const DC& dc) {
  // The surface bounds are shifted back by the origin, because clips are kept in device
  // coordinates. With the origin at (20, 30), an 800 x 600 surface reaches from (-20, -30) to
  // (780, 570).
  if (dc.hasClip) return dc.clip;
  if (dc.surface) {
    Region r(RECT{0, 0, dc.surface->width, dc.surface->height});
    r.translate(-dc.surfaceOrigin.x, -dc.surfaceOrigin.y);
    return r;
  }
  return Region(RECT{0, 0, PK_SCREEN_WIDTH, PK_SCREEN_HEIGHT});
}

// Reports the complexity of what can really be drawn, not of r: a simple clip that lies wholly
// outside the surface counts as an empty region.
int setClip(DC& dc, const Region& r) {
  dc.clip = r;
  dc.hasClip = true;
  return dc.drawable().complexity();
}

}  // namespace

HGDIOBJ stockObject(int index) {
  // The bound is the size of StockSet::objects.
  if (index < 0 || index >= 20) return nullptr;
  HGDIOBJ h = stock().objects[index];
  if (!h && (index == OEM_FIXED_FONT || index == ANSI_FIXED_FONT || index == ANSI_VAR_FONT ||
             index == SYSTEM_FONT || index == DEVICE_DEFAULT_FONT || index == SYSTEM_FIXED_FONT ||
             index == DEFAULT_GUI_FONT))
    return pkStockFont(index);
  return h;
}

// Computed afresh on every call from the surface bounds, the visible area and the clip. The last
// two are held in device coordinates, so copies of them are moved by surfaceOrigin and the state
// itself stays untouched. A DC without a surface gives an empty region.
Region DC::drawable() const {
  Region r;
  if (!surface) return r;
  r.setRect(0, 0, surface->width, surface->height);
  if (hasVisible) {
    Region v = visible;
    v.translate(surfaceOrigin.x, surfaceOrigin.y);
    r.intersect(v);
  }
  if (hasClip) {
    Region c = clip;
    c.translate(surfaceOrigin.x, surfaceOrigin.y);
    r.intersect(c);
  }
  return r;
}

// Copies the visible region, so the caller's need not outlive the call. The bitmap handle stays
// the stock one although the surface differs, and as `memory` is false SelectObject refuses to put
// another bitmap in.
HDC createSurfaceDC(std::shared_ptr<Surface> surface, POINT origin, const Region* visible) {
  auto dc = std::make_unique<DC>();
  initDefaults(*dc);
  dc->surface = std::move(surface);
  dc->surfaceOrigin = origin;
  if (visible) {
    dc->hasVisible = true;
    dc->visible = *visible;
  }
  return (HDC)addObject(std::move(dc));
}

}  // namespace pk::gdi

using namespace pk::gdi;

HGDIOBJ GetStockObject(int index) { return stockObject(index); }

// Has no surface, so drawable() is empty, but attributes, selection and GetDeviceCaps work as on
// other DCs.
HDC pkCreateScreenDC() {
  auto dc = std::make_unique<DC>();
  initDefaults(*dc);
  dc->screen = true;
  return (HDC)addObject(std::move(dc));
}

// Weak, so a definition elsewhere in the program takes its place at link time. This one knows no
// windows and serves only the null handle.
__attribute__((weak)) HDC GetDC(HWND hwnd) { return hwnd ? nullptr : pkCreateScreenDC(); }
// Fits the GetDC above, which makes a new DC on each call.
__attribute__((weak)) int ReleaseDC(HWND, HDC hdc) { return DeleteDC(hdc); }

HDC CreateCompatibleDC(HDC hdc) {
  // The given DC is only checked for being alive; nothing is taken over from it.
  if (hdc && !findDC(hdc)) return nullptr;
  auto dc = std::make_unique<DC>();
  initDefaults(*dc);
  dc->memory = true;
  // All fresh memory DCs share the surface of the stock 1 x 1 bitmap until a bitmap is selected.
  dc->surface = findBitmap(dc->bitmap)->surface;
  return (HDC)addObject(std::move(dc));
}

BOOL DeleteDC(HDC hdc) {
  DC* dc = findDC(hdc);
  if (!dc) return FALSE;
  // Must come before the removal, while the DC still holds its handles.
  releaseSelections(*dc);
  return removeObject(hdc);
}

int SaveDC(HDC hdc) {
  DC* dc = findDC(hdc);
  if (!dc) return 0;
  // Keeps the DCState part only; surface, visible area, origins of the surface and clip, and path
  // are not saved. The saved handles do not raise selectCount, so an object that is no longer
  // selected can be deleted while a saved state still names it.
  dc->saved.push_back(static_cast<const DCState&>(*dc));
  return (int)dc->saved.size();
}

BOOL RestoreDC(HDC hdc, int level) {
  DC* dc = findDC(hdc);
  if (!dc) return FALSE;
  int n = (int)dc->saved.size();
  // Positive levels count from the oldest save, negative ones from the newest: with 3 saves, -1 is
  // level 3 and -3 is level 1. Level 0 comes out as 4 and is refused.
  int target = level > 0 ? level : n + level + 1;
  if (target < 1 || target > n) return FALSE;
  // A copy, because the resize below destroys this entry along with all later ones.
  DCState st = dc->saved[(size_t)target - 1];
  dc->saved.resize((size_t)target - 1);
  // Objects deleted since the save are refused by SelectObject; the current ones stay.
  HGDIOBJ cur[4] = {dc->pen, dc->brush, dc->font, dc->bitmap};
  // Overwrites the four handles as well, without touching any count. The current ones are
  // therefore put back at once, so that SelectObject releases what is really selected and counts
  // the restored objects.
  static_cast<DCState&>(*dc) = st;
  dc->pen = (HPEN)cur[0];
  dc->brush = (HBRUSH)cur[1];
  dc->font = (HFONT)cur[2];
  dc->bitmap = (HBITMAP)cur[3];
  if (st.pen) SelectObject(hdc, st.pen);
  if (st.brush) SelectObject(hdc, st.brush);
  if (st.font) SelectObject(hdc, st.font);
  // Other DCs take no bitmap. For a memory DC this also brings back the surface that belongs to
  // the bitmap.
  if (st.bitmap && dc->memory) SelectObject(hdc, st.bitmap);
  return TRUE;
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ obj) {
  DC* dc = findDC(hdc);
  GdiObject* o = findObject(obj);
  if (!dc || !o) return nullptr;
  HGDIOBJ* slot = nullptr;
  switch (o->type) {
    case OBJ_PEN: slot = (HGDIOBJ*)&dc->pen; break;
    case OBJ_BRUSH: slot = (HGDIOBJ*)&dc->brush; break;
    case OBJ_FONT: slot = (HGDIOBJ*)&dc->font; break;
    // A region is copied into the clip instead of being held, so the answer is the region's
    // complexity cast to a handle, and no count changes.
    case OBJ_REGION: {
      int r = SelectClipRgn(hdc, (HRGN)obj);
      return (HGDIOBJ)(intptr_t)r;
    }
    case OBJ_BITMAP: {
      if (!dc->memory) return nullptr;
      // Has to precede the next test, which would refuse the DC's own bitmap because its count is
      // above 0.
      if (obj == dc->bitmap) return obj;
      // A bitmap lives in one DC at a time (the stock one and window surfaces excepted).
      if (o->selectCount > 0 && !o->stock && !static_cast<BitmapObject*>(o)->windowSurface) return nullptr;
      slot = (HGDIOBJ*)&dc->bitmap;
      // Bitmap handle and surface change together; drawing uses only the surface.
      dc->surface = static_cast<BitmapObject*>(o)->surface;
      break;
    }
    default: return nullptr;
  }
  HGDIOBJ old = *slot;
  // Selecting the current object again leaves the counts alone.
  if (old == obj) return old;
  deselect(old);
  *slot = obj;
  select(obj);
  return old;
}

// For a DC over a window surface the bitmap is still the stock one, not the surface it draws on.
HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
  DC* dc = findDC(hdc);
  if (!dc) return nullptr;
  switch (type) {
    case OBJ_PEN: return dc->pen;
    case OBJ_BRUSH: return dc->brush;
    case OBJ_FONT: return dc->font;
    case OBJ_BITMAP: return dc->bitmap;
  }
  return nullptr;
}

namespace {
// Shared by all DCs and atomic, so it may be set while other threads read it.
std::atomic<int> g_screenDpi{96};
}  // namespace

void pkSetScreenDpi(int dpi) {
  // Values out of range are ignored and the earlier setting stays.
  if (dpi >= 24 && dpi <= 960) g_screenDpi = dpi;
}

int GetDeviceCaps(HDC hdc, int index) {
  DC* dc = findDC(hdc);
  if (!dc) return 0;
  // Printers answer for themselves; the values below describe the screen.
  if (dc->printer) return printerDeviceCaps(*dc->printer, index);
  switch (index) {
    case DRIVERVERSION: return 0x4000;
    case TECHNOLOGY: return DT_RASDISPLAY;
    // One pixel at 96 dpi is 25.4 / 96 mm, written as 254 / 960 to stay in whole numbers: 1920
    // pixels would give 508.
    case HORZSIZE: return PK_SCREEN_WIDTH * 254 / 960;  // millimetres at 96 dpi
    case VERTSIZE: return PK_SCREEN_HEIGHT * 254 / 960;
    case HORZRES: return PK_SCREEN_WIDTH;
    case VERTRES: return PK_SCREEN_HEIGHT;
    // A memory DC reports the depth of its selected bitmap, so a fresh one answers 1.
    case BITSPIXEL: return dc->surface && dc->memory ? dc->surface->bpp : 32;
    case PLANES: return 1;
    case NUMBRUSHES:
    case NUMPENS:
    case NUMCOLORS: return -1;
    case NUMFONTS: return 0;
    case RASTERCAPS:
      return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB;
    case ASPECTX:
    case ASPECTY: return 36;
    // The diagonal of the two values above: the square root of 36 * 36 + 36 * 36 is about 50.9.
    case ASPECTXY: return 51;
    case LOGPIXELSX:
    case LOGPIXELSY: return g_screenDpi.load();
    case SIZEPALETTE:
    case NUMRESERVED: return 0;
    case COLORRES: return 24;
    case VREFRESH: return 60;
  }
  return 0;
}


// A context's state value; `none` without a context.
template <class T>
static T getDCValue(HDC hdc, T DCState::*field, std::type_identity_t<T> none) {
  // type_identity_t keeps `none` out of template deduction, so T comes from the field alone and a
  // constant of another integer type simply converts.
  DC* dc = findDC(hdc);
  return dc ? dc->*field : none;
}
// Puts a value and answers the old one; `none` without a context or when the
// value is not one the state takes (`valid` false), leaving the state alone.
template <class T>
static T setDCValue(HDC hdc, T DCState::*field, std::type_identity_t<T> value, bool valid,
                         std::type_identity_t<T> none) {
  DC* dc = findDC(hdc);
  if (!dc || !valid) return none;
  T old = dc->*field;
  dc->*field = value;
  return old;
}

COLORREF SetTextColor(HDC hdc, COLORREF c) {
  // Only the 24 colour bits are kept, so a stored colour can never equal CLR_INVALID and the
  // failure value stays unambiguous.
  return setDCValue(hdc, &DCState::textColor, c & 0xFFFFFF, true, CLR_INVALID);
}
COLORREF GetTextColor(HDC hdc) { return getDCValue(hdc, &DCState::textColor, CLR_INVALID); }
COLORREF SetBkColor(HDC hdc, COLORREF c) {
  return setDCValue(hdc, &DCState::bkColor, c & 0xFFFFFF, true, CLR_INVALID);
}
COLORREF GetBkColor(HDC hdc) { return getDCValue(hdc, &DCState::bkColor, CLR_INVALID); }
int SetBkMode(HDC hdc, int mode) {
  // 0 is neither of the two modes, so it can only mean failure.
  return setDCValue(hdc, &DCState::bkMode, mode, mode == TRANSPARENT || mode == OPAQUE, 0);
}
int GetBkMode(HDC hdc) { return getDCValue(hdc, &DCState::bkMode, 0); }
int SetROP2(HDC hdc, int mode) {
  // The range matters to rop2Apply, which takes mode - 1 as a four-bit truth table.
  return setDCValue(hdc, &DCState::rop2, mode, mode >= R2_BLACK && mode <= R2_WHITE, 0);
}
int GetROP2(HDC hdc) { return getDCValue(hdc, &DCState::rop2, 0); }
int SetPolyFillMode(HDC hdc, int mode) {
  return setDCValue(hdc, &DCState::polyFillMode, mode, mode == ALTERNATE || mode == WINDING, 0);
}
int GetPolyFillMode(HDC hdc) { return getDCValue(hdc, &DCState::polyFillMode, 0); }
int SetStretchBltMode(HDC hdc, int mode) {
  // The mode takes effect when StretchBlt or StretchDIBits shrinks an image; runBlit then combines
  // pixels unless it is COLORONCOLOR.
  return setDCValue(hdc, &DCState::stretchMode, mode, mode >= BLACKONWHITE && mode <= HALFTONE, 0);
}
int GetStretchBltMode(HDC hdc) { return getDCValue(hdc, &DCState::stretchMode, 0); }
int SetMapMode(HDC hdc, int mode) {
  DC* dc = findDC(hdc);
  // With MM_TEXT as the only mode, logical and device units have the same size, and conversions
  // throughout this layer are plain shifts.
  if (!dc || mode != MM_TEXT) return 0;
  return dc->mapMode;
}
int GetMapMode(HDC hdc) {
  DC* dc = findDC(hdc);
  return dc ? dc->mapMode : 0;
}
COLORREF SetDCBrushColor(HDC hdc, COLORREF c) {
  return setDCValue(hdc, &DCState::dcBrushColor, c & 0xFFFFFF, true, CLR_INVALID);
}
COLORREF SetDCPenColor(HDC hdc, COLORREF c) {
  return setDCValue(hdc, &DCState::dcPenColor, c & 0xFFFFFF, true, CLR_INVALID);
}

static BOOL setPoint(HDC hdc, POINT DCState::*field, int x, int y, LPPOINT old, bool offset) {
  DC* dc = findDC(hdc);
  if (!dc) return FALSE;
  POINT& p = dc->*field;
  // Read before the change, as p refers to the stored point itself.
  if (old) *old = p;
  if (offset) {
    p.x += x;
    p.y += y;
  } else {
    p = POINT{x, y};
  }
  return TRUE;
}
static BOOL getPoint(HDC hdc, POINT DCState::*field, LPPOINT out) {
  DC* dc = findDC(hdc);
  if (!dc || !out) return FALSE;
  *out = dc->*field;
  return TRUE;
}
BOOL SetBrushOrgEx(HDC hdc, int x, int y, LPPOINT old) { return setPoint(hdc, &DCState::brushOrg, x, y, old, false); }
BOOL GetBrushOrgEx(HDC hdc, LPPOINT org) { return getPoint(hdc, &DCState::brushOrg, org); }
// The viewport origin is added on the way to device coordinates, the window origin subtracted, so
// moving one or the other shifts drawing in opposite directions.
BOOL SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT old) {
  return setPoint(hdc, &DCState::viewportOrg, x, y, old, false);
}
BOOL GetViewportOrgEx(HDC hdc, LPPOINT org) { return getPoint(hdc, &DCState::viewportOrg, org); }
BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, LPPOINT old) {
  return setPoint(hdc, &DCState::viewportOrg, dx, dy, old, true);
}
BOOL SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT old) { return setPoint(hdc, &DCState::windowOrg, x, y, old, false); }
BOOL GetWindowOrgEx(HDC hdc, LPPOINT org) { return getPoint(hdc, &DCState::windowOrg, org); }
BOOL OffsetWindowOrgEx(HDC hdc, int dx, int dy, LPPOINT old) {
  return setPoint(hdc, &DCState::windowOrg, dx, dy, old, true);
}
BOOL LPtoDP(HDC hdc, LPPOINT pts, int count) {
  DC* dc = findDC(hdc);
  // A null array is accepted when there is nothing to convert.
  if (!dc || (!pts && count > 0)) return FALSE;
  // Converts in place: with window origin 10 and viewport origin 100, x = 15 becomes 105.
  for (int i = 0; i < count; ++i) pts[i] = dc->toDevice(pts[i].x, pts[i].y);
  return TRUE;
}
BOOL DPtoLP(HDC hdc, LPPOINT pts, int count) {
  DC* dc = findDC(hdc);
  if (!dc || (!pts && count > 0)) return FALSE;
  for (int i = 0; i < count; ++i) {
    // The exact inverse of DC::toDevice: 105 - 100 + 10 gives 15 again. The two must be changed
    // together.
    pts[i].x = pts[i].x - dc->viewportOrg.x + dc->windowOrg.x;
    pts[i].y = pts[i].y - dc->viewportOrg.y + dc->windowOrg.y;
  }
  return TRUE;
}

// ---- Clipping ----

int SelectClipRgn(HDC hdc, HRGN rgn) { return ExtSelectClipRgn(hdc, rgn, RGN_COPY); }

// Regions arrive in device units relative to clipOrigin, not in logical coordinates, so the window
// and viewport origins play no part.
int ExtSelectClipRgn(HDC hdc, HRGN rgn, int mode) {
  DC* dc = findDC(hdc);
  if (!dc) return ERROR;
  if (!rgn) {
    // No region means "remove the clip", which makes sense only for a plain replacement.
    if (mode != RGN_COPY) return ERROR;
    dc->hasClip = false;
    dc->clip.clear();
    return SIMPLEREGION;
  }
  RegionObject* ro = find<RegionObject>(rgn);
  if (!ro) return ERROR;
  // Works on a copy, so the program's region is not shifted and may be deleted afterwards.
  Region given = ro->region;
  given.translate(dc->clipOrigin.x, dc->clipOrigin.y);
  // Without a clip the combination starts from all the DC can reach, so RGN_DIFF on an unclipped
  // DC cuts a hole instead of leaving nothing.
  Region r = currentClip(*dc);
  switch (mode) {
    case RGN_COPY: r = given; break;
    case RGN_AND: r.intersect(given); break;
    case RGN_OR: r.unite(given); break;
    case RGN_XOR: r.exclusiveOr(given); break;
    case RGN_DIFF: r.subtract(given); break;
    // Returns before setClip, so an unknown mode leaves the clip as it was.
    default: return ERROR;
  }
  return setClip(*dc, r);
}

int IntersectClipRect(HDC hdc, int l, int t, int r, int b) {
  DC* dc = findDC(hdc);
  if (!dc) return ERROR;
  // From here on the DC has a clip of its own, even if the rectangle covered the whole surface.
  Region c = currentClip(*dc);
  c.intersectRect(toDeviceRect(*dc, l, t, r, b));
  return setClip(*dc, c);
}

int ExcludeClipRect(HDC hdc, int l, int t, int r, int b) {
  DC* dc = findDC(hdc);
  if (!dc) return ERROR;
  Region c = currentClip(*dc);
  c.subtract(Region(toDeviceRect(*dc, l, t, r, b)));
  return setClip(*dc, c);
}

int OffsetClipRgn(HDC hdc, int dx, int dy) {
  DC* dc = findDC(hdc);
  if (!dc) return ERROR;
  // Without a clip there is nothing to move; the answer still describes the drawable region.
  if (dc->hasClip) dc->clip.translate(dx, dy);
  return dc->drawable().complexity();
}

int GetClipBox(HDC hdc, LPRECT box) {
  DC* dc = findDC(hdc);
  if (!dc || !box) return ERROR;
  Region d;
  if (dc->surface) {
    // Includes the visible area of a window, which the clip alone would miss. drawable() answers
    // in surface coordinates, so the origin is taken off again.
    d = dc->drawable();
    d.translate(-dc->surfaceOrigin.x, -dc->surfaceOrigin.y);
  } else {
    // For a DC without a surface drawable() would be empty; the clip or the screen size stands in
    // for it.
    d = currentClip(*dc);
  }
  RECT r = d.bounds();
  // Device -> logical.
  int ox = dc->windowOrg.x - dc->viewportOrg.x, oy = dc->windowOrg.y - dc->viewportOrg.y;
  *box = RECT{r.left + ox, r.top + oy, r.right + ox, r.bottom + oy};
  return d.complexity();
}

int GetClipRgn(HDC hdc, HRGN rgn) {
  DC* dc = findDC(hdc);
  RegionObject* ro = find<RegionObject>(rgn);
  if (!dc || !ro) return -1;
  // 0 says that there is no clip and leaves the caller's region unchanged.
  if (!dc->hasClip) return 0;
  ro->region = dc->clip;
  // Undoes the shift made by ExtSelectClipRgn, so a program gets back the coordinates it passed
  // in.
  ro->region.translate(-dc->clipOrigin.x, -dc->clipOrigin.y);
  return 1;
}

BOOL PtVisible(HDC hdc, int x, int y) {
  DC* dc = findDC(hdc);
  if (!dc || !dc->surface) return FALSE;
  // Two steps, logical to device and then to surface, because drawable() is in surface
  // coordinates.
  POINT p = dc->toDevice(x, y);
  return dc->drawable().contains(p.x + dc->surfaceOrigin.x, p.y + dc->surfaceOrigin.y);
}

BOOL RectVisible(HDC hdc, const RECT* rect) {
  DC* dc = findDC(hdc);
  if (!dc || !rect || !dc->surface) return FALSE;
  RECT r = toDeviceRect(*dc, rect->left, rect->top, rect->right, rect->bottom);
  r.left += dc->surfaceOrigin.x;
  r.right += dc->surfaceOrigin.x;
  r.top += dc->surfaceOrigin.y;
  r.bottom += dc->surfaceOrigin.y;
  // True as soon as some part of the rectangle can be drawn.
  return dc->drawable().overlaps(r);
}
