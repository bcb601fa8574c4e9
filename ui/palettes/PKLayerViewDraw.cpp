// The layer pane in the palette window: its off-screen picture, the scroll
// bar, rendering of the rows, the header parts' states and the thumbnails.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <vector>

#include "KxString.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PKFolderLayer.h"
#include "PKGroupLayer.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerIcons.h"
#include "PKLayerKindTable.h"
#include "PKLayerThumbnail.h"
#include "PKLayerTypes.h"
#include "PKLayerView.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKPalettesTemplates.h"
#include "PKToolAppHost.h"
#include "PKToolButtonPictures.h"
#include "PKWModelessHost.h"
#include "kxMonitor.h"
#include "win32/windows.h"

namespace PKTOOL {

namespace {

// Pixels of this colour in a picture are left undrawn by DrawPicture.
constexpr COLORREF kTransparent = RGB(255, 0, 255);

// Pictures are loaded once and shared by every pane for the program's life.
HBITMAP Picture(int id) {
  // The cache owns the bitmaps, so callers must not delete them. A failed load is stored as null
  // too and is not tried again.
  static std::map<int, HBITMAP> pictures;
  auto it = pictures.find(id);
  if (it != pictures.end()) return it->second;
  HBITMAP loaded = ::LoadBitmapA(static_cast<HMODULE>(pkPalettesModule()), MAKEINTRESOURCEA(id));
  HBITMAP bitmap = loaded;
  // Kept in the screen's format, so that drawing one is a plain copy.
  BITMAP info{};
  if (loaded && ::GetObjectA(loaded, sizeof info, &info) && info.bmBitsPixel != 32) {
    HDC screen = ::GetDC(nullptr);
    HDC from = ::CreateCompatibleDC(screen), to = ::CreateCompatibleDC(screen);
    HBITMAP converted = ::CreateCompatibleBitmap(screen, info.bmWidth, info.bmHeight);
    // If the copy cannot be made, the loaded bitmap is used as it is; otherwise the copy takes its
    // place and the loaded one is deleted.
    if (converted) {
      // Both bitmaps are selected out again before the DCs go: a bitmap can be in only one DC at a
      // time, and one still selected cannot be deleted.
      HGDIOBJ oldFrom = ::SelectObject(from, loaded), oldTo = ::SelectObject(to, converted);
      ::BitBlt(to, 0, 0, info.bmWidth, info.bmHeight, from, 0, 0, SRCCOPY);
      ::SelectObject(from, oldFrom);
      ::SelectObject(to, oldTo);
      ::DeleteObject(loaded);
      bitmap = converted;
    }
    ::DeleteDC(from);
    ::DeleteDC(to);
    ::ReleaseDC(nullptr, screen);
  }
  pictures[id] = bitmap;
  return bitmap;
}

SIZE PictureSize(int id) {
  // The zeroed structure makes the size 0 by 0 when the picture could not be loaded.
  BITMAP info{};
  if (HBITMAP b = Picture(id)) ::GetObjectA(b, sizeof info, &info);
  return SIZE{info.bmWidth, info.bmHeight};
}

HDC PictureSourceDC() {
  // One memory DC serves all pictures. DrawPicture puts the old bitmap back after each use, so
  // that no cached picture stays selected.
  static HDC dc = ::CreateCompatibleDC(nullptr);
  return dc;
}

// Draws the picture centred in the rectangle (moved by dx, dy).
void DrawPicture(HDC dc, int id, const KxRect& r, int dx = 0, int dy = 0) {
  HBITMAP b = Picture(id);
  if (!b) return;
  const SIZE s = PictureSize(id);
  // A picture 14 wide in a rectangle 20 wide starts 3 pixels in; one larger than the rectangle
  // sticks out on both sides.
  const int x = r.left + (r.Width() - s.cx) / 2 + dx, y = r.top + (r.Height() - s.cy) / 2 + dy;
  HDC src = PictureSourceDC();
  HGDIOBJ old = ::SelectObject(src, b);
  ::TransparentBlt(dc, x, y, s.cx, s.cy, src, 0, 0, s.cx, s.cy, kTransparent);
  ::SelectObject(src, old);
}

// An opaque ExtTextOut without text fills the rectangle and needs no brush. It leaves the DC's
// background colour changed.
void Fill(HDC dc, const KxRect& r, COLORREF colour) {
  if (r.IsRectEmpty()) return;
  ::SetBkColor(dc, colour);
  RECT rr = r;
  ::ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &rr, nullptr, 0, nullptr);
}

void HLine(HDC dc, int x0, int x1, int y, COLORREF colour) { Fill(dc, KxRect(x0, y, x1, y + 1), colour); }
void VLine(HDC dc, int x, int y0, int y1, COLORREF colour) { Fill(dc, KxRect(x, y0, x + 1, y1), colour); }

// The lines lie inside the rectangle, since right and bottom are exclusive: the last column is
// right - 1 and the last row bottom - 1.
void Frame(HDC dc, const KxRect& r, COLORREF colour) {
  HLine(dc, r.left, r.right, r.top, colour);
  HLine(dc, r.left, r.right, r.bottom - 1, colour);
  VLine(dc, r.left, r.top, r.bottom, colour);
  VLine(dc, r.right - 1, r.top, r.bottom, colour);
}

// Each channel stops at 0: lowering (100, 50, 200) by 64 gives (36, 0, 136).
COLORREF Darker(COLORREF c, int by) {
  auto d = [by](int v) { return std::max(0, v - by); };
  return RGB(d(GetRValue(c)), d(GetGValue(c)), d(GetBValue(c)));
}

COLORREF Lighter(COLORREF c, int by) {
  auto u = [by](int v) { return std::min(255, v + by); };
  return RGB(u(GetRValue(c)), u(GetGValue(c)), u(GetBValue(c)));
}

// The button face with its HSV value lowered by 4000 of 65535.
COLORREF HeaderColour() {
  const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
  const int r = GetRValue(face), g = GetGValue(face), b = GetBValue(face);
  const int v = std::max({r, g, b});
  // Black has no value to scale by, and going on would divide by zero.
  if (v == 0) return face;
  // Multiplying by 257 takes 0..255 to 0..65535. For a face of (240, 240, 240) the value is 61680,
  // lowered to 57680, and each channel comes out as 224.
  const int lowered = std::max(0, v * 257 - 4000);
  // One factor for all three channels keeps the hue and saturation; adding half the divisor rounds
  // to the nearest.
  auto scale = [&](int c) { return std::clamp((c * lowered + v * 257 / 2) / (v * 257), 0, 255); };
  return RGB(scale(r), scale(g), scale(b));
}

HFONT Font(int bold) {
  // The argument is used as an index and must be 0 or 1. Each font is made on first use and then
  // kept, so callers must not delete it.
  static HFONT fonts[2] = {nullptr, nullptr};
  if (!fonts[bold]) {
    LOGFONTA lf{};
    ::GetObjectA(::GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
    if (bold) lf.lfWeight = FW_BOLD;
    fonts[bold] = ::CreateFontIndirectA(&lf);
  }
  return fonts[bold];
}

void Text(HDC dc, const char* text, KxRect r, int bold, UINT format) {
  HGDIOBJ old = ::SelectObject(dc, Font(bold));
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, RGB(0, 0, 0));
  // DT_NOPREFIX makes an ampersand in a layer name appear as typed, and a name too long for the
  // rectangle ends in an ellipsis.
  RECT rr = r;
  ::DrawTextA(dc, text, -1, &rr, format | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
  ::SelectObject(dc, old);
}

// Both tables are indexed by category. A 0 picture means that no new-layer icon is drawn for that
// category.
constexpr int kNewLayerPictures[PKLayerView::kCategories] = {1059, 986, 985, 984, 983, 0};
constexpr uint32_t kSectionTitles[PKLayerView::kCategories] = {3100, 3106, 3101, 3102, 3104, 3103};

// The hints' strings: the new-layer icons by category, the selection
// category's buttons, and the triangles of an open and a closed category.
constexpr uint32_t kNewLayerHints[5] = {3152, 3153, 3154, 3155, 3156};
constexpr uint32_t kSelectionToLayerHint = 17074, kLayerToSelectionHint = 17139;
constexpr uint32_t kQuickMaskOnHint = 17141, kQuickMaskOffHint = 17142;
constexpr uint32_t kExclusionOnHint = 17143, kExclusionOffHint = 17144;
constexpr uint32_t kHideCategoryHint = 3158, kShowCategoryHint = 3157;
// The order must match the hints that Create adds at kHintSelectionButtons + 0 to + 3, because
// UpdateHintRects pairs button and hint by index.
constexpr uint32_t kSelectionButtons[4] = {PKLayerView::kSelectionToLayerButton, PKLayerView::kLayerToSelectionButton,
                                           PKLayerView::kQuickMaskButton, PKLayerView::kExclusionButton};

KxString PalettesText(uint32_t id) {
  KxString text;
  LoadPalettesString(text, id);
  return text;
}

}  // namespace

// ---- The pane ----

void PKLayerView::Create(HWND palette, int scrollBarId, int hintBase, const KxRect& rect, int active) {
  m_window = palette;
  m_scrollBarId = scrollBarId;
  m_hintBase = hintBase;
  m_active = active;
  // May be called again for the same pane: picture, scroll bar and hints are made only if still
  // missing, while the ids, active state and rectangle are taken each time.
  if (!m_pictureDC) {
    RECT work{0, 0, 1024, 768};
    kxGetMonitorRect(work, 0, 1);
    HDC screen = ::GetDC(nullptr);
    m_pictureDC = ::CreateCompatibleDC(screen);
    // The bitmap takes its size from the monitor rectangle instead of the pane, so later size
    // changes need no new one. It is made from the screen DC because a new memory DC holds a
    // monochrome bitmap.
    m_picture = ::CreateCompatibleBitmap(screen, std::max<int>(1, work.right - work.left),
                                         std::max<int>(1, work.bottom - work.top));
    ::ReleaseDC(nullptr, screen);
    // The DC's first bitmap is kept so that it can be selected back before the picture is deleted.
    m_oldPicture = ::SelectObject(m_pictureDC, m_picture);
  }
  if (palette && !m_scrollBar)
    m_scrollBar = ::CreateWindowExA(0, "SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_VERT, 0, 0, 0, 0, palette,
                                    reinterpret_cast<HMENU>(static_cast<intptr_t>(scrollBarId)), nullptr, nullptr);
  if (palette && m_hints.m_hints.GetCount() == 0) {
    PKWModelessHost* host = pkGetModelessHost();
    m_hints.Initialize(host ? host->GetMessageLoop() : nullptr, palette);
    // Every hint starts with no place: the rendering gives the visible parts theirs.
    const RECT none{0, 0, 0, 0};
    for (int i = 0; i < 5; ++i) m_hints.AddRectHint(hintBase + kHintNewLayer + i, PalettesText(kNewLayerHints[i]), &none);
    m_hints.AddRectHint(hintBase + kHintSelectionButtons + 0, PalettesText(kSelectionToLayerHint), &none);
    m_hints.AddRectHint(hintBase + kHintSelectionButtons + 1, PalettesText(kLayerToSelectionHint), &none);
    m_hints.AddRectHint(hintBase + kHintSelectionButtons + 2, PalettesText(kQuickMaskOnHint), &none);
    m_hints.AddRectHint(hintBase + kHintSelectionButtons + 3, PalettesText(kExclusionOnHint), &none);
    // Remembers which text each mode hint shows, so that UpdateHintRects replaces it only when the
    // mode has changed.
    m_quickMaskHint = kQuickMaskOnHint;
    m_exclusionHint = kExclusionOnHint;
    for (int c = 0; c < kCategories; ++c)
      m_hints.AddRectHint(hintBase + kHintTriangles + c,
                          PalettesText(m_open[c] ? kHideCategoryHint : kShowCategoryHint), &none);
    // The remembered places start empty like those just given to the hints; otherwise SetHintRect
    // could take a new place for the known one and skip it.
    for (KxRect& r : m_hintRects) r.SetRectEmpty();
  }
  // The rectangle must be set before Update, which does nothing while it is empty.
  m_rect = rect;
  Update();
}

void PKLayerView::SetHintRect(int key, const KxRect& rect) {
  // Render comes through here each time, so a hint is moved only when its place differs from the
  // remembered one.
  KxRect& known = m_hintRects[key];
  if (known == rect) return;
  known = rect;
  if (!m_window) return;
  const RECT r = rect;
  m_hints.SetHintRect(m_hintBase + key, &r);
}

void PKLayerView::UpdateHintRects() {
  if (!m_window || m_hints.m_hints.GetCount() == 0) return;
  // The modes' hints say what a press on the button would do now.
  PKPageDocument* page = GetActivePageDocument();
  const uint32_t quickMask = page && page->IsQuickMaskMode() ? kQuickMaskOffHint : kQuickMaskOnHint;
  const uint32_t exclusion = page && !page->IsExclusionModeOff() ? kExclusionOffHint : kExclusionOnHint;
  if (quickMask != m_quickMaskHint) {
    m_hints.AddRectHint(m_hintBase + kHintSelectionButtons + 2, PalettesText(quickMask), nullptr);
    m_quickMaskHint = quickMask;
  }
  if (exclusion != m_exclusionHint) {
    m_hints.AddRectHint(m_hintBase + kHintSelectionButtons + 3, PalettesText(exclusion), nullptr);
    m_exclusionHint = exclusion;
  }
  // The header parts where the rows lie now; a list without a page shows no rows.
  const KxRect area = DrawingArea();
  const int shown = GetActivePageView() != nullptr && !m_rect.IsRectEmpty();
  const int h = GetRowHeight();
  // Follows the layout from the top of the scrolled list: each category takes its header plus its
  // rows. DrawHeaderButton adds up the same heights, so the two must change together.
  int top = area.top - m_scroll;
  auto visible = [&](KxRect r) {
    r.left = std::max<int>(r.left, m_rect.left);
    r.top = std::max<int>(r.top, m_rect.top);
    r.right = std::min<int>(r.right, m_rect.right);
    r.bottom = std::min<int>(r.bottom, m_rect.bottom);
    // A part scrolled out of the pane, or any part when there is no page view, gets an empty
    // rectangle and so no hint.
    if (!shown || r.IsRectEmpty()) r.SetRectEmpty();
    return r;
  };
  for (int c = 0; c < kCategories; ++c) {
    const KxRect header(area.left, top, area.right, top + kHeaderHeight);
    SetHintRect(kHintTriangles + c, visible(HeaderPartRect(header, c, kShowButton)));
    if (c < 5) SetHintRect(kHintNewLayer + c, visible(HeaderPartRect(header, c, kNewLayerButton)));
    if (c == kSelection)
      for (int b = 0; b < 4; ++b)
        SetHintRect(kHintSelectionButtons + b, visible(HeaderPartRect(header, c, kSelectionButtons[b])));
    top += kHeaderHeight + CountRows(c) * h;
  }
}

void PKLayerView::SetRect(const KxRect& rect, int render) {
  m_rect = rect;
  // Without a window just the rectangle is stored. With render 0 the picture keeps its old
  // content, so the caller has to render before the pane is shown.
  if (!m_window) return;
  UpdateScrollBar();
  if (render) {
    Render();
    RECT r = m_rect;
    ::InvalidateRect(m_window, &r, FALSE);
  }
}

void PKLayerView::SetActive(int active, int update) {
  // The active state shows in the header titles: DrawHeaderRow sets the current layer's category
  // in bold only for an active pane.
  m_active = active ? 1 : 0;
  if (update && !m_rect.IsRectEmpty()) Update();
}

void PKLayerView::Update() {
  if (m_rect.IsRectEmpty()) return;
  UpdateScrollBar();
  Render();
  // Invalidates the whole palette window, not just the pane as Repaint does. Nothing is erased
  // first, which avoids flicker because Paint covers the pane anyway.
  if (m_window) ::InvalidateRect(m_window, nullptr, FALSE);
}

void PKLayerView::Paint(HDC dc, const RECT* update) {
  // Paint draws no rows; it copies from the off-screen picture, so a change becomes visible only
  // after Render or RenderRows.
  if (!m_pictureDC || m_rect.IsRectEmpty()) return;
  KxRect r = m_rect;
  if (update) {
    // The update rectangle is cut to the pane and then moved to the picture's origin. With the
    // pane at (10, 40), client point (30, 60) is read from picture point (20, 20).
    r.left = std::max<int>(r.left, update->left);
    r.top = std::max<int>(r.top, update->top);
    r.right = std::min<int>(r.right, update->right);
    r.bottom = std::min<int>(r.bottom, update->bottom);
    if (r.IsRectEmpty()) return;
  }
  ::BitBlt(dc, r.left, r.top, r.Width(), r.Height(), m_pictureDC, r.left - m_rect.left, r.top - m_rect.top, SRCCOPY);
}

void PKLayerView::Repaint() {
  // UpdateWindow paints at once. The drag loops that poll the mouse button rely on this, as they
  // do not wait for a paint message. Render has to come first if the content changed.
  if (!m_window) return;
  RECT r = m_rect;
  ::InvalidateRect(m_window, &r, FALSE);
  ::UpdateWindow(m_window);
}

void PKLayerView::NotifyOthers(int code, void* data) {
  if (m_notify) m_notify(m_notifyContext, this, code, data);
}

// ---- Rendering ----
// The picture's origin is the pane's top-left: rows are drawn at their client
// position less the pane's.

void PKLayerView::Render() {
  if (!m_pictureDC || m_rect.IsRectEmpty()) return;
  Fill(m_pictureDC, KxRect(0, 0, m_rect.Width(), m_rect.Height()), ::GetSysColor(COLOR_BTNFACE));
  // The full range tells RenderRows that the background has already been filled here.
  RenderRows(INT32_MIN, INT32_MAX);
  const int bar = ::GetSystemMetrics(SM_CXVSCROLL);
  // The sunken edge stops short of the strip at the right that the scroll bar occupies.
  RECT edge{0, 0, std::max(0, m_rect.Width() - bar), m_rect.Height()};
  ::DrawEdge(m_pictureDC, &edge, BDR_SUNKENOUTER, BF_RECT);
  UpdateHintRects();
}

// The range is in client coordinates, as are the row positions; dx and dy turn them into picture
// coordinates when drawing. A row that touches the strip is redrawn whole, as the clip is the
// drawing area and not the strip.
void PKLayerView::RenderRows(int fromY, int toY) {
  if (!m_pictureDC || m_rect.IsRectEmpty()) return;
  HDC dc = m_pictureDC;
  const KxRect area = DrawingArea();
  const int dx = -m_rect.left, dy = -m_rect.top;
  const int stripTop = std::max<int>(fromY, area.top), stripBottom = std::min<int>(toY, area.bottom);
  if (stripTop >= stripBottom) return;
  if (fromY != INT32_MIN || toY != INT32_MAX)
    Fill(dc, KxRect(area.left + dx, stripTop + dy, area.right + dx, stripBottom + dy), ::GetSysColor(COLOR_BTNFACE));
  // Without a page view the pane stays an empty background.
  if (!GetActivePageView()) return;
  const int h = GetRowHeight();
  int category = 0, row = 0, top = 0;
  if (!FindFirstVisibleRow(category, row, top, 1)) return;
  int y = top;
  // Marks the topmost row of the pane, which needs a top line of its own; the others use the
  // bottom line of the row above. The walk starts at the first visible row even for a low strip,
  // so rows passed over undrawn clear it correctly.
  int first = 1;
  // Clipped to the drawing area so that a row partly outside it stays inside.
  HRGN clip = ::CreateRectRgn(area.left + dx, area.top + dy, area.right + dx, area.bottom + dy);
  ::SelectClipRgn(dc, clip);
  for (int c = category; c < kCategories && y < stripBottom; ++c) {
    // Only the first category can start in the middle of its rows; -1 stands for the header, with
    // which each later one begins.
    int r = c == category ? row : -1;
    if (r < 0) {
      if (y + kHeaderHeight > stripTop)
        DrawHeaderRow(dc, c, KxRect(area.left + dx, y + dy, area.right + dx, y + kHeaderHeight + dy), first);
      first = 0;
      y += kHeaderHeight;
      r = CountRows(c) - 1;
    }
    if (!m_open[c]) continue;
    KxTArray<PKLayer*> layers;
    CollectSectionLayers(c, layers, 0);
    // Rows run downwards from the highest position to 0. The next lower layer is passed along
    // because its folder depth decides how the bottom line is drawn.
    for (; r >= 0 && y < stripBottom; --r) {
      if (r < layers.GetCount() && y + h > stripTop)
        DrawLayerRow(dc, layers[r], r > 0 ? layers[r - 1] : nullptr,
                     KxRect(area.left + dx, y + dy, area.right + dx, y + h + dy), first);
      first = 0;
      y += h;
    }
  }
  ::SelectClipRgn(dc, nullptr);
  ::DeleteObject(clip);
}

void PKLayerView::ScrollPicture(int distance) {
  const KxRect area = DrawingArea();
  const int height = area.Height();
  // When no old row would stay in view, moving pixels gains nothing and everything is rendered.
  if (!m_pictureDC || distance == 0 || std::abs(distance) >= height) {
    Render();
    return;
  }
  // The rows that stay are moved through a second picture: a copy within one
  // picture would read what it has just written.
  const int x = area.left - m_rect.left, w = area.Width(), top = area.top - m_rect.top;
  // With a height of 300 and a distance of 40, 260 pixels move up by 40 and the lowest 40 are
  // rendered anew.
  const int step = std::abs(distance), kept = height - step;
  // The second picture is shared by all panes and kept. It grows to the largest width and height
  // asked for and does not shrink.
  static HDC scratchDC = nullptr;
  static HBITMAP scratch = nullptr;
  static int scratchW = 0, scratchH = 0;
  if (!scratchDC || scratchW < w || scratchH < kept) {
    if (!scratchDC) scratchDC = ::CreateCompatibleDC(m_pictureDC);
    HBITMAP bigger = ::CreateCompatibleBitmap(m_pictureDC, std::max(w, scratchW), std::max(kept, scratchH));
    // Without a second picture the full rendering gives the same result, just more slowly.
    if (!bigger) {
      Render();
      return;
    }
    ::SelectObject(scratchDC, bigger);
    // The old bitmap can be deleted only now that the bigger one has replaced it in the DC.
    if (scratch) ::DeleteObject(scratch);
    scratch = bigger;
    scratchW = std::max(w, scratchW);
    scratchH = std::max(kept, scratchH);
  }
  // A positive distance moves the content up and uncovers rows at the bottom; a negative one moves
  // it down and uncovers them at the top.
  const int from = distance > 0 ? top + step : top, to = distance > 0 ? top : top + step;
  ::BitBlt(scratchDC, 0, 0, w, kept, m_pictureDC, x, from, SRCCOPY);
  ::BitBlt(m_pictureDC, x, to, w, kept, scratchDC, 0, 0, SRCCOPY);
  // The headers have moved with the picture, and RenderRows does not place the hints itself.
  UpdateHintRects();
  if (distance > 0) {
    RenderRows(area.bottom - step, area.bottom);
    // The row now first gets its top line.
    RenderRows(area.top, area.top + 1);
  } else {
    // The row that was first keeps no top line of its own below the new rows.
    RenderRows(area.top, area.top + step + 1);
  }
}

void PKLayerView::DrawHeaderRow(HDC dc, int category, const KxRect& row, int topLine) {
  const COLORREF dark = ::GetSysColor(COLOR_3DDKSHADOW);
  Fill(dc, row, HeaderColour());
  if (topLine) HLine(dc, row.left, row.right, row.top, dark);
  VLine(dc, row.left, row.top, row.bottom, dark);
  VLine(dc, row.right - 1, row.top, row.bottom, dark);
  HLine(dc, row.left, row.right, row.bottom - 1, dark);
  // Parts that this category lacks come back with an empty rectangle and are skipped. They are
  // drawn neither hovered nor pressed, so the picture holds their state at rest.
  for (uint32_t part : {kShowButton, kNewLayerButton, kSelectionToLayerButton, kLayerToSelectionButton,
                        kQuickMaskButton, kExclusionButton}) {
    const KxRect r = HeaderPartRect(row, category, part);
    if (!r.IsRectEmpty()) DrawHeaderPart(dc, category, part, r, 0, 0);
  }
  KxString title;
  LoadLayerString(title, kSectionTitles[category]);
  PKPageDocument* page = GetActivePageDocument();
  PKLayerArray* active = page ? page->GetActiveLayerArray() : nullptr;
  // The title is bold when this category holds the current layer of the page's active layer array
  // and the pane itself is active.
  const int bold = m_active && active && SectionOf(active->GetCurrentLayer()) == category;
  Text(dc, title.GetStr(), KxRect(row.left + 30, row.top + 1, row.right, row.bottom - 1), bold, DT_LEFT | DT_VCENTER);
}

// Draws into the picture at rest, and straight onto the window for a hovered or pressed button. It
// fills its background first, so one state can be drawn over another.
void PKLayerView::DrawHeaderPart(HDC dc, int category, uint32_t part, const KxRect& rect, int hovered, int pressed) {
  const COLORREF header = HeaderColour();
  const int available = IsHeaderButtonAvailable(category, part);
  if (part == kShowButton) {
    Fill(dc, rect, header);
    const int hasLayers = HasSectionLayers(category);
    const int W = rect.Width() / 2, H = rect.Height() / 2;
    const int o = pressed ? 1 : 0;
    POINT p[4];
    // An open category's triangle points down, a closed one's to the right. With W and H both 8,
    // the open one has the corners (4, 6), (11, 6), (8, 9) and (7, 9).
    if (m_open[category]) {
      p[0] = {W - 4, H - 2}; p[1] = {W + 3, H - 2}; p[2] = {W, H + 1}; p[3] = {W - 1, H + 1};
    } else {
      p[0] = {W - 2, H - 4}; p[1] = {W + 1, H - 1}; p[2] = {W + 1, H}; p[3] = {W - 2, H + 3};
    }
    for (POINT& q : p) {
      q.x += rect.left + o;
      q.y += rect.top + o;
    }
    const COLORREF colour = ::GetSysColor(hasLayers ? COLOR_3DDKSHADOW : COLOR_BTNSHADOW);
    HPEN pen = ::CreatePen(PS_SOLID, 1, colour);
    HBRUSH brush = ::CreateSolidBrush(colour);
    HGDIOBJ oldPen = ::SelectObject(dc, pen), oldBrush = ::SelectObject(dc, brush);
    ::Polygon(dc, p, 4);
    ::SelectObject(dc, oldPen);
    ::SelectObject(dc, oldBrush);
    ::DeleteObject(pen);
    ::DeleteObject(brush);
    // A category without layers has a paler triangle and gets no raised or sunken edge.
    if ((hovered || pressed) && hasLayers) {
      RECT r = rect;
      ::DrawEdge(dc, &r, pressed ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
    }
    return;
  }
  KxRect r = rect;
  if (part != kNewLayerButton) r.left -= 1;
  Fill(dc, r, header);
  int picture = 0;
  switch (part) {
    // An unavailable button gets its greyed picture, but a category without a new-layer picture
    // gets none at all.
    case kNewLayerButton: picture = available ? kNewLayerPictures[category] : (kNewLayerPictures[category] ? 1067 : 0); break;
    case kSelectionToLayerButton: picture = available ? 1060 : 1064; break;
    case kLayerToSelectionButton: picture = available ? 1061 : 1068; break;
    case kQuickMaskButton: picture = available ? 1062 : 1066; break;
    case kExclusionButton: picture = available ? 1063 : 1065; break;
    default: break;
  }
  if (!picture) return;
  // A pressed button moves one pixel down and right, a hovered one a pixel up and left; an
  // unavailable one stays put.
  const int d = !available ? 0 : pressed ? 1 : hovered ? -1 : 0;
  DrawPicture(dc, picture, rect, d, d);
}

void PKLayerView::DrawHeaderButton(int category, uint32_t button, int pressed) {
  if (!m_window) return;
  LayerViewHit hit;
  // The part's rectangle where it lies now, drawn straight onto the window.
  int c = 0, row = 0, top = 0;
  if (!FindFirstVisibleRow(c, row, top, 1)) return;
  const KxRect area = DrawingArea();
  // Adds up the headers and rows of the categories above. The result may lie outside the pane,
  // where the clip region below cuts it off.
  int y = area.top - m_scroll;
  for (int k = 0; k < category; ++k) y += kHeaderHeight + CountRows(k) * GetRowHeight();
  const KxRect r = HeaderPartRect(KxRect(area.left, y, area.right, y + kHeaderHeight), category, button);
  if (r.IsRectEmpty()) return;
  HDC dc = ::GetDC(m_window);
  HRGN clip = ::CreateRectRgn(m_rect.left, m_rect.top, m_rect.right, m_rect.bottom);
  ::SelectClipRgn(dc, clip);
  // The picture is left as it was, so invalidating this place brings back the button at rest.
  DrawHeaderPart(dc, category, button, r, 0, pressed);
  ::SelectClipRgn(dc, nullptr);
  ::DeleteObject(clip);
  ::ReleaseDC(m_window, dc);
}

void PKLayerView::UpdateHover(int x, int y) {
  LayerViewHit hit;
  uint32_t part = 0;
  if (HitTestPoint(x, y, 0, &hit) && (hit.parts & kHeader)) {
    // Removing the header bit leaves the button under the pointer, or 0 over the plain header. A
    // button that is not available counts as none.
    part = hit.parts & ~static_cast<uint32_t>(kHeader);
    if (part && !IsHeaderButtonAvailable(hit.category, part)) part = 0;
  }
  if (!part) {
    // Invalidating the old place is enough to end the highlight, because Paint copies the button
    // at rest from the picture.
    if (!m_hover.IsRectEmpty() && m_window) {
      RECT r = m_hover;
      ::InvalidateRect(m_window, &r, FALSE);
    }
    m_hover.SetRectEmpty();
    return;
  }
  // The pointer is still on the highlighted button, so moving within it draws nothing.
  if (m_hover == hit.row) return;
  if (!m_hover.IsRectEmpty() && m_window) {
    RECT r = m_hover;
    ::InvalidateRect(m_window, &r, FALSE);
  }
  m_hover = hit.row;
  if (!m_window) return;
  HDC dc = ::GetDC(m_window);
  HRGN clip = ::CreateRectRgn(m_rect.left, m_rect.top, m_rect.right, m_rect.bottom);
  ::SelectClipRgn(dc, clip);
  DrawHeaderPart(dc, hit.category, part, hit.row, 1, 0);
  ::SelectClipRgn(dc, nullptr);
  ::DeleteObject(clip);
  ::ReleaseDC(m_window, dc);
}

void PKLayerView::OnMouseMove(int x, int y) { UpdateHover(x, y); }

void PKLayerView::OnMouseLeave() {
  // Takes the pointer's present position, so a button stays highlighted if the pointer is in fact
  // still over it and is released otherwise.
  const KxPoint p = GetPointerPos();
  UpdateHover(p.x, p.y);
}

void PKLayerView::EnsureThumbnail(PKLayer* layer) {
  const int size = GetThumbnailSize();
  PKLayerThumbnail* thumbnail = layer->GetThumbnail();
  // A thumbnail of the right size is kept without refreshing its content; a missing one or one of
  // another size is made anew.
  if (thumbnail && thumbnail->GetWidth() == size && thumbnail->GetHeight() == size) return;
  layer->DeleteThumbnail();
  layer->CreateThumbnail(size, size);
  layer->UpdateThumbnail();
}

// The rectangle is in picture coordinates, and the steps paint over one another, so their order
// matters. The layer below is null for the lowest row of a category.
void PKLayerView::DrawLayerRow(HDC dc, PKLayer* layer, PKLayer* below, const KxRect& rect, int topLine) {
  const COLORREF dark = ::GetSysColor(COLOR_3DDKSHADOW);
  const COLORREF white = RGB(255, 255, 255);
  // The mask clears the top byte, which a COLORREF must have at 0 to be read as a plain RGB
  // colour.
  const COLORREF palette = layer->GetPaletteColor() & 0xFFFFFF;
  const COLORREF frame = Darker(palette, 64);
  const COLORREF selectedColour = pkGetToolAppHost()->GetSelectedLayerColor() & 0xFFFFFF;
  const int x0 = rect.left;
  PKPageDocument* page = GetActivePageDocument();
  PKPageEditViewBase* view = GetActivePageView();
  PKLayerArray* viewArray = view ? view->GetLayerArray() : nullptr;
  PKLayer* current = viewArray ? viewArray->GetCurrentLayer() : nullptr;

  // 1, 2: the columns' colour, the lines.
  Fill(dc, KxRect(x0, rect.top, x0 + 42, rect.bottom), palette);
  Fill(dc, KxRect(x0 + 42, rect.top, rect.right, rect.bottom), white);
  if (topLine) HLine(dc, rect.left, rect.right, rect.top, dark);
  VLine(dc, rect.left, rect.top, rect.bottom, dark);
  VLine(dc, rect.left + 1, rect.top, rect.bottom, white);
  VLine(dc, rect.right - 1, rect.top, rect.bottom, dark);
  // When the next row lies in a folder, the dark line begins only at that row's indent. The part
  // to its left stays open, or takes the selection colour if the next row counts as selected.
  const int k = below ? below->GetFolderDepth() : 0;
  if (k <= 0) {
    HLine(dc, rect.left, rect.right, rect.bottom - 1, dark);
  } else {
    const int split = x0 + kIndent * k + 40;
    HLine(dc, split, rect.right, rect.bottom - 1, dark);
    if (below->IsSelectedEffective()) HLine(dc, x0, split, rect.bottom - 1, selectedColour);
  }
  RowParts parts;
  GetRowParts(layer, rect, parts);

  // 3: visibility.
  {
    // The box is sized by the eye picture whether or not the eye is drawn, so hidden and visible
    // layers have equal boxes. Dark top and left lines with white ones opposite make it look
    // sunken.
    const SIZE s = PictureSize(223);
    const KxRect box(parts.visibility.left + (parts.visibility.Width() - s.cx) / 2,
                     parts.visibility.top + (parts.visibility.Height() - s.cy) / 2,
                     parts.visibility.left + (parts.visibility.Width() - s.cx) / 2 + s.cx,
                     parts.visibility.top + (parts.visibility.Height() - s.cy) / 2 + s.cy);
    HLine(dc, box.left, box.right, box.top, frame);
    VLine(dc, box.left, box.top, box.bottom, frame);
    HLine(dc, box.left, box.right, box.bottom - 1, white);
    VLine(dc, box.right - 1, box.top, box.bottom, white);
    // A visible layer whose inherited visibility is off gets another picture, 1049; at folder
    // depth 0 there is nothing to inherit and 223 is used.
    if (layer->IsVisible())
      DrawPicture(dc, layer->GetInheritedVisible() || layer->GetFolderDepth() == 0 ? 223 : 1049, parts.visibility);
  }
  // 4: selection.
  {
    KxRect column = parts.selection;
    // The marks are centred one pixel further left because the column's last pixel holds the
    // dividing line.
    column.OffsetRect(-1, 0);
    const SIZE s = PictureSize(312);
    const KxRect box(column.left + (column.Width() - s.cx) / 2, column.top + (column.Height() - s.cy) / 2,
                     column.left + (column.Width() - s.cx) / 2 + s.cx, column.top + (column.Height() - s.cy) / 2 + s.cy);
    HLine(dc, box.left, box.right, box.top, frame);
    VLine(dc, box.left, box.top, box.bottom, frame);
    HLine(dc, box.left, box.right, box.bottom - 1, white);
    VLine(dc, box.right - 1, box.top, box.bottom, white);
    VLine(dc, parts.selection.right - 1, rect.top, rect.bottom, dark);
    int mark = 0;
    // The current layer's mark wins over the selected one. A closed folder that is neither is
    // searched, and is marked if the current layer is among its members.
    if (layer == current) {
      mark = 313;
    } else if (layer->IsSelected()) {
      mark = 560;
    } else if (layer->CanHoldMembers() && !layer->IsOpen() && page && current) {
      KxTArray<PKLayer*> members;
      if (PKLayerArray* active = page->GetActiveLayerArray()) active->CollectFolderMembers(layer, 0, members);
      for (int i = 0; i < members.GetCount(); ++i)
        if (members[i] == current) mark = 1048;
    }
    if (mark) DrawPicture(dc, mark, column);
    // The mark of an inactive layer is drawn on top of any selection mark.
    if (!layer->IsActive()) DrawPicture(dc, 312, column);
  }
  // 5: the name area's background.
  {
    // Leaves out the row's border lines, so that a coloured background does not cover them.
    const KxRect area(x0 + 43, rect.top + (topLine ? 1 : 0), rect.right - 1, rect.bottom - 1);
    COLORREF back = white;
    // The first case that applies wins: a selected layer keeps its colour in quick mask and
    // exclusion mode, and a member of a selected folder has a lighter shade of it.
    if (layer->IsSelected())
      back = selectedColour;
    else if (layer->GetInheritedSelected() && layer->GetFolderDepth() > 0)
      back = Lighter(selectedColour, 30);
    else if (page && page->IsQuickMaskMode())
      back = RGB(0xD2, 0xD2, 0xD2);
    else if (page && layer->GetTypeCode() == kLayerSelectArea && page->IsExclusionMode() == 1)
      back = layer->IsVisible() ? RGB(255, 64, 0) : RGB(255, 225, 225);
    if (back != white) Fill(dc, area, back);
  }
  // 6: the folder triangle.
  if (!parts.triangle.IsRectEmpty()) DrawPicture(dc, layer->IsOpen() ? 925 : 926, parts.triangle);
  // 7: the thumbnail.
  const int mode = pkGetToolAppHost()->GetLayerPaletteThumbnailMode();
  if ((mode == 1 || mode == 2) && layer->IsThumbnailEnabled() && !parts.thumbnail.IsRectEmpty()) {
    try {
      EnsureThumbnail(layer);
    } catch (...) {
      // A thumbnail that cannot be made is not drawn.
    }
    PKLayerThumbnail* thumbnail = layer->GetThumbnail();
    KxVOffscreen* image = thumbnail ? thumbnail->GetImage() : nullptr;
    // Images of another depth are not drawn, but their place is still framed.
    if (image && image->GetBitCount() == 32) {
      const int w = image->GetWidth(), h = image->GetHeight();
      std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
      {
        // The lock covers just the reading of the pixels and is released before they go to the DC.
        KxVOffscreenAutoLock lock(image, 0);
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x) {
            image->MoveCursor(x, y);
            pixels[static_cast<size_t>(y) * w + x] = image->Get32BitColor();
          }
      }
      BITMAPINFO info{};
      info.bmiHeader.biSize = sizeof info.bmiHeader;
      info.bmiHeader.biWidth = w;
      // A negative height means that the first row is the top one, the order in which the pixels
      // were copied. Rows of 32-bit pixels need no padding.
      info.bmiHeader.biHeight = -h;
      info.bmiHeader.biPlanes = 1;
      info.bmiHeader.biBitCount = 32;
      info.bmiHeader.biCompression = BI_RGB;
      ::SetDIBitsToDevice(dc, parts.thumbnail.left, parts.thumbnail.top, w, h, 0, 0, 0, h, pixels.data(), &info,
                          DIB_RGB_COLORS);
    }
    // The frame lies one pixel outside the thumbnail and so covers none of its image.
    KxRect around = parts.thumbnail;
    around.InflateRect(1, 1);
    Frame(dc, around, RGB(0, 0, 0));
  }
  // 8: the kind icon.
  Fill(dc, parts.kind, GetLayerUiKind(layer) == kUiKindTone && layer->GetToneType() == 2 ? RGB(0x7F, 0x7F, 0x7F) : white);
  {
    // A packed group with group flags has its own picture; every other layer
    // the kind icon of its icon index.
    int icon = static_cast<int>(GetLayerIconPictureId(static_cast<unsigned>(layer->GetKindIconIndex())));
    if (GetLayerUiKind(layer) == kUiKindGroup)
      if (auto* group = dynamic_cast<PKGroupLayer*>(layer); group && group->GetInfoFlags() != 0) icon = 744;
    if (icon > 0) DrawPicture(dc, icon, parts.kind);
  }
  // 9: the colour swatch.
  if (parts.swatch.Width() > 0) {
    // Each square takes three quarters of the width: a swatch of 16 gives two squares of 12 that
    // overlap by 8. The main colour is drawn last and therefore lies on top.
    const int q = parts.swatch.Width() * 3 / 4;
    const KxRect sub(parts.swatch.right - q, parts.swatch.bottom - q, parts.swatch.right, parts.swatch.bottom);
    const KxRect main(parts.swatch.left, parts.swatch.top, parts.swatch.left + q, parts.swatch.top + q);
    Fill(dc, sub, layer->GetSubColor() & 0xFFFFFF);
    Frame(dc, sub, RGB(0, 0, 0));
    Fill(dc, main, layer->GetMainColor() & 0xFFFFFF);
    Frame(dc, main, RGB(0, 0, 0));
  }
  // 10: the lock.
  if (parts.lock.Width() > 0) DrawPicture(dc, layer->IsLocked() ? 188 : 1074, parts.lock);
  // 11: the name.
  Text(dc, layer->GetName().GetStr(), parts.name, layer == current, DT_LEFT | DT_VCENTER);
}

}  // namespace PKTOOL
