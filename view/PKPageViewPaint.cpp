// Progressive redraw of the page view. A paint request lists the page-cache blocks the window
// area needs (the dirty list); the redraw timer works the list off in passes, each giving up
// once 99 ms have passed on a monotonic clock so the program stays responsive. Blocks still
// valid in the cache are only converted into the display bitmap, not composited again.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "KxException.h"
#include "KxGdi.h"
#include "KxRgn.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenCache.h"
#include "PKBitmap.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKPageDocument.h"
#include "PKPageNavigateView.h"
#include "PKPageView.h"
#include "PKPageViewParent.h"
#include "PKPageViewUpdates.h"
#include "PKRedrawClock.h"
#include "PKRender.h"
#include "PKSelectArea.h"
#include "PKViewHost.h"
#include "win32/kernel.h"
#include "win32/windows.h"

namespace PKTOOL {

namespace {

// The budget is tested between blocks, not inside one, and with a strict comparison: at exactly 99
// ms another block is still begun, so a pass can overrun by the time that block takes.
constexpr uint64_t kPassBudgetMs = 99;

// The device context of an operation: the caller's, or the window's own given back at the end.
class DcScope {
public:
  // Whichever way the context came, it is locked here and unlocked at the end, but only one
  // fetched here is released. With no context passed and no window handle, Get() returns null, so
  // callers have to test it.
  DcScope(const PKPageView& view, KxGdi* dc) : m_view(view), m_dc(dc) {
    if (!m_dc && view.GetHandle()) {
      m_dc = view.GetGDI();
      m_owned = m_dc != nullptr;
    }
    if (m_dc) m_dc->LockPort();
  }
  ~DcScope() {
    if (!m_dc) return;
    // The unlock has to come before the release, because the context may no longer be used once it
    // has been given back.
    m_dc->UnlockPort();
    if (m_owned) m_view.ReleaseGDI(m_dc);
  }
  // A copy would unlock and release the same context a second time.
  DcScope(const DcScope&) = delete;
  DcScope& operator=(const DcScope&) = delete;
  KxGdi* Get() const { return m_dc; }

private:
  const PKPageView& m_view;
  KxGdi* m_dc;
  bool m_owned = false;
};

// Rounds toward zero, so -7 / 2 gives -3, and a zero divisor yields 0 instead of a crash. The
// 64-bit operands leave room for zoom times coordinate products.
int64_t TruncDiv(int64_t a, int64_t b) { return b == 0 ? 0 : a / b; }

KxRect Meet(KxRect a, const KxRect& b) {
  a &= b;
  return a;
}

KxRect Join(KxRect a, const KxRect& b) {
  a |= b;
  return a;
}

// Drops the first n entries of the dirty list, keeping the rest in order.
void DropFront(KxTArray<KxRect>& list, int n) {
  // With n equal to or above the size, the copy loop never runs and the list ends up empty.
  // Copying forward in place works because the target index always stays below the source index.
  const int total = list.GetSize();
  if (n <= 0) return;
  int to = 0;
  for (int from = n; from < total; ++from) list[to++] = list[from];
  list.SetSize(std::max(to, 0));
}

}  // namespace

// ---- Paint requests ----------------------------------------------------------------------

void PKPageView::OnPaint(KxGdi* dc, const KxRect* rect) {
  const KxRect v = GetViewRect(1);
  KxRect area = v;
  if (rect) {
    area = Meet(*rect, v);
    if (area.IsRectEmpty()) return;
  }
  // The blocks have to be listed before either way of drawing, since both the timer passes and the
  // direct Paint call work from the dirty list and not from the area.
  RenderDirtyBlocks(&area, 1, nullptr, 0, 0);
  // In progressive mode nothing is drawn into dc here; the passes are left to the redraw timer.
  // Otherwise Paint runs without a time limit, and its success switches the view back to
  // progressive mode with order 0, unless it is a navigate view.
  if (progressive == 1) {
    if (m_hWnd) SetTimer(kTimerRedraw, 10);
    return;
  }
  if (Paint(dc, &area) == 1) {
    wholeRedrawPending = 0;
    if (!navigate) {
      incremental = 0;
      progressive = 1;
      redrawOrder = 0;
    }
  }
}

// Maps the window area to cache pixels, asks the cache which blocks it touches and adds those to
// the dirty list. Returns 0 only when there is no cache or it has no blocks. The count is written
// only on the paths that list blocks or find none, so it stays untouched after a 0 return or a
// markOnly call.
int PKPageView::RenderDirtyBlocks(const KxRect* rect, int mark, int* count, int wholeBlocks, int markOnly) {
  KxVOffscreen* cache = renderer ? renderer->GetPageImage() : nullptr;
  int across = 0, down = 0;
  if (!cache || cache->GetBlockCount(&across, &down) == 0 || across == 0 || down == 0) return 0;
  const KxRect V = GetViewRect(0);
  const KxRect w = rect ? *rect : V;
  KxRect c;
  // A turned rectangle no longer lies along the page axes, so all four corners are mapped and
  // their bounding box is taken. The added 1 keeps the right and bottom edges exclusive and the
  // box at least one unit wide.
  if (transformed) {
    const KxPoint p[4] = {WindowToPagePoint(w.left, w.top), WindowToPagePoint(w.right, w.top),
                          WindowToPagePoint(w.left, w.bottom), WindowToPagePoint(w.right, w.bottom)};
    int64_t l = p[0].x, t = p[0].y, r = p[0].x + 1, b = p[0].y + 1;
    for (const KxPoint& q : p) {
      l = std::min<int64_t>(l, q.x), t = std::min<int64_t>(t, q.y);
      r = std::max<int64_t>(r, int64_t(q.x) + 1), b = std::max<int64_t>(b, int64_t(q.y) + 1);
    }
    // A zoom of 4096 means one cache pixel per page unit: at renderZoom 2048, page position 1000
    // becomes cache pixel 500.
    const int64_t zr = renderZoom;
    c = KxRect(LONG(l * zr / 4096), LONG(t * zr / 4096), LONG(r * zr / 4096), LONG(b * zr / 4096));
  } else {
    const int64_t zr = renderZoom, z = zoom, sx = GetScrollX(), sy = GetScrollY();
    const int64_t mx = scrollMargin.x, my = scrollMargin.y;
    // Window position plus scroll minus margin, rescaled from display zoom to cache zoom. With zr
    // 4096, z 2048, w.left 100, sx 50, mx 10 and V.left 0 this is 4096 * 140 / 2048 = 280. The two
    // quotients are truncated separately, so merging them into one division could shift the edge
    // by a pixel.
    c = KxRect(LONG(TruncDiv(zr * (w.left + sx - mx), z) - TruncDiv(zr * V.left, z)),
               LONG(TruncDiv(zr * (w.top + sy - my), z) - TruncDiv(zr * V.top, z)),
               LONG(TruncDiv(zr * (w.right + sx - mx), z) - TruncDiv(zr * V.left, z)),
               LONG(TruncDiv(zr * (w.bottom + sy - my), z) - TruncDiv(zr * V.top, z)));
  }
  KxTArray<RECT> blocks;
  int n = 0;
  if (!c.IsRectEmpty()) n = cache->GetBlockArea(c, blocks, wholeBlocks == 1 ? 0 : 1);

  // Only an incremental request with mark set discards cached content; other requests list blocks
  // and leave what the cache holds. With markOnly the area is merely flagged in the page cache and
  // nothing is listed.
  if (incremental == 1 && mark == 1 && n > 0) {
    if (markOnly == 1) {
      if (KxVOffscreenCache* pageCache = renderer->GetPageCache()) pageCache->SetFlag(&c, 0x80000001u, 0);
      return 1;
    }
    for (int i = 0; i < n; ++i) {
      const KxRect e(blocks[i]);
      // A piece of full block size lets the whole block be dropped. A smaller piece shares its
      // block with pixels outside the request, so only its own rectangle is refilled.
      if (e.Width() == KxVOffscreen::kBlockEdge && e.Height() == KxVOffscreen::kBlockEdge) {
        cache->DestroyBlock(cache->GetBlockIndex(e.left, e.top));
      } else if (cache->CheckAreaType(e.left, e.top) != 0) {
        cache->RectFill(e, 1, 0);
      }
    }
  }
  if (markOnly == 1) return 1;
  // With no block to render, no pass will be needed for this area, so the overlay is refreshed
  // from here, except in a navigate view or during fast scrolling.
  if (n == 0) {
    if (count) *count = 0;
    if (!navigate && fastScrollCount == 0) FlushOverlay(rect);
    return 1;
  }
  if (count) *count = n;
  for (int i = 0; i < n; ++i) {
    const KxRect e(blocks[i]);
    bool listed = false;
    // Only identical rectangles count as duplicates; overlapping but different ones are both kept.
    // The search is linear for each new block, so the cost grows with the product of both list
    // lengths.
    for (int j = 0; j < dirtyList.GetSize() && !listed; ++j) listed = dirtyList[j] == e;
    if (!listed) dirtyList.Add(e);
  }
  // The whole list is reordered, including entries left over from earlier requests, although c
  // describes just the latest one. OrderDirtyList copes with that by keeping every entry.
  if (progressive == 1) OrderDirtyList(c, dirtyList.GetSize());
  if (progressive == 0 && incremental == 1 && !navigate) FlushOverlay(rect);
  return 1;
}

// The orders address the list as the row-major block grid of c, which it is after a whole
// redraw. Whatever the list holds, the result is a permutation of it: positions outside the
// list or named twice are dropped, and entries no order reached keep their relative order at
// the end.
void PKPageView::OrderDirtyList(const KxRect& cacheRect, int count) {
  const int n = std::min(count, dirtyList.GetSize());
  if (n <= 1) return;
  std::vector<int> order;
  order.reserve(size_t(n));
  switch (redrawOrder) {
    // Works outward from the middle of the list: five entries are taken as 2, 3, 1, 4, 0, and four
    // as 2, 3, 1, 0.
    case 0:
      for (int i = 0; i < n; ++i) {
        if (n / 2 - i >= 0) order.push_back(n / 2 - i);
        if (n / 2 + i + 1 < n) order.push_back(n / 2 + i + 1);
      }
      break;
    case 1:
    case 2:
    case 4: {
      int x0 = 0, x1 = -1, y0 = 0, y1 = -1;
      KxVOffscreen* cache = renderer ? renderer->GetPageImage() : nullptr;
      // Without a block grid the order stays empty, and the code after the switch then writes the
      // list back unchanged.
      if (!cache || !cache->GetBlockAreaIndex(cacheRect, x0, x1, y0, y1)) break;
      const int64_t cols = int64_t(x1) - x0 + 1;
      const auto at = [&](int x, int y) { return int64_t(x - x0) + int64_t(y - y0) * cols; };
      // For a grid of 3 columns and 2 rows, order 1 gives 0, 3, 1, 4, 2, 5 (columns from the
      // left), order 2 gives 2, 5, 1, 4, 0, 3 (columns from the right) and order 4 gives 3, 4, 5,
      // 0, 1, 2 (rows from the bottom). Positions beyond the list are clamped to n before
      // narrowing to int, and n itself is rejected below.
      if (redrawOrder == 1) {
        for (int x = x0; x <= x1; ++x)
          for (int y = y0; y <= y1; ++y) order.push_back(int(std::min<int64_t>(at(x, y), n)));
      } else if (redrawOrder == 2) {
        for (int x = x1; x >= x0; --x)
          for (int y = y0; y <= y1; ++y) order.push_back(int(std::min<int64_t>(at(x, y), n)));
      } else {
        for (int y = y1; y >= y0; --y)
          for (int x = x0; x <= x1; ++x) order.push_back(int(std::min<int64_t>(at(x, y), n)));
      }
      break;
    }
    case 3:
      for (int i = 0; i < n; ++i) order.push_back(i);
      break;
    default:
      return;
  }
  std::vector<char> used(size_t(n), 0);
  // The new order is built in a separate vector, because writing straight into the list would
  // overwrite entries that are still to be read.
  std::vector<KxRect> rewritten;
  rewritten.reserve(size_t(n));
  for (int p : order) {
    if (p < 0 || p >= n || used[size_t(p)]) continue;
    used[size_t(p)] = 1;
    rewritten.push_back(dirtyList[p]);
  }
  for (int p = 0; p < n; ++p)
    if (!used[size_t(p)]) rewritten.push_back(dirtyList[p]);
  for (int i = 0; i < n; ++i) dirtyList[i] = rewritten[size_t(i)];
}

// ---- Passes ------------------------------------------------------------------------------

int PKPageView::Paint(KxGdi* dc, const KxRect* rect) {
  DcScope scope(*this, dc);
  KxGdi* gdi = scope.Get();
  const KxRect v = GetViewRect(1);
  const KxRect area = rect ? *rect : v;
  KxRgn clip;
  if (gdi) {
    clip.CreateRectRgn(v);
    gdi->PushRgn(clip);
  }
  // Sampled before the pass, which removes entries from the list. The transform and frame boxes
  // are redrawn only if there was something to work off and the pass finished it.
  const bool had = dirtyList.GetSize() > 0;
  int finished = 0;
  try {
    finished = PaintPage(gdi, &area);
  } catch (...) {
    // The region has to be popped while the context is still held; the scope's destructor unlocks
    // and perhaps releases it during unwinding.
    if (gdi) gdi->PopRgn();
    throw;
  }
  if (finished && had && gdi) {
    DrawTransformBox(gdi);
    DrawFrameBox(gdi);
  }
  if (gdi) gdi->PopRgn();
  // Drawn after the pop so that the clip to the view rectangle does not apply to the rulers.
  if (finished && gdi) DrawRulers(gdi);
  return finished;
}

int PKPageView::PaintPage(KxGdi* dc, const KxRect* rect) {
  (void)rect;
  KxRgn clip;
  DcScope scope(*this, dc);
  KxGdi* gdi = scope.Get();
  // A caller that passes its own context is responsible for the clip, as Paint does. Pushing is
  // tied to the same condition as both pops below, so the three have to change together.
  if (!dc && gdi) {
    clip.CreateRectRgn(GetViewRect(1));
    gdi->PushRgn(clip);
  }
  int result = 0;
  try {
    if (navigate) {
      PKPageView* top = pkGetViewHost()->GetFirstPageView();
      const HWND topWindow = top && top->parent ? top->parent->GetParentHandle() : nullptr;
      const bool maximised = topWindow && ::IsZoomed(topWindow);
      // A pending frame redraw postpones the navigator: 0 is returned and the dirty list stays for
      // a later call. The check has no effect while the top view's parent window is maximised.
      if (!maximised && IsFrameRedrawPending(GetDocument(), openedFrame)) {
        result = 0;
      } else {
        delete displayBitmap;
        displayBitmap = nullptr;
        displayWidth = displayHeight = -1;
        result = RenderForNavigator(gdi);
        // The navigate view converts its page from the cache itself.
        if (auto* overview = dynamic_cast<PKPageNavigateView*>(this)) overview->PaintDirty(gdi);
      }
    } else if (transformed || zoom != renderZoom) {
      result = SmartDrawB(gdi);
    } else {
      result = SmartDraw(gdi);
    }
  } catch (...) {
    if (!dc && gdi) gdi->PopRgn();
    throw;
  }
  if (!dc && gdi) gdi->PopRgn();
  return result;
}

namespace {

// What every block of a pass is rendered with.
struct PassSetup {
  PKRenderParams params;
  uint32_t flags = 15;
  PKLayerArray drawList;
  KxPoint origin;
};

void PreparePass(PKPageView& view, PassSetup& s) {
  PKPageDocument* doc = view.GetDocument();
  const PKViewHost* host = pkGetViewHost();
  const uint32_t c1 = host->GetTransparenceColor() & 0xFFFFFFu;
  s.params.viewValue = &view;
  s.params.contextA = uint32_t(view.renderWord1);
  s.params.partial = view.incremental;
  s.params.paperColour1 = c1;
  // Halves each colour channel and adds 7F: 000000 becomes 7F7F7F and FFFFFF becomes FEFEFE. The
  // mask removes bits the shift carries over from the neighbouring channel, and as no sum exceeds
  // FE, none overflows into the next.
  s.params.paperColour2 = host->GetTransparenceArea() == 1 ? ((c1 >> 1) & 0x7F7F7Fu) + 0x7F7F7Fu : c1;
  s.params.selection = doc && doc->GetSelectArea() ? doc->GetSelectArea()->GetLayer() : nullptr;
  s.params.contextC = uint32_t(view.selectionTransform);
  s.params.zoom = view.zoom;
  s.params.renderZoom = view.renderZoom;
  s.flags = view.display.transparent && view.outputPreviewMode == 0 ? 31 : 15;
  // The layers belong to the document or the view; the list only borrows them for the pass and
  // must not delete them when the setup goes out of scope.
  s.drawList.SetOwnsLayers(0);
  PKLayerArray* source = view.outputPreviewMode != 0 ? &view.viewLayers : (doc ? &doc->GetLayers() : nullptr);
  if (source) s.drawList.Build(&view, source, 0);
  s.origin = view.GetFrameOriginPx(0);
}

}  // namespace

// A block whose layers cannot be read (their files went away while the page is shown) keeps
// what the cache has; the failure is reported once, not at every block of every pass.
int PKPageView::RenderEntry(const KxRect& entry, void* setup) {
  // The pointer is cast unchecked, so callers must pass a PassSetup that went through PreparePass.
  // Only KxException is handled here; anything else leaves the pass and reaches the handlers in
  // PaintPage and Paint, which pop the clip and rethrow.
  PassSetup& s = *static_cast<PassSetup*>(setup);
  renderer->SetProtectBlockArea(entry);
  try {
    return renderer->RenderBlock(entry, s.origin, s.drawList, s.params, this, s.flags);
  } catch (KxException& e) {
    if (!redrawErrorReported) {
      redrawErrorReported = 1;
      e.doAlert(m_hWnd);
    }
  }
  return 0;
}

int PKPageView::SmartDraw(KxGdi* dc) {
  return RunPass(dc, false);
}

int PKPageView::SmartDrawB(KxGdi* dc) {
  return RunPass(dc, true);
}

// Each pass renders entries from the front of the dirty list into the cache, converts them into
// the display bitmap, drops them and shows the changed area. A result of 1 means the list is
// worked off, 0 that another call is needed. The overlay is composed only once the list is empty.
int PKPageView::RunPass(KxGdi* dc, bool general) {
  const bool changed = ReuseDisplayBuffer(0);
  const KxRect V = GetViewRect(0);
  PKBitmap* bitmap = displayBitmap;
  if (!bitmap || !bitmap->GetPixels()) {
    // A minimised window: nothing to draw into. The list waits for a size.
    return dirtyList.GetSize() == 0 ? 1 : 0;
  }
  if (dirtyList.GetSize() == 0) {
    if (changed) BlitBitmap(dc, V.left, V.top, bitmap->GetWidth(), bitmap->GetHeight(), bitmap);
    return 1;
  }
  KxVOffscreen* cache = renderer ? renderer->GetPageImage() : nullptr;
  if (!cache) return 0;
  if (incremental != 1) UpdateProtectArea();
  const int n = dirtyList.GetSize();
  // The clock starts before the setup, so preparing the layers counts against the budget too.
  const uint64_t t0 = pkRedrawClockMs();
  const int sx = GetScrollX(), sy = GetScrollY();
  const KxRect visible(sx, sy, sx + V.Width(), sy + V.Height());
  PassSetup setup;
  PreparePass(*this, setup);
  // At ratio 1, unturned or turned by quarters, each entry is converted from exactly its own
  // cache pixels, so only those need to be composited.
  setup.params.pieces = zoom == renderZoom && (!general || angle == 0 || angle == 90 || angle == 180 || angle == 270);
  // A reduced view that reads one cache row per display row has only those rows composited.
  std::vector<uint8_t> sampledRows, sampledCols;
  // The params keep raw pointers into these vectors, which therefore have to live, unresized,
  // until the loop is over.
  if (general) {
    sampledRows.assign(size_t(cache->GetHeight()), 0);
    sampledCols.assign(size_t(cache->GetWidth()), 0);
    if (MarkSampledRows(bitmap, visible, sampledRows.data(), cache->GetHeight(), sampledCols.data(), cache->GetWidth())) {
      setup.params.rows = sampledRows.data();
      setup.params.rowCount = cache->GetHeight();
      setup.params.cols = sampledCols.data();
      setup.params.colCount = cache->GetWidth();
    }
  }
  int last = -1;
  bool any = false;
  KxRect U;
  bool failed = false;
  for (int i = 0; i < n; ++i) {
    KxRect e = dirtyList[i];
    // Tested before an entry is started, so an entry is never left half converted. If the setup
    // alone used up the budget, last stays -1 and the list is kept whole for the next pass.
    if (progressive == 1 && pkRedrawClockMs() - t0 > kPassBudgetMs) {
      char line[64];
      std::snprintf(line, sizeof line, "SmartDraw Cancelled %d / %d\n", i, n);
      OutputDebugStringA(line);
      break;
    }
    // Set before the entry is handled, so entries skipped below as lying outside the view or empty
    // after trimming are dropped from the list as well.
    last = i;
    if (!general) {
      const int before = redrawErrorReported;
      RenderEntry(e, &setup);
      failed = failed || redrawErrorReported != before;
      const int64_t zr = renderZoom;
      const KxPoint at = PageToWindow(int(int64_t(e.left) * 4096 / zr), int(int64_t(e.top) * 4096 / zr));
      KxRect dest(at.x, at.y, at.x + e.Width(), at.y + e.Height());
      if (CopySame(bitmap, cache, visible, e, dest) == 1 && !dest.IsRectEmpty()) {
        U = any ? Join(U, dest) : dest;
        any = true;
      }
      continue;
    }
    const int64_t zr = renderZoom;
    const KxRect p(LONG(int64_t(e.left) * 4096 / zr), LONG(int64_t(e.top) * 4096 / zr),
                   LONG(int64_t(e.right) * 4096 / zr), LONG(int64_t(e.bottom) * 4096 / zr));
    KxRect q = PageToCanvasRect(p);
    // Strong reduction can shrink a block to nothing; at least one pixel is kept so that it is not
    // discarded as empty.
    if (q.Width() < 1) q.right = q.left + 1;
    if (q.Height() < 1) q.bottom = q.top + 1;
    if (Meet(q, visible).IsRectEmpty()) continue;
    const int before = redrawErrorReported;
    RenderEntry(e, &setup);
    failed = failed || redrawErrorReported != before;
    // Cuts off what reaches past the bitmap. With q.left 900, width 256, sx 200 and a bitmap 800
    // wide, the excess is 156, taken from both q.right and e.right. The left and top edges stay,
    // so the block index below still names the same block.
    const int excessX = q.left + q.Width() - sx - bitmap->GetWidth();
    if (excessX > 0) q.right -= excessX, e.right -= excessX;
    const int excessY = q.top + q.Height() - sy - bitmap->GetHeight();
    if (excessY > 0) q.bottom -= excessY, e.bottom -= excessY;
    if (e.IsRectEmpty()) continue;
    const int k = cache->GetBlockIndex(e.left, e.top);
    int done = 0;
    KxRect area;
    if (zoom == renderZoom && (angle == 90 || angle == 180 || angle == 270 || angle == 0)) {
      // A quarter turn exchanges the sides: a piece 256 wide and 100 high covers 100 by 256 on the
      // display.
      const bool exchanged = angle == 90 || angle == 270;
      area = KxRect(q.left, q.top, q.left + (exchanged ? e.Height() : e.Width()),
                    q.top + (exchanged ? e.Width() : e.Height()));
      done = angle == 0     ? CopySame(bitmap, cache, visible, e, area)
             : angle == 90  ? CopyRotated90(bitmap, cache, visible, e, area)
             : angle == 180 ? CopyRotated180(bitmap, cache, visible, e, area)
                            : CopyRotated270(bitmap, cache, visible, e, area);
    } else {
      area = q;
      done = CopyRotated(bitmap, cache, visible, area, 0, k);
    }
    if (done == 1 && !area.IsRectEmpty()) {
      U = any ? Join(U, area) : area;
      any = true;
    }
  }
  DropFront(dirtyList, last + 1);
  const int r = dirtyList.GetSize();
  // No entry reached the display bitmap, so there is no changed area to show and the whole bitmap
  // is blitted instead.
  if (!any || last < 0) {
    BlitBitmap(dc, V.left, V.top, bitmap->GetWidth(), bitmap->GetHeight(), bitmap);
    if (r == 0 && !failed) redrawErrorReported = 0;
    return r > 0 ? 0 : 1;
  }
  if (r > 0) {
    if (general && U.bottom == bitmap->GetHeight()) {
      BlitBitmapRect(dc, V.left + U.left, V.top, U.Width(), U.Height(), bitmap, U.left, U.top, U.Width(),
                     U.Height());
    } else {
      // The source row is counted from the bottom of the bitmap: with height 600 and U.bottom 200,
      // the source starts at 400.
      BlitBitmapRect(dc, V.left + U.left, V.top + U.top, U.Width(), U.Height(), bitmap, U.left,
                     bitmap->GetHeight() - U.bottom, U.Width(), U.Height());
    }
    return 0;
  }
  if (!failed) redrawErrorReported = 0;
  Relayout(0, nullptr);
  if (incremental != 1 && fastScrollCount != 0) {
    BlitBitmap(dc, V.left, V.top, bitmap->GetWidth(), bitmap->GetHeight(), bitmap);
    return 1;
  }
  // An incremental redraw composes only the changed area; any other finished pass composes the
  // whole display, because the overlay has not been shown for blocks of earlier passes.
  KxRect A = incremental == 1 ? Meet(U, KxRect(0, 0, V.right, V.bottom)) : KxRect(0, 0, bitmap->GetWidth(), bitmap->GetHeight());
  A = Meet(A, KxRect(0, 0, bitmap->GetWidth(), bitmap->GetHeight()));
  if (A.IsRectEmpty()) return 1;
  PKBitmap composed;
  // Written whole by the composition (A lies inside the display): not cleared first. Throws out
  // of memory (8) when it cannot be made.
  composed.CreateUncleared(A.Width(), A.Height(), 32);
  ComposeOverlay(&composed, A);
  // The composed bitmap starts at A's corner, so A.left and A.top are added to the target
  // position.
  BlitBitmap(dc, V.left + A.left, V.top + A.top, A.Width(), A.Height(), &composed);
  return 1;
}

// Renders the listed blocks into the cache only and draws nothing itself; PaintPage has the
// navigate view convert them afterwards. There is no time limit here, so one call goes through the
// whole list.
int PKPageView::RenderForNavigator(KxGdi* dc) {
  (void)dc;
  if (dirtyList.GetSize() == 0) return 1;
  // Nobody would show the result, so the requests are discarded and reported as done. A missing
  // cache below returns 0 instead and keeps them.
  if (!pkGetViewHost()->GetNavigatorView()) {
    dirtyList.RemoveAll();
    return 1;
  }
  if (!renderer || !renderer->GetPageImage()) return 0;
  PKPageDocument* doc = GetDocument();
  PassSetup setup;
  PreparePass(*this, setup);
  PKLayerArray* source = nullptr;
  // With either flag set the view's own document supplies the layers; otherwise the first page
  // view does, and the own document serves only when there is no such view.
  if (pageDisplayFlag1 || pageDisplayFlag2) {
    source = doc ? &doc->GetLayers() : nullptr;
  } else if (PKPageView* top = pkGetViewHost()->GetFirstPageView()) {
    source = top->GetLayerArray();
  } else if (doc) {
    source = &doc->GetLayers();
  }
  PKPageView* editView = nullptr;
  if (PKPageView* top = pkGetViewHost()->GetFirstPageView()) editView = top;
  if (source) setup.drawList.Build(editView ? static_cast<PKPageViewBase*>(editView) : this, source, 0);
  UpdateProtectArea();
  const int n = dirtyList.GetSize();
  for (int i = 0; i < n; ++i) RenderEntry(dirtyList[i], &setup);
  DropFront(dirtyList, n);
  return dirtyList.GetSize() == 0 ? 1 : 0;
}

}  // namespace PKTOOL
