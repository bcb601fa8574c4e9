/*
 * Wraps a device context so that one call sets up the pens, brushes and modes it needs, draws, and
 * restores them. Lines and shapes mostly go through a scoped helper that selects temporary tools,
 * while clip region, font and pen mix live on stacks that callers push and pop in matching order.
 * The inverted outlines are the ordinary outline calls run inside such a push and pop. The
 * selection outline depends on process-wide patterns, so InitGDI has to run before it can appear
 * and ExitGDI releases them.
 */
#include "KxGdi.h"

#include <cstring>

#include "KxOffscreen.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"
#include "qzw/qzwDdb.h"
#include "qzw/qzwDib.h"
#include "qzw/qzwPict.h"
#include "win32/font.h"
#include "win32/kernel.h"
#include "win32/resources.h"

PK_DECLARE_RESOURCES(pkwCmn);

HGLOBAL KxGdi::s_qzhDotLine[4] = {nullptr, nullptr, nullptr, nullptr};
HBITMAP KxGdi::s_hbmpDotLine = nullptr;

namespace {

// The library's own module: its pattern bitmaps are resources of it.
HMODULE libraryModule() { return pkResourceModule(pk_resources_pkwCmn()); }

// Gives -1, 0 or 1, the one-pixel step in the direction of v.
int sign(int v) { return (v > 0) - (v < 0); }

// GDI reads the top byte of a COLORREF as a palette selector, so 0x02123456 has to become
// 0x00123456 to be taken as a plain colour.
COLORREF rgb(uint32_t colour) { return colour & 0x00FFFFFF; }

// Selects a new pen and brush for one operation and puts the old ones back.
class DrawingTools {
 public:
  // Takes over the pen and brush, which the destructor deletes. Either may be null, and then the
  // context keeps the one it has.
  DrawingTools(HDC dc, HPEN pen, HBRUSH brush) : dc_(dc), pen_(pen), brush_(brush) {
    oldPen_ = pen ? SelectObject(dc, pen) : nullptr;
    oldBrush_ = brush ? SelectObject(dc, brush) : nullptr;
  }
  ~DrawingTools() {
    // The old tools go back first because GDI does not delete a pen or brush that is still
    // selected into a context.
    if (oldPen_) SelectObject(dc_, oldPen_);
    if (oldBrush_) SelectObject(dc_, oldBrush_);
    // Stock objects survive DeleteObject.
    if (pen_) DeleteObject(pen_);
    if (brush_) DeleteObject(brush_);
  }

 private:
  HDC dc_;
  HPEN pen_;
  HBRUSH brush_;
  HGDIOBJ oldPen_, oldBrush_;
};

HBRUSH hollow() { return (HBRUSH)GetStockObject(NULL_BRUSH); }

// Pen mixes of PushROP's modes 0 to 7.
const int kPenModes[8] = {R2_COPYPEN, R2_NOTCOPYPEN, R2_MERGEPEN, R2_MERGENOTPEN,
                          R2_MASKPEN, R2_MASKNOTPEN, R2_XORPEN,  R2_NOTXORPEN};

// Codes 0 to 3 are shorthands; a larger value is already a raster-operation code and passes
// through unchanged.
DWORD blitRop(int rop) {
  switch (rop) {
    case 0: return SRCCOPY;
    case 1: return SRCPAINT;
    case 2: return SRCAND;
    case 3: return SRCINVERT;
  }
  return (DWORD)rop;
}

}  // namespace

KxGdi::KxGdi() { Initialize(); }
KxGdi::KxGdi(HDC dc) {
  Initialize();
  Attach(dc);
}
KxGdi::KxGdi(HDC dc, HBITMAP bitmap) {
  Initialize();
  Attach(dc, bitmap);
}
KxGdi::KxGdi(const KxGdi& other) {
  // The copy refers to the same context and bitmap, but has its own stacks.
  Initialize();
  *this = other;
}
KxGdi& KxGdi::operator=(const KxGdi& other) {
  if (this == &other) return *this;
  m_nAttached = other.m_nAttached;
  m_hDC = other.m_hDC;
  m_hBitmap = other.m_hBitmap;
  m_nPortLock = other.m_nPortLock;
  m_nBitmapMode = other.m_nBitmapMode;
  m_rgnStack = other.m_rgnStack;
  m_fontStack = other.m_fontStack;
  m_ropStack = other.m_ropStack;
  return *this;
}
KxGdi::~KxGdi() {
  m_nAttached = 0;
  m_hDC = nullptr;
  m_rgnStack.RemoveAll();
  m_fontStack.RemoveAll();
  m_ropStack.RemoveAll();
}

void KxGdi::Initialize() {
  m_nAttached = 0;
  m_hDC = nullptr;
  m_hBitmap = nullptr;
  m_nPortLock = 0;
  m_nBitmapMode = 0;
  m_rgnStack.RemoveAll();
  m_fontStack.RemoveAll();
  m_ropStack.RemoveAll();
}

void KxGdi::Attach(HDC dc) {
  m_nAttached = 1;
  m_hDC = dc;
  m_nBitmapMode = 0;
}
void KxGdi::Attach(HDC dc, HBITMAP bitmap) {
  m_nAttached = 1;
  m_hDC = dc;
  m_hBitmap = bitmap;
  m_nBitmapMode = 1;
}
void KxGdi::Detach() {
  m_nAttached = 0;
  m_hDC = nullptr;
}

// ---- Pattern data ----

void KxGdi::InitGDI() {
  // Cleared before loading so that, if a later pattern fails, ExitGDI in the handler frees just
  // those loaded so far. Run ExitGDI before loading again, since this drops the handles without
  // freeing them.
  for (HGLOBAL& h : s_qzhDotLine) h = nullptr;
  s_hbmpDotLine = nullptr;
  HMODULE module = libraryModule();
  // The position in this list is the phase PolygonFrameSelect looks up, so phase 0 uses resource
  // 104 and phase 3 uses 101. Reordering it changes the sequence of the outline's animation.
  static const UINT ids[4] = {104, 102, 103, 101};
  try {
    for (int i = 0; i < 4; ++i) {
      int err = 0;
      s_qzhDotLine[i] = qzwImageResourceOpenDIBEx(ids[i], module, &err);
      if (!s_qzhDotLine[i]) kxThrowError(err ? err : KXERR_OUT_OF_MEMORY);
    }
    int err = 0;
    s_hbmpDotLine = qzwOpenResourceDDB(nullptr, 0, 105, 0, module, &err);
  } catch (...) {
    ExitGDI();
    throw;
  }
}

void KxGdi::ExitGDI() {
  // Null handles are skipped and freed ones cleared, so a partly loaded set can be released and a
  // second call does nothing.
  if (s_hbmpDotLine) DeleteObject(s_hbmpDotLine);
  s_hbmpDotLine = nullptr;
  for (HGLOBAL& h : s_qzhDotLine) {
    if (h) GlobalFree(h);
    h = nullptr;
  }
}

// ---- Lines ----

void KxGdi::DrawLine(int x1, int y1, int x2, int y2, int width, uint32_t colour, int) {
  // LineTo leaves out its last pixel, so the end moves one step onward. From (0,0) to (10,0) the
  // target becomes (11,0) and pixels 0 to 10 are drawn; going left from 10 to 0 the target is -1.
  DrawLine2(x1, y1, x2 + sign(x2 - x1), y2 + sign(y2 - y1), width, colour);
}
void KxGdi::DrawLine(POINT a, POINT b, int width, uint32_t colour, int) { DrawLine(a.x, a.y, b.x, b.y, width, colour); }

void KxGdi::DrawLine(const POINT* points, int count, int width, uint32_t colour, int) {
  if (!CanDraw() || !points || count < 2) return;
  DrawingTools tools(m_hDC, CreatePen(PS_SOLID, width, rgb(colour)), nullptr);
  POINT cur = points[0];
  MoveToEx(m_hDC, cur.x, cur.y, nullptr);
  for (int i = 1; i < count; ++i) {
    // Each segment starts where the previous extended one ended.
    POINT end{points[i].x + sign(points[i].x - cur.x), points[i].y + sign(points[i].y - cur.y)};
    LineTo(m_hDC, end.x, end.y);
    cur = end;
  }
}

void KxGdi::DrawLine2(int x1, int y1, int x2, int y2, int width, uint32_t colour, int) {
  if (!CanDraw()) return;
  DrawingTools tools(m_hDC, CreatePen(PS_SOLID, width, rgb(colour)), nullptr);
  MoveToEx(m_hDC, x1, y1, nullptr);
  LineTo(m_hDC, x2, y2);
}
void KxGdi::DrawLine2(POINT a, POINT b, int width, uint32_t colour, int) { DrawLine2(a.x, a.y, b.x, b.y, width, colour); }

// ---- Filled and framed shapes ----

void KxGdi::RectFill(const RECT& r, uint32_t colour, int) { RectFill(r.left, r.top, r.right, r.bottom, colour); }
void KxGdi::RectFill(int l, int t, int r, int b, uint32_t colour, int) {
  if (!CanDraw()) return;
  // The right and bottom edges move out by one to be covered: l = 0 and r = 9 go on as 0 and 10,
  // which is ten columns.
  qzwDrawFillDDB(nullptr, m_hDC, nullptr, l, t, r + 1, b + 1, rgb(colour));
}
void KxGdi::FrameRect(const RECT& r, int width, uint32_t colour, int) {
  FrameRect(r.left, r.top, r.right, r.bottom, width, colour);
}
void KxGdi::FrameRect(int l, int t, int r, int b, int width, uint32_t colour, int) {
  if (!CanDraw()) return;
  qzwDrawBoxDDB(nullptr, m_hDC, nullptr, l, t, r, b, width, rgb(colour));
}

void KxGdi::RoundFill(const RECT& r, int cw, int ch, uint32_t colour, int) {
  if (!CanDraw()) return;
  // RoundRect outlines with the selected pen as well as filling, so a pen of the fill colour keeps
  // a border in some other colour from showing.
  DrawingTools tools(m_hDC, CreatePen(PS_SOLID, 1, rgb(colour)), CreateSolidBrush(rgb(colour)));
  RoundRect(m_hDC, r.left, r.top, r.right, r.bottom, cw, ch);
}
void KxGdi::FrameRound(const RECT& r, int cw, int ch, int width, uint32_t colour, int) {
  if (!CanDraw()) return;
  // The null brush leaves the interior as it was, so just the outline is drawn.
  DrawingTools tools(m_hDC, CreatePen(PS_SOLID, width, rgb(colour)), hollow());
  RoundRect(m_hDC, r.left, r.top, r.right, r.bottom, cw, ch);
}
void KxGdi::CircleFill(const RECT& r, uint32_t colour, int) {
  if (!CanDraw()) return;
  DrawingTools tools(m_hDC, CreatePen(PS_SOLID, 1, rgb(colour)), CreateSolidBrush(rgb(colour)));
  Ellipse(m_hDC, r.left, r.top, r.right, r.bottom);
}
void KxGdi::FrameCircle(const RECT& r, int width, uint32_t colour, int) {
  if (!CanDraw()) return;
  DrawingTools tools(m_hDC, CreatePen(PS_SOLID, width, rgb(colour)), hollow());
  Ellipse(m_hDC, r.left, r.top, r.right, r.bottom);
}
void KxGdi::RgnFill(HRGN rgn, uint32_t colour, int) {
  if (!CanDraw()) return;
  // FillRgn takes the brush as an argument, so it is never selected and can be deleted straight
  // afterwards.
  HBRUSH br = CreateSolidBrush(rgb(colour));
  FillRgn(m_hDC, rgn, br);
  DeleteObject(br);
}
void KxGdi::FrameRgn(HRGN rgn, int width, uint32_t colour, int) {
  if (!CanDraw()) return;
  HBRUSH br = CreateSolidBrush(rgb(colour));
  ::FrameRgn(m_hDC, rgn, br, width, width);
  DeleteObject(br);
}

// The closed path through the points, ready for stroking or filling.
static void closedPath(HDC dc, const POINT* points, int count) {
  // Between BeginPath and EndPath the calls are recorded, not drawn. points[0] is read
  // unconditionally, so callers must reject an empty list first.
  BeginPath(dc);
  MoveToEx(dc, points[0].x, points[0].y, nullptr);
  for (int i = 1; i < count; ++i) LineTo(dc, points[i].x, points[i].y);
  // Adds the edge back to the first point and joins it there like the other corners, so callers
  // need not repeat that point.
  CloseFigure(dc);
  EndPath(dc);
}

void KxGdi::PolygonFill(const POINT* points, int count, int width, uint32_t penColour, uint32_t fillColour,
                        int filled, int, int) {
  if (!CanDraw() || !points || count < 2) return;
  DrawingTools tools(m_hDC, CreatePen(PS_INSIDEFRAME, width, rgb(penColour)),
                     filled ? CreateSolidBrush(rgb(fillColour)) : hollow());
  closedPath(m_hDC, points, count);
  // Strokes with the selected pen and fills with the selected brush; when filled is 0 the null
  // brush makes the fill invisible. The context's polygon fill mode decides how self-crossing
  // outlines are filled.
  StrokeAndFillPath(m_hDC);
}

void KxGdi::PolygonFrameSelect(const POINT* points, int count, int phase) {
  if (!CanDraw() || !points || count < 2) return;
  int version = qzwGetOSVersionEx(0);
  // These versions frame a region with a pattern brush made from the device bitmap; the others
  // stroke a path with a patterned pen.
  if (version == 21 || version == 22 || version == 51) {
    if (!s_hbmpDotLine) return;
    HBRUSH br = CreatePatternBrush(s_hbmpDotLine);
    // Shifting the origin by the phase in both directions moves the stripes. It must come before
    // SelectObject, because a new origin applies to the next brush selected.
    SetBrushOrgEx(m_hDC, phase, phase, nullptr);
    HRGN rgn = CreatePolygonRgn(points, count, WINDING);
    HGDIOBJ old = SelectObject(m_hDC, br);
    ::FrameRgn(m_hDC, rgn, br, 1, 1);
    SelectObject(m_hDC, old);
    SelectClipRgn(m_hDC, nullptr);
    DeleteObject(br);
    DeleteObject(rgn);
    return;
  }
  // The phase picks one of four patterns; anything else would read past the table.
  if (phase < 0 || phase > 3 || !s_qzhDotLine[phase]) return;
  void* packed = GlobalLock(s_qzhDotLine[phase]);
  if (!packed) return;
  // The brush data is a pointer into the global block, so the block stays locked until
  // ExtCreatePen has used it.
  LOGBRUSH lb{BS_DIBPATTERNPT, DIB_RGB_COLORS, (ULONG_PTR)packed};
  // The pen has to be geometric, since cosmetic pens accept solid colours only.
  HPEN pen = ExtCreatePen(PS_GEOMETRIC, 1, &lb, 0, nullptr);
  GlobalUnlock(s_qzhDotLine[phase]);
  if (!pen) return;
  DrawingTools tools(m_hDC, pen, hollow());
  closedPath(m_hDC, points, count);
  StrokePath(m_hDC);
}

// ---- Inverted shapes ----

void KxGdi::InvertRect(const RECT& r) {
  if (!CanDraw()) return;
  LockPort();
  qzInvertRect(m_hDC, &r);
  UnlockPort();
}

// Draws with the current pen and brush in the invert mix, then restores the mix.
template <class F>
static void inInvertMode(HDC dc, F&& draw) {
  // R2_NOT flips the destination whatever the pen and brush colours are. SetROP2 returns 0 on
  // failure, and then there is no earlier mode to put back.
  int old = SetROP2(dc, R2_NOT);
  draw();
  if (old) SetROP2(dc, old);
}
void KxGdi::InvertRound(const RECT& r, int cw, int ch) {
  if (!CanDraw()) return;
  inInvertMode(m_hDC, [&] { RoundRect(m_hDC, r.left, r.top, r.right, r.bottom, cw, ch); });
}
void KxGdi::InvertCircle(const RECT& r) {
  if (!CanDraw()) return;
  inInvertMode(m_hDC, [&] { Ellipse(m_hDC, r.left, r.top, r.right, r.bottom); });
}
void KxGdi::InvertRgn(HRGN rgn) {
  if (!CanDraw()) return;
  inInvertMode(m_hDC, [&] { PaintRgn(m_hDC, rgn); });
}

void KxGdi::InvertLine(int x1, int y1, int x2, int y2, int width) {
  // Mode 6 is the exclusive-or mix. With a white pen it flips every colour bit, so 0x123456 turns
  // into 0xEDCBA9 and the same call again brings 0x123456 back. The other inverted outlines use
  // the same pair of push and pop.
  PushROP(6);
  DrawLine(x1, y1, x2, y2, width, 0xFFFFFF);
  PopROP();
}
void KxGdi::InvertLine(POINT a, POINT b, int width) { InvertLine(a.x, a.y, b.x, b.y, width); }
void KxGdi::InvertFrameRect(const RECT& r, int width) {
  PushROP(6);
  FrameRect(r, width, 0xFFFFFF);
  PopROP();
}
void KxGdi::InvertFrameRound(const RECT& r, int cw, int ch, int width) {
  PushROP(6);
  FrameRound(r, cw, ch, width, 0xFFFFFF);
  PopROP();
}
void KxGdi::InvertFrameCircle(const RECT& r, int width) {
  PushROP(6);
  FrameCircle(r, width, 0xFFFFFF);
  PopROP();
}
void KxGdi::InvertFrameRgn(HRGN rgn, int width) {
  PushROP(6);
  FrameRgn(rgn, width, 0xFFFFFF);
  PopROP();
}

void KxGdi::SetPixel(int x, int y, uint32_t colour) {
  if (CanDraw()) ::SetPixel(m_hDC, x, y, colour);
}
void KxGdi::SetPixel(POINT p, uint32_t colour) { SetPixel(p.x, p.y, colour); }

// ---- Text ----

void KxGdi::DrawString(int x, int y, const char* text, uint32_t colour, int) {
  if (!CanDraw() || !text || !*text) return;
  // The previous mode is kept for restoring at the end; 0 means the call failed, so it is not set
  // back.
  int mode = SetBkMode(m_hDC, TRANSPARENT);
  COLORREF old = SetTextColor(m_hDC, rgb(colour));
  TextOutA(m_hDC, x, y, text, (int)std::strlen(text));
  SetTextColor(m_hDC, old);
  if (mode) SetBkMode(m_hDC, mode);
}

void KxGdi::DrawStringEx(int x, int y, int right, const char* text, uint32_t colour, int align, int, short) {
  if (!CanDraw() || !text || !*text) return;
  int mode = SetBkMode(m_hDC, TRANSPARENT);
  COLORREF old = SetTextColor(m_hDC, rgb(colour));
  RECT box{x, y, right, y + 20};
  // DT_NOPREFIX draws an ampersand as it stands instead of underlining the next letter. The box is
  // 20 units high whatever the font, and taller text is clipped to it.
  UINT format = DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS |
                (align == 1 ? DT_RIGHT : align == 2 ? DT_CENTER : DT_LEFT);
  DrawTextA(m_hDC, text, -1, &box, format);
  SetTextColor(m_hDC, old);
  if (mode) SetBkMode(m_hDC, mode);
}

SIZE KxGdi::GetTextSize(const char* text) {
  SIZE size{0, 0};
  if (!CanDraw() || !text) return size;
  LockPort();
  // Measures with the font now selected, so push the intended font first. A failed call gives 0 by
  // 0, the same as null text.
  if (!GetTextExtentPoint32A(m_hDC, text, (int)std::strlen(text), &size)) size = SIZE{0, 0};
  UnlockPort();
  return size;
}

// ---- Blits ----

void KxGdi::DrawGDI(int x, int y, int width, int height, KxGdi* source, int sx, int sy, int rop) {
  if (!CanDraw() || !source) return;
  BitBlt(m_hDC, x, y, width, height, source->m_hDC, sx, sy, blitRop(rop));
}

void KxGdi::TransparentDrawGDI(int x, int y, int width, int height, KxGdi* image, KxGdi* mask, int sx, int sy) {
  // The order matters. Where the mask is white, the AND keeps the destination and a black image
  // pixel ORs nothing in; where it is black, the AND clears the destination and the OR puts the
  // image pixel there. Drawing the image first would let the mask erase it.
  DrawGDI(x, y, width, height, mask, sx, sy, 2);
  DrawGDI(x, y, width, height, image, sx, sy, 1);
}

void KxGdi::DrawPicture(int x, int y, int width, int height, HBITMAP bitmap) {
  if (!CanDraw()) return;
  qzwCopyDDB(nullptr, m_hDC, nullptr, x, y, width, height, bitmap, 0, 0, 0);
}

void KxGdi::TransparentDrawPicture(int x, int y, int width, int height, HBITMAP image, HBITMAP mask) {
  if (!CanDraw()) return;
  HDC mem = CreateCompatibleDC(m_hDC);
  HGDIOBJ old = SelectObject(mem, mask);
  if (old) BitBlt(m_hDC, x, y, width, height, mem, 0, 0, SRCAND);
  // Selecting the image releases the mask, so old still holds the memory context's first bitmap.
  // Nothing is drawn if the mask cannot be selected, and the image step is skipped if the image
  // cannot.
  if (old && SelectObject(mem, image)) BitBlt(m_hDC, x, y, width, height, mem, 0, 0, SRCPAINT);
  if (old) SelectObject(mem, old);
  DeleteDC(mem);
}

void KxGdi::TransparentDrawPicture(int x, int y, int width, int height, HBITMAP bitmap, uint32_t transparent) {
  if (!CanDraw()) return;
  HDC mem = CreateCompatibleDC(m_hDC);
  HGDIOBJ old = SelectObject(mem, bitmap);
  if (old) {
    // Source and destination sizes are equal, so nothing is stretched; pixels of the transparent
    // colour are left out.
    TransparentBlt(m_hDC, x, y, width, height, mem, 0, 0, width, height, rgb(transparent));
    SelectObject(mem, old);
  }
  DeleteDC(mem);
}

void KxGdi::DrawOffscreen(int x, int y, int width, int height, KxOffscreen* image, int sx, int sy, int sw, int sh,
                          int rop) {
  // CanDraw also accepts a surface that has just a bitmap, so the context is tested separately.
  if (!CanDraw() || !m_hDC || !image) return;
  qzImageDraw(m_hDC, x, y, width, height, static_cast<QZHANDLE>(*image), sx, sy, sw, sh, rop);
}

// ---- Stacks ----

void KxGdi::PushRgn(HRGN rgn) {
  if (!IsValid() || !m_nAttached || !rgn) return;
  LockPort();
  SelectClipRgn(m_hDC, rgn);
  // This stack keeps the pushed regions themselves, unlike the font and mode stacks, which keep
  // what was replaced. A region must stay alive until it is popped, because PopRgn may select it
  // again.
  m_rgnStack.Add(rgn);
  UnlockPort();
}

void KxGdi::PopRgn() {
  int n = m_rgnStack.GetSize();
  if (n == 0) return;
  // With A and then B pushed, the first pop selects A and the second passes null, which removes
  // clipping altogether instead of restoring a clip set before the first push.
  SelectClipRgn(m_hDC, n >= 2 ? m_rgnStack[n - 2] : nullptr);
  m_rgnStack.RemoveAt(n - 1);
}

void KxGdi::PushFont(HFONT font) {
  if (!IsValid() || !m_nAttached || !font) return;
  HFONT old = (HFONT)SelectObject(m_hDC, font);
  // The replaced font is stored for PopFont. The pushed font must not be deleted while it is still
  // selected.
  m_fontStack.Add(old);
}

void KxGdi::PopFont() {
  int n = m_fontStack.GetSize();
  if (n == 0) return;
  SelectObject(m_hDC, m_fontStack[n - 1]);
  m_fontStack.RemoveAt(n - 1);
}

void KxGdi::PushROP(int mode) {
  if (!IsValid()) return;
  // Values 0 to 7 index the table, and others are taken as R2 codes: 7 gives R2_NOTXORPEN, while
  // 13 is R2_COPYPEN itself.
  int r2 = mode >= 0 && mode <= 7 ? kPenModes[mode] : mode;
  m_ropStack.Add(SetROP2(m_hDC, r2));
}

void KxGdi::PopROP() {
  int n = m_ropStack.GetSize();
  if (n == 0) return;
  SetROP2(m_hDC, m_ropStack[n - 1]);
  m_ropStack.RemoveAt(n - 1);
}
