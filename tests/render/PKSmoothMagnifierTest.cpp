// Smoothed magnification of 1- and 2-bit layers into two-tone images.
#include "PkImage.h"
#include "PkScratchFolder.h"
#include "PKSmoothMagnifier.h"

#include "KxRect.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "PKBitmapLayer.h"
#include "PKDrawRequest.h"
#include "PKPageInfo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

using namespace PKTOOL;

namespace {

using Image = PkImagePtr;

constexpr uint8_t W = 2, B = 3;

class SmoothMagnifier : public ::testing::Test {
protected:
  void SetUp() override {
    m_pool.Create(64u << 20, m_folder.Path().c_str());
  }
  void TearDown() override {
    m_layer.ReleaseImage();
  }
  // A layer of the given depth and resolution at page position (0, 0), with the listed
  // pixels set (1-bit: ink; 2-bit: the value given).
  void makeLayer(int depth, double res, int size, const std::vector<std::vector<int>>& pixels) {
    KxVOffscreen* art = KxVOffscreen::CreateOffscreen(depth);
    art->Create(&m_pool, size, size, res);
    {
      KxVOffscreenAutoLock lock(art, 1);
      for (const auto& p : pixels) {
        art->MoveCursor(p[0], p[1]);
        if (depth == 1) art->Set1BitColor(1);
        else art->Set2BitColor(uint8_t(p[2]));
      }
    }
    m_layer.SetImage(art);
    m_layer.SetResolution(res);
    m_layer.SetPageInfo(&m_page);
  }
  Image twoTone(double res, int size) {
    Image p(KxVOffscreen::CreateOffscreen(2));
    p->Create(&m_pool, size, size, res);
    return p;
  }
  Image mask(int size, uint8_t value) {
    Image p(KxVOffscreen::CreateOffscreen(8));
    p->Create(&m_pool, size, size, 1200);
    KxVOffscreenAutoLock lock(p.get(), 1);
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        p->MoveCursor(x, y);
        p->Set8BitColor(value);
      }
    return p;
  }
  static PKDrawRequest request(int size) {
    PKDrawRequest r;
    r.right = size;
    r.bottom = size;
    return r;
  }
  // Rows of the destination area (x0, y0, w, h) as text: '.' transparent, 'w' white, '#' black.
  static std::vector<std::string> rows(KxVOffscreen* image, int x0, int y0, int w, int h) {
    KxVOffscreenAutoLock lock(image, 0);
    std::vector<std::string> out;
    for (int y = y0; y < y0 + h; ++y) {
      std::string row;
      for (int x = x0; x < x0 + w; ++x) {
        image->MoveCursor(x, y);
        const uint8_t v = image->Get2BitColor();
        row += v == B ? '#' : v == W ? 'w' : '.';
      }
      out.push_back(row);
    }
    return out;
  }

  pktest::ScratchFolder m_folder{"pksmooth"};
  KxVirtualMemory m_pool;
  PKPageInfo m_page{600.0};
  PKBitmapLayer m_layer;
};

using Rows = std::vector<std::string>;

}  // namespace

TEST(SmoothPatterns, TablesHaveTheirSizesAndShapes) {
  EXPECT_EQ(SmoothCornerPattern(1), nullptr);
  EXPECT_EQ(SmoothCornerPattern(9), nullptr);
  EXPECT_EQ(SmoothSidePattern(9), nullptr);
  // Size 8: the corner triangle has 4 + 3 + 2 + 1 cells, the steep one 4 + 3 + 3 + 2 + 2 + 1 + 1 + 1.
  const uint8_t* a = SmoothCornerPattern(8);
  const uint8_t* b = SmoothSidePattern(8);
  int na = 0, nb = 0;
  for (int i = 0; i < 64; ++i) {
    na += a[i];
    nb += b[i];
  }
  EXPECT_EQ(na, 10);
  EXPECT_EQ(nb, 17);
  EXPECT_EQ(a[0 * 8 + 3], 1);
  EXPECT_EQ(a[0 * 8 + 4], 0);
  EXPECT_EQ(b[7 * 8 + 0], 1);
  EXPECT_EQ(b[7 * 8 + 1], 0);
}

TEST_F(SmoothMagnifier, HorizontalEdgeFillsTheMagnifiedRowsAndOneOverlapRow) {
  // Black over the whole width in rows 4 to 7 of a 600 dpi layer, into 1200 dpi (m = 2,
  // cells of 3 at a spacing of 2): rows 8 to 15 and the overlap row 16, no corner cut.
  std::vector<std::vector<int>> px;
  for (int y = 4; y < 8; ++y)
    for (int x = 0; x < 32; ++x) px.push_back({x, y});
  makeLayer(1, 600, 32, px);
  Image d = twoTone(1200, 64);
  MagnifySmoothToTwoTone(m_layer, d.get(), nullptr, request(64));
  const Rows r = rows(d.get(), 20, 6, 4, 13);
  const Rows expected = {"....", "....", "####", "####", "####", "####", "####",
                         "####", "####", "####", "####", "....", "...."};
  EXPECT_EQ(r, expected);
}

TEST_F(SmoothMagnifier, IsolatedPixelAndSquareCorners) {
  // m = 2: an isolated pixel keeps only the centre of its 3 x 3 cell (every corner and side
  // triangle of size 3 is cut); each corner of a 3 x 3 square loses its corner triangle and
  // the side triangles along both edges, so the square comes out as an octagon.
  makeLayer(1, 600, 32, {{2, 2}, {10, 10}, {11, 10}, {12, 10}, {10, 11}, {11, 11}, {12, 11},
                         {10, 12}, {11, 12}, {12, 12}});
  Image d = twoTone(1200, 64);
  MagnifySmoothToTwoTone(m_layer, d.get(), nullptr, request(64));
  EXPECT_EQ(rows(d.get(), 3, 3, 5, 5), (Rows{".....", ".....", "..#..", ".....", "....."}));
  EXPECT_EQ(rows(d.get(), 19, 19, 8, 8), (Rows{"........", "...###..", "..#####.", ".#######", ".#######",
                                               ".#######", "..#####.", "...###.."}));
}

TEST_F(SmoothMagnifier, FourfoldCellsOfFive) {
  // m = 4 (300 dpi into 1200 dpi): cells of 5 x 5 at a spacing of 4. An isolated pixel keeps
  // the cross that the size-5 triangles leave; a long horizontal bar is 4 rows plus overlap.
  std::vector<std::vector<int>> px{{1, 1}};
  for (int x = 0; x < 16; ++x) px.push_back({x, 6});
  makeLayer(1, 300, 16, px);
  Image d = twoTone(1200, 64);
  MagnifySmoothToTwoTone(m_layer, d.get(), nullptr, request(64));
  EXPECT_EQ(rows(d.get(), 4, 4, 5, 5), (Rows{".....", "..#..", ".###.", "..#..", "....."}));
  EXPECT_EQ(rows(d.get(), 30, 23, 2, 7), (Rows{"..", "##", "##", "##", "##", "##", ".."}));
}

TEST_F(SmoothMagnifier, DiagonalStepBecomesASlope) {
  // Black below a staircase that climbs one pixel per column: the white side's cells fill the
  // notch of every step and the black side's cut the corner above, so the edge runs at 45
  // degrees instead of in steps of 2.
  std::vector<std::vector<int>> px;
  for (int x = 0; x < 16; ++x)
    for (int y = 16 - x; y < 20; ++y) px.push_back({x, y});
  makeLayer(1, 600, 20, px);
  Image d = twoTone(1200, 40);
  MagnifySmoothToTwoTone(m_layer, d.get(), nullptr, request(40));
  // Layer pixels (8, 8) and (9, 7) are the step tops: destination columns 16 to 19.
  EXPECT_EQ(rows(d.get(), 16, 14, 4, 4), (Rows{"...#", "..##", ".###", "####"}));
}

TEST_F(SmoothMagnifier, MaskExchangesBlackAndWhite) {
  // A 2-bit layer with a 2 x 2 black block beside a 2 x 2 white one; cells next to the seam
  // are built from both maps. With an odd mask everywhere the colours swap.
  makeLayer(2, 600, 16, {{4, 4, B}, {5, 4, B}, {4, 5, B}, {5, 5, B}, {6, 4, W}, {7, 4, W}, {6, 5, W}, {7, 5, W}});
  Image plain = twoTone(1200, 32);
  MagnifySmoothToTwoTone(m_layer, plain.get(), nullptr, request(32));
  Rows a = rows(plain.get(), 8, 8, 7, 3);
  EXPECT_EQ(a, (Rows{"..#...w", ".###.ww", "#####ww"}));
  Image swapped = twoTone(1200, 32);
  Image m = mask(32, 1);
  MagnifySmoothToTwoTone(m_layer, swapped.get(), m.get(), request(32));
  for (std::string& row : a)
    for (char& c : row) c = c == '#' ? 'w' : c == 'w' ? '#' : c;
  EXPECT_EQ(rows(swapped.get(), 8, 8, 7, 3), a);
  // An even mask changes nothing.
  Image even = twoTone(1200, 32);
  Image m2 = mask(32, 2);
  MagnifySmoothToTwoTone(m_layer, even.get(), m2.get(), request(32));
  EXPECT_EQ(rows(even.get(), 0, 0, 32, 32), rows(plain.get(), 0, 0, 32, 32));
}

TEST_F(SmoothMagnifier, PaintsOnlyTransparentPixelsInsideTheRequest) {
  std::vector<std::vector<int>> px;
  for (int y = 2; y < 6; ++y)
    for (int x = 2; x < 6; ++x) px.push_back({x, y});
  makeLayer(1, 600, 16, px);
  Image d = twoTone(1200, 32);
  {
    KxVOffscreenAutoLock lock(d.get(), 1);
    d->MoveCursor(7, 7);
    d->Set2BitColor(W);
  }
  PKDrawRequest r = request(32);
  r.left = 6;
  r.right = 9;
  MagnifySmoothToTwoTone(m_layer, d.get(), nullptr, r);
  EXPECT_EQ(rows(d.get(), 5, 6, 5, 2), (Rows{".###.", ".#w#."}));
}

TEST_F(SmoothMagnifier, OffsetLayerAndOriginShiftTheCells) {
  // The layer sits 4 high-resolution pixels (2 layer pixels) right and down; the request's
  // origin moves the other way by 2 high-resolution pixels: offset 3 layer pixels.
  makeLayer(1, 600, 16, {{0, 0}});
  m_layer.SetPosition(4, 4);
  Image d = twoTone(1200, 32);
  PKDrawRequest r = request(32);
  r.originX = -2;
  r.originY = -2;
  MagnifySmoothToTwoTone(m_layer, d.get(), nullptr, r);
  EXPECT_EQ(rows(d.get(), 6, 6, 3, 3), (Rows{"...", ".#.", "..."}));
}

TEST_F(SmoothMagnifier, CoarseLayerFallsBackToPixelRepetition) {
  // A 150 dpi layer into 1200 dpi (m = 8, cells of 9): no smoothing patterns exist for that
  // size, so a pixel fills its whole cell rather than being dropped.
  makeLayer(1, 150, 8, {{1, 1}});
  Image d = twoTone(1200, 64);
  MagnifySmoothToTwoTone(m_layer, d.get(), nullptr, request(64));
  const Rows r = rows(d.get(), 7, 7, 11, 11);
  for (int y = 0; y < 11; ++y)
    for (int x = 0; x < 11; ++x) {
      const bool inside = x >= 1 && x <= 9 && y >= 1 && y <= 9;
      EXPECT_EQ(r[y][x], inside ? '#' : '.') << x << "," << y;
    }
}

TEST_F(SmoothMagnifier, FineLayerPaintsOnePixelPerLayerPixel) {
  // m = 1/2: cells of one pixel; (4, 4) and (5, 5) land on (2, 2), first painter wins; (9, 3)
  // is white on (4, 1).
  makeLayer(2, 1200, 16, {{4, 4, B}, {5, 5, W}, {9, 3, W}});
  Image d = twoTone(600, 16);
  MagnifySmoothToTwoTone(m_layer, d.get(), nullptr, request(16));
  EXPECT_EQ(rows(d.get(), 0, 0, 6, 4), (Rows{"......", "....w.", "..#...", "......"}));
}

TEST_F(SmoothMagnifier, NothingWithoutBlocksOrForOtherDepths) {
  makeLayer(1, 600, 16, {});
  Image d = twoTone(1200, 32);
  MagnifySmoothToTwoTone(m_layer, d.get(), nullptr, request(32));
  RECT e{};
  EXPECT_EQ(d->GetExtentBlock(e), 0);
  // A 32-bit destination is not a two-tone image: nothing is drawn.
  m_layer.ReleaseImage();
  makeLayer(1, 600, 16, {{1, 1}});
  Image c(KxVOffscreen::CreateOffscreen(32));
  c->Create(&m_pool, 32, 32, 1200);
  MagnifySmoothToTwoTone(m_layer, c.get(), nullptr, request(32));
  EXPECT_EQ(c->GetExtentBlock(e), 0);
}
