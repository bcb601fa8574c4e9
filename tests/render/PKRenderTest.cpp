// The page renderer: block state and caching, the order layers are drawn in, the reverse
// mask and its closing pass, the work layer, and the paper pattern.
#include "PkImagePool.h"
#include "PkImage.h"
#include "PKRender.h"

#include "KxRect.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVOffscreenCache.h"
#include "KxVirtualMemory.h"
#include "PKDrawRequest.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKPageViewBase.h"
#include "PKAppHost.h"
#include "PKRenderHost.h"
#include "PKServices.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace PKTOOL;

namespace {

using Log = std::vector<std::string>;

uint8_t* at(KxVOffscreen* image, int x, int y) { return PkPixelAddress(image, x, y); }

// A layer that covers one page rectangle. Into a colour image it paints its colour where a
// pixel has no coverage yet (front to back); into the 8-bit mask it adds 1. Every call is
// logged as "name:kind".
class FakeLayer : public PKLayer {
public:
  FakeLayer(Log& log, std::string name, KxRect rect, uint32_t bgr, uint32_t type = 1)
      : m_log(log), m_name(std::move(name)), m_rect(rect), m_bgr(bgr) {
    SetTypeCode(type);
  }
  void DrawInto(KxVOffscreen* dst, PKPageViewBase*, const PKDrawRequest& r) override {
    m_log.push_back(m_name + (dst->GetBitCount() == 8 ? ":mask" : ":into"));
    last = r;
    drawn.push_back(KxRect(r.left, r.top, r.right, r.bottom));
    if (IsVisible()) paint(dst, r);
  }
  void DrawIntoOverMask(KxVOffscreen* dst, KxVOffscreen*, PKPageViewBase*, const PKDrawRequest& r) override {
    m_log.push_back(m_name + ":over");
    last = r;
    if (IsVisible()) paint(dst, r);
  }
  void DrawWithWorkLayer(PKLayer* work, KxVOffscreen* dst, KxVOffscreen* mask, PKPageViewBase* view,
                         const PKDrawRequest& r) override {
    m_log.push_back(m_name + ":with-" + (work ? "work" : "none") + (mask ? "+mask" : ""));
    PKLayer::DrawWithWorkLayer(work, dst, mask, view, r);
  }
  void DrawOverlayOnView(PKPageViewBase*) override {}
  PKDrawRequest last;
  std::vector<KxRect> drawn;  // the rectangles of the plain drawings

private:
  void paint(KxVOffscreen* dst, const PKDrawRequest& r) {
    const KxRect rc = m_rect & KxRect(r.left, r.top, r.right, r.bottom);
    if (rc.IsRectEmpty()) return;
    KxVOffscreenAutoLock lock(dst, 1);
    for (int y = rc.top; y < rc.bottom; ++y)
      for (int x = rc.left; x < rc.right; ++x) {
        uint8_t* p = at(dst, x, y);
        if (dst->GetBitCount() == 8) {
          ++*p;
        } else if (p[3] == 0) {
          p[0] = uint8_t(m_bgr >> 16);
          p[1] = uint8_t(m_bgr >> 8);
          p[2] = uint8_t(m_bgr);
          p[3] = 255;
        }
      }
  }
  Log& m_log;
  std::string m_name;
  KxRect m_rect;
  uint32_t m_bgr;
};

// The view's host and, for the active tool, the application.
struct FakeHost : PKRenderHost, PKAppHost {
  int tool = 0;
  int incremental = 0;
  PKLayer* preview = nullptr;
  int GetActiveToolKind() const override { return tool; }
  PKLayer* GetTransformPreviewLayer(PKPageViewBase*) const override { return preview; }
  int GetIncrementalDraw(PKPageViewBase*) const override { return incremental; }
};

constexpr uint32_t kRed = 0x0000FF, kBlue = 0xFF0000, kGreen = 0x00FF00;
const KxRect kBlock0(0, 0, 256, 256);

class Render : public ::testing::Test {
protected:
  void SetUp() override {
    pktest::EnsurePool();
    m_wiring = std::make_unique<PKServicesScope>(pkServicesChanged([this](PKServices& s) {
      s.renderHost = &m_host;
      s.app = &m_host;
    }));
    m_render.Create(0, 600);
    m_render.Resize(600, 300, 600);  // 3 x 2 blocks, the last column 88 wide
    m_list.SetOwnsLayers(0);
    m_list.SetHasWorkLayer(1);
  }
  void TearDown() override { m_wiring.reset(); }

  // Builds the draw list: entry 0 the work layer, then the layers bottom first.
  void build(std::vector<FakeLayer*> bottomFirst, int current) {
    m_list.InsertLayer(&m_work, 0, -1);
    for (FakeLayer* l : bottomFirst) m_list.InsertLayer(l, 0, -1);
    m_list.SetCurrentIndex(current);
  }
  int render(const KxRect& area, uint32_t parts = 7, int partial = 0, PKPageViewBase* view = nullptr,
             const std::vector<uint8_t>* rows = nullptr, int pieces = 0) {
    m_log.clear();
    PKRenderParams params;
    params.pieces = pieces;
    if (rows) params.rows = rows->data(), params.rowCount = int32_t(rows->size());
    params.partial = partial;
    params.contextA = 11;
    params.contextC = 22;
    params.paperColour1 = 0x808080;
    params.paperColour2 = 0x808080;
    return m_render.RenderBlock(area, KxPoint(5, 7), m_list, params, view, parts);
  }
  uint32_t pixel(int x, int y) {
    KxVOffscreen* page = m_render.GetPageImage();
    if (page->CheckAreaType(x, y) != KxVOffscreen::AREA_EXIST) return 0xDEAD;
    KxVOffscreenAutoLock lock(page, 0);
    const uint8_t* p = at(page, x, y);
    return uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
  }
  int cached(int x, int y) { return m_render.GetPageCache()->IsCached(x, y); }

  FakeHost m_host;
  std::unique_ptr<PKServicesScope> m_wiring;
  PKRender m_render;
  PKLayerArray m_list;
  Log m_log;
  FakeLayer m_work{m_log, "work", KxRect(0, 0, 600, 300), kGreen};
};

}  // namespace

TEST_F(Render, DrawsFrontToBackAndCachesWholeBlocks) {
  FakeLayer bottom(m_log, "bottom", KxRect(0, 0, 600, 300), kRed);
  FakeLayer middle(m_log, "middle", KxRect(10, 10, 20, 20), kBlue);
  FakeLayer top(m_log, "top", KxRect(15, 15, 30, 30), kGreen);
  build({&bottom, &middle, &top}, 2);

  EXPECT_EQ(render(KxRect(40, 40, 50, 50)), 1);
  EXPECT_EQ(m_log, (Log{"top:into", "middle:into", "bottom:into"}));
  // The whole block was drawn and the layers got the draw information.
  EXPECT_EQ(middle.last.left, 0);
  EXPECT_EQ(middle.last.right, 256);
  EXPECT_EQ(middle.last.bottom, 256);
  EXPECT_EQ(middle.last.originX, 5);
  EXPECT_EQ(middle.last.originY, 7);
  EXPECT_EQ(middle.last.word1, 11);
  EXPECT_EQ(middle.last.word2, 22);
  EXPECT_EQ(pixel(15, 15), 0xFF00FF00u);  // the top layer lies in front
  EXPECT_EQ(pixel(12, 12), 0xFFFF0000u);
  EXPECT_EQ(pixel(100, 100), 0xFF0000FFu);
  EXPECT_TRUE(cached(0, 0));

  // A cached block is current: nothing is drawn again.
  EXPECT_EQ(render(kBlock0), 0);
  EXPECT_TRUE(m_log.empty());

  // The short last column is still a whole block in whole-block mode.
  EXPECT_EQ(render(KxRect(599, 299, 600, 300)), 1);
  EXPECT_EQ(middle.last.left, 512);
  EXPECT_EQ(middle.last.right, 600);
  EXPECT_EQ(middle.last.bottom, 300);
  EXPECT_TRUE(cached(512, 256));
}

TEST_F(Render, AreasOutsideTheImageDrawNothing) {
  FakeLayer layer(m_log, "l", KxRect(0, 0, 600, 300), kRed);
  build({&layer}, 1);
  EXPECT_EQ(render(KxRect(600, 0, 700, 10)), 0);
  EXPECT_EQ(render(KxRect(-1, 0, 10, 10)), 0);
  // Partial mode: an area that does not meet its block.
  EXPECT_EQ(render(KxRect(10, 10, 10, 20), 7, 1), 0);
  EXPECT_TRUE(m_log.empty());
}

TEST_F(Render, PartialRedrawsKeepTheRestAndTheCachedFlag) {
  FakeLayer layer(m_log, "l", KxRect(0, 0, 600, 300), kRed);
  build({&layer}, 1);
  ASSERT_EQ(render(kBlock0), 1);
  // The layer changes colour; a partial redraw of a small area takes only that area.
  FakeLayer blue(m_log, "b", KxRect(0, 0, 600, 300), kBlue);
  m_list.RemoveAt(1, 0);
  m_list.InsertLayer(&blue, 0, 1);
  EXPECT_EQ(render(KxRect(10, 10, 20, 20), 7, 1), 1);
  EXPECT_EQ(blue.last.left, 10);
  EXPECT_EQ(blue.last.right, 20);
  EXPECT_EQ(pixel(10, 10), 0xFFFF0000u);
  EXPECT_EQ(pixel(20, 20), 0xFF0000FFu);
  EXPECT_TRUE(cached(0, 0));

  // A partial area covering the whole block behaves as whole-block mode.
  m_render.GetPageCache()->SetFlag(0, KxVOffscreenCache::kCached | KxVOffscreenCache::kKeepBlock, 0);
  EXPECT_EQ(render(kBlock0, 7, 1), 1);
  EXPECT_EQ(pixel(200, 200), 0xFFFF0000u);
  EXPECT_TRUE(cached(0, 0));

  // A partial area smaller than a block that was never cached leaves it uncached.
  EXPECT_EQ(render(KxRect(300, 10, 310, 20), 7, 1), 1);
  EXPECT_FALSE(cached(256, 0));
  EXPECT_EQ(pixel(300, 10), 0xFFFF0000u);
  EXPECT_EQ(pixel(310, 10), 0x00FFFFFFu);  // outside the area: the clear value
}

// A block drawn with row marks hands them to the layers, holds only those rows and is never
// taken as current. A part of it is drawn (its marked rows) only with the same marks; with
// other marks or none the whole block is drawn again.
TEST_F(Render, BlocksDrawnWithRowMarksHoldThoseRowsOnly) {
  FakeLayer layer(m_log, "l", KxRect(0, 0, 600, 300), kRed);
  build({&layer}, 1);
  std::vector<uint8_t> rows(300, 0), other(300, 0);
  rows[3] = rows[200] = 1;
  other[4] = 1;
  const std::vector<uint8_t> same = rows;
  ASSERT_EQ(render(kBlock0, 7, 0, nullptr, &rows), 1);
  EXPECT_EQ(layer.last.rows, rows.data());
  EXPECT_EQ(layer.last.rowCount, 300);
  EXPECT_TRUE(m_render.HoldsSomeRows(0));
  EXPECT_FALSE(cached(0, 0));
  EXPECT_EQ(render(kBlock0, 7, 0, nullptr, &rows), 1);  // drawn again, not reused

  struct Step {
    const std::vector<uint8_t>* marks;
    bool wholeBlock, someRows;
  } steps[] = {
      {&same, false, true},      // the same marks (another copy): only the part
      {&other, true, true},      // other marks: the whole block with them
      {nullptr, true, false},    // no marks: the whole block, every row, cached
      {&rows, false, false},     // a part of a block holding every row: every row of the part
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.marks == &same ? "same" : s.marks == &other ? "other" : s.marks ? "full block" : "none");
    EXPECT_EQ(render(KxRect(10, 10, 20, 20), 7, 1, nullptr, s.marks), 1);
    EXPECT_EQ(layer.last.left, s.wholeBlock ? 0 : 10);
    EXPECT_EQ(layer.last.bottom, s.wholeBlock ? 256 : 20);
    EXPECT_EQ(layer.last.rows != nullptr, s.someRows);
    EXPECT_EQ(m_render.HoldsSomeRows(0), s.someRows);
    EXPECT_EQ(cached(0, 0) != 0, !s.someRows);
  }

  // Marks that do not count the page image's rows are not handed on.
  const std::vector<uint8_t> wrong(299, 1);
  ASSERT_EQ(render(KxRect(256, 0, 300, 10), 7, 0, nullptr, &wrong), 1);
  EXPECT_EQ(layer.last.rows, nullptr);
  EXPECT_FALSE(m_render.HoldsSomeRows(1));
  EXPECT_TRUE(cached(256, 0));
}

// A view that reads exactly the pieces it asks for has only those composited. The block keeps
// the box of what it holds, draws only what of a new piece's box it lacks, and becomes current
// once the box is the block. Whatever marks it out of date, drops its memory or draws it
// another way forgets the box.
TEST_F(Render, PiecesOfABlockAreDrawnOnlyWhereTheyAreMissing) {
  FakeLayer layer(m_log, "l", KxRect(0, 0, 600, 300), kRed);
  build({&layer}, 1);
  KxVOffscreenCache* cache = m_render.GetPageCache();
  KxVOffscreen* page = m_render.GetPageImage();
  const auto part = [&](int block) {
    RECT r;
    return cache->GetPart(block, &r) ? KxRect(r) : KxRect(-1, -1, -1, -1);
  };
  const auto piece = [&](const KxRect& r, uint32_t parts = 7) {
    layer.drawn.clear();
    return render(r, parts, 0, nullptr, nullptr, 1);
  };
  struct Step {
    const char* what;
    KxRect asked;
    std::vector<KxRect> drawn;  // what the layer is asked to draw
    KxRect holds;               // the part then held; empty: the block is current
  } steps[] = {
      {"first piece", {192, 0, 256, 256}, {{192, 0, 256, 256}}, {192, 0, 256, 256}},
      {"the same again", {200, 10, 250, 200}, {}, {192, 0, 256, 256}},
      {"next to it", {128, 0, 200, 256}, {{128, 0, 192, 256}}, {128, 0, 256, 256}},
      {"a corner off the box", {0, 0, 20, 20}, {{0, 0, 128, 256}}, {0, 0, 256, 256}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    EXPECT_EQ(piece(s.asked), s.drawn.empty() ? 0 : 1);
    EXPECT_EQ(layer.drawn, s.drawn);
    if (s.holds != kBlock0) { EXPECT_EQ(part(0), s.holds); }
  }
  EXPECT_TRUE(cached(0, 0));
  EXPECT_EQ(part(0), KxRect(-1, -1, -1, -1));
  EXPECT_EQ(pixel(100, 100), 0xFF0000FFu);

  // A box that grows both ways is drawn in bands around what it held: every pixel once.
  ASSERT_EQ(piece(KxRect(300, 100, 340, 140)), 1);
  ASSERT_EQ(piece(KxRect(280, 120, 360, 250)), 1);
  EXPECT_EQ(part(1), KxRect(280, 100, 360, 250));
  int64_t area = 0;
  for (const KxRect& r : layer.drawn) area += int64_t(r.Width()) * r.Height();
  EXPECT_EQ(area, 80 * 150 - 40 * 40);
  for (const KxPoint p : {KxPoint(280, 100), KxPoint(359, 249), KxPoint(300, 100)}) EXPECT_EQ(pixel(p.x, p.y), 0xFF0000FFu);
  for (const KxRect& r : layer.drawn) EXPECT_EQ(r & KxRect(280, 100, 360, 250), r) << "drawn outside the box";

  // Each of these forgets the part: the next piece is drawn in full, and it alone is held.
  const std::pair<const char*, std::function<void()>> forget[] = {
      {"marked out of date, pixels kept",
       [&] { cache->SetFlag(1, KxVOffscreenCache::kCached | KxVOffscreenCache::kKeepBlock, 0); }},
      {"marked out of date", [&] { cache->SetCached(1, 0); }},
      {"its memory dropped", [&] { page->DestroyBlock(1); }},
      {"drawn whole", [&] { render(KxRect(256, 0, 512, 256)); cache->SetFlag(1, KxVOffscreenCache::kCached | KxVOffscreenCache::kKeepBlock, 0); }},
      {"a new size", [&] { m_render.Resize(600, 300, 600); }},
  };
  for (const auto& [what, how] : forget) {
    SCOPED_TRACE(what);
    ASSERT_EQ(piece(KxRect(280, 100, 360, 250)), part(1) == KxRect(280, 100, 360, 250) ? 0 : 1);
    how();
    ASSERT_EQ(piece(KxRect(300, 10, 310, 20)), 1);
    EXPECT_EQ(layer.drawn, (std::vector<KxRect>{{300, 10, 310, 20}}));
    EXPECT_EQ(part(1), KxRect(300, 10, 310, 20));
  }

  // The short last column is whole at its own width; paper lies behind the piece alone (the
  // rest of the block holds nothing yet: only the box is read).
  ASSERT_EQ(piece(KxRect(512, 0, 600, 100), 7 | PKRender::kPaper), 1);
  EXPECT_EQ(pixel(550, 50), 0xFF0000FFu);
  EXPECT_EQ(part(2), KxRect(512, 0, 600, 100));
  ASSERT_EQ(piece(KxRect(512, 100, 600, 256)), 1);
  EXPECT_TRUE(cached(512, 0));

  // Incremental redraws and row marks keep their own rules: no pieces.
  ASSERT_EQ(render(KxRect(10, 300 - 44, 20, 300), 7, 1, nullptr, nullptr, 1), 1);
  EXPECT_EQ(part(3), KxRect(-1, -1, -1, -1));
  std::vector<uint8_t> rows(300, 1);
  ASSERT_EQ(render(KxRect(300, 260, 310, 270), 7, 0, nullptr, &rows, 1), 1);
  EXPECT_EQ(layer.last.left, 256);
  EXPECT_EQ(layer.last.right, 512);
}

// A block made for a piece is cleared only under the piece and along its first row and column;
// its memory may hold an earlier block's pixels (here opaque red) everywhere else. Once pieces
// have made it whole, every pixel is what drawing the block whole gives: the blue spot, clear
// paper beside it.
TEST_F(Render, APieceOfANewBlockReadsNothingOfItsMemoryOutsideThePiece) {
  FakeLayer ink(m_log, "ink", KxRect(0, 0, 600, 300), kRed);
  FakeLayer spot(m_log, "spot", KxRect(0, 0, 100, 300), kBlue);
  build({&ink, &spot}, 1);
  spot.SetVisible(0);
  ASSERT_EQ(render(kBlock0), 1);
  ASSERT_EQ(pixel(200, 200), 0xFF0000FFu);
  m_render.GetPageCache()->SetCached(0, 0);  // the block's memory goes back to the pool as it is
  ASSERT_NE(m_render.GetPageImage()->CheckAreaType(0, 0), KxVOffscreen::AREA_EXIST);
  ink.SetVisible(0);
  spot.SetVisible(1);
  const auto expected = [](int x) { return x < 100 ? 0xFFFF0000u : 0x00FFFFFFu; };
  const auto wrong = [&](const KxRect& r) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += pixel(x, y) != expected(x);
    return n;
  };
  const KxRect pieces[] = {{192, 40, 256, 256}, {40, 30, 120, 90}, {0, 0, 20, 20}};
  KxRect box;
  for (const KxRect& r : pieces) {
    SCOPED_TRACE(testing::Message() << "piece " << r.left << "," << r.top);
    ASSERT_EQ(render(r, 7, 0, nullptr, nullptr, 1), 1);
    box = box.IsRectEmpty() ? r : (box | r);
    EXPECT_EQ(wrong(box & kBlock0), 0);
    // The first row and column, which the filtered conversion of the blocks to the left and
    // above reads as their neighbours', hold clear paper or what was drawn, never old pixels.
    int old = 0;
    for (int i = 0; i < 256; ++i) old += (pixel(i, 0) == 0xFF0000FFu) + (pixel(0, i) == 0xFF0000FFu);
    EXPECT_EQ(old, 0);
  }
  EXPECT_TRUE(cached(0, 0));
  EXPECT_EQ(wrong(kBlock0), 0);
}

TEST_F(Render, PartsChooseTheLayers) {
  FakeLayer a(m_log, "a", KxRect(), 0), b(m_log, "b", KxRect(), 0), c(m_log, "c", KxRect(), 0);
  build({&a, &b, &c}, 2);
  struct Case {
    uint32_t parts;
    Log expected;
  } cases[] = {
      {PKRender::kAbove, {"c:into"}},
      {PKRender::kCurrent, {"b:into"}},
      {PKRender::kBelow, {"a:into"}},
      {PKRender::kAbove | PKRender::kBelow, {"c:into", "a:into"}},
  };
  for (const Case& k : cases) {
    m_render.GetPageCache()->SetCached(0, 0);
    render(kBlock0, k.parts);
    EXPECT_EQ(m_log, k.expected) << k.parts;
  }
  // No current layer: every layer counts as above.
  m_list.SetCurrentIndex(-1);
  m_render.GetPageCache()->SetCached(0, 0);
  render(kBlock0, PKRender::kAbove);
  EXPECT_EQ(m_log, (Log{"c:into", "b:into", "a:into"}));
}

TEST_F(Render, ReverseLayersCountInTheMaskAndAreClosed) {
  // Two overlapping reverse layers over a white page: black where one covers, white where both.
  FakeLayer r1(m_log, "r1", KxRect(0, 0, 40, 40), 0, kLayerReverse);
  FakeLayer r2(m_log, "r2", KxRect(20, 0, 60, 40), 0, kLayerReverse);
  FakeLayer below(m_log, "below", KxRect(0, 0, 10, 10), kRed);
  FakeLayer above(m_log, "above", KxRect(0, 0, 5, 5), kBlue);
  build({&below, &r1, &r2, &above}, 0);
  EXPECT_EQ(render(kBlock0), 1);
  // Layers drawn after a reverse layer go over the mask, also when they are not reverse layers.
  EXPECT_EQ(m_log, (Log{"above:into", "r2:mask", "r1:mask", "below:over"}));
  EXPECT_EQ(pixel(2, 2), 0xFFFF0000u);   // above the reverse layers: untouched
  EXPECT_EQ(pixel(7, 7), 0xFF0000FFu);   // drawn over the mask: its colour stays
  EXPECT_EQ(pixel(15, 15), 0xFF000000u); // one reverse layer: black
  EXPECT_EQ(pixel(30, 30), 0xFFFFFFFFu); // two: white, opaque
  EXPECT_EQ(pixel(50, 30), 0xFF000000u);
  EXPECT_EQ(pixel(70, 30), 0x00FFFFFFu); // outside both: the clear value

  // A reverse layer in another mode draws over the mask into the page image.
  m_list.SetReverseMode(2, 1);
  m_render.GetPageCache()->SetCached(0, 0);
  render(kBlock0);
  EXPECT_EQ(m_log, (Log{"above:into", "r2:mask", "r1:over", "below:over"}));
}

TEST_F(Render, ReversePassDarkensPartlyCoveredPixels) {
  // A layer below the reverse layer leaves coverage 100 with grey 200; the pass lowers every
  // channel by ((255 - 100) x 255) >> 8 = 154 and makes the pixel opaque.
  struct Partial : FakeLayer {
    using FakeLayer::FakeLayer;
    void DrawIntoOverMask(KxVOffscreen* dst, KxVOffscreen*, PKPageViewBase*, const PKDrawRequest&) override {
      KxVOffscreenAutoLock lock(dst, 1);
      uint8_t* p = at(dst, 3, 3);
      p[0] = p[1] = p[2] = 200;
      p[3] = 100;
      p = at(dst, 4, 3);
      p[0] = p[1] = p[2] = 100;
      p[3] = 100;
    }
  } partial(m_log, "p", KxRect(), 0);
  FakeLayer rev(m_log, "r", KxRect(0, 0, 10, 10), 0, kLayerReverse);
  build({&partial, &rev}, 0);
  render(kBlock0);
  EXPECT_EQ(pixel(3, 3), 0xFF2E2E2Eu);  // 200 - 154 = 46
  EXPECT_EQ(pixel(4, 3), 0xFF000000u);  // not below 0
}

TEST_F(Render, WorkLayerToolsDrawTheWorkLayerInFront) {
  FakeLayer a(m_log, "a", KxRect(), 0), b(m_log, "b", KxRect(), 0);
  build({&a, &b}, 1);
  m_host.tool = 40;
  render(kBlock0, 7);
  EXPECT_EQ(m_log, (Log{"work:into", "b:into", "a:into"}));
  // Without the layers above, the work layer is not drawn.
  m_render.GetPageCache()->SetCached(0, 0);
  render(kBlock0, PKRender::kCurrent | PKRender::kBelow);
  EXPECT_EQ(m_log, (Log{"a:into"}));
}

TEST_F(Render, CurrentLayerWithTheWorkLayer) {
  FakeLayer a(m_log, "a", KxRect(), 0), b(m_log, "b", KxRect(), 0);
  FakeLayer preview(m_log, "preview", KxRect(), 0);
  build({&a, &b}, 1);
  PKPageViewBase view;
  m_host.preview = &preview;

  // Without a view the current layer is drawn alone: no work layer, no preview.
  render(kBlock0, PKRender::kCurrent);
  EXPECT_EQ(m_log, (Log{"a:into"}));

  m_render.GetPageCache()->SetCached(0, 0);
  render(kBlock0, PKRender::kCurrent, 0, &view);
  EXPECT_EQ(m_log, (Log{"preview:into", "a:with-work+mask", "work:over", "a:over"}));

  m_host.preview = nullptr;
  m_host.incremental = 1;
  m_render.GetPageCache()->SetCached(0, 0);
  render(kBlock0, PKRender::kCurrent, 0, &view);
  EXPECT_EQ(m_log, (Log{"work:into", "a:into"}));

  // A reverse current layer: incremental drawing takes it alone by the entry rule; otherwise
  // it draws with the work layer into the mask (mode 0).
  FakeLayer rev(m_log, "rev", KxRect(), 0, kLayerReverse);
  m_list.InsertLayer(&rev, 0, 3);
  m_list.SetCurrentIndex(3);
  m_render.GetPageCache()->SetCached(0, 0);
  render(kBlock0, PKRender::kCurrent, 0, &view);
  EXPECT_EQ(m_log, (Log{"rev:mask"}));
  m_host.incremental = 0;
  m_render.GetPageCache()->SetCached(0, 0);
  render(kBlock0, PKRender::kCurrent | PKRender::kBelow, 0, &view);
  EXPECT_EQ(m_log, (Log{"rev:with-work", "work:mask", "rev:mask", "b:over", "a:over"}));
}

TEST_F(Render, PaperOnlyBehindBlocksThatReceivedPixels) {
  FakeLayer layer(m_log, "l", KxRect(0, 0, 10, 10), kRed);
  build({&layer}, 1);
  render(KxRect(300, 0, 301, 1), 7 | PKRender::kPaper);
  EXPECT_EQ(m_render.GetPageImage()->CheckAreaType(300, 0), KxVOffscreen::AREA_NONE);
  render(kBlock0, 7 | PKRender::kPaper);
  EXPECT_EQ(pixel(5, 5), 0xFF0000FFu);
  EXPECT_EQ(pixel(100, 100) >> 24, 0xFFu);  // the paper made the rest opaque
  EXPECT_NE(pixel(100, 100), 0xFFFFFFFFu);
}

TEST_F(Render, BackgroundIsDrawnAgainOnlyWhenItsColoursChange) {
  KxVOffscreen* bg = m_render.GetBackground(0x000000, 0xFFFFFF);
  ASSERT_NE(bg, nullptr);
  EXPECT_EQ(bg->GetWidth(), 256);
  EXPECT_EQ(bg->CheckAreaType(0, 0), KxVOffscreen::AREA_EXIST);
  auto first = [&] {
    KxVOffscreenAutoLock lock(bg, 0);
    const uint8_t* p = at(bg, 0, 0);
    return uint32_t(p[0]) | uint32_t(p[3]) << 24;
  };
  EXPECT_EQ(first(), 0xFF000000u);
  {  // A mark that survives a request with the same colours.
    KxVOffscreenAutoLock lock(bg, 1);
    at(bg, 0, 0)[0] = 7;
  }
  EXPECT_EQ(m_render.GetBackground(0x000000, 0xFFFFFF), bg);
  EXPECT_EQ(first() & 0xFF, 7u);
  m_render.GetBackground(0x0000FF, 0xFFFFFF);
  EXPECT_EQ(first() & 0xFF, 0u);  // blue byte of a red pattern
  EXPECT_EQ(first() >> 24, 0xFFu);
}

TEST_F(Render, ResizeAndReleaseDiscardTheDrawnBlocks) {
  FakeLayer layer(m_log, "l", KxRect(0, 0, 600, 300), kRed);
  build({&layer}, 1);
  render(kBlock0);
  m_render.Resize(1000, 1000, 1200);
  KxVOffscreen* page = m_render.GetPageImage();
  EXPECT_EQ(page->GetWidth(), 1000);
  EXPECT_EQ(page->GetResolution(), 1200);
  EXPECT_EQ(page->CheckAreaType(0, 0), KxVOffscreen::AREA_NONE);
  EXPECT_FALSE(cached(0, 0));
  EXPECT_EQ(m_render.GetMask()->GetWidth(), 1000);
  m_render.ReleaseCaches();
  EXPECT_EQ(render(kBlock0), 0);
  EXPECT_NE(m_render.GetBackground(1, 2), nullptr);
}
