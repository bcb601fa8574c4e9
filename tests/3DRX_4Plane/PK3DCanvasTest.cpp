#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <utility>

#include "PK3DCanvas.h"

using namespace PKTOOL;

namespace {

constexpr uint32_t kBackground = 0x00A2A2A2u;

// A cleared 32-bit canvas with its depth buffer, freed on the way out.
struct Canvas32 {
  PK3DCanvas c;
  explicit Canvas32(int w = 16, int h = 12, int bits = 32) {
    c.Init();
    c.SetBitCount(bits);
    EXPECT_EQ(c.Create(w, h), 1);
    c.SetColor(kBackground);
    c.Clear();
  }
  ~Canvas32() { c.Free(); }
  uint32_t At(int x, int y) const { return reinterpret_cast<const uint32_t*>(c.bits + y * c.stride)[x]; }
  float Depth(int x, int y) const { return c.depth[y * c.width + x]; }
  std::set<std::pair<int, int>> Drawn() const {
    std::set<std::pair<int, int>> s;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x)
        if (At(x, y) != kBackground) s.insert({x, y});
    return s;
  }
};

TEST(FourPlaneCanvas, CreateSizesTheBitmapAndRefusesWhatItCannotHold) {
  struct { int bits, width, stride; } strides[] = {{8, 5, 8}, {16, 5, 12}, {24, 5, 16}, {32, 5, 20}, {24, 4, 12}};
  for (const auto& s : strides) {
    PK3DCanvas c;
    c.Init();
    ASSERT_EQ(c.SetBitCount(s.bits), 1);
    ASSERT_EQ(c.Create(s.width, 3), 1);
    EXPECT_EQ(c.stride, s.stride) << s.bits;
    EXPECT_EQ(c.header.biHeight, -3);
    EXPECT_EQ(c.header.biBitCount, s.bits);
    EXPECT_EQ(c.maxX, s.width - 1);
    EXPECT_EQ(c.depthTest, 1);
    const BITMAPINFO* info = nullptr;
    uint8_t* pixels = nullptr;
    EXPECT_EQ(c.GetBitmap(&info, &pixels), 1);
    EXPECT_EQ(&info->bmiHeader, &c.header);
    EXPECT_EQ(pixels, c.bits);
    EXPECT_EQ(info->bmiColors[200].rgbGreen, s.bits == 8 ? 200 : 0);  // the grey ramp of 8 bits
    c.Free();
    c.Free();  // twice is harmless
  }
  PK3DCanvas c;
  c.Init();
  EXPECT_EQ(c.SetBitCount(15), 0);
  EXPECT_EQ(c.bitCount, 24);
  // No side of zero, no height past the fill's row tables: no buffers, nothing drawn.
  const int sizes[][2] = {{0, 10}, {10, 0}, {-3, 5}, {10, PK3DCanvas::kMaxHeight + 1}, {PK3DCanvas::kMaxWidth + 1, 2}};
  for (const auto& s : sizes) {
    EXPECT_EQ(c.Create(s[0], s[1]), 0) << s[0] << " x " << s[1];
    EXPECT_FALSE(c.IsCreated());
    EXPECT_EQ(c.depth, nullptr);
    EXPECT_EQ(c.GetBitmap(nullptr, nullptr), 0);
    c.Clear();
    c.DrawLine(0, 0, 0, 5, 5, 0);
    c.DrawLineF(0, 0, 0, 5, 5, 0);
    c.FillTriangle(0, 0, 0, 5, 0, 0, 0, 5, 0);
    c.FillShadedTriangle(0, 0, 0, 1, 5, 0, 0, 2, 0, 5, 0, 3);
  }
  EXPECT_EQ(c.Create(3, PK3DCanvas::kMaxHeight), 1);
  c.Free();
}

TEST(FourPlaneCanvas, ClearAndFillsMarkBackgroundAndFacesByAlpha) {
  Canvas32 k(8, 6);
  EXPECT_EQ(k.At(7, 5), kBackground);
  EXPECT_EQ(k.Depth(7, 5), 1.0f);
  k.c.SetColor(0x00123456);  // the face colour's own alpha does not count
  k.c.FillTriangle(0, 0, 0.5f, 8, 0, 0.5f, 0, 6, 0.5f);
  EXPECT_EQ(k.At(1, 1), 0xFF123456u);
  EXPECT_EQ(k.At(7, 5), kBackground);

  // An 8-bit canvas takes the blue byte as its grey level.
  PK3DCanvas g;
  g.Init();
  g.SetBitCount(8);
  ASSERT_EQ(g.Create(5, 2), 1);
  g.SetColor(0xFF2E3192);
  EXPECT_EQ(g.colour8, 0x92);
  g.Clear();
  for (int i = 0; i < g.stride * 2; ++i) EXPECT_EQ(g.bits[i], 0x92) << i;  // padding too
  g.Free();
  // 24 bits: blue, green, red.
  Canvas32 t(3, 1, 24);
  t.c.SetColor(0xFF112233);
  t.c.Clear();
  EXPECT_EQ(t.c.bits[0], 0x33);
  EXPECT_EQ(t.c.bits[1], 0x22);
  EXPECT_EQ(t.c.bits[2], 0x11);
}

TEST(FourPlaneCanvas, LinesAreClippedAndStepped) {
  using P = std::set<std::pair<int, int>>;
  struct Case {
    const char* name;
    int x0, y0, x1, y1;
    P expected;
  } cases[] = {
      {"left of column 0", -9, 0, -1, 8, {}},
      {"below the last row", 0, 12, 15, 30, {}},
      {"one point", 3, 4, 3, 4, {{3, 4}}},
      {"diagonal", 2, 2, 5, 5, {{2, 2}, {3, 3}, {4, 4}, {5, 5}}},
      {"drawn right to left", 5, 1, 2, 1, {{2, 1}, {3, 1}, {4, 1}, {5, 1}}},
      {"y-major", 0, 0, 1, 3, {{0, 0}, {0, 1}, {1, 2}, {1, 3}}},
      {"cut at both sides", -4, 3, 19, 3, {}},
  };
  for (int x = 0; x < 16; ++x) cases[6].expected.insert({x, 3});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas32 k;
    k.c.SetColor(0xFF0000FF);
    k.c.DrawLine(c.x0, c.y0, 0.5f, c.x1, c.y1, 0.5f);
    EXPECT_EQ(k.Drawn(), c.expected);
  }
  // A steep line crossing the top and the bottom keeps its slope: x = y / 4 + 2.
  Canvas32 k;
  k.c.SetColor(0xFF0000FF);
  k.c.DrawLine2D(-1, -12, 8, 24);
  const P drawn = k.Drawn();
  EXPECT_EQ(drawn.size(), 12u);
  for (auto [x, y] : drawn) EXPECT_NEAR(x, y / 4.0 + 2, 1.0) << x << "," << y;
  // Floating ends round to the nearest pixel, ties to even.
  Canvas32 f;
  f.c.SetColor(0xFF0000FF);
  f.c.DrawLineF(0.5f, 2.5f, 0.5f, 2.5f, 2.5f, 0.5f);
  EXPECT_EQ(f.Drawn(), (P{{0, 2}, {1, 2}, {2, 2}}));
}

TEST(FourPlaneCanvas, DepthTestsOfLinesAndFaces) {
  Canvas32 k;
  k.c.SetColor(0xFF00FF00);
  k.c.FillTriangle(0, 0, 0.5f, 16, 0, 0.5f, 0, 12, 0.5f);
  EXPECT_FLOAT_EQ(k.Depth(2, 2), 0.5f);
  // A second face at the same depth does not overwrite the first, a nearer one does.
  k.c.SetColor(0xFFFF0000);
  k.c.FillTriangle(0, 0, 0.5f, 16, 0, 0.5f, 0, 12, 0.5f);
  EXPECT_EQ(k.At(2, 2), 0xFF00FF00u);
  k.c.FillTriangle(0, 0, 0.25f, 4, 0, 0.25f, 0, 4, 0.25f);
  EXPECT_EQ(k.At(1, 1), 0xFFFF0000u);
  // A line at the face's depth shows, a line behind it does not; its depth runs end to end.
  k.c.SetColor(0xFF0000FF);
  k.c.DrawLine(5, 2, 0.5f, 9, 2, 0.5f);
  k.c.DrawLine(5, 3, 0.75f, 9, 3, 0.75f);
  EXPECT_EQ(k.At(7, 2), 0xFF0000FFu);
  EXPECT_EQ(k.At(7, 3), 0xFF00FF00u);
  k.c.DrawLine(0, 11, 0.0f, 10, 11, 1.0f);
  EXPECT_FLOAT_EQ(k.Depth(5, 11), 0.5f);
}

TEST(FourPlaneCanvas, FlatTrianglesLeaveOutTheirRightEdgeShadedOnesDrawIt) {
  // Two triangles sharing the edge x = 8 from (8, 0) to (8, 8).
  Canvas32 flat, shaded;
  flat.c.SetColor(0xFF000000);
  flat.c.FillTriangle(0, 0, 0.5f, 8, 0, 0.5f, 8, 8, 0.5f);
  shaded.c.FillShadedTriangle(0, 0, 0.5f, 0xFF000000, 8, 0, 0.5f, 0xFF000000, 8, 8, 0.5f, 0xFF000000);
  for (int y = 0; y < 8; ++y) {
    EXPECT_EQ(flat.At(8, y), kBackground) << y;
    EXPECT_EQ(flat.At(7, y), 0xFF000000u) << y;
    EXPECT_EQ(shaded.At(8, y), 0xFF000000u) << y;
  }
  // Colours run across a span: blue on the left, red on the right, mixed between.
  Canvas32 k;
  k.c.FillShadedTriangle(0, 0, 0.5f, 0xFF0000FF, 10, 0, 0.5f, 0xFFFF0000, 0, 10, 0.5f, 0xFF0000FF);
  // The top edge stops before its right end: its last column x = 9 is 0.9 of the way.
  const struct { int x; double red, blue; } mix[] = {{0, 0, 255}, {5, 127.5, 127.5}, {9, 229.5, 25.5}};
  for (const auto& m : mix) {
    const uint32_t p = k.At(m.x, 0);
    EXPECT_NEAR(double((p >> 16) & 0xFF), m.red, 0.51) << m.x;
    EXPECT_NEAR(double(p & 0xFF), m.blue, 0.51) << m.x;
    EXPECT_EQ(p >> 24, 0xFFu);
  }
  // All three corners on one row: the row's span comes from the walked edges.
  Canvas32 row;
  row.c.FillShadedTriangle(2, 4, 0.5f, 0xFF000000, 9, 4, 0.5f, 0xFF000000, 5, 4, 0.5f, 0xFF000000);
  std::set<std::pair<int, int>> span;
  for (int x = 2; x <= 9; ++x) span.insert({x, 4});
  EXPECT_EQ(row.Drawn(), span);
  // Partly outside: clipped on every side without touching memory outside the bitmap.
  Canvas32 big;
  big.c.SetColor(0xFF000000);
  big.c.FillTriangle(-20, -30, 0.5f, 40, 6, 0.5f, -10, 40, 0.5f);
  EXPECT_EQ(big.At(0, 0), 0xFF000000u);
  EXPECT_EQ(big.At(0, 11), 0xFF000000u);
  // Corners far below the bitmap: the edges stop at its last row.
  Canvas32 tall;
  tall.c.SetColor(0xFF000000);
  tall.c.FillTriangle(0, 0, 0.5f, 8, 0, 0.5f, 4, 50000000, 0.5f);
  EXPECT_EQ(tall.At(4, 11), 0xFF000000u);
}

TEST(FourPlaneCanvas, WithoutDepthEveryPixelIsWritten) {
  PK3DCanvas c;
  c.Init();
  c.useDepthBuffer = 0;
  c.SetBitCount(32);
  ASSERT_EQ(c.Create(6, 6), 1);
  EXPECT_EQ(c.depth, nullptr);
  EXPECT_EQ(c.depthTest, 0);
  c.SetColor(0);
  c.Clear();
  c.SetColor(0xFF00FF00);
  c.FillTriangle(0, 0, 0.9f, 6, 0, 0.9f, 0, 6, 0.9f);
  c.SetColor(0x7FFF0000);  // half weight: (127 + 1) / 256
  c.translucentFill = 1;
  c.FillTriangle(0, 0, 0.1f, 6, 0, 0.1f, 0, 6, 0.1f);
  EXPECT_EQ(reinterpret_cast<uint32_t*>(c.bits)[1], 0xFF7F7F00u);
  c.DrawLine(0, 5, 0.0f, 5, 5, 0.0f);
  EXPECT_EQ(reinterpret_cast<uint32_t*>(c.bits + 5 * c.stride)[5], 0x7FFF0000u);
  c.Free();
}

}  // namespace
