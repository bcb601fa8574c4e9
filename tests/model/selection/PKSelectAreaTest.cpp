// The selection area: bounds kept exact, the shape operations in their four
// combine modes, inversion, growth with each pen, and undo through the
// selection's undo item.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "PKDoItemSelectArea.h"
#include "PKEditContext.h"
#include "PKLayerTypes.h"
#include "SelectionFixture.h"

namespace seltest {
namespace {

TEST_F(SelectionTest, BoundsFollowTheSetPixels) {
  KxRect r(1, 1, 1, 1);
  EXPECT_FALSE(area->GetAreaRect(0, &r));
  EXPECT_EQ(r, KxRect());
  EXPECT_EQ(area->IsRectFullySelected(), 1);  // nothing selected answers 1

  // One pixel at the left edge of a block and one at the right end of the same row.
  Image()->RectFill(KxRect(256, 40, 257, 41), 0, 0xFF000000u);
  Image()->RectFill(KxRect(511, 40, 512, 41), 0, 0xFF000000u);
  EXPECT_EQ(area->UpdateBounds(nullptr), 1);
  EXPECT_EQ(Bounds(), KxRect(256, 40, 512, 41));
  EXPECT_EQ(area->IsRectFullySelected(), 0);

  // Clearing inside the old bounds and recomputing over a small area still shrinks them.
  Image()->RectFill(KxRect(511, 40, 512, 41), 1, 0);
  const KxRect small(0, 0, 2, 2);
  area->ComputeBounds(&small);
  EXPECT_EQ(Bounds(), KxRect(256, 40, 257, 41));

  Set(KxRect(10, 20, 300, 280));  // spans four blocks
  area->SelectRect(KxRect(10, 20, 300, 280), PKSelectArea::kModeNew);
  EXPECT_EQ(area->IsRectFullySelected(), 1);
  Image()->RectFill(KxRect(299, 279, 300, 280), 1, 0);
  EXPECT_EQ(area->IsRectFullySelected(), 0);
}

struct ModeCase {
  const char* name;
  int mode;
  bool startSelected;
  KxRect shape;
  KxRect expectBounds;
  int expectCount;
};

TEST_F(SelectionTest, RectangleCombineModes) {
  // Start: (100, 100)-(200, 200) selected unless noted; shape (150, 150)-(250, 250).
  const ModeCase cases[] = {
      {"new", 0, true, KxRect(150, 150, 250, 250), KxRect(150, 150, 250, 250), 100 * 100},
      {"add", 1, true, KxRect(150, 150, 250, 250), KxRect(100, 100, 250, 250), 2 * 100 * 100 - 50 * 50},
      {"subtract", 2, true, KxRect(150, 150, 250, 250), KxRect(100, 100, 200, 200), 100 * 100 - 50 * 50},
      {"intersect", 3, true, KxRect(150, 150, 250, 250), KxRect(150, 150, 200, 200), 50 * 50},
      // A shape over the left part clears the selection right of it as well.
      {"intersect left part", 3, true, KxRect(50, 120, 150, 180), KxRect(100, 120, 150, 180), 50 * 60},
      {"intersect nothing selected", 3, false, KxRect(150, 150, 250, 250), KxRect(150, 150, 250, 250), 100 * 100},
      {"intersect missing", 3, true, KxRect(400, 300, 450, 350), KxRect(), 0},
      {"partly outside", 0, false, KxRect(550, 450, 700, 700), KxRect(550, 450, 600, 500), 50 * 50},
      {"unknown mode", 7, true, KxRect(150, 150, 250, 250), KxRect(100, 100, 200, 200), 100 * 100},
  };
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(c.name);
    area->Clear(1);
    if (c.startSelected) Set(KxRect(100, 100, 200, 200));
    area->selectAll = 1;
    area->SelectRect(c.shape, c.mode);
    EXPECT_EQ(Bounds(), c.expectBounds);
    EXPECT_EQ(int(Selected().size()), c.expectCount);
    EXPECT_EQ(area->selectAll, 0);
  }
}

TEST_F(SelectionTest, EllipseAndPolygonCombine) {
  const KxRect one(0, 0, 1, 1);
  area->SelectEllipse(&one, PKSelectArea::kModeNew, nullptr);
  EXPECT_EQ(Selected(), Pixels({{0, 0}}));
  EXPECT_EQ(Bounds(), one);

  // An ellipse intersected with a rectangle keeps only the shared pixels.
  Set(KxRect(100, 100, 200, 200));
  area->SelectRect(KxRect(100, 100, 200, 200), PKSelectArea::kModeNew);
  const KxRect ellipse(150, 100, 250, 200);
  area->SelectEllipse(&ellipse, PKSelectArea::kModeIntersect, nullptr);
  const Pixels kept = Selected();
  ASSERT_FALSE(kept.empty());
  for (const auto& p : kept) {
    EXPECT_GE(p.first, 150);
    EXPECT_LT(p.first, 200);
  }
  EXPECT_EQ(Bounds().left, 150);
  EXPECT_EQ(Bounds().right, 200);

  // A triangle subtracted from a square leaves the other half.
  area->SelectRect(KxRect(0, 0, 40, 40), PKSelectArea::kModeNew);
  const KxPoint tri[3] = {KxPoint(0, 0), KxPoint(39, 0), KxPoint(0, 39)};
  area->SelectPolygon(tri, 3, nullptr, PKSelectArea::kModeSubtract);
  EXPECT_EQ(Bit(Image(), 1, 1), 0);
  EXPECT_EQ(Bit(Image(), 20, 0), 0);
  EXPECT_EQ(Bit(Image(), 39, 39), 1);
  EXPECT_EQ(Bounds().top, 1);
  EXPECT_EQ(Bounds().BottomRight(), KxPoint(40, 40));
}

TEST_F(SelectionTest, ShapesReportTheirRectanglesToTheUndoHookFirst) {
  Set(KxRect(10, 10, 20, 20));
  PKDoItemSelectArea item;
  item.SaveBefore(*area);
  EXPECT_EQ(area->GetUndoHook(), &item);
  // Fewer than three points still report the grown box.
  const KxPoint two[2] = {KxPoint(100, 50), KxPoint(120, 60)};
  area->SelectPolygon(two, 2, nullptr, PKSelectArea::kModeAdd);
  EXPECT_EQ(item.GetChangedRect(), KxRect(10, 10, 122, 62));
  item.SaveAfter(*area);
  EXPECT_EQ(area->GetUndoHook(), nullptr);
}

TEST_F(SelectionTest, InvertTwiceGivesTheSamePixels) {
  Set(KxRect(30, 40, 290, 300));
  area->Invert();
  EXPECT_EQ(Bit(Image(), 30, 40), 0);
  EXPECT_EQ(Bit(Image(), 0, 0), 1);
  EXPECT_EQ(Bit(Image(), 599, 499), 1);
  EXPECT_EQ(Bounds(), KxRect(0, 0, kWidth, kHeight));
  EXPECT_EQ(int(Selected().size()), kWidth * kHeight - 260 * 260);
  area->Invert();
  EXPECT_EQ(Selected(), RectPixels(KxRect(30, 40, 290, 300)));
  EXPECT_EQ(Bounds(), KxRect(30, 40, 290, 300));
}

// A selection of another depth turns over whole, each density to its complement.
TEST_F(SelectionTest, InvertTurnsAnEightBitSelectionOver) {
  auto* layer = static_cast<PKBitmapLayer*>(area->GetLayer());
  layer->CreateImage(kWidth, kHeight, 8, 600.0, "");
  KxVOffscreen* image = Image();
  ASSERT_EQ(image->GetBitCount(), 8);
  auto at = [&](int x, int y) {
    KxVOffscreenAutoLock lock(image, 0);
    image->MoveCursor(x, y);
    return int(image->Get8BitColor());
  };
  {
    KxVOffscreenAutoLock lock(image, 1);
    image->MoveCursor(5, 5);
    image->Set8BitColor(0xFF);
    image->MoveCursor(6, 5);
    image->Set8BitColor(0x40);
    image->MoveCursor(kWidth - 10, 5);  // in the image's last, narrower block column
    image->Set8BitColor(0x40);
  }
  area->Invert();
  EXPECT_EQ(at(5, 5), 0x00);
  EXPECT_EQ(at(6, 5), 0xBF);
  EXPECT_EQ(at(kWidth - 10, 5), 0xBF);
  EXPECT_EQ(at(0, 0), 0xFF);
  EXPECT_EQ(at(kWidth - 1, kHeight - 1), 0xFF);
  area->Invert();
  EXPECT_EQ(at(5, 5), 0xFF);
  EXPECT_EQ(at(6, 5), 0x40);
  EXPECT_EQ(at(0, 0), 0x00);
}

TEST_F(SelectionTest, MaskCombinations) {
  Set(KxRect(0, 0, 10, 10));
  KxVOffscreen* other = Image()->CreateSameSizeOffscr();
  other->RectFill(KxRect(5, 5, 20, 20), 0, 0xFF000000u);
  area->IntersectWithMask(other);
  area->UpdateBounds(nullptr);
  EXPECT_EQ(Selected(), RectPixels(KxRect(5, 5, 10, 10)));

  // Subtracting the selection from the other image makes that the selection.
  area->ApplyToMask(other, 0);
  area->UpdateBounds(nullptr);
  EXPECT_EQ(int(Selected().size()), 15 * 15 - 25);
  EXPECT_EQ(Bit(Image(), 6, 6), 0);
  KxVOffscreen::DeleteOffscreen(other);
}

TEST_F(SelectionTest, DiscWidthsFollowTheMidpointCircle) {
  int w5[6], w10[11];
  PKSelectArea::DiscWidths(5, w5);
  PKSelectArea::DiscWidths(10, w10);
  EXPECT_EQ(std::vector<int>(w5, w5 + 6), (std::vector<int>{5, 5, 5, 5, 4, 3}));
  EXPECT_EQ(std::vector<int>(w10, w10 + 11), (std::vector<int>{10, 10, 10, 10, 10, 9, 9, 8, 7, 6, 4}));
}

Pixels Pen(int shape, int r, int cx, int cy) {
  Pixels out;
  int w[64];
  PKSelectArea::DiscWidths(r, w);
  for (int dy = -r; dy <= r; ++dy)
    for (int dx = -r; dx <= r; ++dx) {
      const int ady = std::abs(dy), adx = std::abs(dx);
      bool in = shape == 0 || (shape == 1 && adx + ady <= r);
      if (shape == 2) in = dy == 0 ? adx <= r : (dx == 0 ? ady <= r : adx <= w[ady]);
      if (in) out.insert({cx + dx, cy + dy});
    }
  return out;
}

TEST_F(SelectionTest, GrowingOnePixelStampsThePen) {
  struct Case {
    int shape, n;
    size_t count;
  } cases[] = {{0, 2, 25}, {1, 2, 13}, {2, 5, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shape);
    area->SelectRect(KxRect(300, 200, 301, 201), PKSelectArea::kModeNew);
    area->ExpandArea(c.n, c.shape, 0);
    const Pixels grown = Selected();
    EXPECT_EQ(grown, Pen(c.shape, c.n, 300, 200));
    if (c.count) { EXPECT_EQ(grown.size(), c.count); }
    EXPECT_EQ(Bounds(), KxRect(300 - c.n, 200 - c.n, 301 + c.n, 201 + c.n));
  }
  // The disc of radius 5 reaches 5, 5, 5, 5, 4 and 3 pixels to each side at rows 0 to 5.
  const int reach[6] = {5, 5, 5, 5, 4, 3};
  for (int dy = 1; dy <= 5; ++dy) {
    EXPECT_EQ(Bit(Image(), 300 - reach[dy], 200 + dy), 1) << dy;
    EXPECT_EQ(Bit(Image(), 300 - reach[dy] - 1, 200 + dy), 0) << dy;
  }
}

TEST_F(SelectionTest, ShrinkingEatsInwardWithEveryPen) {
  struct Case {
    int shape, n;
    KxRect left;
  } cases[] = {
      {0, -3, KxRect(103, 103, 107, 107)}, {0, -5, KxRect()}, {0, -7, KxRect()},
      {1, -2, KxRect(102, 102, 108, 108)}, {2, -2, KxRect(102, 102, 108, 108)}, {1, -5, KxRect()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "shape " << c.shape << " by " << c.n);
    area->SelectRect(KxRect(100, 100, 110, 110), PKSelectArea::kModeNew);
    area->ExpandArea(c.n, c.shape, 0);
    EXPECT_EQ(Selected(), RectPixels(c.left));
    EXPECT_EQ(Bounds(), c.left);
  }
  // The diamond pen rounds what it leaves: a 21 x 21 square shrunk by 3 and grown
  // back loses its corner pixels but keeps the middle of every side.
  area->SelectRect(KxRect(200, 200, 221, 221), PKSelectArea::kModeNew);
  area->ExpandArea(-3, PKSelectArea::kPenDiamond, 0);
  area->ExpandArea(3, PKSelectArea::kPenDiamond, 0);
  EXPECT_EQ(Bit(Image(), 200, 200), 0);
  EXPECT_EQ(Bit(Image(), 200, 210), 1);
  EXPECT_EQ(Bit(Image(), 210, 220), 1);
}

TEST_F(SelectionTest, GrowthAtThePageBorderIsClipped) {
  area->SelectRect(KxRect(0, 0, 3, 3), PKSelectArea::kModeNew);
  area->ExpandArea(4, PKSelectArea::kPenSquare, 0);
  EXPECT_EQ(Bounds(), KxRect(0, 0, 7, 7));
  EXPECT_EQ(Selected(), RectPixels(KxRect(0, 0, 7, 7)));
  // Square shrink eats from the page border too.
  area->SelectRect(KxRect(0, 0, 10, 10), PKSelectArea::kModeNew);
  area->ExpandArea(-2, PKSelectArea::kPenSquare, 0);
  EXPECT_EQ(Selected(), RectPixels(KxRect(2, 2, 8, 8)));
}

// Growth is the dilation by the pen and shrinking the erosion (outside the page
// unselected), over shapes that cross blocks, touch the right and bottom page
// edges and have curved and slanted outlines; the bounds are those of the
// pixels left. (The square pen's shrink keeps more than the erosion where an
// outline is curved or slanted, its corners eating only beside a closed side:
// it is compared over the rectangles alone.)
TEST_F(SelectionTest, GrowthIsTheDilationByThePenWithExactBounds) {
  struct Case {
    int shape, n;
    bool curves;
  } cases[] = {{0, 6, true},  {1, 6, true},  {2, 6, true},   {0, -3, false}, {1, -3, true},
               {2, -3, true}, {2, 12, true}, {0, -60, false}, {2, -60, true}};
  const KxPoint wedge[3] = {{40, 420}, {200, 300}, {150, 480}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "shape " << c.shape << " by " << c.n);
    area->SelectRect(KxRect(240, 230, 275, 300), PKSelectArea::kModeNew);
    area->SelectRect(KxRect(560, 470, 600, 500), PKSelectArea::kModeAdd);
    const KxRect disc(400, 60, 470, 110);
    if (c.curves) area->SelectEllipse(&disc, PKSelectArea::kModeAdd, nullptr);
    if (c.curves) area->SelectPolygon(wedge, 3, nullptr, PKSelectArea::kModeAdd);
    const Pixels before = Selected();
    ASSERT_FALSE(before.empty());
    // The pen's offsets, farthest first, so that the erosion's test fails early.
    const Pixels penSet = Pen(c.shape, std::abs(c.n), 0, 0);
    std::vector<std::pair<int, int>> pen(penSet.begin(), penSet.end());
    std::sort(pen.begin(), pen.end(), [](const auto& a, const auto& b) {
      return std::abs(a.first) + std::abs(a.second) > std::abs(b.first) + std::abs(b.second);
    });
    std::vector<uint8_t> was(size_t(kWidth) * kHeight, 0);
    for (const auto& p : before) was[size_t(p.second) * kWidth + p.first] = 1;
    auto selected = [&](int x, int y) { return x >= 0 && y >= 0 && x < kWidth && y < kHeight && was[size_t(y) * kWidth + x]; };
    std::vector<uint8_t> want(was.size(), 0);
    for (const auto& p : before) {
      if (c.n > 0) {
        for (const auto& o : pen) {
          const int x = p.first + o.first, y = p.second + o.second;
          if (x >= 0 && y >= 0 && x < kWidth && y < kHeight) want[size_t(y) * kWidth + x] = 1;
        }
        continue;
      }
      bool kept = true;
      for (size_t k = 0; k < pen.size() && kept; ++k) kept = selected(p.first + pen[k].first, p.second + pen[k].second);
      want[size_t(p.second) * kWidth + p.first] = kept;
    }
    // By 60 every shape is gone.
    EXPECT_EQ(std::count(want.begin(), want.end(), 1) == 0, c.n == -60);
    Pixels expected;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        if (want[size_t(y) * kWidth + x]) expected.insert({x, y});
    area->ExpandArea(c.n, c.shape, 0);
    EXPECT_EQ(Selected(), expected);
    KxRect box(kWidth, kHeight, 0, 0);
    for (const auto& p : expected)
      box = KxRect(std::min<int>(box.left, p.first), std::min<int>(box.top, p.second),
                   std::max<int>(box.right, p.first + 1), std::max<int>(box.bottom, p.second + 1));
    EXPECT_EQ(Bounds(), expected.empty() ? KxRect() : box);
  }
}

TEST_F(SelectionTest, GrowthByZeroTellsTheHookNothing) {
  Set(KxRect(50, 50, 60, 60));
  PKDoItemSelectArea item;
  item.SaveBefore(*area);
  const KxRect before = item.GetChangedRect();
  area->ExpandArea(0, PKSelectArea::kPenDisc, 0);
  EXPECT_EQ(item.GetChangedRect(), before);
  area->ExpandArea(5, PKSelectArea::kPenSquare, 0);
  EXPECT_EQ(item.GetChangedRect(), KxRect(45, 45, 65, 65));
  item.SaveAfter(*area);
}

TEST_F(SelectionTest, SelectionChangesUndoAndRedo) {
  Set(KxRect(10, 10, 50, 50));
  PKEditContext context;
  context.document = doc.get();

  PKDoItemSelectArea unchanged;
  unchanged.SaveBefore(*area);
  EXPECT_EQ(unchanged.SaveAfter(*area), 0);

  PKDoItemSelectArea item;
  item.SaveBefore(*area);
  area->SelectRect(KxRect(30, 30, 80, 90), PKSelectArea::kModeAdd);
  area->ExpandArea(2, PKSelectArea::kPenDiamond, 0);
  ASSERT_EQ(item.SaveAfter(*area), 1);
  const Pixels after = Selected();
  const KxRect afterBounds = Bounds();

  ASSERT_EQ(item.Undo(&context), 1);
  EXPECT_EQ(Selected(), RectPixels(KxRect(10, 10, 50, 50)));
  EXPECT_EQ(Bounds(), KxRect(10, 10, 50, 50));
  ASSERT_EQ(item.Redo(&context), 1);
  EXPECT_EQ(Selected(), after);
  EXPECT_EQ(Bounds(), afterBounds);
}

TEST_F(SelectionTest, AnItemOutlivingItsSelectionForgetsIt) {
  // The sanitizer build catches a touch of the deleted selection.
  auto item = std::make_unique<PKDoItemSelectArea>();
  item->SaveBefore(*area);
  ASSERT_EQ(area->GetUndoHook(), item.get());
  doc.reset();  // the page and its selection go while the item still records
  area = nullptr;
  item.reset();
}

TEST_F(SelectionTest, MoveByMovesTheSelectedPixelsOnThePage) {
  Set(KxRect(10, 10, 20, 20));
  area->selectAll = 1;
  // 24 x -8 at the high resolution is 12 x -4 page pixels. The layer grows its
  // canvas to keep covering the page; the bounds follow the pixels in the image.
  area->MoveBy(24, -8);
  EXPECT_EQ(area->selectAll, 0);
  EXPECT_EQ(area->IsPointSelected(22, 6), 1);
  EXPECT_EQ(area->IsPointSelected(21, 6), 0);
  EXPECT_EQ(area->IsPointSelected(31, 15), 1);
  EXPECT_EQ(area->IsPointSelected(32, 15), 0);
  const KxRect moved = Bounds();
  EXPECT_EQ(moved.Width(), 10);
  EXPECT_EQ(moved.Height(), 10);
  EXPECT_EQ(Selected(moved), RectPixels(moved));
  // A layer that makes the whole move keeps its bounds.
  const KxPoint before = area->GetLayer()->GetPosition();
  area->MoveBy(-4, 0);
  EXPECT_EQ(area->GetLayer()->GetPosition(), KxPoint(before.x - 4, before.y));
  EXPECT_EQ(Bounds(), moved);
  EXPECT_EQ(area->IsPointSelected(20, 6), 1);
  // The layer's own move: the pixels go with it, the bounds and the
  // select-all flag stay.
  area->selectAll = 1;
  area->MoveSelectionLayerBy(KxPoint(4, 0));
  EXPECT_EQ(area->GetLayer()->GetPosition(), before);
  EXPECT_EQ(Bounds(), moved);
  EXPECT_EQ(area->selectAll, 1);
  EXPECT_EQ(area->IsPointSelected(22, 6), 1);
  EXPECT_EQ(area->IsPointSelected(21, 6), 0);
}

TEST_F(SelectionTest, SelectAllAndClear) {
  area->SelectAll();
  EXPECT_EQ(Bounds(), KxRect(0, 0, kWidth, kHeight));
  EXPECT_EQ(area->selectAll, 1);
  EXPECT_EQ(area->IsRectFullySelected(), 1);
  area->Clear(1);
  EXPECT_TRUE(area->IsEmpty());
  EXPECT_EQ(area->selectAll, 0);
  EXPECT_TRUE(Selected().empty());
}

TEST_F(SelectionTest, SelectByLayerColorTakesTheDensityWindow) {
  auto layer = Raster(kWidth, kHeight, 8, 600.0);
  KxVOffscreen* src = layer->GetImage();
  {
    KxVOffscreenAutoLock lock(src, 1);
    // Densities 127 (49.8 %), 128 (50.2 %) and 130 (51.0 %).
    const int values[3] = {127, 128, 130};
    for (int i = 0; i < 3; ++i) {
      src->MoveCursor(10 + i, 10);
      src->Set8BitColor(uint8_t(values[i]));
    }
  }
  area->SelectByLayerColor(layer.get(), 0xFF000000u, 0, 50, 0, PKSelectArea::kModeNew);
  EXPECT_EQ(Selected(), Pixels({{10, 10}, {11, 10}}));
  EXPECT_EQ(Bounds(), KxRect(10, 10, 12, 11));

  // A colour word of 0 centres the window on 0: everything empty matches, missing blocks too.
  area->SelectByLayerColor(layer.get(), 0, 0, 50, 0, PKSelectArea::kModeNew);
  EXPECT_EQ(int(Selected().size()), kWidth * kHeight - 3);
}

// Where a 2-bit source has no block it holds its transparent colour, which
// the colour test compares.
TEST_F(SelectionTest, SelectByLayerColorTakesMissingBlocksAsTheTransparentColour) {
  auto layer = Raster(kWidth, kHeight, 2, 600.0);
  layer->GetImage()->SetClearColor(0x00FFFFFFu);
  area->SelectByLayerColor(layer.get(), 0x00FFFFFFu, 0, 0, 0, PKSelectArea::kModeNew);
  EXPECT_EQ(int(Selected().size()), kWidth * kHeight);
  area->SelectByLayerColor(layer.get(), 0x00000001u, 0, 0, 0, PKSelectArea::kModeNew);
  EXPECT_TRUE(Selected().empty());
}

// A coarser source: each source column covers k selection columns counted
// from the region's first column, whatever the offset between the layers.
TEST_F(SelectionTest, SelectByLayerColorStepsACoarserSourceFromTheRegionsFirstColumn) {
  auto layer = Raster(kWidth / 3, kHeight / 3, 8, 200.0);
  // One selection pixel to the right of the source (page high resolution 1200).
  layer->SetPosition(-2, 0);
  KxVOffscreen* src = layer->GetImage();
  {
    KxVOffscreenAutoLock lock(src, 1);
    src->MoveCursor(0, 0);
    src->Set8BitColor(0xFF);
  }
  area->SelectByLayerColor(layer.get(), 0xFF000000u, 0, 100, 0, PKSelectArea::kModeNew);
  EXPECT_EQ(Selected(), RectPixels(KxRect(0, 0, 3, 3)));
}


// The transform's floating preview at half the page's resolution: inside the
// selection's bounds, unselected pixels become white and transparent (mode
// 1) and the rest more opaque; outside the bounds nothing changes.
TEST_F(SelectionTest, PreviewDimsOutsideTheSelectionWithinItsBounds) {
  struct Case {
    int mode;
    uint32_t hole, inside, outside;
  } cases[] = {
      // Alpha 0x80 becomes 255 - 127 * 127 / 255 = 192.
      {1, 0x00FFFFFFu, 0xC0112233u, 0x80112233u},
      {0, 0xC0112233u, 0xC0112233u, 0x80112233u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    area->Clear(1);
    Set(KxRect(100, 100, 200, 200));
    // A hole in the corner leaves the bounds as they were.
    Image()->RectFill(KxRect(100, 100, 120, 120), 1, 0);
    std::unique_ptr<PKLayer> preview(doc->AddLayer(300, 250, 32, 300.0, nullptr, kLayerRaster, -1));
    ASSERT_TRUE(preview && preview->GetImage());
    KxVOffscreen* image = preview->GetImage();
    image->RectFill(KxRect(0, 0, 300, 250), 0, 0x80112233u);
    area->DimOutsideSelection(preview.get(), c.mode);
    auto at = [&](int x, int y) {
      KxVOffscreenAutoLock lock(image, 0);
      image->MoveCursor(x, y);
      return image->Get32BitColor();
    };
    EXPECT_EQ(at(52, 52), c.hole);
    EXPECT_EQ(at(70, 90), c.inside);
    EXPECT_EQ(at(99, 99), c.inside);
    EXPECT_EQ(at(100, 70), c.outside);
    EXPECT_EQ(at(20, 20), c.outside);
  }
}

}  // namespace
}  // namespace seltest
