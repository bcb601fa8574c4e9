// Progressive redraw: the dirty list and its orders, passes that stop at 99 ms on the redraw
// clock and resume, a scroll that converts only the uncovered strip, and a page whose layers
// cannot be read any more.
#include "PkImagePool.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "KxException.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVOffscreenCache.h"
#include "PKBitmap.h"
#include "PKRedrawClock.h"
#include "PKRender.h"
#include "PkFakeLayerRenderer.h"
#include "KxAlert.h"
#include "PKServices.h"
#include "ViewTestSupport.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"
#include "win32/kernel.h"

using namespace viewtest;

namespace {

uint64_t g_now = 0;
uint64_t g_step = 0;
uint64_t FakeClock() { return g_now += g_step; }

int g_alerts = 0;
int CountAlert(HWND, LPCSTR, LPCSTR, UINT) { return ++g_alerts, IDOK; }

std::string g_debug;
void CollectDebug(const char* text) { g_debug += text; }

// Installs the fake clock and the debug sink for a test's lifetime.
struct ClockScope {
  PKServicesScope wiring{pkServicesChanged([](PKServices& s) { s.redrawClock = &FakeClock; })};
  explicit ClockScope(uint64_t step) {
    g_now = 1000;
    g_step = step;
    g_debug.clear();
    pkSetDebugOutput(&CollectDebug);
  }
  ~ClockScope() {
    pkSetDebugOutput(nullptr);
  }
};

// The 1000 x 800 page at 100 %, scrolled so that the page fills the view from its corner: the
// page cache is 4 x 4 blocks.
class PaintTest : public ViewTest {
 protected:
  void SetUp() override {
    pktest::EnsurePool();
    ViewTest::SetUp();
    view.renderer = new PKRender;
    view.renderer->Create(0, 600.0);
    Size(view);
    view.SetScrollX(view.scrollMargin.x);
    view.SetScrollY(view.scrollMargin.y);
  }
  pktest::FakeLayerRenderer layers{true};
};

std::vector<KxRect> Entries(const PKPageView& v) {
  std::vector<KxRect> out;
  for (int i = 0; i < v.dirtyList.GetSize(); ++i) out.push_back(v.dirtyList[i]);
  return out;
}

}  // namespace

TEST_F(PaintTest, CentreOutwardsOrderAndEveryEntryOnce) {
  std::vector<KxRect> original;
  for (int i = 0; i < 5; ++i) original.push_back(KxRect(i * 10, 0, i * 10 + 10, 10));
  for (const KxRect& r : original) view.dirtyList.Add(r);
  view.redrawOrder = 0;
  view.OrderDirtyList(KxRect(0, 0, 50, 10), 5);
  EXPECT_EQ(Entries(view), (std::vector<KxRect>{original[2], original[3], original[1], original[4], original[0]}));
  // The grid orders on a list that is not the grid of the rect: still each entry exactly once.
  for (int order : {1, 2, 4, 7}) {
    view.redrawOrder = order;
    view.OrderDirtyList(KxRect(0, 0, 1000, 800), 5);
    std::vector<KxRect> now = Entries(view);
    ASSERT_EQ(now.size(), 5u) << order;
    for (const KxRect& r : original) EXPECT_EQ(std::count(now.begin(), now.end(), r), 1) << order;
  }
  view.OrderDirtyList(KxRect(0, 0, 1000, 800), 99);  // a count past the list is limited to it
  EXPECT_EQ(view.dirtyList.GetSize(), 5);
}

TEST_F(PaintTest, DirtyListListsEachBlockOnceInGridOrder) {
  view.progressive = 0;
  int count = -1;
  ASSERT_EQ(view.RenderDirtyBlocks(nullptr, 1, &count, 0, 0), 1);
  EXPECT_EQ(count, 16);
  ASSERT_EQ(view.dirtyList.GetSize(), 16);
  EXPECT_EQ(view.dirtyList[0], KxRect(0, 0, 256, 256));
  EXPECT_EQ(view.dirtyList[15], KxRect(768, 768, 1000, 800));
  view.RenderDirtyBlocks(nullptr, 1, &count, 0, 0);
  EXPECT_EQ(view.dirtyList.GetSize(), 16);  // asked twice: no duplicates
  // Columns left to right once the list is the grid.
  view.progressive = 1;
  view.redrawOrder = 1;
  view.RenderDirtyBlocks(nullptr, 1, &count, 0, 0);
  EXPECT_EQ(view.dirtyList[1], KxRect(0, 256, 256, 512));
  // A window rect beyond the page lists nothing.
  KxRect outside(1190, 990, 1200, 1000);
  view.SetScrollX(view.scrollMargin.x + 5000);
  view.RenderDirtyBlocks(&outside, 1, &count, 0, 0);
  EXPECT_EQ(count, 0);
}

TEST_F(PaintTest, PassStopsAfterItsBudgetAndResumes) {
  ClockScope clock(14);  // every look at the clock moves it 14 ms on
  view.progressive = 1;
  std::vector<KxRect> original;
  for (int i = 0; i < 20; ++i) original.push_back(KxRect(i * 12, 0, i * 12 + 12, 12));
  for (const KxRect& r : original) view.dirtyList.Add(r);
  EXPECT_EQ(view.SmartDraw(nullptr), 0);
  EXPECT_EQ(g_debug, "SmartDraw Cancelled 7 / 20\n");
  ASSERT_EQ(view.dirtyList.GetSize(), 13);
  EXPECT_EQ(view.dirtyList[0], original[7]);
  // The converted part shows the page, the rest is still blank.
  PKBitmap* b = view.displayBitmap;
  ASSERT_TRUE(b && b->GetPixels());
  uint32_t first, later;
  std::memcpy(&first, b->GetPixels(), 4);
  std::memcpy(&later, b->GetPixels() + 19 * 12 * 4, 4);
  EXPECT_NE(first, 0x00C8C8C8u);
  EXPECT_EQ(later, 0x00C8C8C8u);
  g_debug.clear();
  EXPECT_EQ(view.SmartDraw(nullptr), 0);
  EXPECT_EQ(g_debug, "SmartDraw Cancelled 7 / 13\n");
  EXPECT_EQ(view.dirtyList[0], original[14]);
  g_step = 0;  // a fast machine: the rest in one pass
  EXPECT_EQ(view.SmartDraw(nullptr), 1);
  EXPECT_EQ(view.dirtyList.GetSize(), 0);
  std::memcpy(&later, b->GetPixels() + 19 * 12 * 4, 4);
  EXPECT_NE(later, 0x00C8C8C8u);
}

TEST_F(PaintTest, SynchronousPassIgnoresTheClock) {
  ClockScope clock(50);
  view.progressive = 0;
  for (int i = 0; i < 20; ++i) view.dirtyList.Add(KxRect(i * 12, 0, i * 12 + 12, 12));
  EXPECT_EQ(view.SmartDraw(nullptr), 1);
  EXPECT_EQ(view.dirtyList.GetSize(), 0);
  EXPECT_EQ(g_debug, "");
  // An empty list and an unchanged display: nothing to do.
  EXPECT_EQ(view.SmartDraw(nullptr), 1);
}

// After a scroll of 64 pixels the display keeps its picture and only the uncovered strip is
// listed and converted.
TEST_F(PaintTest, ScrollConvertsOnlyTheUncoveredStrip) {
  // Page columns 200..1000 fill the view's left part.
  view.SetScrollX(view.scrollMargin.x + 200);
  view.progressive = 0;
  view.RenderDirtyBlocks(nullptr, 1, nullptr, 0, 0);
  ASSERT_EQ(view.SmartDraw(nullptr), 1);
  const KxRect V = view.GetViewRect(0);
  view.SetScrollX(view.scrollMargin.x + 136);
  const KxRect strip(V.left, V.top, V.left + 64, V.bottom);
  view.RenderDirtyBlocks(&strip, 1, nullptr, 0, 0);
  int64_t listed = 0;
  for (const KxRect& r : Entries(view)) listed += int64_t(r.Width()) * r.Height();
  EXPECT_EQ(listed, int64_t(64) * 800);
  ASSERT_EQ(view.SmartDraw(nullptr), 1);
  PKBitmap* b = view.displayBitmap;
  int blank = 0;
  for (int y = 0; y < 800; ++y)
    for (int x = 0; x < 864; ++x) {
      uint32_t v;
      std::memcpy(&v, b->GetPixels() + y * b->GetRowBytes() + x * 4, 4);
      blank += v == 0x00C8C8C8u;
    }
  EXPECT_EQ(blank, 0);
}

// A reduced view showing the nearest cache pixel has only the cache rows and columns it reads
// composited: layers that draw the rows and columns they are given and poison the others give
// the very display of
// layers that draw every row, at angle 0, mirrored and at 180 degrees. A turned view and the
// four-sample filter read rows across each display row, so their layers get every row.
TEST_F(PaintTest, ReducedNearestViewComposesOnlyTheRowsItReads) {
  doc.GetLayers().InsertLayer(CreateLayer(kLayerRaster, -1, doc.GetPageInfo()), 1, -1);
  view.LoadLayerArray(1);
  bool honour = true;
  int calls = 0, withMarks = 0, markedRows = 0, givenRows = 0, markedCols = 0, givenCols = 0;
  layers.paint = [&](PKBitmapLayer&, KxVOffscreen* dst, const PKDrawRequest& rq) {
    const bool marked = rq.rows && rq.rowCount == dst->GetHeight();
    ++calls;
    withMarks += marked;
    const bool markedX = marked && rq.cols && rq.colCount == dst->GetWidth();
    if (marked) givenRows += rq.bottom - rq.top;
    for (int x = rq.left; markedX && x < rq.right; ++x) markedCols += rq.cols[x] != 0;
    if (markedX) givenCols += rq.right - rq.left;
    KxVOffscreenAutoLock lock(dst, 1);
    for (int y = rq.top; y < rq.bottom; ++y) {
      const bool poison = honour && marked && !rq.rows[y];
      markedRows += marked && rq.rows[y];
      for (int x = rq.left; x < rq.right; ++x) {
        dst->MoveCursor(x, y);
        uint8_t* q = dst->GetCurrentAddress();
        if (!q) continue;
        q[0] = q[1] = q[2] = poison || (honour && markedX && !rq.cols[x]) ? 0 : uint8_t(x * 7 + y * 13);
        q[3] = 255;
      }
    }
  };
  struct Case {
    double scale;
    int angle, mirrorH, mirrorV, quality;
    bool marks;
  } cases[] = {
      {0.3, 0, 0, 0, 0, true}, {0.6, 0, 1, 1, 0, true}, {0.45, 180, 0, 1, 0, true}, {0.3, 0, 0, 0, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.scale << " at " << c.angle << ", quality " << c.quality);
    host.quality = c.quality;
    view.progressive = 0;
    view.SetZoom(c.scale, nullptr, 1);
    view.SetRotation(7, c.angle, c.mirrorH, c.mirrorV);
    view.SetScrollX(view.scrollMargin.x);
    view.SetScrollY(view.scrollMargin.y);
    ASSERT_LT(view.zoom, view.renderZoom);
    std::vector<uint8_t> shown[2];
    for (int pass = 0; pass < 2; ++pass) {
      honour = pass == 0;
      calls = withMarks = markedRows = givenRows = markedCols = givenCols = 0;
      view.ReuseDisplayBuffer(1);
      view.RenderDirtyBlocks(nullptr, 1, nullptr, 0, 0);
      ASSERT_EQ(view.SmartDrawB(nullptr), 1);
      if (pass == 0) { ASSERT_GT(calls, 0); }  // (a pass over cached blocks draws nothing)
      const PKBitmap* b = view.displayBitmap;
      shown[pass].assign(b->GetPixels(), b->GetPixels() + ptrdiff_t(b->GetRowBytes()) * b->GetHeight());
      if (pass == 0 && c.marks) {
        EXPECT_GT(withMarks, 0);
        EXPECT_LT(markedRows, givenRows);  // rows were left out
        EXPECT_GT(markedCols, 0);
        EXPECT_LT(markedCols, givenCols);  // and columns
      }
      if (!c.marks) { EXPECT_EQ(withMarks, 0); }
    }
    EXPECT_TRUE(shown[0] == shown[1]);
  }
  // A turned view reads rows that change along a display row: nothing is marked.
  host.quality = 0;
  view.SetRotation(7, 30, 0, 0);
  std::vector<uint8_t> rows(size_t(view.renderer->GetPageImage()->GetHeight()), 0);
  EXPECT_FALSE(view.MarkSampledRows(view.displayBitmap, KxRect(0, 0, 10, 10), rows.data(), int(rows.size())));
  EXPECT_EQ(std::count(rows.begin(), rows.end(), 1), 0);
}

// Pans at 100 % composite only the strips they show, so the blocks at the view's edges hold
// parts of themselves. An edit across the edge of such a part (and of its block), marked by
// each way an edit marks the cache, then pans over it and back: the display is the very one
// a fresh full render of the same view gives.
TEST_F(PaintTest, PansOverPartlyRenderedBlocksShowWhatAFullRenderShows) {
  *doc.GetPageInfo() = PKPageInfo(600.0, 3000, 800);
  Size(view);
  view.SetZoom(1.0, nullptr, 1);  // the cache takes the page's new size
  doc.GetLayers().InsertLayer(CreateLayer(kLayerRaster, -1, doc.GetPageInfo()), 1, -1);
  view.LoadLayerArray(1);
  view.progressive = 0;
  const KxRect edit(500, 100, 660, 300);  // page pixels: block edge 512, the held part's edge 636
  bool edited = false;
  layers.paint = [&](PKBitmapLayer&, KxVOffscreen* dst, const PKDrawRequest& rq) {
    KxVOffscreenAutoLock lock(dst, 1);
    for (int y = rq.top; y < rq.bottom; ++y)
      for (int x = rq.left; x < rq.right; ++x) {
        dst->MoveCursor(x, y);
        uint8_t* q = dst->GetCurrentAddress();
        if (!q) continue;
        const bool changed = edited && edit.PtInRect(KxPoint(x, y));
        q[0] = q[1] = q[2] = uint8_t(x * 7 + y * 13 + (changed ? 50 : 0));
        q[3] = 255;
      }
  };
  const KxRect V = view.GetViewRect(0);
  // The display's pixels inside the view rect (the bitmap reaches under the scroll bars).
  const auto shown = [&] {
    const PKBitmap* b = view.displayBitmap;
    std::vector<uint8_t> out;
    for (int y = 0; y < V.Height(); ++y)
      out.insert(out.end(), b->GetPixels() + ptrdiff_t(y) * b->GetRowBytes(), b->GetPixels() + ptrdiff_t(y) * b->GetRowBytes() + V.Width() * 4);
    return out;
  };
  // Scrolls to show page columns from x on, and draws the strip that came into view.
  int at = 0;
  const auto pan = [&](int x) {
    const int dx = x - at;
    at = x;
    view.SetScrollX(view.scrollMargin.x + x);
    const KxRect strip = dx < 0 ? KxRect(V.left, V.top, V.left - dx, V.bottom) : KxRect(V.right - dx, V.top, V.right, V.bottom);
    view.RenderDirtyBlocks(&strip, 1, nullptr, 0, 0);
    ASSERT_EQ(view.SmartDraw(nullptr), 1);
  };
  struct Kind {
    const char* what;
    std::function<void(const KxRect& window)> mark;
  } kinds[] = {
      {"invalidated", [&](const KxRect&) { view.Invalidate(&edit, 7); view.RenderDirtyBlocks(nullptr, 1, nullptr, 0, 0); }},
      {"redrawn incrementally",
       [&](const KxRect& w) {
         view.incremental = 1;
         view.RenderDirtyBlocks(&w, 1, nullptr, 0, 0);
       }},
      {"marked only",
       [&](const KxRect& w) {
         view.incremental = 1;
         view.RenderDirtyBlocks(&w, 1, nullptr, 0, 1);
         view.incremental = 0;
         view.RenderDirtyBlocks(&w, 1, nullptr, 0, 0);
       }},
  };
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.what);
    edited = false;
    view.renderer->GetPageCache()->SetCached(static_cast<const KxRect*>(nullptr), 0);
    view.dirtyList.RemoveAll();
    view.ReuseDisplayBuffer(1);
    at = 700;
    view.SetScrollX(view.scrollMargin.x + at);
    view.RenderDirtyBlocks(nullptr, 1, nullptr, 0, 0);
    ASSERT_EQ(view.SmartDraw(nullptr), 1);
    RECT held;
    ASSERT_TRUE(view.renderer->GetPageCache()->GetPart(2, &held));  // block 2 holds columns 700 on
    EXPECT_EQ(held.left, 700);
    pan(636);
    edited = true;
    k.mark(view.PageToWindowRectPlain(edit));
    ASSERT_EQ(view.SmartDraw(nullptr), 1);
    view.incremental = 0;
    pan(436);
    pan(700);
    pan(436);
    const std::vector<uint8_t> panned = shown();
    view.renderer->GetPageCache()->SetCached(static_cast<const KxRect*>(nullptr), 0);
    view.ReuseDisplayBuffer(1);
    view.RenderDirtyBlocks(nullptr, 1, nullptr, 0, 0);
    ASSERT_EQ(view.SmartDraw(nullptr), 1);
    EXPECT_TRUE(panned == shown());
  }
}

// Layers whose files went away: the pass finishes with what it has and says so once.
TEST_F(PaintTest, UnreadablePageReportsOnceAndFinishes) {
  PKLayer* top = CreateLayer(kLayerRaster, -1, doc.GetPageInfo());
  doc.GetLayers().InsertLayer(top, 1, -1);
  view.LoadLayerArray(1);  // the view's work layer leads the draw list
  layers.paint = [](PKBitmapLayer&, KxVOffscreen*, const PKDrawRequest&) { kxThrowError(KXERR_FILE_FORMAT); };
  view.progressive = 0;
  view.RenderDirtyBlocks(nullptr, 1, nullptr, 0, 0);
  g_alerts = 0;
  const KxAlertSink previous = KxAlert::SetAlertSink(&CountAlert);
  EXPECT_EQ(view.SmartDraw(nullptr), 1);
  EXPECT_EQ(view.dirtyList.GetSize(), 0);
  EXPECT_EQ(view.redrawErrorReported, 1);
  KxAlert::SetAlertSink(previous);
  EXPECT_EQ(g_alerts, 1);  // 16 blocks failed, one report
  EXPECT_EQ(layers.calls.size(), 16u);
}
