// Story window: rendering the page list into the off-screen list bitmap and
// painting the window from it.
#include <algorithm>
#include <vector>

#include "KxGdi.h"
#include "KxString.h"
#include "KxVOffscreen.h"
#include "PKStoryDocument.h"
#include "PKStoryLayer.h"
#include "PKStoryWindow.h"
#include "win32/font.h"
#include "win32/gdi.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kSilver = RGB(192, 192, 192);
constexpr COLORREF kSelected = RGB(255, 0, 0);

// Right and bottom are exclusive, as in FillRect, so fills that share an edge neither overlap nor
// leave a gap.
void Fill(HDC dc, int l, int t, int r, int b, COLORREF colour) {
  RECT rect{l, t, r, b};
  HBRUSH brush = ::CreateSolidBrush(colour);
  ::FillRect(dc, &rect, brush);
  ::DeleteObject(brush);
}

// The four strips lie inside r, so a frame around something needs an inflated rectangle.
void Frame(HDC dc, const RECT& r, int width, COLORREF colour) {
  Fill(dc, r.left, r.top, r.right, r.top + width, colour);
  Fill(dc, r.left, r.bottom - width, r.right, r.bottom, colour);
  Fill(dc, r.left, r.top, r.left + width, r.bottom, colour);
  Fill(dc, r.right - width, r.top, r.right, r.bottom, colour);
}

// The thumbnail (8-bit grey, 255 white) stretched into the rectangle by nearest
// sampling through a 24-bit section of the rectangle's size.
void DrawGreyImage(HDC dc, KxVOffscreen* image, const RECT& r) {
  const int w = r.right - r.left, h = r.bottom - r.top;
  const int iw = image->GetWidth(), ih = image->GetHeight();
  if (w <= 0 || h <= 0 || iw <= 0 || ih <= 0) return;
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = w;
  // The negative height makes the section top-down: row 0 of the bits is the top row, and y
  // indexes both picture and memory.
  bi.bmiHeader.biHeight = -h;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 24;
  void* bits = nullptr;
  HBITMAP section = ::CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!section) return;
  // Rows of a DIB are padded to four bytes: a width of 5 needs 15 bytes and takes 16.
  const int stride = (w * 3 + 3) & ~3;
  image->Lock(0, 0, 0);
  for (int y = 0; y < h; ++y) {
    uint8_t* row = static_cast<uint8_t*>(bits) + size_t(y) * stride;
    // As y stays below h, the source row stays below ih: with ih 100 and h 40, the last row 39
    // reads row 97. The 64-bit product keeps large sizes from overflowing.
    const int sy = int(int64_t(y) * ih / h);
    for (int x = 0; x < w; ++x) {
      const int sx = int(int64_t(x) * iw / w);
      uint8_t v = 255;
      // A spot without a block keeps the 255 set above and comes out white; the cursor is moved
      // only where a block exists.
      if (image->GetBlockExist(sx, sy)) {
        image->MoveCursor(sx, sy);
        v = image->Get8BitColor();
      }
      row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = v;
    }
  }
  image->Unlock();
  HDC mem = ::CreateCompatibleDC(dc);
  HGDIOBJ old = ::SelectObject(mem, section);
  ::BitBlt(dc, r.left, r.top, w, h, mem, 0, 0, SRCCOPY);
  ::SelectObject(mem, old);
  ::DeleteDC(mem);
  ::DeleteObject(section);
}

// Text colour and background mode stay changed in the context; RenderList undoes them with its
// SaveDC and RestoreDC pair.
void DrawLabel(HDC dc, const char* text, int left, int right, int top) {
  RECT r{left, top, right, top + 20};
  ::SetTextColor(dc, kBlack);
  ::SetBkMode(dc, TRANSPARENT);
  ::DrawTextA(dc, text, -1, &r, DT_CENTER | DT_SINGLELINE);
}

}  // namespace

// Paints in layers: the picture or its substitute, then the darkening of an open page, then a
// one-pixel border inside r. A null entry is allowed and gives a plain white page with the border.
void PKStoryWindow::DrawPageThumbnail(KxGdi& gdi, PKStoryLayer* entry, const RECT& r) {
  HDC dc = gdi;
  // A thumbnail still being decoded beside the user's work is taken next; the page is blank
  // until it comes.
  PKStoryDocument* story = GetStory();
  const bool pending = story && entry && story->IsThumbnailPending(entry);
  if (pending) story->PreferThumbnail(entry);
  // A pending entry is not asked for its thumbnail; like one that returns null, it falls through
  // to the checkerboard or the white fill.
  KxVOffscreen* thumbnail = entry && !pending ? entry->GetThumbnail() : nullptr;
  if (thumbnail) {
    DrawGreyImage(dc, thumbnail, r);
  } else if (entry && entry->IsExtra()) {
    // 4 x 4 checkerboard; each row of cells starts with the other colour.
    for (int y = r.top, row = 0; y < r.bottom; y += 4, ++row) {
      // Cells at the right and bottom edges are cut to the rectangle: a width of 10 gives cells of
      // 4, 4 and 2.
      for (int x = r.left, col = 0; x < r.right; x += 4, ++col) {
        Fill(dc, x, y, std::min(x + 4, int(r.right)), std::min(y + 4, int(r.bottom)),
             (row + col) % 2 == 0 ? kWhite : kSilver);
      }
    }
  } else {
    Fill(dc, r.left, r.top, r.right, r.bottom, kWhite);
  }
  if (entry && entry->IsOpen()) {
    // Open pages are darkened: AND with silver.
    HDC mem = ::CreateCompatibleDC(dc);
    HBITMAP grey = ::CreateCompatibleBitmap(dc, std::max(1, int(r.right - r.left)), std::max(1, int(r.bottom - r.top)));
    HGDIOBJ old = ::SelectObject(mem, grey);
    // Silver is 192 in each channel, so the AND keeps only the top two bits: white 255 becomes 192
    // and grey 100 becomes 64.
    Fill(mem, 0, 0, r.right - r.left, r.bottom - r.top, kSilver);
    ::BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, mem, 0, 0, SRCAND);
    ::SelectObject(mem, old);
    ::DeleteObject(grey);
    ::DeleteDC(mem);
  }
  HBRUSH shadow = ::GetSysColorBrush(COLOR_BTNSHADOW);
  ::FrameRect(dc, &r, shadow);
}

// Collects finished thumbnails, then keeps the timer going or stops it. RenderList starts the
// timer, so any redraw while thumbnails are loading gets this going again.
void PKStoryWindow::OnThumbnailTimer() {
  PKStoryDocument* story = GetStory();
  if (!story || !m_hWnd) return;
  story->TakeDecodedThumbnails();
  // Set again while thumbnails are left: work to come, not a clock.
  if (story->IsLoadingThumbnails()) ::SetTimer(m_hWnd, kTimerThumbnails, kThumbnailTimerMs, nullptr);
  else ::KillTimer(m_hWnd, kTimerThumbnails);
  // RenderList stores the count it drew with, so several thumbnails arriving in one tick cost one
  // redraw and a tick without news costs none.
  if (story->GetThumbnailCount() != m_thumbnailsShown) {
    RenderList();
    InvalidateAll();
  }
}

// Redraws the list bitmap only; the window shows the result when PaintList copies it, which is why
// callers follow this with InvalidateAll.
void PKStoryWindow::RenderList() {
  PKStoryDocument* story = GetStory();
  if (!story || !m_listBitmap.IsValid()) return;
  m_thumbnailsShown = story->GetThumbnailCount();
  if (m_hWnd && story->IsLoadingThumbnails()) ::SetTimer(m_hWnd, kTimerThumbnails, kThumbnailTimerMs, nullptr);
  RECT list;
  GetListRect(&list);
  // Drawing is limited to the smaller of the list area and the bitmap, whose sizes may differ.
  const int lw = std::min<int>(list.right - list.left, m_listBitmap.GetWidth());
  const int lh = std::min<int>(list.bottom - list.top, m_listBitmap.GetHeight());
  KxGdi* gdi = m_listBitmap.GetGDI(m_hWnd);
  if (!gdi) return;
  HDC dc = *gdi;
  // The saved state brings back the context's own font, colours and text mode before the bitmap's
  // context is released.
  const int saved = ::SaveDC(dc);
  ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
  RECT area{0, 0, lw, lh};
  ::FillRect(dc, &area, ::GetSysColorBrush(COLOR_APPWORKSPACE));

  // Inflating by 2 and framing with width 2 puts the red frame wholly outside the picture: for a
  // picture from 10 to 110 it covers 8 to 10 and 110 to 112.
  auto pageRect = [&](int page, const RECT& picture) {
    if (IsPageSelected(page)) {
      RECT f = picture;
      ::InflateRect(&f, 2, 2);
      Frame(dc, f, 2, kSelected);
    }
  };
  const int spreads = CountSpreads();
  for (int i = 0; i < spreads; ++i) {
    RECT r, shown;
    GetSpreadViewRect(i, 0, &r);
    // Rectangles here count from the bitmap's corner, not the window's; spreads scrolled out of
    // the area are skipped before any thumbnail is requested.
    if (!::IntersectRect(&shown, &r, &area)) continue;
    // The spread's rectangle includes a 6-pixel shadow. For 0 to 206 across, the shadow fills 6 to
    // 206 and the box then covers 0 to 200, leaving a strip at the right and bottom.
    Fill(dc, r.left + 6, r.top + 6, r.right, r.bottom, ::GetSysColor(COLOR_3DDKSHADOW));
    RECT box{r.left, r.top, r.right - 6, r.bottom - 6};
    Fill(dc, box.left, box.top, box.right, box.bottom, ::GetSysColor(COLOR_3DFACE));
    ::DrawEdge(dc, &box, BDR_RAISEDOUTER, BF_SOFT | BF_TOPLEFT);
    ::DrawEdge(dc, &box, BDR_RAISEDINNER, BF_SOFT | BF_BOTTOMRIGHT);

    int left, right;
    GetSpreadPages(i, &left, &right);
    PKStoryLayer* leftEntry = left != kNone ? story->GetPage(left) : nullptr;
    KxString label;
    // A left entry that is not single holds the picture for both pages: it is drawn once across
    // the spread, each half gets its own label, and the frame follows the left page's selection.
    if (left != kNone && right != kNone && leftEntry && !leftEntry->IsSingle()) {
      RECT whole;
      GetSideRect(r.left, r.top, r.right, r.bottom, 2, &whole);
      DrawPageThumbnail(*gdi, leftEntry, whole);
      const int mid = (whole.left + whole.right) / 2;
      GetPageLabel(left, label);
      DrawLabel(dc, label.GetStr(), whole.left, mid, whole.bottom + 2);
      GetPageLabel(right, label);
      DrawLabel(dc, label.GetStr(), mid, whole.right, whole.bottom + 2);
      pageRect(left, whole);
    } else {
      // Otherwise each side is drawn by itself, and a side without a page shows just the box.
      for (int which = 0; which < 2; ++which) {
        const int page = which == 0 ? left : right;
        if (page == kNone) continue;
        RECT side;
        GetSideRect(r.left, r.top, r.right, r.bottom, which, &side);
        DrawPageThumbnail(*gdi, story->GetPage(page), side);
        GetPageLabel(page, label);
        DrawLabel(dc, label.GetStr(), side.left, side.right, side.bottom + 2);
        pageRect(page, side);
      }
    }
  }
  ::DrawEdge(dc, &area, EDGE_SUNKEN, BF_RECT);
  ::RestoreDC(dc, saved);
  m_listBitmap.ReleaseGDI(gdi);
}

// Copies the finished bitmap without rendering anything. A null update means the whole list, and a
// null gdi means the window's own context is taken here and given back at the end.
void PKStoryWindow::PaintList(KxGdi* gdi, const RECT* update) {
  if (!m_listBitmap.IsValid()) return;
  RECT list;
  GetListRect(&list);
  RECT part = list;
  if (update && !::IntersectRect(&part, update, &list)) return;
  KxGdi* own = nullptr;
  if (!gdi) gdi = own = GetGDI();
  if (!gdi) return;
  HDC dc = *gdi;
  const int saved = ::SaveDC(dc);
  ::IntersectClipRect(dc, list.left, list.top, list.right, list.bottom);
  KxGdi* source = m_listBitmap.GetGDI(m_hWnd);
  // The bitmap starts at the list's corner, so the list's offset is subtracted: with the list at
  // 10 and the part at 60, copying starts at column 50.
  if (source) {
    ::BitBlt(dc, part.left, part.top, part.right - part.left, part.bottom - part.top, *source, part.left - list.left,
             part.top - list.top, SRCCOPY);
    m_listBitmap.ReleaseGDI(source);
  }
  ::RestoreDC(dc, saved);
  if (own) ReleaseGDI(own);
}

}  // namespace PKTOOL
