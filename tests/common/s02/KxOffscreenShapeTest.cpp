/*
 * Checks the drawing methods, where practical by comparing the complete set of painted coordinates
 * with one computed in the test. BlackPen supplies a white image with a black fore colour, the
 * test draws, Painted collects the pixels at density 255, and Spans builds the expected rows.
 * Later tests add the settings that limit or blend a fill: transparency, mode, clip rectangle,
 * clip mask and alpha. These are state of the image, so they must be set before the drawing call.
 */
#include <set>
#include <utility>

#include <gtest/gtest.h>

#include "KxOffscreen.h"
#include "KxOffscreenCursor.h"
#include "KxOffscreenTestSupport.h"

namespace {

using Pixels = std::set<std::pair<int, int>>;

// The black (density 255) pixels of an 8-bit image.
Pixels Painted(KxOffscreen* img) {
  Pixels p;
  for (int y = 0; y < img->GetHeight(); ++y)
    for (int x = 0; x < img->GetWidth(); ++x)
      if (img->Get8BitPixel(x, y) == 255) p.insert({x, y});
  return p;
}

// Pixels of the rows [y0, y1] from x = from(y) to x = to(y).
template <typename From, typename To>
Pixels Spans(int y0, int y1, From from, To to) {
  Pixels p;
  for (int y = y0; y <= y1; ++y)
    for (int x = from(y); x <= to(y); ++x) p.insert({x, y});
  return p;
}

struct BlackPen : LockedImage {
  BlackPen(int w, int h, int depth = 8) : LockedImage(w, h, depth) { img.SetForeColor(0x000000); }
};

TEST(KxOffscreenShape, RectFills) {
  BlackPen a(10, 10);
  a->RectFill(RECT{-5, -5, 3, 3});
  EXPECT_EQ(Painted(a.get()), Spans(0, 2, [](int) { return 0; }, [](int) { return 2; }));
  BlackPen bits(40, 2, 1);
  bits->RectFillScamp(RECT{5, 0, 6, 1});
  EXPECT_EQ(bits->Get1BitPixel(0, 0), 1);
  EXPECT_EQ(bits->Get1BitPixel(31, 0), 1);
  EXPECT_EQ(bits->Get1BitPixel(32, 0), 0);
  EXPECT_EQ(bits->Get1BitPixel(0, 1), 0);
  bits->RectFill(RECT{3, 1, 30, 2});  // bit by bit, whole bytes in between
  EXPECT_EQ(bits->Get1BitPixel(2, 1), 0);
  EXPECT_EQ(bits->Get1BitPixel(3, 1), 1);
  EXPECT_EQ(bits->Get1BitPixel(29, 1), 1);
  EXPECT_EQ(bits->Get1BitPixel(30, 1), 0);

  // A whole-image fill gives the pixels of Create's fill.
  LockedImage filled(7, 3, 24);
  filled->SetForeColor(0x123456);
  filled->Fill();
  LockedImage created(7, 3, 24, 0x123456);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 7; ++x) ASSERT_EQ(filled->Get24BitPixel(x, y), created->Get24BitPixel(x, y));
}

TEST(KxOffscreenShape, LinesWithSquarePen) {
  BlackPen a(8, 5);
  // The line falls one row in two columns; the halves at x = 1 (0.5) and x = 3 (1.5) go to the
  // higher row number, 1 and 2.
  a->Line(0, 0, 4, 2, 1);
  EXPECT_EQ(Painted(a.get()), (Pixels{{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}));
  BlackPen b(8, 5);
  b->Line(0, 0, 4, 2, 0);
  EXPECT_TRUE(Painted(b.get()).empty());
  BlackPen c(8, 5);
  c->Line(0, 0, 0, 4, 3);  // every pen row starts at x = -1
  EXPECT_TRUE(Painted(c.get()).empty());
  // The pen covers columns 6 to 8 here. A row that starts inside loses just column 8, whereas one
  // that starts left of the image is dropped whole.
  c->Line(7, 1, 7, 1, 3);  // rows cut at the right edge
  EXPECT_EQ(Painted(c.get()), (Pixels{{6, 0}, {7, 0}, {6, 1}, {7, 1}, {6, 2}, {7, 2}}));
  BlackPen d(6, 6);
  d->RectFrame(RECT{1, 1, 5, 5}, 1);
  EXPECT_EQ(Painted(d.get()).size(), 12u);
}

TEST(KxOffscreenShape, Ellipses) {
  BlackPen a(12, 6);
  // The second corner is inclusive: 0 to 10 covers eleven columns and 0 to 4 five rows.
  a->ArcFill(0, 0, 10, 4);
  Pixels expected = Spans(1, 3, [](int) { return 0; }, [](int) { return 10; });
  Pixels ends = Spans(0, 0, [](int) { return 2; }, [](int) { return 8; });
  Pixels bottom = Spans(4, 4, [](int) { return 2; }, [](int) { return 8; });
  expected.insert(ends.begin(), ends.end());
  expected.insert(bottom.begin(), bottom.end());
  EXPECT_EQ(Painted(a.get()), expected);
  // A tall ellipse is the wide one turned over its diagonal; a zero-size one is its centre.
  BlackPen tall(6, 12);
  tall->ArcFill(0, 0, 4, 10);
  Pixels turned;
  for (auto [x, y] : expected) turned.insert({y, x});
  EXPECT_EQ(Painted(tall.get()), turned);
  BlackPen dot(6, 6);
  dot->ArcFill(3, 2, 3, 2);
  EXPECT_EQ(Painted(dot.get()), (Pixels{{3, 2}}));

  BlackPen b(40, 40);
  b->TrueArcFill(20, 20, 30, 30);
  Pixels circle = Painted(b.get());
  // The start values lie outside the 40-pixel image, so an empty circle would fail the checks
  // below.
  int minY = 99, maxY = -1, minX = 99, maxX = -1;
  for (auto [x, y] : circle) {
    minY = std::min(minY, y);
    maxY = std::max(maxY, y);
    minX = std::min(minX, x);
    maxX = std::max(maxX, x);
  }
  EXPECT_EQ(minY, 20);
  EXPECT_EQ(maxY, 30);
  EXPECT_EQ(minX, 20);
  EXPECT_EQ(maxX, 30);
  EXPECT_TRUE(circle.count({25, 25}));
  BlackPen c(40, 40);
  c->TrueArcFill(35, 20, 45, 30);  // reaches outside: nothing
  EXPECT_TRUE(Painted(c.get()).empty());
}

TEST(KxOffscreenShape, PolygonsTransparencyAndMode) {
  POINT tri[3] = {{0, 0}, {10, 0}, {0, 10}};
  BlackPen a(12, 12);
  a->FillPolygon(tri, 3);
  // Row y runs from 0 to 10 - y with both ends painted, 11 pixels in row 0, but the row of the
  // lowest vertex is left out.
  EXPECT_EQ(Painted(a.get()), Spans(0, 9, [](int) { return 0; }, [](int y) { return 10 - y; }));
  BlackPen conv(12, 12);
  conv->FillPolygonConvex(tri, 3);
  // The convex fill also paints the row of the bottom vertex.
  EXPECT_EQ(Painted(conv.get()), Spans(0, 10, [](int) { return 0; }, [](int y) { return 10 - y; }));

  BlackPen bits(12, 12, 1);
  // One bit cannot hold a blend, so transparency works as a threshold: 100 paints nothing and 200
  // paints solid.
  bits->SetTransparency(100);
  bits->FillPolygon(tri, 3);
  EXPECT_EQ(bits->Get1BitPixel(1, 1), 0);
  bits->SetTransparency(200);
  bits->FillPolygon(tri, 3);
  EXPECT_EQ(bits->Get1BitPixel(1, 1), 1);

  BlackPen none(12, 12);
  none->SetTransparency(0);
  none->FillPolygon(tri, 3);
  EXPECT_TRUE(Painted(none.get()).empty());

  POINT square[4] = {{0, 0}, {3, 0}, {3, 3}, {0, 3}};
  LockedImage grey(4, 4, 8);
  grey->Set8BitPixel(200, 0, 1);
  grey->Set8BitPixel(50, 1, 1);
  grey->SetForeColor(0x7F7F7F);  // 8-bit form 128
  grey->SetMode(1);
  // Mode 1 keeps the larger density: max(200, 128) stays 200, max(50, 128) becomes 128.
  grey->FillPolygon(square, 4);
  EXPECT_EQ(grey->Get8BitPixel(0, 1), 200);
  EXPECT_EQ(grey->Get8BitPixel(1, 1), 128);

  LockedImage half(4, 4, 24);
  half->SetForeColor(0x000000);
  // 51 / 255 = 0.2, so black over white leaves 255 x 0.8 = 204 in each channel.
  half->SetTransparency(51);  // opacity 0.2
  half->FillPolygon(square, 4);
  EXPECT_EQ(half->Get24BitPixel(1, 1), 204u * 0x010101u);
}

TEST(KxOffscreenShape, ClipRectangleAndMask) {
  POINT square[4] = {{0, 0}, {9, 0}, {9, 9}, {0, 9}};
  BlackPen a(10, 10);
  a->SetClipRect(RECT{2, 3, 5, 6});
  a->FillPolygon(square, 4);
  // Right and bottom of the clip rectangle are exclusive: 5 and 6 leave columns 2 to 4 and rows 3
  // to 5.
  EXPECT_EQ(Painted(a.get()), Spans(3, 5, [](int) { return 2; }, [](int) { return 4; }));
  BlackPen conv(10, 10);
  conv->SetClipRect(RECT{2, 3, 5, 6});
  conv->FillPolygonConvex(square, 4);
  EXPECT_EQ(Painted(conv.get()), Painted(a.get()));
  BlackPen circle(10, 10);
  circle->SetClipRect(RECT{0, 0, 10, 2});
  circle->TrueArcFill(0, 0, 10, 10);
  const Pixels clipped = Painted(circle.get());
  EXPECT_FALSE(clipped.empty());
  for (auto [x, y] : clipped) EXPECT_LT(y, 2) << x;

  LockedImage mask(5, 5, 1);
  mask->Set1BitPixel(1, 1, 1);
  mask->Set1BitPixel(1, 4, 4);
  BlackPen b(10, 10);
  // The mask's corner sits at (2, 2), so its bits (1, 1) and (4, 4) let through (3, 3) and (6, 6),
  // and nothing is painted beyond the mask.
  b->SetClipMask(mask.get(), 2, 2, 1);
  b->FillPolygon(square, 4);
  EXPECT_EQ(Painted(b.get()), (Pixels{{3, 3}, {6, 6}}));
}

TEST(KxOffscreenShape, AlphaPlotsAndSpans) {
  LockedImage img(4, 1, 32, 0x00102030);
  img->SetForeColor(0xFF0A0B0C);
  img->TransparentPlot(0, 0);
  EXPECT_EQ(img->Get32BitPixel(0, 0), 0xFF0A0B0Cu);
  img->SetForeColor(0x00FFFFFF);
  img->TransparentPlot(1, 0);
  // A fore colour with alpha 0 leaves the colour bytes alone, yet the pixel's alpha still becomes
  // 255.
  EXPECT_EQ(img->Get32BitPixel(1, 0), 0xFF102030u);
  img->TransparentPlot(9, 0);  // outside: nothing

  LockedImage layer(3, 1, 32, 0x00000000);
  layer->Set32BitPixel(0xFF000000, 1, 0);
  layer->SetForeColor(0x80FFFFFF);
  // The span runs from -4 to 1 inclusive; the part left of the image is cut and pixel 2 stays
  // empty.
  layer->TransrateFillLineRow(-4, 1, 0, 1);
  EXPECT_EQ(layer->Get32BitPixel(0, 0), 0x80FFFFFFu);  // empty pixel takes the fore colour
  const uint32_t mixed = layer->Get32BitPixel(1, 0);
  EXPECT_EQ(mixed >> 24, 255u);
  EXPECT_EQ(mixed & 0xFF, 128u);  // 255 x (0.502 + 0.498 x 0)
  EXPECT_EQ(layer->Get32BitPixel(2, 0), 0u);
}

}  // namespace
