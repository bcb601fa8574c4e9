// The grid layer: the line step at each zoom, where its lines fall, its file
// section, the settings bracket, and its drawing on a page view, into an
// output image and from there into page images.
#include "PkImagePool.h"
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "KxException.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "PKBitmap.h"
#include "PKDoItemGridLayerSetting.h"
#include "PKDrawRequest.h"
#include "PKGridLayer.h"
#include "PKGridLines.h"
#include "PKPageInfo.h"
#include "PKPageViewBase.h"
#include "PkMemArchive.h"

using namespace PKTOOL;

namespace {

constexpr double kDpi = 600.0;

double Mm(const KxLength& length) { return length.GetAs(KxLength::kUnitMillimeter); }
KxLength MmAt(double mm, double res = kDpi) { return KxLength(mm, KxLength::kUnitMillimeter, res); }

// A new page's grid on a page of w x h pixels at 600 dpi: origin (0, 0), 10 mm
// in four divisions, shown.
struct GridFixture {
  PKPageInfo info;
  PKGridLayer grid;
  GridFixture(int w = 600, int h = 400) : info(kDpi, w, h) {
    grid.SetPageInfo(&info);
    PKGridSetupInfo setup;
    setup.originX = MmAt(0);
    setup.originY = MmAt(0);
    setup.interval = MmAt(10);
    setup.divisions = 4;
    setup.name = "grid";
    grid.Setup(setup);
    grid.SetVisible(1);
    grid.SetMainColor(0xFF0000FFu);  // red main lines
    grid.SetSubColor(0xFF00FF00u);   // green minor lines
  }
};

std::vector<int> Positions(const std::vector<PKGridLine>& lines, int vertical) {
  std::vector<int> out;
  for (const PKGridLine& l : lines)
    if (l.vertical == vertical) out.push_back(l.position);
  std::sort(out.begin(), out.end());
  return out;
}

// A view at zoom 1 with the page's top-left at window (offset, offset).
class FakeView : public PKPageViewBase {
public:
  FakeView(int w, int h, int offset) : m_offset(offset) { bitmap.Create(w, h, 32); }
  PKBitmap* GetDisplayBitmap() const override { return const_cast<PKBitmap*>(&bitmap); }
  double GetZoomScale() const override { return zoom; }
  int GetRotationAngle() const override { return rotation; }
  KxPoint PageToWindowPoint(int x, int y) const override {
    return KxPoint(int(std::lround(x * zoom)) + m_offset, int(std::lround(y * zoom)) + m_offset);
  }
  void GetPreviewOutputOptions(PKPreviewOutputOptions& out) const override { out = options; }

  PKBitmap bitmap;
  PKPreviewOutputOptions options;
  double zoom = 1.0;
  int rotation = 0;

private:
  int m_offset;
};

// Columns of the bitmap's row y holding a pixel of the colour.
std::vector<int> ColumnsOf(const PKBitmap& b, int y, uint32_t color) {
  std::vector<int> out;
  for (int x = 0; x < b.GetWidth(); ++x)
    if (b.GetPixel(x, y) == color) out.push_back(x);
  return out;
}

struct Pool {
  Pool() {
    static bool made = [] {
      pktest::EnsurePool();
      return true;
    }();
    (void)made;
  }
};

}  // namespace

TEST(PKGridLayer, LineStepThinsDivisionsFirstThenDoublesTheInterval) {
  struct Case {
    double intervalMm;
    int divisions;
    double zoom;
    double stepMm;
    int effective;
  } cases[] = {
      {10, 4, 1.0, 10, 4},   // 236 px / 4 = 59 px apart
      {10, 4, 0.1, 10, 2},   // 5.9 px -> halved: 11.8 px
      {10, 8, 0.22, 10, 4},  // 6.5 px -> halved at once to 13 px (not stepped down to 6)
      {10, 5, 0.2, 10, 5},   // 236 * 0.2 / 5 = 9.44 px: kept
      {10, 5, 0.02, 20, 1},  // 5 -> 2 -> 1, then 10 -> 20 mm
      {10, 5, 0.01, 40, 1},  // and on to 40 mm
      {5, 1, 0.05, 10, 1},   // one division: only doublings (5.9 px -> 11.8 px)
  };
  for (const Case& c : cases) {
    double step = 0;
    int32_t d = 0;
    ASSERT_EQ(PKComputeGridLineStep(MmAt(c.intervalMm), c.divisions, kDpi, c.zoom, KxLength::kUnitMillimeter, step, d),
              1)
        << c.zoom;
    EXPECT_DOUBLE_EQ(step, c.stepMm) << c.intervalMm << " at " << c.zoom;
    EXPECT_EQ(d, c.effective) << c.intervalMm << " at " << c.zoom;
  }
  double step = 0;
  int32_t d = 0;
  ASSERT_EQ(PKComputeGridLineStep(MmAt(10), 4, kDpi, 1.0, KxLength::kUnitPixel, step, d), 1);
  EXPECT_DOUBLE_EQ(step, 236.0);  // unit 0: layer pixels, rounded
}

TEST(PKGridLayer, LineStepRefusesWhatItCannotThin) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    KxLength interval;
    int divisions;
    double zoom;
  } cases[] = {{MmAt(0), 4, 1.0},   {MmAt(-10), 4, 1.0}, {MmAt(10), 0, 1.0},   {MmAt(10), -4, 1.0},
               {MmAt(10), 4, 0.0},  {MmAt(10), 4, -1},   {MmAt(10), 4, nan},   {MmAt(nan), 4, 1.0},
               {MmAt(10), 4, 1e-300}, {KxLength(), 4, 1.0}};
  for (const Case& c : cases) {
    double step = -1;
    int32_t d = -1;
    EXPECT_EQ(PKComputeGridLineStep(c.interval, c.divisions, kDpi, c.zoom, KxLength::kUnitMillimeter, step, d), 0)
        << Mm(c.interval) << " " << c.divisions << " " << c.zoom;
    EXPECT_EQ(step, -1);
  }
  // A grid made but never set up draws nothing.
  PKPageInfo info(kDpi, 600, 400);
  PKGridLayer fresh;
  fresh.SetPageInfo(&info);
  fresh.SetVisible(1);
  FakeView view(640, 440, 20);
  fresh.DrawOverlayOnView(&view);
  EXPECT_TRUE(ColumnsOf(view.bitmap, 100, 0xFF0000FFu).empty());
  EXPECT_EQ(fresh.IsVisible(), 1);
}

TEST(PKGridLayer, LinesFallOnTheirOwnRoundedMillimetres) {
  // 2.5 mm steps at 600 dpi: 59.06, 118.11, 177.17, 236.22, 295.28 ... px.
  std::vector<PKGridLine> lines;
  PKCollectGridLines(0, 0, 10, 4, kDpi, PKGridBounds{0, 0, 600, 120}, lines);
  EXPECT_EQ(Positions(lines, 1), (std::vector<int>{0, 59, 118, 177, 236, 295, 354, 413, 472, 531, 591}));
  EXPECT_EQ(Positions(lines, 0), (std::vector<int>{0, 59, 118}));
  for (const PKGridLine& l : lines) EXPECT_EQ(l.major, l.position == 0 || l.position == 236 || l.position == 472);

  // An origin off the page: lines still count from it, the walks skip to the page.
  lines.clear();
  PKCollectGridLines(-7, 1000, 10, 4, kDpi, PKGridBounds{0, 0, 200, 200}, lines);
  // -7 + 2.5 k mm for k = 3..: 0.5, 3, 5.5, 8 mm -> 12, 71, 130, 189 px; k = 4 is a main line.
  EXPECT_EQ(Positions(lines, 1), (std::vector<int>{12, 71, 130, 189}));
  for (const PKGridLine& l : lines)
    if (l.vertical) { EXPECT_EQ(l.major, l.position == 71) << l.position; }
  // 1000 mm below the page: horizontal lines walk up to it, up to 200 px.
  EXPECT_EQ(Positions(lines, 0).size(), 4u);

  // An origin as far away as a length goes draws nothing and ends at once.
  lines.clear();
  PKCollectGridLines(1e300, -1e300, 10, 4, kDpi, PKGridBounds{0, 0, 200, 200}, lines);
  EXPECT_TRUE(lines.empty());
}

TEST(PKGridLayer, MovingShiftsEveryLineAndKeepsTheInterval) {
  GridFixture f;
  f.grid.MoveBy(KxPoint(120, -240));  // 1200 dpi pixels: 2.54 mm right, 5.08 mm up
  EXPECT_NEAR(Mm(f.grid.GetOriginX()), 2.54, 1e-9);
  EXPECT_NEAR(Mm(f.grid.GetOriginY()), -5.08, 1e-9);
  EXPECT_DOUBLE_EQ(Mm(f.grid.GetInterval()), 10.0);
  EXPECT_EQ(f.grid.GetPosition(), KxPoint(120, -240));
  FakeView view(640, 440, 20);
  f.grid.DrawOverlayOnView(&view);
  // Main lines at 2.54 + 10 k mm: 60 px, 296 px.
  const std::vector<int> red = ColumnsOf(view.bitmap, 300, 0xFF0000FFu);
  EXPECT_EQ(red, (std::vector<int>{20 + 60, 20 + 296, 20 + 532}));
}

TEST(PKGridLayer, ViewShowsMainAndMinorLinesWhileVisible) {
  GridFixture f;
  FakeView view(640, 440, 20);
  f.grid.SetOpacity(128);
  f.grid.DrawOverlayOnView(&view);
  EXPECT_EQ(ColumnsOf(view.bitmap, 200, 0x800000FFu), (std::vector<int>{20, 20 + 236, 20 + 472}));
  EXPECT_EQ(ColumnsOf(view.bitmap, 200, 0x8000FF00u).size(), 8u);  // three minor lines in each of two and a half steps
  EXPECT_EQ(view.bitmap.GetPixel(20 + 59, 10), 0u);                 // nothing above the page

  // Zoomed out to 0.1: 11.8 px apart, every second line a main one.
  FakeView far(100, 80, 5);
  far.zoom = 0.1;
  f.grid.DrawOverlayOnView(&far);
  EXPECT_EQ(ColumnsOf(far.bitmap, 20, 0x800000FFu), (std::vector<int>{5, 5 + 24, 5 + 47}));

  FakeView hidden(640, 440, 20);
  f.grid.SetVisible(0);
  f.grid.DrawOverlayOnView(&hidden);
  EXPECT_TRUE(ColumnsOf(hidden.bitmap, 200, 0x800000FFu).empty());
}

TEST(PKGridLayer, OutputPreviewFollowsTheOutputSwitches) {
  struct Case {
    int grid, gridColor, colorMode, visible;
    uint32_t major;  // 0: nothing drawn
  } cases[] = {
      {0, 0, 2, 1, 0},                 // grid not output
      {1, 0, 2, 0, 0xFF0000FFu},       // output though hidden, in its own colour
      {1, 1, 2, 1, 0xFFFFFFC0u},       // light cyan
      {1, 2, 2, 1, 0xFF000000u},       // black
      {1, 1, 1, 1, 0xFF000000u},       // monochrome output: black whatever the choice
  };
  for (const Case& c : cases) {
    GridFixture f;
    f.grid.SetVisible(c.visible);
    f.grid.SetOpacity(200);
    FakeView view(640, 440, 20);
    view.outputPreviewMode = 1;
    view.options.grid = c.grid;
    view.options.gridColor = c.gridColor;
    view.options.colorMode = c.colorMode;
    f.grid.DrawOverlayOnView(&view);
    const uint32_t expect = c.major == 0xFF0000FFu ? 0xC80000FFu : c.major;
    EXPECT_EQ(view.bitmap.GetPixel(20 + 236, 200), expect) << c.grid << c.gridColor << c.colorMode;
    // The layer's own settings are as they were.
    EXPECT_EQ(f.grid.GetMainColor(), 0xFF0000FFu);
    EXPECT_EQ(f.grid.GetOpacity(), 200);
  }
}

TEST(PKGridLayer, RotatedViewKeepsLinesThatCrossTheUpdate) {
  const KxRect r(10, 10, 100, 100);
  struct Case {
    KxPoint a, b;
    bool drawn;
  } cases[] = {{{50, -500}, {50, 500}, true},   {{100, -5}, {100, 5}, true},  {{101, 0}, {101, 200}, false},
               {{-50, 0}, {150, 200}, true},    {{0, 150}, {200, 160}, false},   {{0, 120}, {200, 100}, false},
               {{0, 55}, {200, 55}, true}};
  for (const Case& c : cases)
    EXPECT_EQ(PKLineCrossesRect(c.a, c.b, r), c.drawn) << c.a.x << "," << c.a.y << " " << c.b.x << "," << c.b.y;
}

TEST(PKGridLayer, ClassDataFormsOnTheWireAndRefusesUndrawableGrids) {
  GridFixture f;
  pktest::MemOut out;
  f.grid.WriteClassData(out.ar);
  pktest::Bytes body;
  body.f64(10).i32(KxLength::kUnitMillimeter).f64(kDpi).i32(4);
  EXPECT_EQ(out.Bytes(), pktest::Bytes().section(body).data);

  PKGridLayer back;
  pktest::MemIn in(out.Bytes());
  back.ReadClassData(in.ar);
  EXPECT_DOUBLE_EQ(Mm(back.GetInterval()), 10.0);
  EXPECT_EQ(back.GetDivisions(), 4);

  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Bad {
    double value;
    int unit;
    double res;
    int divisions;
  } bad[] = {{0, 2, 600, 4},  {-10, 2, 600, 4}, {nan, 2, 600, 4}, {10, 2, 600, 0},  {10, 2, 600, -3},
             {10, 9, 600, 4}, {10, 0, 0, 4},    {1e300, 2, 600, 4}, {10, 2, 600, 1 << 30}};
  for (const Bad& b : bad) {
    pktest::Bytes wire;
    wire.section(pktest::Bytes().f64(b.value).i32(b.unit).f64(b.res).i32(b.divisions));
    PKGridLayer refused;
    refused.SetPageInfo(&f.info);
    pktest::MemIn badIn(wire.data);
    EXPECT_THROW(refused.ReadClassData(badIn.ar), KxException) << b.value << " " << b.divisions;
    EXPECT_EQ(refused.GetDivisions(), 0);
  }
  // A grid never set up writes no settings and reads back as the page's usual grid.
  PKGridLayer unset;
  pktest::MemOut none;
  unset.WriteClassData(none.ar);
  EXPECT_EQ(none.Bytes(), pktest::Bytes().section(pktest::Bytes()).data);
  PKGridLayer usual;
  pktest::MemIn noneIn(none.Bytes());
  usual.ReadClassData(noneIn.ar);
  EXPECT_DOUBLE_EQ(Mm(usual.GetInterval()), 10.0);
  EXPECT_EQ(usual.GetDivisions(), 4);

  // A short section is refused as well.
  pktest::Bytes shortWire;
  shortWire.section(pktest::Bytes().f64(10).i32(2));
  PKGridLayer cut;
  pktest::MemIn cutIn(shortWire.data);
  EXPECT_THROW(cut.ReadClassData(cutIn.ar), KxException);
}

TEST(PKGridLayer, SettingsChangeIsOneUndoStepOrNone) {
  struct Page : PKGridUndoTarget {
    std::vector<std::unique_ptr<PKDoItem>> items;
    void AddSettingsUndoItem(PKDoItem* item) override { items.emplace_back(item); }
  } page;
  GridFixture f;
  f.grid.BeginSettingsChange();
  ASSERT_NE(f.grid.GetPendingSettingsUndo(), nullptr);
  PKGridApplyInfo preview;
  preview.moveOrigin = 1;
  preview.originX = MmAt(5);
  preview.originY = MmAt(6);
  preview.interval = MmAt(25);
  preview.divisions = 2;
  EXPECT_EQ(f.grid.ApplySettings(preview), 1);
  EXPECT_DOUBLE_EQ(Mm(f.grid.GetInterval()), 25.0);
  EXPECT_DOUBLE_EQ(Mm(f.grid.GetOriginX()), 5.0);
  EXPECT_NE(f.grid.GetPendingSettingsUndo(), nullptr);  // a preview keeps the step open

  // Values that cannot be drawn are refused and change nothing.
  for (auto [mm, d] : {std::pair{0.0, 4}, std::pair{-5.0, 4}, std::pair{10.0, 0}, std::pair{10.0, -1}}) {
    PKGridApplyInfo wrong = preview;
    wrong.interval = MmAt(mm);
    wrong.divisions = d;
    wrong.originX = MmAt(77);
    wrong.commit = 1;
    wrong.page = &page;
    EXPECT_EQ(f.grid.ApplySettings(wrong), 0) << mm << " " << d;
  }
  EXPECT_DOUBLE_EQ(Mm(f.grid.GetInterval()), 25.0);
  EXPECT_DOUBLE_EQ(Mm(f.grid.GetOriginX()), 5.0);
  EXPECT_TRUE(page.items.empty());

  PKGridApplyInfo commit = preview;
  commit.moveOrigin = 0;
  commit.originX = MmAt(99);
  commit.divisions = 5;
  commit.commit = 1;
  commit.page = &page;
  ASSERT_EQ(f.grid.ApplySettings(commit), 1);
  EXPECT_DOUBLE_EQ(Mm(f.grid.GetOriginX()), 5.0);  // the origin was not to move
  ASSERT_EQ(page.items.size(), 1u);
  EXPECT_EQ(f.grid.GetPendingSettingsUndo(), nullptr);
  auto* item = static_cast<PKDoItemGridLayerSetting*>(page.items[0].get());
  EXPECT_DOUBLE_EQ(Mm(item->GetBefore().interval), 10.0);
  EXPECT_EQ(item->GetBefore().divisions, 4);
  EXPECT_DOUBLE_EQ(Mm(item->GetBefore().originX), 0.0);
  EXPECT_DOUBLE_EQ(Mm(item->GetAfter().interval), 25.0);
  EXPECT_EQ(item->GetAfter().divisions, 5);

  // Cancelled: given the page and no commit, the open step is dropped.
  f.grid.BeginSettingsChange();
  PKGridApplyInfo cancel = commit;
  cancel.commit = 0;
  ASSERT_EQ(f.grid.ApplySettings(cancel), 1);
  EXPECT_EQ(f.grid.GetPendingSettingsUndo(), nullptr);
  EXPECT_EQ(page.items.size(), 1u);
}

TEST(PKGridLayer, OutputImageHoldsMainLinesBlackAndMinorLinesWhite) {
  Pool pool;
  GridFixture f(300, 200);
  std::unique_ptr<KxVOffscreen> page(KxVOffscreen::CreateOffscreen(32));
  page->Create(kxGetVirtualMemory(), 300, 200, kDpi);
  f.grid.RenderGridImage(page.get());
  KxVOffscreen* image = f.grid.GetImage();
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->GetBitCount(), 2);
  {
    // The lock ends before the image is dropped.
    KxVOffscreenAutoLock lock(image, 0);
    auto at = [&](int x, int y) {
      image->MoveCursor(x, y);
      return image->Get2BitColor();
    };
    EXPECT_EQ(at(236, 100), 3);  // main line black
    EXPECT_EQ(at(59, 100), 2);   // minor line white
    EXPECT_EQ(at(100, 118), 2);
    EXPECT_EQ(at(100, 100), 0);  // transparent between
  }
  f.grid.DropGeneratedImage();
  EXPECT_EQ(f.grid.GetImage(), nullptr);

  f.grid.SetVisible(0);
  f.grid.RenderGridImage(page.get());
  EXPECT_EQ(f.grid.GetImage(), nullptr);
  page.reset();
}

TEST(PKGridLayer, OutputImageCompositesIntoPageImages) {
  Pool pool;
  GridFixture f(300, 200);
  f.grid.SetMainColor(0xFF000000u);
  f.grid.SetSubColor(0xFF808080u);
  std::unique_ptr<KxVOffscreen> page(KxVOffscreen::CreateOffscreen(32));
  page->Create(kxGetVirtualMemory(), 300, 200, kDpi);
  page->RectFill(KxRect(0, 0, 300, 200), 0, 0x00FFFFFFu);  // white paper, nothing drawn on it
  f.grid.RenderGridImage(page.get());
  PKDrawRequest all;
  all.right = 300;
  all.bottom = 200;
  f.grid.DrawInto(page.get(), nullptr, all);
  {
    KxVOffscreenAutoLock lock(page.get(), 0);
    auto at = [&](int x, int y) {
      page->MoveCursor(x, y);
      return page->GetColor();
    };
    // Uncovered white paper: u = 256 * 255 / 256 = 255, so each colour byte
    // loses (255 - line byte) * 255 / 256: black 254, grey (0x80) 126.
    EXPECT_EQ(at(236, 100), 0xFF010101u);
    EXPECT_EQ(at(59, 100), 0xFF818181u);
    EXPECT_EQ(at(100, 100), 0x00FFFFFFu);
  }
  // Nothing at all without an image, at opacity 0 or at another resolution.
  std::unique_ptr<KxVOffscreen> other(KxVOffscreen::CreateOffscreen(32));
  other->Create(kxGetVirtualMemory(), 300, 200, 300);
  f.grid.DrawInto(other.get(), nullptr, all);
  KxVOffscreenAutoLock lock(other.get(), 0);
  other->MoveCursor(236, 100);
  EXPECT_EQ(other->GetColor(), 0u);
}
