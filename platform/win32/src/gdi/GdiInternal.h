// Internal structures of the drawing layer, shared with the other parts of the
// Windows stand-in (fonts and text draw glyph masks through a DC; the window
// manager makes DCs onto window surfaces). Not part of the public API.
//
// Coordinates: logical (what the caller passes) -> device (logical - window
// origin + viewport origin; the clip region lives here) -> surface (device +
// the DC's surface origin; window DCs are offset into a shared surface).
#pragma once

#include <pixman.h>

#include <atomic>

#include <cstdint>
#include <memory>
#include <vector>

#include "win32/gdi.h"

namespace pk::gdi {

// ---- Handle table ---------------------------------------------------------

// Private object kinds beside the OBJ_* values.
constexpr DWORD kObjIcon = 0x40;

// Every handle of the drawing layer names one of these. The handle value
// carries the table index, the object kind and a generation, so a handle kept
// after DeleteObject, or passed where another kind is expected, is refused.
struct GdiObject {
  explicit GdiObject(DWORD kind) : type(kind) {}
  virtual ~GdiObject();
  // GetObjectA: copies the description into `out` (when non-null) and returns
  // the byte count, 0 when unsupported or too small.
  virtual int describe(int size, void* out) const { return 0; }
  DWORD type;
  bool stock = false;  // stock objects are never deleted
  std::atomic<int> selectCount{0};  // DCs that have it selected; DeleteObject refuses while > 0
};

// Takes ownership; returns the new handle (null when the table is full).
HGDIOBJ addObject(std::unique_ptr<GdiObject> object);
// The object of that handle when it is alive and of that kind (0: any kind).
GdiObject* findObject(const void* handle, DWORD kind = 0);
template <class T>
T* find(const void* handle) {
  return static_cast<T*>(findObject(handle, T::kKind));
}
// Destroys the object (stock and selected objects excepted); false when refused.
bool removeObject(const void* handle);

// ---- Regions --------------------------------------------------------------

// A set of pixels as y-x banded rectangles (pixman_region32), right/bottom exclusive.
class Region {
 public:
  Region();
  explicit Region(const RECT& r);
  Region(const Region& other);
  Region& operator=(const Region& other);
  ~Region();
  void setRect(int left, int top, int right, int bottom);
  void clear();
  bool empty() const;
  RECT bounds() const;  // (0,0,0,0) when empty
  int complexity() const;  // NULLREGION, SIMPLEREGION or COMPLEXREGION
  void translate(int dx, int dy);
  void unite(const Region& other);
  void intersect(const Region& other);
  void subtract(const Region& other);
  void exclusiveOr(const Region& other);
  void intersectRect(const RECT& r);
  bool contains(int x, int y) const;
  bool overlaps(const RECT& r) const;
  bool equals(const Region& other) const;
  // Rectangles in y-x banded order.
  const pixman_box32_t* boxes(int* count) const;
  // Builds from horizontal spans given row by row (spans of one row sorted, non-overlapping).
  struct Span {
    int y, x0, x1;  // x1 exclusive
  };
  static Region fromSpans(const std::vector<Span>& spans);
  pixman_region32_t* raw() { return &r_; }
  const pixman_region32_t* raw() const { return &r_; }

 private:
  pixman_region32_t r_;
};

struct RegionObject : GdiObject {
  static constexpr DWORD kKind = OBJ_REGION;
  RegionObject() : GdiObject(kKind) {}
  Region region;
};

// Region shapes, shared by CreateXxxRgn and the shape primitives.
Region ellipseRegion(int left, int top, int right, int bottom);
Region roundRectRegion(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight);
// Polygons: pixels whose centre lies inside (fillMode ALTERNATE or WINDING).
Region polygonRegion(const POINT* points, const int* counts, int polygons, int fillMode);

// ---- Surfaces ---------------------------------------------------------------

// Pixels of a bitmap. `raw` values are what the depth stores: a palette index
// for 1/4/8 bits, 0x7FFF-masked RGB555 for 16 bits, 0x00RRGGBB for 24 bits and
// the whole 0xAARRGGBB word for 32 bits (bytes blue, green, red, alpha).
struct Surface {
  int width = 0;
  int height = 0;
  int bpp = 32;
  int stride = 0;  // bytes per row, 4-byte aligned
  bool bottomUp = false;  // memory holds the bottom row first
  bool monoDevice = false;  // 1-bit device bitmap: blits map it through text/background colours
  uint8_t* bits = nullptr;  // first byte in memory (what a DIB section hands out)
  std::vector<RGBQUAD> palette;  // 2, 16 or 256 entries for 1/4/8 bits
  std::unique_ptr<uint8_t[]> storage;  // owned pixels (null when bits belong to someone else)
  std::shared_ptr<void> external;      // memory given from outside (a display's shared segment)

  // Makes a zero-filled surface (left unfilled when `zeroed` is false, for a
  // caller that writes every byte of every row itself); false when the size is
  // invalid or memory runs out.
  bool allocate(int w, int h, int depth, bool bottomUpRows, bool zeroed = true);
  uint8_t* row(int y) const { return bits + (ptrdiff_t)(bottomUp ? height - 1 - y : y) * stride; }
  size_t byteSize() const { return (size_t)stride * (size_t)height; }
  uint32_t getRaw(int x, int y) const;
  void putRaw(int x, int y, uint32_t raw);
  // Colour reference -> raw value (nearest palette entry for indexed depths).
  uint32_t toRaw(COLORREF color) const;
  COLORREF toColor(uint32_t raw) const;  // alpha byte dropped
};
int rowBytes(int width, int bpp);  // DWORD-aligned row length

struct BitmapObject : GdiObject {
  static constexpr DWORD kKind = OBJ_BITMAP;
  BitmapObject() : GdiObject(kKind) {}
  int describe(int size, void* out) const override;
  std::shared_ptr<Surface> surface;
  bool isSection = false;  // DIB section: GetObject reports the bits and a DIBSECTION
  // A top-level window's surface: every DC of the window and its children draws
  // on it, several at once (a GetDC while painting), so it may be selected into
  // more than one DC.
  bool windowSurface = false;
};
BitmapObject* findBitmap(const void* handle);
// A copy of a packed DIB (header, colour table, pixels) as a surface; null when
// the header is not one this layer reads (BI_RGB of 1/4/8/16/24/32 bits).
std::shared_ptr<Surface> surfaceFromPackedDib(const void* packed);
// Registers a new bitmap around a surface; null on failure.
HBITMAP addBitmap(std::shared_ptr<Surface> surface, bool isSection);
// A 32-bit top-down DIB section of w x h over memory given from outside (rows
// of w x 4 bytes), kept alive as long as the bitmap.
HBITMAP createSectionOver(int w, int h, std::shared_ptr<void> memory);

// ---- Pens and brushes -------------------------------------------------------

struct BrushObject : GdiObject {
  static constexpr DWORD kKind = OBJ_BRUSH;
  BrushObject() : GdiObject(kKind) {}
  int describe(int size, void* out) const override;
  UINT style = BS_SOLID;
  COLORREF color = 0;
  int hatch = 0;
  bool sysColor = false;  // GetSysColorBrush: colour follows the system colour index
  int sysIndex = 0;
  std::shared_ptr<Surface> pattern;  // BS_PATTERN / BS_DIBPATTERN
};

struct PenObject : GdiObject {
  static constexpr DWORD kKind = OBJ_PEN;
  PenObject() : GdiObject(kKind) {}
  int describe(int size, void* out) const override;
  DWORD style = PS_SOLID;  // whole style word with type, cap and join
  int width = 1;
  COLORREF color = 0;
  bool extended = false;  // made by ExtCreatePen
  std::unique_ptr<BrushObject> brush;  // geometric pens: the brush they paint with
  int kind() const { return (int)(style & PS_STYLE_MASK); }
};

// ---- Device contexts ----------------------------------------------------------

struct Path {
  std::vector<std::vector<POINT>> figures;  // device coordinates
  std::vector<bool> closed;
  bool open = false;  // between BeginPath and EndPath
  bool valid = false;  // a finished path is ready
};

// What SaveDC keeps.
struct DCState {
  HBITMAP bitmap = nullptr;
  HPEN pen = nullptr;
  HBRUSH brush = nullptr;
  HFONT font = nullptr;
  COLORREF textColor = 0;
  COLORREF bkColor = 0xFFFFFF;
  COLORREF dcBrushColor = 0xFFFFFF;
  COLORREF dcPenColor = 0;
  int bkMode = OPAQUE;
  int rop2 = R2_COPYPEN;
  int polyFillMode = ALTERNATE;
  int stretchMode = BLACKONWHITE;
  int mapMode = MM_TEXT;
  UINT textAlign = 0;
  int charExtra = 0;
  POINT brushOrg{0, 0};
  POINT curPos{0, 0};
  POINT viewportOrg{0, 0};
  POINT windowOrg{0, 0};
  bool hasClip = false;
  Region clip;  // device coordinates
};

struct PrinterState;

struct DC : GdiObject, DCState {
  static constexpr DWORD kKind = OBJ_DC;
  DC() : GdiObject(kKind) {}
  std::shared_ptr<Surface> surface;  // null: nothing is drawn (screen DC)
  POINT surfaceOrigin{0, 0};  // device (0, 0) in surface coordinates
  bool hasVisible = false;
  Region visible;  // device coordinates: the part of a window that may be drawn
  // Where (0, 0) of the clip regions the program selects lies, in device
  // coordinates: a window DC's window or client origin, so that its clip
  // regions are relative to the window as the program gives them.
  POINT clipOrigin{0, 0};
  bool memory = false;  // CreateCompatibleDC
  bool screen = false;
  std::shared_ptr<PrinterState> printer;  // a printer DC (CreateDCA): pages go to its document
  std::vector<DCState> saved;
  Path path;

  POINT toDevice(int x, int y) const {
    return POINT{x - windowOrg.x + viewportOrg.x, y - windowOrg.y + viewportOrg.y};
  }
  // Everything that may be drawn, in surface coordinates (surface bounds,
  // visible area and clip region).
  Region drawable() const;
};
DC* findDC(const void* hdc);
// A printer DC's answer to GetDeviceCaps, and StretchDIBits onto its page.
int printerDeviceCaps(const PrinterState& printer, int index);
int printerStretchDIBits(PrinterState& printer, int x, int y, int w, int h, int sx, int sy, int sw, int sh,
                         const void* bits, const BITMAPINFO* info);

// A DC over a surface that somebody else owns (window manager: the window's
// client area at `origin` inside its top-level surface, clipped to `visible`,
// given in device coordinates of the new DC; null `visible` means no limit).
HDC createSurfaceDC(std::shared_ptr<Surface> surface, POINT origin, const Region* visible);

// ---- Hooks for the text layer ------------------------------------------------

// Draws `color` through an 8-bit coverage mask (0 none .. 255 full) whose
// top-left pixel lands on logical (x, y). Honours the clip and ROP2: with
// R2_COPYPEN partial coverage blends linearly; other mixes apply where
// coverage >= 128. Rows of `mask` are `stride` bytes apart.
void blendCoverage(DC& dc, int x, int y, const uint8_t* mask, int width, int height, ptrdiff_t stride,
                   COLORREF color);
// On a 1-bit surface under R2_COPYPEN, where the blend above sets a pixel to
// the pen's bit exactly from some coverage on, that coverage (1 .. 255);
// otherwise -1.
int oneBitThreshold(DC& dc, COLORREF color);
// Draws `color` on a 1-bit surface through a packed 1-bit mask (1 = ink, the
// first pixel in the high bit): the mask's pixel (0, 0) is bit `bit0` of its
// first row and lands on logical (x, y). Honours the clip; sets the pixels as
// blendCoverage does with R2_COPYPEN. Rows of `bits` are `stride` bytes apart.
void blendBits(DC& dc, int x, int y, const uint8_t* bits, int bit0, int width, int height, ptrdiff_t stride,
               COLORREF color);
// Fills a logical rectangle (right/bottom exclusive) with a solid colour, as
// the opaque background of text does; honours the clip, ignores ROP2.
void fillSolid(DC& dc, const RECT& logical, COLORREF color);

// The default font of new DCs (stock SYSTEM_FONT); the font layer supplies it.
// Weak default here answers null.
HGDIOBJ pkStockFont(int index);

// ---- Raster core ---------------------------------------------------------------

// The bits a raw value of the depth uses.
uint32_t depthMask(int bpp);

// Binary mix of pen/brush raw value `p` with destination `d`, mode R2_*.
inline uint32_t rop2Apply(int mode, uint32_t p, uint32_t d) {
  unsigned t = (unsigned)(mode - 1) & 15u;
  uint32_t r = 0;
  if (t & 8) r |= p & d;
  if (t & 4) r |= p & ~d;
  if (t & 2) r |= ~p & d;
  if (t & 1) r |= ~p & ~d;
  return r;
}
// Ternary raster operation (code's bits 16-23) on pattern, source, destination.
inline uint32_t rop3Apply(unsigned code, uint32_t p, uint32_t s, uint32_t d) {
  uint32_t r = 0;
  for (unsigned i = 0; i < 8; ++i) {
    if (!(code & (1u << i))) continue;
    r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
  }
  return r;
}

// A paint source: solid colour or a brush pattern anchored at the brush origin.
struct Paint {
  bool solid = true;
  uint32_t raw = 0;  // solid raw value for the destination surface
  const Surface* pattern = nullptr;  // non-solid: pattern surface
  std::vector<uint32_t> table;  // pattern raw values converted for the destination, row-major
  int pw = 0, ph = 0;
  int orgX = 0, orgY = 0;  // brush origin in surface coordinates
  bool hatchTransparent = false;  // hatch brush under TRANSPARENT: background pixels skipped
  std::vector<uint8_t> skip;  // per pattern pixel: 1 = background of a transparent hatch
  uint32_t at(int x, int y) const {
    if (solid) return raw;
    int px = ((x - orgX) % pw + pw) % pw, py = ((y - orgY) % ph + ph) % ph;
    return table[(size_t)py * pw + px];
  }
  bool skipped(int x, int y) const {
    if (!hatchTransparent) return false;
    int px = ((x - orgX) % pw + pw) % pw, py = ((y - orgY) % ph + ph) % ph;
    return skip[(size_t)py * pw + px] != 0;
  }
};
// Paint of a brush for drawing into dc (text/background colours for mono
// patterns and hatches). False for a null/hollow brush or a bad handle.
bool brushPaint(const DC& dc, HBRUSH brush, Paint& out);
Paint solidPaint(const DC& dc, COLORREF color);

// Applies ROP2 `mode` with `paint` over every pixel of `area` (surface coordinates)
// that also lies in the DC's drawable region.
void fillRegion(DC& dc, const Region& area, const Paint& paint, int mode);
// Ternary raster operation with pattern only (PatBlt) over `area` (surface coordinates).
void patRegion(DC& dc, const Region& area, const Paint* paint, DWORD rop);

}  // namespace pk::gdi
