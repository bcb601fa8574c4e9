// Pens and brushes: creation, descriptions and the paint they put on a surface.
#include <cstring>

#include "GdiInternal.h"

namespace pk::gdi {

// Builds pens and brushes as objects in the handle table and turns a brush into a Paint, which
// holds pixel values already converted to the format of the DC's surface. A solid brush becomes
// one raw value; hatches and patterns become a table of raw values, row by row. Colours that
// depend on the DC are looked up when the Paint is made, so it fits only that DC in its current
// state. The describe methods fill in the structures that GetObjectA returns.
int BrushObject::describe(int size, void* out) const {
  if (!out) return sizeof(LOGBRUSH);
  if (size < (int)sizeof(LOGBRUSH)) return 0;
  LOGBRUSH lb{style, color, (ULONG_PTR)(style == BS_HATCHED ? hatch : 0)};
  std::memcpy(out, &lb, sizeof lb);
  return sizeof(LOGBRUSH);
}

// A null buffer asks for the size needed, and a buffer that is too small gets nothing and returns
// 0. Extended pens use a different structure, so a caller should ask for the size first.
int PenObject::describe(int size, void* out) const {
  if (extended) {
    if (!out) return sizeof(EXTLOGPEN);
    if (size < (int)sizeof(EXTLOGPEN)) return 0;
    EXTLOGPEN e{};
    e.elpPenStyle = style;
    e.elpWidth = (DWORD)width;
    // A pen made from a solid or null brush keeps no brush object and reports BS_SOLID.
    e.elpBrushStyle = brush ? brush->style : BS_SOLID;
    e.elpColor = color;
    std::memcpy(out, &e, sizeof e);
    return sizeof(EXTLOGPEN);
  }
  if (!out) return sizeof(LOGPEN);
  if (size < (int)sizeof(LOGPEN)) return 0;
  LOGPEN lp{style, POINT{width, 0}, color};
  std::memcpy(out, &lp, sizeof lp);
  return sizeof(LOGPEN);
}

// 8 x 8 hatch masks, one byte a row, bit 7 = left pixel.
static const uint8_t kHatch[6][8] = {
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF},  // horizontal
    {0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01},  // vertical
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // forward diagonal: down to the right
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // backward diagonal
    {0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0xFF},  // cross
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // diagonal cross
};

// System colours are read on every use, so a brush follows later changes to them. The stock DC
// brush is recognised by object identity and takes its colour from the DC instead of its own
// field.
COLORREF brushColor(const DC& dc, const BrushObject& b) {
  if (b.sysColor) return GetSysColor(b.sysIndex);
  if (&b == findObject(GetStockObject(DC_BRUSH))) return dc.dcBrushColor;
  return b.color;
}

bool brushObjectPaint(const DC& dc, const BrushObject& b, Paint& p) {
  const Surface* dst = dc.surface.get();
  if (!dst) return false;
  p = Paint{};
  p.orgX = dc.brushOrg.x;
  p.orgY = dc.brushOrg.y;
  switch (b.style) {
    case BS_SOLID:
      p.solid = true;
      p.raw = dst->toRaw(brushColor(dc, b));
      return true;
    case BS_HATCHED: {
      int h = b.hatch >= 0 && b.hatch <= 5 ? b.hatch : 0;
      p.solid = false;
      p.pw = p.ph = 8;
      p.table.resize(64);
      uint32_t fg = dst->toRaw(b.color), bg = dst->toRaw(dc.bkColor);
      p.hatchTransparent = dc.bkMode == TRANSPARENT;
      p.skip.assign(64, 0);
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
          // Bit 7 is the left pixel: in row 1 of the forward diagonal, 0x40 shifted right by 6
          // gives 1 at x = 1, and 0 at the other columns.
          bool on = (kHatch[h][y] >> (7 - x)) & 1;
          p.table[(size_t)y * 8 + x] = on ? fg : bg;
          // Off pixels are marked as well as coloured, so that a transparent background can be
          // told apart from an opaque one.
          p.skip[(size_t)y * 8 + x] = on ? 0 : 1;
        }
      return true;
    }
    case BS_PATTERN:
    case BS_DIBPATTERN:
    case BS_DIBPATTERNPT: {
      const Surface* s = b.pattern.get();
      if (!s) return false;
      p.solid = false;
      // This pointer is borrowed from the brush, so the Paint must not outlive the brush's
      // pattern.
      p.pattern = s;
      p.pw = s->width;
      p.ph = s->height;
      p.table.resize((size_t)p.pw * p.ph);
      // A monochrome device pattern takes the DC's colours: 0 text, 1 background.
      uint32_t fg = dst->toRaw(dc.textColor), bg = dst->toRaw(dc.bkColor);
      for (int y = 0; y < p.ph; ++y)
        for (int x = 0; x < p.pw; ++x) {
          // Raw values are copied only between equal depths above 8 bpp. At 8 bpp or less a value
          // such as 5 is a palette index that may mean another colour in the destination, so it is
          // converted through its real colour.
          uint32_t v = s->getRaw(x, y);
          uint32_t out;
          if (s->monoDevice)
            out = v ? bg : fg;
          else if (dst->bpp == s->bpp && dst->bpp > 8)
            out = v;
          else
            out = dst->toRaw(s->toColor(v));
          p.table[(size_t)y * p.pw + x] = out;
        }
      return true;
    }
  }
  return false;
}

// Returns false for a handle that is not a brush, for a DC without a surface and for styles with
// no paint, such as a null brush; drawPath then skips the fill.
bool brushPaint(const DC& dc, HBRUSH brush, Paint& out) {
  BrushObject* b = find<BrushObject>(brush);
  if (!b) return false;
  return brushObjectPaint(dc, *b, out);
}

Paint solidPaint(const DC& dc, COLORREF color) {
  Paint p;
  p.solid = true;
  p.raw = dc.surface ? dc.surface->toRaw(color) : 0;
  return p;
}

}  // namespace pk::gdi

using namespace pk::gdi;

static HPEN newPen(DWORD style, int width, COLORREF color, bool extended, std::unique_ptr<BrushObject> brush) {
  auto p = std::make_unique<PenObject>();
  p->style = style;
  // Width 0 is stored as 1, so a pen is at least one pixel wide.
  p->width = width < 1 ? 1 : width;
  // Only the three colour bytes are kept: 0x02FF8000 becomes 0xFF8000.
  p->color = color & 0xFFFFFF;
  p->extended = extended;
  p->brush = std::move(brush);
  return (HPEN)addObject(std::move(p));
}

HPEN CreatePen(int style, int width, COLORREF color) {
  if ((style & PS_STYLE_MASK) > PS_INSIDEFRAME) style = PS_SOLID;
  // Wide cosmetic pens draw solid, as the system does.
  if (width > 1 && (style & PS_STYLE_MASK) >= PS_DASH && (style & PS_STYLE_MASK) <= PS_DASHDOTDOT) style = PS_SOLID;
  return newPen((DWORD)style, width, color, false, nullptr);
}

HPEN CreatePenIndirect(const LOGPEN* lp) {
  return lp ? CreatePen((int)lp->lopnStyle, lp->lopnWidth.x, lp->lopnColor) : nullptr;
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* lb) {
  if (!lb) return nullptr;
  switch (lb->lbStyle) {
    case BS_SOLID: return CreateSolidBrush(lb->lbColor);
    // This is the shared stock brush, not a new object.
    case BS_NULL: return (HBRUSH)GetStockObject(NULL_BRUSH);
    case BS_HATCHED: return CreateHatchBrush((int)lb->lbHatch, lb->lbColor);
    // The lbHatch field changes meaning with the style: a hatch number, a bitmap handle or a
    // pointer to a packed DIB. In the last case lbColor carries the colour usage.
    case BS_PATTERN: return CreatePatternBrush((HBITMAP)lb->lbHatch);
    case BS_DIBPATTERNPT: return CreateDIBPatternBrushPt((const void*)lb->lbHatch, lb->lbColor);
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return nullptr;
}

HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* lb, DWORD styleCount, const DWORD* styles) {
  if (!lb) return nullptr;
  bool geometric = (style & PS_TYPE_MASK) == PS_GEOMETRIC;
  // Cosmetic pens are accepted only at width 1.
  if (!geometric && width != 1) return nullptr;
  std::unique_ptr<BrushObject> brush;
  if (lb->lbStyle != BS_SOLID && lb->lbStyle != BS_NULL) {
    HBRUSH h = CreateBrushIndirect(lb);
    BrushObject* src = find<BrushObject>(h);
    if (!src) return nullptr;
    // The pen owns its brush directly, outside the handle table. The temporary brush is used to
    // check and convert the LOGBRUSH, then deleted; the pattern surface lives on because both
    // objects share it.
    brush = std::make_unique<BrushObject>();
    brush->style = src->style;
    brush->color = src->color;
    brush->hatch = src->hatch;
    brush->pattern = src->pattern;
    DeleteObject(h);
  }
  DWORD kind = style & PS_STYLE_MASK;
  if (lb->lbStyle == BS_NULL) kind = PS_NULL;
  // Only the line style bits are replaced; type, cap and join stay. PS_GEOMETRIC | PS_DASH
  // (0x10001) with a null brush becomes 0x10005, a geometric PS_NULL pen.
  return newPen((style & ~PS_STYLE_MASK) | kind, (int)width, lb->lbColor, true, std::move(brush));
}

HBRUSH CreateSolidBrush(COLORREF color) {
  auto b = std::make_unique<BrushObject>();
  b->style = BS_SOLID;
  b->color = color & 0xFFFFFF;
  return (HBRUSH)addObject(std::move(b));
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
  // The accepted range, 0 to 5, matches the rows of kHatch.
  if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) return nullptr;
  auto b = std::make_unique<BrushObject>();
  b->style = BS_HATCHED;
  b->hatch = hatch;
  b->color = color & 0xFFFFFF;
  return (HBRUSH)addObject(std::move(b));
}

HBRUSH CreatePatternBrush(HBITMAP bitmap) {
  BitmapObject* bm = findBitmap(bitmap);
  if (!bm) return nullptr;
  const Surface& s = *bm->surface;
  // The brush gets its own pixels, so the bitmap can be changed or deleted afterwards without
  // affecting it.
  auto copy = std::make_shared<Surface>();
  if (!copy->allocate(s.width, s.height, s.bpp, s.bottomUp)) return nullptr;
  std::memcpy(copy->bits, s.bits, s.byteSize());
  copy->palette = s.palette;
  // A 1 bpp bitmap that is not a section will take the DC's text and background colours; a section
  // keeps its own palette unless its surface is already marked as device monochrome.
  copy->monoDevice = s.monoDevice || (!bm->isSection && s.bpp == 1);
  auto b = std::make_unique<BrushObject>();
  b->style = BS_PATTERN;
  b->pattern = std::move(copy);
  return (HBRUSH)addObject(std::move(b));
}

HBRUSH CreateDIBPatternBrushPt(const void* packed, UINT usage) {
  // Palette-index colour tables are refused; only RGB tables are accepted.
  if (!packed || usage != DIB_RGB_COLORS) return nullptr;
  auto s = surfaceFromPackedDib(packed);
  if (!s) return nullptr;
  auto b = std::make_unique<BrushObject>();
  b->style = BS_DIBPATTERNPT;
  b->pattern = std::move(s);
  return (HBRUSH)addObject(std::move(b));
}
