// Polygon fill and search, and the per-depth row operations they rest on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "KxVOffscreen2Bit.h"
#include "ShapesTestSupport.h"

using namespace shapes_test;

namespace {

constexpr uint32_t kBlack = 0xFF000000;

TEST(PolygonTest, RectangleFillsBothEndsAndItsBottomEdge) {
  ImagePtr image = MakeImage(8, 20, 20);
  const KxPoint square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  image->FillPolygon(square, 4, nullptr, kBlack);
  EXPECT_EQ(CountSet(*image), 121);
  EXPECT_EQ(Pixel(*image, 10, 10), 255u);
  EXPECT_EQ(Pixel(*image, 11, 5), 0u);
  EXPECT_EQ(Pixel(*image, 5, 11), 0u);
}

TEST(PolygonTest, TriangleLeavesItsBottomVertexRow) {
  ImagePtr image = MakeImage(8, 30, 20);
  const KxPoint triangle[] = {{0, 0}, {10, 10}, {20, 0}};
  image->FillPolygon(triangle, 3, nullptr, kBlack);
  const auto rows = Picture(*image, 22, 11);
  EXPECT_EQ(rows[0], "#####################.");
  EXPECT_EQ(rows[9], ".........###..........");
  EXPECT_EQ(rows[10], "......................");
}

// Crossings half way between two columns round away from zero on both sides of
// column 0: -0.5 ends a span at -1 (outside the image), 5.5 starts one at 6.
TEST(PolygonTest, HalfCrossingsRoundAwayFromZero) {
  ImagePtr image = MakeImage(8, 12, 3);
  const KxPoint left[] = {{-4, 0}, {0, 0}, {-1, 2}, {-4, 2}};
  const KxPoint right[] = {{5, 0}, {9, 0}, {8, 2}, {6, 2}};
  image->FillPolygon(left, 4, nullptr, kBlack);
  image->FillPolygon(right, 4, nullptr, kBlack);
  const auto rows = Picture(*image, 12, 3);
  EXPECT_EQ(rows[0], "#....#####..");
  EXPECT_EQ(rows[1], "......####..");
  EXPECT_EQ(rows[2], "......###...");
}

TEST(PolygonTest, VerticesOnOneRowDrawTheirEdges) {
  ImagePtr image = MakeImage(8, 12, 8);
  const KxPoint flat[] = {{2, 5}, {8, 5}, {4, 5}};
  image->FillPolygon(flat, 3, nullptr, kBlack);
  EXPECT_EQ(Picture(*image, 12, 8)[5], "..#######...");
  EXPECT_EQ(CountSet(*image), 7);
}

TEST(PolygonTest, SelfIntersectingStarLeavesItsCentreEmpty) {
  ImagePtr image = MakeImage(8, 100, 100);
  KxPoint star[5];
  for (int i = 0; i < 5; ++i) {
    const double a = -M_PI / 2 + i * 4 * M_PI / 5;  // every second point of a pentagon
    star[i] = KxPoint(static_cast<int>(std::lround(50 + 45 * std::cos(a))), static_cast<int>(std::lround(50 + 45 * std::sin(a))));
  }
  image->FillPolygon(star, 5, nullptr, kBlack);
  EXPECT_EQ(Pixel(*image, 50, 52), 0u);    // the pentagon in the middle is crossed twice
  EXPECT_EQ(Pixel(*image, 50, 15), 255u);  // the top point
}

// A plain 8-bit image writes its spans straight into block memory, band by
// band; a 1-bit image goes through its row filler. Over a self-intersecting
// outline that crosses many blocks, cut by a clip, both must cover the same
// pixels, with the 8-bit pixels holding the colour's alpha.
TEST(PolygonTest, EightBitDirectFillCoversWhatTheRowFillerCovers) {
  std::vector<KxPoint> star;
  for (int i = 0; i < 11; ++i) {
    const double angle = i * 2 * 3.14159265358979 * 4 / 11;
    star.push_back(KxPoint(static_cast<int>(400 + 390 * std::cos(angle)), static_cast<int>(300 + 290 * std::sin(angle))));
  }
  const RECT clip = {7, 3, 760, 590};
  ImagePtr grey = MakeImage(8, 800, 600);
  ImagePtr bits = MakeImage(1, 800, 600);
  grey->FillPolygon(star.data(), static_cast<int>(star.size()), &clip, 0xC0000000);
  bits->FillPolygon(star.data(), static_cast<int>(star.size()), &clip, 0xC0000000);
  const std::vector<uint32_t> g = Pixels(*grey), b = Pixels(*bits);
  size_t covered = 0, wrong = 0;
  for (size_t k = 0; k < g.size(); ++k) {
    covered += b[k] != 0;
    wrong += (g[k] != 0) != (b[k] != 0) || (g[k] != 0 && g[k] != 0xC0);
  }
  EXPECT_GT(covered, 100000u);
  EXPECT_EQ(wrong, 0u);
}

// A plain 2-bit image is filled straight in block memory too: the same pixels
// as the 8-bit fill, each with the value the row filler writes for the colour
// (black, white), partial bytes at the spans' ends left alone.
TEST(PolygonTest, TwoBitDirectFillCoversWhatTheRowFillerCovers) {
  std::vector<KxPoint> star;
  for (int i = 0; i < 11; ++i) {
    const double angle = i * 2 * 3.14159265358979 * 4 / 11;
    star.push_back(KxPoint(static_cast<int>(400 + 390 * std::cos(angle)), static_cast<int>(300 + 290 * std::sin(angle))));
  }
  const RECT clip = {7, 3, 760, 590};
  ImagePtr grey = MakeImage(8, 800, 600);
  grey->FillPolygon(star.data(), static_cast<int>(star.size()), &clip, 0xC0000000);
  const std::vector<uint32_t> g = Pixels(*grey);
  for (uint32_t colour : {0xC0000000u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(colour);
    // What the row filler writes for the colour, and an untouched pixel.
    ImagePtr probe = MakeImage(2, 8, 1);
    uint32_t written, empty;
    {
      KxVOffscreenAutoLock lock(probe.get(), 1);
      probe->MoveCursor(1, 0);
      empty = probe->GetColor();
      probe->MoveCursor(0, 0);
      probe->FillLineRowForPolygon(0, 0, colour, 0, nullptr, 0, nullptr);
      probe->MoveCursor(0, 0);
      written = probe->GetColor();
    }
    ASSERT_NE(written, empty);
    ImagePtr bits = MakeImage(2, 800, 600);
    bits->FillPolygon(star.data(), static_cast<int>(star.size()), &clip, colour);
    const std::vector<uint32_t> b = Pixels(*bits);
    size_t covered = 0, wrong = 0;
    for (size_t k = 0; k < g.size(); ++k) {
      covered += b[k] == written;
      wrong += b[k] != (g[k] != 0 ? written : empty);
    }
    EXPECT_GT(covered, 100000u);
    EXPECT_EQ(wrong, 0u);
  }
}

// The fill rule written out plainly: per row, every non-horizontal edge whose rows
// (upper y <= row < lower y) hold it crosses at upper x + slope * (row - upper y); the
// sorted crossings are paired, rounded halves away from zero and cut to the clip; the
// horizontal edges are drawn as they stand. Which pixels it covers, row by row.
std::vector<std::string> RuleCoverage(const std::vector<KxPoint>& v, const RECT& clip, int w, int h) {
  std::vector<std::string> rows(static_cast<size_t>(h), std::string(static_cast<size_t>(w), '.'));
  const int n = static_cast<int>(v.size());
  const auto mark = [&](int row, int first, int last) {
    first = std::max<int>(first, std::max<int>(clip.left, 0));
    last = std::min<int>(last, std::min<int>(clip.right, w) - 1);
    if (row < std::max<int>(clip.top, 0) || row >= std::min<int>(clip.bottom, h)) return;
    for (int x = first; x <= last; ++x) rows[static_cast<size_t>(row)][static_cast<size_t>(x)] = '#';
  };
  const auto round = [](double c) { return static_cast<int>(c < 0 ? -std::floor(-c + 0.5) : std::floor(c + 0.5)); };
  for (int row = 0; row < h; ++row) {
    std::vector<double> crossings;
    for (int i = 0; i < n; ++i) {
      KxPoint a = v[static_cast<size_t>(i)], b = v[static_cast<size_t>((i + 1) % n)];
      if (a.y == b.y) continue;
      const double slope = (static_cast<double>(a.x) - b.x) / (static_cast<double>(a.y) - b.y);
      if (a.y > b.y) std::swap(a, b);
      if (a.y <= row && row < b.y) crossings.push_back(a.x + slope * static_cast<double>(row - a.y));
    }
    std::sort(crossings.begin(), crossings.end());
    for (size_t k = 0; k + 1 < crossings.size(); k += 2) mark(row, round(crossings[k]), round(crossings[k + 1]));
  }
  for (int i = 0; i < n; ++i) {
    const KxPoint a = v[static_cast<size_t>(i)], b = v[static_cast<size_t>((i + 1) % n)];
    if (a.y == b.y) mark(a.y, std::min(a.x, b.x), std::max(a.x, b.x));
  }
  return rows;
}

// The outlines balloons and pen strokes are made of, at several sizes and places (some
// reaching above, left of or below the image, and under a clip), filled into plain 2-bit
// and 8-bit images and (unclipped) a 1-bit one: every image covers exactly the rule's pixels.
TEST(PolygonTest, BalloonAndPenOutlinesCoverTheRulesPixels) {
  std::vector<std::pair<std::string, std::vector<KxPoint>>> shapes;
  const auto oval = [](double cx, double cy, double rx, double ry, int sides) {
    std::vector<KxPoint> p;
    for (int k = 0; k < sides; ++k) {
      const double a = 2 * M_PI * k / sides;
      p.push_back(KxPoint(static_cast<int>(cx + rx * std::cos(a)), static_cast<int>(cy + ry * std::sin(a))));
    }
    return p;
  };
  shapes.push_back({"small oval", oval(20.4, 30.6, 5.5, 13.2, 32)});
  shapes.push_back({"oval over blocks", oval(150, 240, 90.3, 197.7, 32)});
  shapes.push_back({"oval above and left", oval(20, 5, 60, 80, 32)});
  shapes.push_back({"oval below", oval(250, 400, 45, 100, 48)});
  // Rounded rectangles: quarter arcs joined by straight (horizontal and vertical) sides.
  for (const int r : {0, 37}) {
    std::vector<KxPoint> p;
    const int l = 17, t = 29, rt = 205, b = 350;
    const int cx[] = {rt - r, l + r, l + r, rt - r}, cy[] = {b - r, b - r, t + r, t + r};
    for (int q = 0; q < 4; ++q)
      for (int k = 0; k <= 6; ++k) {
        const double a = M_PI / 2 * (q + k / 6.0);
        p.push_back(KxPoint(static_cast<int>(std::lround(cx[q] + r * std::cos(a))),
                            static_cast<int>(std::lround(cy[q] + r * std::sin(a)))));
      }
    shapes.push_back({"rounded rectangle " + std::to_string(r), p});
  }
  // Tailed balloons: an oval with a tail spliced in, downwards and sideways.
  for (const bool sideways : {false, true}) {
    std::vector<KxPoint> p = oval(150, 180, 75, 110, 32);
    const size_t at = sideways ? 0 : 8;  // after the vertex at 0 (right) or 90 degrees (bottom)
    const KxPoint tip = sideways ? KxPoint(290, 240) : KxPoint(90, 330);
    p.insert(p.begin() + static_cast<ptrdiff_t>(at) + 1, tip);
    shapes.push_back({sideways ? "tail sideways" : "tail down", p});
  }
  // A square pen's swept hull at several angles and widths.
  for (const int k : {6, 23})
    for (const KxPoint d : {KxPoint(90, 3), KxPoint(-40, 77), KxPoint(5, -130), KxPoint(-61, -61)}) {
      const KxPoint a(160, 200), b(160 + d.x, 200 + d.y);
      shapes.push_back({"pen " + std::to_string(k) + " to " + std::to_string(d.x) + "," + std::to_string(d.y),
                        {a, KxPoint(a.x + k, a.y), KxPoint(b.x + k, b.y), KxPoint(b.x + k, b.y + k),
                         KxPoint(b.x, b.y + k), KxPoint(a.x, a.y + k)}});
    }
  constexpr int kW = 320, kH = 420;
  const RECT clips[] = {{-10, -10, kW + 10, kH + 10}, {13, 35, 165, 305}};
  for (const auto& [name, outline] : shapes) {
    for (const RECT& clip : clips) {
      SCOPED_TRACE(name + (clip.left < 0 ? "" : ", clipped"));
      const std::vector<std::string> want = RuleCoverage(outline, clip, kW, kH);
      for (const int depth : {2, 8, 1}) {
        if (depth == 1 && clip.left >= 0) continue;  // the row filler's clipping is held above
        SCOPED_TRACE(depth);
        ImagePtr image = MakeImage(depth, kW, kH);
        const uint32_t empty = Pixels(*image)[0];
        image->FillPolygon(outline.data(), static_cast<int>(outline.size()), &clip, kBlack);
        const std::vector<std::string> got = Picture(*image, kW, kH, empty);
        int wrong = 0, firstWrong = -1;
        for (int y = 0; y < kH; ++y)
          if (got[static_cast<size_t>(y)] != want[static_cast<size_t>(y)]) {
            ++wrong;
            if (firstWrong < 0) firstWrong = y;
          }
        EXPECT_EQ(wrong, 0) << "first wrong row " << firstWrong;
      }
    }
  }
}

TEST(PolygonTest, ClipReachingOutsideTheImageWritesOnlyTheImage) {
  ImagePtr image = MakeImage(8, 260, 260);
  const KxPoint big[] = {{-50, -50}, {400, -50}, {400, 400}, {-50, 400}};
  const RECT clip = {-100, -100, 1000, 1000};
  image->FillPolygon(big, 4, &clip, kBlack);
  EXPECT_EQ(CountSet(*image), 260 * 260);
  // The right column of blocks holds the image's columns 256-259 only.
  const std::vector<uint8_t> bytes = BlockBytes(*image, 256, 0);
  ASSERT_EQ(bytes.size(), 256u * 256u);
  EXPECT_EQ(bytes[3], 255);
  EXPECT_EQ(bytes[4], 0);
  EXPECT_EQ(bytes[255], 0);
}

TEST(PolygonTest, ClipLimitsTheSpans) {
  ImagePtr image = MakeImage(8, 20, 20);
  const KxPoint square[] = {{0, 0}, {15, 0}, {15, 15}, {0, 15}};
  const RECT clip = {5, 5, 8, 7};
  image->FillPolygon(square, 4, &clip, kBlack);
  EXPECT_EQ(CountSet(*image), 6);
  EXPECT_EQ(Pixel(*image, 5, 5), 255u);
  EXPECT_EQ(Pixel(*image, 7, 6), 255u);
}

TEST(PolygonTest, SearchAnswersTheLargestValueInside) {
  ImagePtr image = MakeImage(8, 600, 600);
  const KxPoint box[] = {{10, 10}, {50, 10}, {50, 50}, {10, 50}};
  EXPECT_EQ(image->SearchPolygon(box, 0), 0);
  EXPECT_EQ(image->SearchPolygon(box, 4), 0);  // no created block
  EXPECT_TRUE(image->GetBlockExist(0) == 0);
  SetPixel(*image, 30, 30, 120);
  SetPixel(*image, 60, 60, 250);  // outside the polygon
  EXPECT_EQ(image->SearchPolygon(box, 4), 120);
  SetPixel(*image, 20, 49, 255);
  EXPECT_EQ(image->SearchPolygon(box, 4), 255);
  const KxPoint far[] = {{300, 300}, {350, 300}, {350, 350}};
  EXPECT_EQ(image->SearchPolygon(far, 3), 0);  // misses the only created block
}

TEST(PolygonTest, SearchOfOneBitAndTwentyFourBitImages) {
  ImagePtr bits = MakeImage(1, 300, 300);
  const KxPoint box[] = {{10, 10}, {40, 10}, {40, 40}, {10, 40}};
  SetPixel(*bits, 100, 100, 1);
  EXPECT_EQ(bits->SearchPolygon(box, 4), 0);
  SetPixel(*bits, 20, 20, 1);
  EXPECT_EQ(bits->SearchPolygon(box, 4), 255);

  // A 24-bit image reads as white where it has no block.
  ImagePtr colour = MakeImage(24, 600, 300);
  colour->SetClearColor(uint32_t{0});  // the first block is black
  SetPixel(*colour, 5, 5, 0x000000);
  const KxPoint inside[] = {{0, 0}, {200, 0}, {200, 10}, {0, 10}};
  EXPECT_EQ(colour->SearchPolygon(inside, 4), 0);
  const KxPoint across[] = {{0, 0}, {400, 0}, {400, 10}, {0, 10}};
  EXPECT_EQ(colour->SearchPolygon(across, 4), 255);
}

// ---- FillLineRowForPolygon ----

struct RowCase {
  int depth;
  uint32_t before;  // set with SetColor (native value)
  uint32_t colour;
  int mode;
  uint32_t after;  // GetColor
};

void PrintTo(const RowCase& c, std::ostream* os) {
  *os << "depth " << c.depth << " before 0x" << std::hex << c.before << " colour 0x" << c.colour << " mode "
      << std::dec << c.mode;
}

class PolygonRowTest : public ::testing::TestWithParam<RowCase> {};

TEST_P(PolygonRowTest, WritesTheModesValue) {
  const RowCase& c = GetParam();
  ImagePtr image = MakeImage(c.depth, 8, 2);
  Paint(*image, 0, 0, 8, 1, c.before);
  {
    KxVOffscreenAutoLock lock(image.get(), 0, 0, 1);
    image->FillLineRowForPolygon(1, 5, c.colour, c.mode, nullptr, 0, nullptr);
  }
  EXPECT_EQ(Pixel(*image, 1, 0), c.after);
  EXPECT_EQ(Pixel(*image, 5, 0), c.after);
  EXPECT_EQ(Pixel(*image, 0, 0), Pixel(*image, 6, 0));  // outside the run: unchanged
}

INSTANTIATE_TEST_SUITE_P(
    Modes, PolygonRowTest,
    ::testing::Values(
        RowCase{1, 0, 0x00800000, 0, 1}, RowCase{1, 1, 0x00000000, 0, 0}, RowCase{1, 1, 0x00000000, 1, 1},
        RowCase{1, 0, 0xFF000000, 3, 0},
        RowCase{2, 0, 0xFF000000, 0, 3}, RowCase{2, 0, 0x80000000, 0, 3} /* the run rule: alpha above 0x7F */, RowCase{2, 2, 0xFF808080, 1, 2},
        RowCase{8, 100, 0xC8000000, 0, 200}, RowCase{8, 100, 0x50000000, 1, 100}, RowCase{8, 100, 0xC8000000, 1, 200},
        RowCase{8, 100, 0xC8000000, 2, 150}, RowCase{8, 100, 0xFF000000, 3, 0}, RowCase{8, 100, 0x00000000, 3, 100},
        RowCase{8, 100, 0xC8000000, 7, 100},
        // 16-bit: alpha 255, grey R' = (R x (A + 1)) >> 8.
        RowCase{16, 0x00FFFFFF, 0x800000FF, 0, 0xFF000000u + 128 * 0x010101u},
        RowCase{16, 0x00FFFFFF, 0x000000FF, 1, 0x00FFFFFF}, RowCase{16, 0x80FFFFFF, 0xFF0000FF, 1, 0xFFFFFFFF},
        RowCase{16, 0x80FFFFFF, 0x000000FF, 2, 0x00FFFFFF},
        // 24-bit mode 1 with A = 0 writes black where the pixel is above black.
        RowCase{24, 0x00102030, 0x00FFFFFF, 1, 0x00000000}, RowCase{24, 0x00000000, 0x00FFFFFF, 1, 0x00000000},
        RowCase{24, 0x00000000, 0xFF0000FF, 2, 0x000000FF},
        RowCase{32, 0x00FFFFFF, 0x00FFFFFF, 1, 0x00FFFFFF}, RowCase{32, 0x10FFFFFF, 0xFF336699, 1, 0xFF336699},
        RowCase{32, 0x10FFFFFF, 0xFF336699, 2, 0xFF336699}));

TEST(PolygonRowTest, PatternWritesItsNonZeroColumns) {
  ImagePtr image = MakeImage(8, 16, 1);
  const uint8_t pattern[4] = {1, 0, 1, 0};
  {
    KxVOffscreenAutoLock lock(image.get(), 0, 0, 1);
    image->FillLineRowForPolygon(0, 9, kBlack, 0, nullptr, 0, pattern);
  }
  EXPECT_EQ(Picture(*image, 12, 1)[0], "#.#.#.#.#...");
}

TEST(PolygonRowTest, MaskGatesThePixelsInItsOwnCoordinates) {
  ImagePtr image = MakeImage(8, 16, 2);
  ImagePtr mask = MakeImage(1, 16, 2);
  SetPixel(*mask, 3, 1, 1);
  SetPixel(*mask, 4, 1, 1);
  {
    KxVOffscreenAutoLock lock(image.get(), 0, 0, 1);
    KxVOffscreenAutoLock maskLock(mask.get(), 0, 1, 0);
    // Image column x reads mask column x + 2.
    image->FillLineRowForPolygon(0, 15, kBlack, 0, mask.get(), 2, nullptr);
  }
  EXPECT_EQ(Picture(*image, 8, 1)[0], ".##.....");
}

TEST(PolygonRowTest, TwoBitRunMapsGreyByItsFastRuleOnlyWithoutPattern) {
  ImagePtr image = MakeImage(2, 8, 2);
  const uint8_t all[4] = {1, 1, 1, 1};
  {
    KxVOffscreenAutoLock lock(image.get(), 0, 0, 1);
    image->FillLineRowForPolygon(0, 7, 0xFF7F7F7F, 0, nullptr, 0, nullptr);
    image->MoveCursor(0, 1);
    image->FillLineRowForPolygon(0, 7, 0xFF7F7F7F, 0, nullptr, 0, all);
  }
  EXPECT_EQ(Pixel(*image, 3, 0), 2u);
  EXPECT_EQ(Pixel(*image, 3, 1), 3u);
}

TEST(PolygonRowTest, ClipBlackWhitensOnlyEmptyPixels) {
  ImagePtr image = MakeImage(2, 8, 1);
  SetPixel(*image, 2, 0, 3);
  SetPixel(*image, 3, 0, 2);
  {
    KxVOffscreenAutoLock lock(image.get(), 0, 0, 1);
    static_cast<KxVOffscreen2Bit&>(*image).FillLineRowForPolygonClipBlack(0, 5, 0xFFFFFFFF, 0, nullptr, 0, nullptr);
  }
  EXPECT_EQ(Pixels(*image), (std::vector<uint32_t>{2, 2, 3, 2, 2, 2, 0, 0}));
}

TEST(PolygonRowTest, FillLineRowCutsToClipAndImage) {
  ImagePtr image = MakeImage(1, 20, 4);
  const RECT clip = {3, 0, 9, 2};
  {
    KxVOffscreenAutoLock lock(image.get(), 1);
    image->FillLineRow(-5, 100, 1, kBlack, &clip);
    image->FillLineRow(0, 5, 2, kBlack, &clip);  // row outside the clip
    image->FillLineRow(-5, 100, 3, kBlack, nullptr);
  }
  const auto rows = Picture(*image, 20, 4);
  EXPECT_EQ(rows[1], "...######...........");
  EXPECT_EQ(rows[2], "....................");
  EXPECT_EQ(rows[3], "####################");
}

TEST(PolygonRowTest, FillLineRowValuesPerDepth) {
  const struct {
    int depth;
    uint32_t colour;
    uint32_t expected;
  } cases[] = {{2, 0x80FFFFFF, 0}, {2, 0x81FFFFFF, 2}, {2, 0x81000000, 3}, {8, 0x00000040, 0xBF},
               {16, 0x80301020, 0x80303030}, {32, 0x00102030, 0xFF102030}};
  for (const auto& c : cases) {
    ImagePtr image = MakeImage(c.depth, 4, 1);
    {
      KxVOffscreenAutoLock lock(image.get(), 1);
      image->FillLineRow(0, 3, 0, c.colour, nullptr);
    }
    EXPECT_EQ(Pixel(*image, 2, 0), c.expected) << "depth " << c.depth;
  }
}

}  // namespace
