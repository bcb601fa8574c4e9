// The window manager's drawing helpers in one plain flat style: 3-D edges,
// frame controls (buttons, caption buttons, scroll arrows, menu glyphs), focus
// rectangles and the disabled look of DrawState.
#include <algorithm>

#include <cstring>

#include "GdiInternal.h"
#include "win32/font.h"

using namespace pk::gdi;

namespace pk::gdi {
bool iconSize(HICON h, int& w, int& hgt);
}  // namespace pk::gdi

namespace {

// Right and bottom are exclusive. Empty or inverted rectangles return before a brush is made, so
// callers may inset small rectangles without checking them.
void fill(HDC hdc, int l, int t, int r, int b, COLORREF c) {
  if (r <= l || b <= t) return;
  HBRUSH br = CreateSolidBrush(c);
  RECT rc{l, t, r, b};
  FillRect(hdc, &rc, br);
  DeleteObject(br);
}

// One ring of an edge: top and left in `tl`, bottom and right in `br`.
void ring(HDC hdc, const RECT& r, UINT flags, COLORREF tl, COLORREF br) {
  // Left and top stop one pixel short, leaving the top-right and bottom-left corners to the `br`
  // colour. In a 10 x 10 rectangle at the origin the top line covers x = 0..8, and the right line
  // takes x = 9 over the full height.
  if (flags & BF_LEFT) fill(hdc, r.left, r.top, r.left + 1, r.bottom - 1, tl);
  if (flags & BF_TOP) fill(hdc, r.left, r.top, r.right - 1, r.top + 1, tl);
  if (flags & BF_RIGHT) fill(hdc, r.right - 1, r.top, r.right, r.bottom, br);
  if (flags & BF_BOTTOM) fill(hdc, r.left, r.bottom - 1, r.right, r.bottom, br);
}

// Only the sides that were drawn move inwards, so the next ring touches the previous one and an
// open side stays flush with the rectangle.
void shrink(RECT& r, UINT flags) {
  if (flags & BF_LEFT) ++r.left;
  if (flags & BF_TOP) ++r.top;
  if (flags & BF_RIGHT) --r.right;
  if (flags & BF_BOTTOM) --r.bottom;
}

// Glyph shapes on a 9 x 9 design grid scaled to the rectangle: polygons of
// (x, y) points, each glyph a list of polygons.
using Poly = std::vector<POINT>;
// Each point is scaled from the design grid to a centred square box, and `dx`, `dy` then shift the
// result in pixels. Rectangles of 2 pixels or less on the shorter side get no glyph.
void glyph(HDC hdc, const RECT& r, const std::vector<Poly>& polys, COLORREF c, int dx = 0, int dy = 0) {
  int size = std::min(r.right - r.left, r.bottom - r.top);
  if (size <= 2) return;
  // The box takes five ninths of the shorter side. A 17-pixel square gives 9 pixels, so the grid
  // maps one to one; a 16-pixel square gives 8, placed 4 pixels in from each side.
  int g = std::max(1, size * 5 / 9);  // glyph box in pixels
  int ox = r.left + (r.right - r.left - g) / 2 + dx, oy = r.top + (r.bottom - r.top - g) / 2 + dy;
  HBRUSH br = CreateSolidBrush(c);
  HGDIOBJ oldBrush = SelectObject(hdc, br);
  // The null pen keeps Polygon from adding an outline, which would thicken these thin shapes.
  HGDIOBJ oldPen = SelectObject(hdc, GetStockObject(NULL_PEN));
  for (const Poly& p : polys) {
    Poly q;
    // Adding 4 before dividing by 9 rounds to the nearest pixel: in an 8-pixel box, 1 maps to 12 /
    // 9 = 1 instead of vanishing to 0.
    for (POINT pt : p) q.push_back(POINT{ox + (LONG)((pt.x * g + 4) / 9), oy + (LONG)((pt.y * g + 4) / 9)});
    Polygon(hdc, q.data(), (int)q.size());
  }
  // The old objects go back first, because a brush must not be deleted while it is selected into a
  // DC.
  SelectObject(hdc, oldPen);
  SelectObject(hdc, oldBrush);
  DeleteObject(br);
}

// The two strokes are separate polygons so that their crossing is simply painted twice; in a
// single polygon the overlap could cancel out under the alternate fill rule.
const std::vector<Poly> kClose{{{1, 0}, {9, 8}, {8, 9}, {0, 1}}, {{8, 0}, {9, 1}, {1, 9}, {0, 8}}};
const std::vector<Poly> kMinimise{{{1, 7}, {7, 7}, {7, 9}, {1, 9}}};
// One path runs round the outside and back along the inside, which leaves the window hollow with a
// top bar 2 units thick and other sides of 1 unit.
const std::vector<Poly> kMaximise{{{0, 0}, {9, 0}, {9, 9}, {0, 9}, {0, 2}, {1, 2}, {1, 8}, {8, 8}, {8, 2}, {0, 2}}};
const std::vector<Poly> kRestore{{{3, 0}, {9, 0}, {9, 6}, {7, 6}, {7, 5}, {8, 5}, {8, 2}, {3, 2}},
                                 {{0, 3}, {6, 3}, {6, 9}, {0, 9}, {0, 5}, {1, 5}, {1, 8}, {5, 8}, {5, 5}, {0, 5}}};
const std::vector<Poly> kHelp{{{3, 0}, {7, 0}, {7, 5}, {5, 5}, {5, 6}, {4, 6}, {4, 4}, {6, 4}, {6, 1}, {3, 1}},
                              {{4, 7}, {5, 7}, {5, 9}, {4, 9}}};
const std::vector<Poly> kUp{{{4, 2}, {8, 6}, {0, 6}}};
const std::vector<Poly> kDown{{{0, 3}, {8, 3}, {4, 7}}};
const std::vector<Poly> kLeft{{{6, 0}, {6, 8}, {2, 4}}};
const std::vector<Poly> kRight{{{3, 0}, {7, 4}, {3, 8}}};
const std::vector<Poly> kCheck{{{0, 4}, {3, 7}, {9, 1}, {9, 3}, {3, 9}, {0, 6}}};
const std::vector<Poly> kBullet{{{3, 3}, {6, 3}, {6, 6}, {3, 6}}};
const std::vector<Poly> kGrip{{{9, 1}, {9, 2}, {2, 9}, {1, 9}}, {{9, 4}, {9, 5}, {5, 9}, {4, 9}}, {{9, 7}, {9, 8}, {8, 9}, {7, 9}}};

// One line of text at (x, y) in the text colour, transparent; '&' marks the
// underlined character of prefix text.
BOOL stateText(HDC hdc, LPCSTR text, int length, int x, int y, bool prefix) {
  if (!text) return FALSE;
  // Zero or a negative length means the text is zero-terminated and gets measured here.
  if (length <= 0) length = (int)std::strlen(text);
  // The rectangle only supplies the top-left corner; its huge extent and DT_NOCLIP keep the text
  // from being cut off.
  RECT r{x, y, x + 0x7FFF, y + 0x7FFF};
  int mode = SetBkMode(hdc, TRANSPARENT);
  int h = DrawTextA(hdc, text, length, &r, DT_SINGLELINE | DT_NOCLIP | (prefix ? 0 : DT_NOPREFIX));
  SetBkMode(hdc, mode);
  // An empty string counts as success even if DrawTextA reports a height of 0.
  return h != 0 || length == 0;
}

// An inactive glyph is embossed: the highlight copy goes down first, one pixel lower and to the
// right, and the grey copy covers it. Reversing the order would let the highlight overwrite the
// grey. A pushed control moves both copies by one pixel.
void stateGlyph(HDC hdc, const RECT& r, const std::vector<Poly>& g, UINT state) {
  int shift = (state & DFCS_PUSHED) ? 1 : 0;
  if (state & DFCS_INACTIVE) {
    glyph(hdc, r, g, GetSysColor(COLOR_BTNHIGHLIGHT), shift + 1, shift + 1);
    glyph(hdc, r, g, GetSysColor(COLOR_GRAYTEXT), shift, shift);
  } else {
    glyph(hdc, r, g, GetSysColor(COLOR_BTNTEXT), shift, shift);
  }
}

// Mono takes precedence over flat, and flat over the 3-D edge. `r` keeps its value in all three
// cases, so callers can still derive the glyph area from it.
void buttonFace(HDC hdc, RECT& r, UINT state) {
  if (state & DFCS_MONO) {
    RECT f = r;
    FrameRect(hdc, &f, (HBRUSH)GetStockObject(BLACK_BRUSH));
    fill(hdc, r.left + 1, r.top + 1, r.right - 1, r.bottom - 1, GetSysColor(COLOR_BTNFACE));
    return;
  }
  if (state & DFCS_FLAT) {
    RECT f = r;
    FrameRect(hdc, &f, GetSysColorBrush(COLOR_BTNSHADOW));
    fill(hdc, r.left + 1, r.top + 1, r.right - 1, r.bottom - 1, GetSysColor(COLOR_BTNFACE));
    return;
  }
  // A checked push button looks the same as one held down.
  UINT edge = (state & (DFCS_PUSHED | DFCS_CHECKED)) ? EDGE_SUNKEN : EDGE_RAISED;
  RECT e = r;
  DrawEdge(hdc, &e, edge, BF_RECT | BF_MIDDLE | BF_SOFT);
}

}  // namespace

// The work is done on a copy, from the outside in: outer ring, inner ring, then the middle. The
// caller's rectangle changes only with BF_ADJUST; EDGE_RAISED with BF_RECT turns (0, 0, 20, 20)
// into (2, 2, 18, 18).
BOOL DrawEdge(HDC hdc, LPRECT rect, UINT edge, UINT flags) {
  if (!findDC(hdc) || !rect) return FALSE;
  RECT r = *rect;
  COLORREF light = GetSysColor(COLOR_3DLIGHT), hilight = GetSysColor(COLOR_BTNHIGHLIGHT);
  COLORREF shadow = GetSysColor(COLOR_BTNSHADOW), dark = GetSysColor(COLOR_3DDKSHADOW);
  if (flags & BF_MONO) {
    // One colour for all four roles makes both rings plain lines, whichever edge style was asked
    // for. Mono wins if BF_FLAT is set too.
    light = hilight = shadow = dark = GetSysColor(COLOR_WINDOWFRAME);
  } else if (flags & BF_FLAT) {
    light = hilight = shadow = dark = GetSysColor(COLOR_BTNSHADOW);
  }
  UINT outer = edge & BDR_OUTER, inner = edge & BDR_INNER;
  if (outer) {
    // BF_SOFT exchanges the two light colours between the outer and inner raised rings; sunken
    // rings ignore it.
    if (outer & BDR_RAISEDOUTER)
      ring(hdc, r, flags, (flags & BF_SOFT) ? hilight : light, dark);
    else
      ring(hdc, r, flags, shadow, hilight);
    shrink(r, flags);
  }
  if (inner) {
    if (inner & BDR_RAISEDINNER)
      ring(hdc, r, flags, (flags & BF_SOFT) ? light : hilight, shadow);
    else
      ring(hdc, r, flags, dark, light);
    shrink(r, flags);
  }
  // This has to follow the shrinking, or the fill would cover the rings.
  if (flags & BF_MIDDLE) fill(hdc, r.left, r.top, r.right, r.bottom, GetSysColor(COLOR_BTNFACE));
  if (flags & BF_ADJUST) *rect = r;
  return TRUE;
}

BOOL DrawFrameControl(HDC hdc, LPRECT rect, UINT type, UINT state) {
  if (!findDC(hdc) || !rect) return FALSE;
  RECT r = *rect;
  // The low byte selects the variant of the control, while looks such as pushed, inactive or
  // checked are bits above it. That is why the helpers receive the whole `state`.
  UINT kind = state & 0xFF;
  switch (type) {
    case DFC_BUTTON: {
      if (kind & DFCS_BUTTONPUSH) {
        buttonFace(hdc, r, state);
        // The inset of 2 matches the two one-pixel rings of the 3-D edge.
        if (state & DFCS_ADJUSTRECT)
          *rect = RECT{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
        return TRUE;
      }
      // Whatever is neither a push button nor one of the radio variants is drawn as a check box,
      // including the plain check box, whose kind is 0.
      bool radio = (kind & (DFCS_BUTTONRADIO | DFCS_BUTTONRADIOIMAGE | DFCS_BUTTONRADIOMASK)) != 0;
      int size = std::min(r.right - r.left, r.bottom - r.top);
      // The box is a square at the left edge, centred vertically: a rectangle 10 wide and 16 high
      // gives (0, 3, 10, 13).
      RECT box{r.left, r.top + (r.bottom - r.top - size) / 2, r.left + size, r.top + (r.bottom - r.top - size) / 2 + size};
      COLORREF face = (state & DFCS_INACTIVE) ? GetSysColor(COLOR_BTNFACE) : GetSysColor(COLOR_WINDOW);
      if (radio) {
        HBRUSH br = CreateSolidBrush(face);
        HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
        HGDIOBJ ob = SelectObject(hdc, br), op = SelectObject(hdc, pen);
        Ellipse(hdc, box.left, box.top, box.right, box.bottom);
        SelectObject(hdc, op);
        SelectObject(hdc, ob);
        DeleteObject(pen);
        DeleteObject(br);
        // The pushed bit is masked out because the box itself does not move when pressed, so the
        // mark must not shift inside it.
        if (state & DFCS_CHECKED) stateGlyph(hdc, box, kBullet, state & ~DFCS_PUSHED);
      } else {
        RECT e = box;
        DrawEdge(hdc, &e, EDGE_SUNKEN, (state & DFCS_FLAT) ? BF_RECT | BF_FLAT : BF_RECT);
        // Pressing a check box shows as a change of the interior colour; the sunken edge stays the
        // same.
        fill(hdc, box.left + 2, box.top + 2, box.right - 2, box.bottom - 2,
             (state & DFCS_PUSHED) ? GetSysColor(COLOR_BTNFACE) : face);
        if (state & DFCS_CHECKED) {
          RECT in{box.left + 2, box.top + 2, box.right - 2, box.bottom - 2};
          stateGlyph(hdc, in, kCheck, state & ~DFCS_PUSHED);
        }
      }
      return TRUE;
    }
    case DFC_CAPTION: {
      buttonFace(hdc, r, state);
      RECT in{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
      // The close glyph is the default, so an unrecognised caption kind is drawn as a close
      // button.
      const std::vector<Poly>* g = &kClose;
      switch (kind) {
        case DFCS_CAPTIONMIN: g = &kMinimise; break;
        case DFCS_CAPTIONMAX: g = &kMaximise; break;
        case DFCS_CAPTIONRESTORE: g = &kRestore; break;
        case DFCS_CAPTIONHELP: g = &kHelp; break;
      }
      stateGlyph(hdc, in, *g, state);
      return TRUE;
    }
    case DFC_SCROLL: {
      // The size grip is tested before the button face is drawn, since it sits on a flat
      // background without an edge.
      if (kind == DFCS_SCROLLSIZEGRIP) {
        fill(hdc, r.left, r.top, r.right, r.bottom, GetSysColor(COLOR_BTNFACE));
        stateGlyph(hdc, r, kGrip, state);
        return TRUE;
      }
      buttonFace(hdc, r, state);
      RECT in{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
      // Down is the default and so also serves the combo box button.
      const std::vector<Poly>* g = &kDown;
      switch (kind) {
        case DFCS_SCROLLUP: g = &kUp; break;
        case DFCS_SCROLLLEFT: g = &kLeft; break;
        case DFCS_SCROLLRIGHT: g = &kRight; break;
      }
      stateGlyph(hdc, in, *g, state);
      return TRUE;
    }
    case DFC_MENU:
    case DFC_POPUPMENU: {
      // Menu glyphs are drawn straight onto the destination with no background. Kinds other than
      // check and bullet get the submenu arrow.
      const std::vector<Poly>* g = kind == DFCS_MENUCHECK ? &kCheck : kind == DFCS_MENUBULLET ? &kBullet : &kRight;
      stateGlyph(hdc, r, *g, state);
      return TRUE;
    }
  }
  return FALSE;
}

BOOL DrawFocusRect(HDC hdc, const RECT* rect) {
  DC* dc = findDC(hdc);
  if (!dc || !rect) return FALSE;
  // Every other pixel of the one-pixel frame is inverted, so a second call erases it.
  for (int x = rect->left; x < rect->right; ++x) {
    if (((x - rect->left) & 1) == 0) {
      RECT a{x, rect->top, x + 1, rect->top + 1};
      InvertRect(hdc, &a);
    }
    // The parity of x plus y, counted from the top-left corner, continues the dot pattern along
    // the lower edge. The second test skips this row when the rectangle is one pixel high, where
    // inverting the same pixels again would undo the top row.
    if (((x - rect->left + rect->bottom - 1 - rect->top) & 1) == 0 && rect->bottom - 1 > rect->top) {
      RECT b{x, rect->bottom - 1, x + 1, rect->bottom};
      InvertRect(hdc, &b);
    }
  }
  // The sides leave out the first and last rows, whose corners the loop above already handled. A 4
  // x 3 rectangle at the origin gets x = 0 and 2 on both rows, and only the pixel (3, 1) on the
  // sides.
  for (int y = rect->top + 1; y < rect->bottom - 1; ++y) {
    if (((y - rect->top) & 1) == 0) {
      RECT a{rect->left, y, rect->left + 1, y + 1};
      InvertRect(hdc, &a);
    }
    if (((y - rect->top + rect->right - 1 - rect->left) & 1) == 0 && rect->right - 1 > rect->left) {
      RECT b{rect->right - 1, y, rect->right, y + 1};
      InvertRect(hdc, &b);
    }
  }
  return TRUE;
}

// Text is drawn directly on `hdc`. Other types are first rendered into a memory bitmap, then
// copied as they are or reduced to a mask through which a brush is painted.
BOOL DrawStateA(HDC hdc, HBRUSH brush, DRAWSTATEPROC proc, LPARAM data, WPARAM wdata, int x, int y, int cx, int cy,
                UINT flags) {
  DC* dc = findDC(hdc);
  if (!dc) return FALSE;
  UINT type = flags & 0x000F;
  if (type == DST_TEXT || type == DST_PREFIXTEXT) {
    bool prefix = type == DST_PREFIXTEXT;
    // Disabled text is embossed like the glyphs, so the highlight copy must come first. The other
    // state flags have no effect on text.
    if (flags & DSS_DISABLED) {
      COLORREF old = SetTextColor(hdc, GetSysColor(COLOR_BTNHIGHLIGHT));
      stateText(hdc, (LPCSTR)data, (int)wdata, x + 1, y + 1, prefix);
      SetTextColor(hdc, GetSysColor(COLOR_BTNSHADOW));
      BOOL ok = stateText(hdc, (LPCSTR)data, (int)wdata, x, y, prefix);
      SetTextColor(hdc, old);
      return ok;
    }
    return stateText(hdc, (LPCSTR)data, (int)wdata, x, y, prefix);
  }
  if (type == DST_BITMAP && (cx == 0 || cy == 0)) {
    BITMAP bm;
    if (!GetObjectA((HBITMAP)data, sizeof bm, &bm)) return FALSE;
    // Each extent is filled in on its own, so a caller can fix one and leave the other at 0. A
    // complex image has no size to look up, and a zero extent makes it fail below.
    cx = cx ? cx : bm.bmWidth;
    cy = cy ? cy : bm.bmHeight;
  }
  if (type == DST_ICON && (cx == 0 || cy == 0)) {
    int w = 0, h = 0;
    if (!iconSize((HICON)data, w, h)) return FALSE;
    cx = cx ? cx : w;
    cy = cy ? cy : h;
  }
  if (cx <= 0 || cy <= 0) return FALSE;
  // Render the image on white into a memory bitmap first.
  HDC mem = CreateCompatibleDC(hdc);
  // The white ground matters later, as white is what the mask treats as background.
  HBITMAP img = CreateBitmap(cx, cy, 1, 32, nullptr);
  HGDIOBJ oldImg = SelectObject(mem, img);
  RECT all{0, 0, cx, cy};
  FillRect(mem, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
  BOOL ok = TRUE;
  if (type == DST_BITMAP) {
    HDC src = CreateCompatibleDC(hdc);
    HGDIOBJ o = SelectObject(src, (HBITMAP)data);
    // The bitmap is copied without scaling, so `cx` and `cy` only choose how much of it is taken;
    // an icon is drawn to that size instead.
    ok = o != nullptr && BitBlt(mem, 0, 0, cx, cy, src, 0, 0, SRCCOPY);
    SelectObject(src, o);
    DeleteDC(src);
  } else if (type == DST_ICON) {
    ok = DrawIconEx(mem, 0, 0, (HICON)data, cx, cy, 0, nullptr, DI_NORMAL);
  } else if (type == DST_COMPLEX) {
    ok = proc ? proc(mem, data, wdata, cx, cy) : FALSE;
  }
  // If rendering failed, `hdc` is left untouched, but the cleanup at the end still runs.
  if (ok) {
    if (!(flags & (DSS_DISABLED | DSS_MONO | DSS_UNION))) {
      // With no state flag the whole rectangle is copied, white ground included.
      BitBlt(hdc, x, y, cx, cy, mem, 0, 0, SRCCOPY);
    } else {
      // Monochrome ink: everything that is not white.
      HDC monoDC = CreateCompatibleDC(hdc);
      HBITMAP mono = CreateBitmap(cx, cy, 1, 1, nullptr);
      HGDIOBJ oldMono = SelectObject(monoDC, mono);
      // In a colour to monochrome copy, pixels equal to the source's background colour become 1
      // and others 0, so this must be set before the BitBlt.
      SetBkColor(mem, RGB(255, 255, 255));
      BitBlt(monoDC, 0, 0, cx, cy, mem, 0, 0, SRCCOPY);
      // On the way back to colour, mask zeros take the text colour and ones the background colour.
      // Black and white turn them into clean all-zero and all-one pixels for the raster operation.
      COLORREF oldText = SetTextColor(hdc, RGB(0, 0, 0)), oldBk = SetBkColor(hdc, RGB(255, 255, 255));
      auto stamp = [&](int dx, int dy, HBRUSH with) {
        // Where the mask is 0 (ink) paint the brush; elsewhere keep the destination.
        HGDIOBJ ob = SelectObject(hdc, with);
        BitBlt(hdc, x + dx, y + dy, cx, cy, monoDC, 0, 0, 0x00B8074A);
        SelectObject(hdc, ob);
      };
      // Disabled wins over mono, and mono over union, when several flags are set.
      if (flags & DSS_DISABLED) {
        stamp(1, 1, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
        stamp(0, 0, GetSysColorBrush(COLOR_BTNSHADOW));
      } else if (flags & DSS_MONO) {
        stamp(0, 0, brush ? brush : (HBRUSH)GetStockObject(BLACK_BRUSH));
      } else {
        // Union: the image through a 50 % checker.
        for (int yy = 0; yy < cy; ++yy)
          for (int xx = (yy & 1); xx < cx; xx += 2) SetPixel(monoDC, xx, yy, RGB(255, 255, 255));
        // The loop has turned alternate pixels white (x = 0, 2, 4 in row 0 and 1, 3, 5 in row 1),
        // so the brush reaches at most every other ink pixel and the destination shows through
        // between them.
        stamp(0, 0, GetSysColorBrush(COLOR_HIGHLIGHT));
      }
      SetTextColor(hdc, oldText);
      SetBkColor(hdc, oldBk);
      SelectObject(monoDC, oldMono);
      DeleteObject(mono);
      DeleteDC(monoDC);
    }
  }
  // The bitmap is deselected before it is deleted, and the DC goes last.
  SelectObject(mem, oldImg);
  DeleteObject(img);
  DeleteDC(mem);
  return ok;
}
