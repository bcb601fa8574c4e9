// Seed fills: region shape, the variants' matches, bounds, reporting, abort and ending.
#include <gtest/gtest.h>

#include "KxAbort.h"
#include "KxException.h"
#include "ShapesTestSupport.h"

using namespace shapes_test;

namespace {

constexpr uint32_t kBlack = 0xFF000000;

struct FloodResult {
  int ran;
  KxRect changed;
  int count;
};

FloodResult Flood(KxVOffscreen& target, KxVOffscreen* reference, KxPoint seed, uint32_t colour, int margin = 0,
                  KxRect area = KxRect(0, 0, 0, 0), KxVOffscreen* reference2 = nullptr, int abortable = 0) {
  if (area.IsRectEmpty()) area = target.GetRect();
  FloodResult r{0, KxRect(-7, -7, -7, -7), -7};
  r.ran = target.FloodFill(r.changed, seed, colour, reference, reference2, KxPoint(0, 0), area, margin, &r.count,
                           abortable);
  return r;
}

TEST(FloodFillTest, RegionsTouchingAtACornerStaySeparate) {
  ImagePtr ref = MakeImage(8, 10, 10);
  Paint(*ref, 0, 0, 10, 10, 200);
  Paint(*ref, 0, 0, 3, 3, 0);  // two squares of 0 meeting at (2, 2) / (3, 3)
  Paint(*ref, 3, 3, 6, 6, 0);
  ImagePtr target = MakeImage(8, 10, 10);
  const FloodResult r = Flood(*target, ref.get(), KxPoint(1, 1), kBlack);
  EXPECT_EQ(r.ran, 1);
  EXPECT_EQ(r.count, 9);
  EXPECT_EQ(CountSet(*target), 9);
  EXPECT_EQ(Pixel(*target, 3, 3), 0u);
  // changed holds the filled rows and may reach one explored row beyond them.
  EXPECT_LE(r.changed.left, 0);
  EXPECT_GE(r.changed.right, 3);
  EXPECT_LE(r.changed.bottom, 4);
}

TEST(FloodFillTest, MarginWidensTheMatchAndZeroMarginIsExact) {
  ImagePtr ref = MakeImage(8, 5, 1);
  const uint8_t values[5] = {100, 110, 111, 100, 95};
  for (int x = 0; x < 5; ++x) SetPixel(*ref, x, 0, values[x]);
  ImagePtr wide = MakeImage(8, 5, 1);
  EXPECT_EQ(Flood(*wide, ref.get(), KxPoint(0, 0), kBlack, 10).count, 2);  // stops at 111
  ImagePtr exact = MakeImage(8, 5, 1);
  EXPECT_EQ(Flood(*exact, ref.get(), KxPoint(0, 0), kBlack, 0).count, 1);
  ImagePtr fromMiddle = MakeImage(8, 5, 1);
  KxRect changed;
  int count = 0;
  EXPECT_EQ(KxVOffscreen::FloodFillFrom8Bit(fromMiddle.get(), changed, KxPoint(4, 0), kBlack, ref.get(),
                                            KxPoint(0, 0), fromMiddle->GetRect(), 0, &count, 0),
            1);
  EXPECT_EQ(count, 1);  // the margin variant with 0 is exact too
}

TEST(FloodFillTest, SeedHoldingTheFillValueDoesNothing) {
  ImagePtr ref = MakeImage(8, 10, 10);
  ImagePtr target = MakeImage(8, 10, 10);
  SetPixel(*target, 4, 4, 255);
  const FloodResult r = Flood(*target, ref.get(), KxPoint(4, 4), kBlack);
  EXPECT_EQ(r.ran, 0);
  EXPECT_EQ(r.count, -7);
  EXPECT_EQ(r.changed, KxRect(-7, -7, -7, -7));
  EXPECT_EQ(CountSet(*target), 1);
  EXPECT_EQ(Flood(*target, ref.get(), KxPoint(10, 4), kBlack).ran, 0);  // seed outside
  EXPECT_EQ(Flood(*target, nullptr, KxPoint(1, 1), kBlack).ran, 0);     // no reference
}

TEST(FloodFillTest, AreaBoundsTheFill) {
  ImagePtr ref = MakeImage(8, 20, 20);
  ImagePtr target = MakeImage(8, 20, 20);
  const FloodResult r = Flood(*target, ref.get(), KxPoint(5, 9), kBlack, 0, KxRect(2, 3, 12, 10));
  EXPECT_EQ(r.count, 10 * 7);
  EXPECT_EQ(CountSet(*target), 70);
  EXPECT_EQ(Pixel(*target, 5, 10), 0u);
  EXPECT_GE(r.changed.left, 2);
  EXPECT_LE(r.changed.right, 12);
  EXPECT_EQ(r.changed.bottom, 10);
  // A seed outside the area starts nothing.
  EXPECT_EQ(Flood(*target, ref.get(), KxPoint(15, 15), kBlack, 0, KxRect(2, 3, 12, 10)).ran, 0);
}

TEST(FloodFillTest, SixteenBitReferenceTreatsEmptyAsTransparentWhite) {
  ImagePtr ref = MakeImage(16, 6, 1);
  SetPixel(*ref, 2, 0, 0x00FFFFFF);  // written transparent white; the rest never written
  SetPixel(*ref, 4, 0, 0xFF000000);
  ImagePtr target = MakeImage(8, 6, 1);
  EXPECT_EQ(Flood(*target, ref.get(), KxPoint(0, 0), kBlack).count, 4);
  EXPECT_EQ(Pixel(*target, 3, 0), 255u);
  // The fill colour 0 stands for transparent white: the margin variant writes it so, and an
  // empty 16-bit target already holds it.
  ImagePtr grey = MakeImage(16, 6, 1);
  Paint(*grey, 0, 0, 6, 1, 0xFF000000);
  EXPECT_EQ(Flood(*grey, ref.get(), KxPoint(0, 0), 0, 1).count, 4);
  EXPECT_EQ(Pixel(*grey, 3, 0), 0x00FFFFFFu);
  ImagePtr empty = MakeImage(16, 6, 1);
  EXPECT_EQ(Flood(*empty, ref.get(), KxPoint(0, 0), 0).ran, 0);
}

TEST(FloodFillTest, TwentyFourBitReferenceIgnoresTheArea) {
  ImagePtr ref = MakeImage(24, 10, 10);
  ImagePtr target = MakeImage(8, 10, 10);
  const FloodResult r = Flood(*target, ref.get(), KxPoint(5, 5), kBlack, 0, KxRect(4, 4, 6, 6));
  EXPECT_EQ(r.count, 100);
  EXPECT_EQ(r.changed, KxRect(0, 0, 10, 10));
}

TEST(FloodFillTest, MagicWandFillsTheConnectedEqualBits) {
  ImagePtr ref = MakeImage(1, 600, 600);
  // A closed ring of ink around [100, 500) x [100, 500) on two blocks' worth of image.
  {
    KxVOffscreenAutoLock lock(ref.get(), 1);
    for (int i = 99; i <= 500; ++i) {
      for (int p : {99, 500}) {
        ref->MoveCursor(i, p);
        ref->Set1BitColor(1);
        ref->MoveCursor(p, i);
        ref->Set1BitColor(1);
      }
    }
  }
  ImagePtr wand = MakeImage(1, 600, 600);
  const FloodResult inside = Flood(*wand, ref.get(), KxPoint(300, 300), 0xFF000000);
  EXPECT_EQ(inside.count, 400 * 400);
  EXPECT_EQ(inside.changed, KxRect(100, 99, 500, 501));
  EXPECT_EQ(Pixel(*wand, 99, 300), 0u);
  const FloodResult ring = Flood(*wand, ref.get(), KxPoint(99, 99), 0xFF000000);
  EXPECT_EQ(ring.count, 4 * 401);
}

TEST(FloodFillTest, SecondReferenceNarrowsTheRegion) {
  ImagePtr ref = MakeImage(1, 8, 1);
  ImagePtr ref2 = MakeImage(1, 8, 1);
  SetPixel(*ref2, 5, 0, 1);
  ImagePtr target = MakeImage(1, 8, 1);
  EXPECT_EQ(Flood(*target, ref.get(), KxPoint(0, 0), kBlack, 0, KxRect(), ref2.get()).count, 5);
  // Given alone, the second reference is the reference.
  ImagePtr other = MakeImage(1, 8, 1);
  EXPECT_EQ(Flood(*other, nullptr, KxPoint(7, 0), kBlack, 0, KxRect(), ref2.get()).count, 2);
}

TEST(FloodFillTest, TargetThatForgetsTheFillColourStillEnds) {
  // A 24-bit target reads its pixels with alpha 0, so the opaque fill colour never reads
  // back as written; the fill must end all the same.
  ImagePtr ref = MakeImage(24, 300, 300);
  ImagePtr target = MakeImage(24, 300, 300);
  const FloodResult r = Flood(*target, ref.get(), KxPoint(10, 10), 0xFF000000);
  EXPECT_EQ(r.ran, 1);
  EXPECT_EQ(r.count, 300 * 300);
  EXPECT_EQ(Pixel(*target, 299, 299), 0u);
}

TEST(FloodFillTest, TargetAsItsOwnReference) {
  ImagePtr image = MakeImage(8, 20, 20);
  Paint(*image, 10, 0, 11, 20, 255);  // a wall
  const FloodResult r = Flood(*image, image.get(), KxPoint(2, 2), kBlack);
  EXPECT_EQ(r.count, 200);
  EXPECT_EQ(Pixel(*image, 11, 5), 0u);
  // Through an offset, the reference is read as it was before the fill.
  ImagePtr shifted = MakeImage(8, 20, 20);
  Paint(*shifted, 0, 0, 20, 1, 255);
  KxRect changed;
  int count = 0;
  EXPECT_EQ(shifted->FloodFill(changed, KxPoint(0, 5), kBlack, shifted.get(), nullptr, KxPoint(0, 1),
                               shifted->GetRect(), 0, &count, 0),
            1);
  EXPECT_EQ(count, 18 * 20);  // row 1 reads the ink of row 0
}

int WINAPI AbortAlways() { return 1; }

TEST(FloodFillTest, AbortStopsWithTheCountSoFar) {
  ImagePtr ref = MakeImage(8, 100, 100);
  ImagePtr target = MakeImage(8, 100, 100);
  KxAbort::SetCallback(AbortAlways);
  KxRect changed(-7, -7, -7, -7);
  int count = -7;
  try {
    target->FloodFill(changed, KxPoint(50, 50), kBlack, ref.get(), nullptr, KxPoint(0, 0), target->GetRect(), 0,
                      &count, 1);
    ADD_FAILURE() << "no abort";
  } catch (const KxException& e) {
    EXPECT_EQ(static_cast<uint32_t>(e.GetErrorCode()), 0x20010004u);
  }
  EXPECT_EQ(count, 0);
  EXPECT_EQ(changed, KxRect(50, 50, 51, 51));
  // Not abortable: the same callback is never asked.
  EXPECT_EQ(Flood(*target, ref.get(), KxPoint(50, 50), kBlack).count, 10000);
  KxAbort::SetCallback(nullptr);
  EXPECT_EQ(target->GetLockCount(), 0);
  EXPECT_EQ(ref->GetLockCount(), 0);
}

}  // namespace

namespace {

// The region a seed fill must write, found pixel by pixel: 4-connected from the seed, inside
// the area, not holding `done` in the target's bits, the reference value (0 outside the
// reference) within the margin of the seed's.
std::vector<bool> Region(const std::vector<uint32_t>& target, int w, int h, bool done, const std::vector<uint32_t>& ref,
                         int rw, int rh, KxPoint offset, KxRect area, KxPoint seed, int margin) {
  auto value = [&](int x, int y) {
    const int rx = x - offset.x, ry = y - offset.y;
    return rx < 0 || ry < 0 || rx >= rw || ry >= rh ? 0 : int(ref[size_t(ry) * rw + rx]);
  };
  const int s = value(seed.x, seed.y);
  std::vector<bool> in(size_t(w) * h, false);
  std::vector<KxPoint> stack{seed};
  while (!stack.empty()) {
    const KxPoint p = stack.back();
    stack.pop_back();
    if (p.x < area.left || p.y < area.top || p.x >= area.right || p.y >= area.bottom) continue;
    const size_t i = size_t(p.y) * w + p.x;
    if (in[i] || (target[i] != 0) == done || std::abs(value(p.x, p.y) - s) > margin) continue;
    in[i] = true;
    for (KxPoint q : {KxPoint(p.x - 1, p.y), KxPoint(p.x + 1, p.y), KxPoint(p.x, p.y - 1), KxPoint(p.x, p.y + 1)})
      stack.push_back(q);
  }
  return in;
}

// The magic wand's fill (a 1-bit target from an 8-bit reference) walks spans of block memory,
// 32 pixels a test. It must write what the 8-bit fill writes into bytes (its own span walk),
// with the same count and bounds, and clearing ink from a target full of it must clear the
// same pixels, where the reference is offset by odd amounts (its block edges cut the target's
// rows anywhere), is smaller than the target or has blocks without memory, where the target
// holds ink already (a done pixel stops a run inside a word), where regions reach far to the
// left and right of their seed rows and along the area's odd edges. Where the target starts
// empty, the region is also the one found pixel by pixel, and a grey fill value (which a bit
// does not read back: the cursor path, one pixel a step) writes the same.
TEST(FloodFillTest, WandSpanWalkMatchesThePixelWalk) {
  struct Case {
    const char* what;
    KxPoint offset;
    int refW, refH;
    KxRect area;
    int margin;
    bool inkInTarget;
    bool emptyBlocks;  // reference blocks of one block column never written
  };
  const Case cases[] = {
      {"aligned", KxPoint(0, 0), 900, 700, KxRect(0, 0, 900, 700), 0, false, false},
      {"odd offset, odd area", KxPoint(37, -19), 900, 700, KxRect(3, 1, 897, 699), 5, false, false},
      {"smaller reference, negative offset", KxPoint(-101, 45), 600, 500, KxRect(0, 0, 900, 700), 5, false, false},
      {"ink in the target", KxPoint(5, 3), 900, 700, KxRect(0, 0, 900, 700), 0, true, false},
      {"reference blocks without memory", KxPoint(13, 0), 900, 700, KxRect(1, 0, 899, 700), 5, true, true},
  };
  constexpr int kW = 900, kH = 700;
  int largest = 0;
  for (const Case& c : cases)
    for (uint32_t seed = 1; seed <= 4; ++seed) {
      Rng rng(seed * 31 + static_cast<uint32_t>(c.offset.x & 0xFF));
      ImagePtr ref = MakeImage(8, c.refW, c.refH);
      {
        KxVOffscreenAutoLock lock(ref.get(), 1);
        auto put = [&](int x, int y, uint8_t v) {
          if (x < 0 || y < 0 || x >= c.refW || y >= c.refH || (c.emptyBlocks && x / 256 == 1)) return;
          ref->MoveCursor(x, y);
          ref->Set8BitColor(v);
        };
        // Bars of three values, and a diagonal wall that regions run beside row by row.
        for (int i = 0; i < 250; ++i) {
          const int x0 = rng.Below(c.refW), y0 = rng.Below(c.refH), w = 1 + rng.Below(300), h = 1 + rng.Below(6);
          const uint8_t v = static_cast<uint8_t>(rng.Below(3) * 5 + (i % 7 == 0 ? 40 : 0));
          for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) put(x, y, v);
        }
        for (int y = 0; y < c.refH; ++y)
          for (int k = 0; k < 3; ++k) put(c.refW - 1 - y + k, y, 200);
      }
      ImagePtr fast = MakeImage(1, kW, kH), slow = MakeImage(1, kW, kH), bytes = MakeImage(8, kW, kH);
      ImagePtr clearing = MakeImage(1, kW, kH);
      clearing->RectFill(clearing->GetRect(), 0, kBlack);
      if (c.inkInTarget) {
        for (int i = 0; i < 300; ++i) {
          const int x0 = rng.Below(kW), y0 = rng.Below(kH), w = 1 + rng.Below(40);
          Paint(*fast, x0, y0, std::min(kW, x0 + w), y0 + 1, 1);
          Paint(*bytes, x0, y0, std::min(kW, x0 + w), y0 + 1, 255);
          Paint(*clearing, x0, y0, std::min(kW, x0 + w), y0 + 1, 0);
        }
      }
      const std::vector<uint32_t> before = Pixels(*fast), refPixels = Pixels(*ref);
      // A seed on the empty ground (reference 0, target without ink), whose region is large.
      auto ground = [&](KxPoint p) {
        const int rx = p.x - c.offset.x, ry = p.y - c.offset.y;
        const bool empty = rx < 0 || ry < 0 || rx >= c.refW || ry >= c.refH || refPixels[size_t(ry) * c.refW + rx] == 0;
        return empty && !before[size_t(p.y) * kW + p.x];
      };
      KxPoint start(c.area.left + rng.Below(c.area.Width()), c.area.top + rng.Below(c.area.Height()));
      for (int tries = 0; !ground(start) && tries < 1000; ++tries)
        start = KxPoint(c.area.left + rng.Below(c.area.Width()), c.area.top + rng.Below(c.area.Height()));
      const std::string where = std::string(c.what) + ", seed " + std::to_string(seed);
      KxRect c1, c2, c3;
      int n1 = -1, n2 = -2, n3 = -3;
      const int r1 = fast->FloodFill(c1, start, kBlack, ref.get(), nullptr, c.offset, c.area, c.margin, &n1, 0);
      const int r2 = bytes->FloodFill(c2, start, kBlack, ref.get(), nullptr, c.offset, c.area, c.margin, &n2, 0);
      const int r3 = clearing->FloodFill(c3, start, 0xFFFFFFFF, ref.get(), nullptr, c.offset, c.area, c.margin, &n3, 0);
      ASSERT_EQ(r1, 1) << where;
      ASSERT_EQ(r2, 1) << where;
      ASSERT_EQ(r3, 1) << where;
      EXPECT_EQ(n1, n2) << where;
      EXPECT_EQ(n1, n3) << where;
      EXPECT_EQ(c1, c2) << where;
      EXPECT_EQ(c1, c3) << where;
      EXPECT_GT(n1, 2000) << where;
      largest = std::max(largest, n1);
      const std::vector<uint32_t> a = Pixels(*fast), b = Pixels(*bytes), cl = Pixels(*clearing);
      int wrong = 0;
      for (size_t i = 0; i < a.size(); ++i)
        if ((a[i] != 0) != (b[i] != 0) || (cl[i] == 0) != (a[i] != 0)) ++wrong;
      EXPECT_EQ(wrong, 0) << where;
      if (c.inkInTarget) continue;
      KxRect c4;
      int n4 = -4;
      ASSERT_EQ(slow->FloodFill(c4, start, 0xFF373737, ref.get(), nullptr, c.offset, c.area, c.margin, &n4, 0), 1)
          << where;
      EXPECT_EQ(n1, n4) << where;
      EXPECT_EQ(c1, c4) << where;
      const std::vector<bool> region =
          Region(before, kW, kH, true, refPixels, c.refW, c.refH, c.offset, c.area, start, c.margin);
      const std::vector<uint32_t> d = Pixels(*slow);
      int inRegion = 0;
      wrong = 0;
      for (size_t i = 0; i < a.size(); ++i) {
        inRegion += region[i];
        if ((a[i] != 0) != region[i] || (d[i] != 0) != region[i]) ++wrong;
      }
      EXPECT_EQ(wrong, 0) << where;
      EXPECT_EQ(n1, inRegion) << where;
    }
  EXPECT_GT(largest, 300000);  // regions that reach across many blocks
}

// The 8-bit fill and the 1-bit fill from an 8-bit reference read block memory directly; a
// 1-bit target with a grey fill value takes the cursor path with the same rule. All must fill
// the same pixels over random references that cross blocks.
TEST(FloodFillTest, DirectEightBitPathMatchesTheCursorPath) {
  int largest = 0;
  for (uint32_t seed = 1; seed <= 6; ++seed) {
    Rng rng(seed);
    ImagePtr ref = MakeImage(8, 700, 600);
    {
      KxVOffscreenAutoLock lock(ref.get(), 1);
      for (int i = 0; i < 400; ++i) {
        const int x0 = rng.Below(700), y0 = rng.Below(600), w = 1 + rng.Below(120), h = 1 + rng.Below(8);
        const uint8_t v = static_cast<uint8_t>(rng.Below(3) * 5);
        for (int y = y0; y < y0 + h && y < 600; ++y)
          for (int x = x0; x < x0 + w && x < 700; ++x) {
            ref->MoveCursor(x, y);
            ref->Set8BitColor(v);
          }
      }
    }
    const KxPoint start(rng.Below(700), rng.Below(600));
    const int margin = static_cast<int>(seed % 2) * 5;
    const KxPoint offset(static_cast<int>(seed % 3) - 1, 0);
    const KxRect area(10, 0, 690, 590);
    ImagePtr direct = MakeImage(8, 700, 600);
    ImagePtr bits = MakeImage(1, 700, 600);
    KxRect c1, c2;
    int n1 = -1, n2 = -2;
    const int r1 = direct->FloodFill(c1, start, 0xFF000000, ref.get(), nullptr, offset, area, margin, &n1, 0);
    const int r2 = bits->FloodFill(c2, start, 0xFF000000, ref.get(), nullptr, offset, area, margin, &n2, 0);
    ASSERT_EQ(r1, r2) << seed;
    EXPECT_EQ(n1, n2) << seed;
    EXPECT_EQ(c1, c2) << seed;
    if (r1 && n1 > largest) largest = n1;
    const std::vector<uint32_t> a = Pixels(*direct), b = Pixels(*bits);
    for (size_t i = 0; i < a.size(); ++i) {
      ASSERT_EQ(a[i] != 0, b[i] != 0) << "seed " << seed << " pixel " << i;
    }
    // A grey fill value, which a bit does not read back, takes the cursor path with its
    // marks; it must set the same bits. Clearing bits (no ink) in a target full of ink takes
    // the direct path again and must clear exactly those bits.
    ImagePtr marked = MakeImage(1, 700, 600);
    ImagePtr cleared = MakeImage(1, 700, 600);
    cleared->RectFill(cleared->GetRect(), 0, 0xFF000000);
    KxRect c5, c6;
    int n5 = -5, n6 = -6;
    const int r5 = marked->FloodFill(c5, start, 0xFF373737, ref.get(), nullptr, offset, area, margin, &n5, 0);
    const int r6 = cleared->FloodFill(c6, start, 0xFFFFFFFF, ref.get(), nullptr, offset, area, margin, &n6, 0);
    ASSERT_EQ(r2, r5) << seed;
    ASSERT_EQ(r2, r6) << seed;
    EXPECT_EQ(n2, n5) << seed;
    EXPECT_EQ(n2, n6) << seed;
    EXPECT_EQ(c2, c5) << seed;
    EXPECT_EQ(c2, c6) << seed;
    const std::vector<uint32_t> m = Pixels(*marked), cl = Pixels(*cleared);
    for (size_t i = 0; i < b.size(); ++i) {
      ASSERT_EQ(b[i] != 0, m[i] != 0) << "seed " << seed << " pixel " << i;
      ASSERT_EQ(b[i] != 0, cl[i] == 0) << "seed " << seed << " pixel " << i;
    }
    // The reference as its own target (read and written through one pointer) fills the same
    // pixels; the reference holds no full ink, so ink marks exactly the filled pixels.
    ImagePtr self(ref->CreateAndCopyAll());
    KxRect c3;
    int n3 = -3;
    const int r3 = self->FloodFill(c3, start, 0xFF000000, self.get(), nullptr, KxPoint(0, 0), area, margin, &n3, 0);
    ImagePtr apart = MakeImage(8, 700, 600);
    KxRect c4;
    int n4 = -4;
    const int r4 = apart->FloodFill(c4, start, 0xFF000000, ref.get(), nullptr, KxPoint(0, 0), area, margin, &n4, 0);
    ASSERT_EQ(r3, r4) << seed;
    EXPECT_EQ(n3, n4) << seed;
    EXPECT_EQ(c3, c4) << seed;
    if (!r4) continue;
    const std::vector<uint32_t> own = Pixels(*self), sep = Pixels(*apart);
    uint32_t fill = 0;
    for (uint32_t v : sep) fill = fill ? fill : v;
    ASSERT_NE(fill, 0u) << seed;
    for (size_t i = 0; i < own.size(); ++i) {
      ASSERT_EQ(sep[i] != 0, own[i] == fill) << "seed " << seed << " pixel " << i;
    }
  }
  EXPECT_GT(largest, 100000);  // the regions reach across blocks
}

}  // namespace
