// Display conversions of the page view: the byte mapping of cache pixels, paper where the cache
// has nothing, the placement rule of the quarter turns and mirrors, the general conversion's
// block rule and ratio, the display buffer kept across scrolls, and the overlay.
#include "PkImagePool.h"
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PKBitmap.h"
#include "PKRender.h"
#include "PkImage.h"
#include "ViewTestSupport.h"

using namespace viewtest;

namespace {

constexpr double kDegToRad = 0.017453292519943295;

// A cache image whose blocks hold pixels that name their position.
PkImagePtr MakeCache(int depth, int w, int h, bool fill = true) {
  // The pool is created once per process (later calls do nothing); blocks need its swap file.
  pktest::EnsurePool();
  PkImagePtr image(KxVOffscreen::CreateOffscreen(depth));
  image->Create(kxGetVirtualMemory(), w, h, 600);
  if (!fill) return image;
  KxVOffscreenAutoLock lock(image.get(), 1);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = PkPixelAddress(image.get(), x, y);
      if (depth == 16) {
        p[0] = uint8_t(x * 7 + y), p[1] = uint8_t(x + y * 3);
      } else {
        p[0] = uint8_t(x), p[1] = uint8_t(y), p[2] = uint8_t(x ^ y), p[3] = uint8_t(200 + (x & 15));
      }
    }
  return image;
}

uint32_t Word(const PKBitmap& b, int x, int y) {
  uint32_t v;
  std::memcpy(&v, b.GetPixels() + ptrdiff_t(y) * b.GetRowBytes() + ptrdiff_t(x) * 4, 4);
  return v;
}

uint32_t CacheWord(KxVOffscreen* cache, int x, int y) {
  KxVOffscreenAutoLock lock(cache, 0);
  const uint8_t* p = PkPixelAddress(cache, x, y);
  if (cache->GetBitCount() == 16) return p[1] * 0x010101u | uint32_t(p[0]) << 24;
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// The view's matrix as the transform sets it, without a window: origin (300, 300), no offset.
void SetMatrix(PKPageView& v, int angle, int mh, int mv) {
  v.angle = angle;
  v.mirrorH = mh;
  v.mirrorV = mv;
  const int c = int(std::lround(std::cos(angle * kDegToRad) * 4096)), s = int(std::lround(std::sin(angle * kDegToRad) * 4096));
  v.matA = mh ? -c : c;
  v.matC = mh ? -s : s;
  v.matB = mv ? s : -s;
  v.matD = mv ? -c : c;
  v.offE = v.offF = v.offG = v.offH = 0;
  v.origin = KxPoint(300, 300);
  v.transformed = angle != 0 || mh || mv;
}

struct QualityHost : FakeHost {
  int quality = 0;
  int GetPageQualityType() const override { return quality; }
};

}  // namespace

TEST(PKPageViewBlit, SixteenBitCachePixelsShowGreyThreeTimesThenCoverage) {
  PKPageView view;
  SetMatrix(view, 0, 0, 0);
  PkImagePtr cache = MakeCache(16, 256, 256);
  {
    KxVOffscreenAutoLock lock(cache.get(), 1);
    uint8_t* p = PkPixelAddress(cache.get(), 5, 6);
    p[0] = 0x40, p[1] = 0x9A;
  }
  PKBitmap bitmap;
  bitmap.Create(64, 64, 32);
  KxRect dest(305, 306, 306, 307);
  ASSERT_EQ(view.CopySame(&bitmap, cache.get(), KxRect(300, 300, 364, 364), KxRect(5, 6, 6, 7), dest), 1);
  EXPECT_EQ(Word(bitmap, 5, 6), 0x409A9A9Au);
  EXPECT_EQ(dest, KxRect(5, 6, 6, 7));
}

// Each quarter-turn member writes every source pixel where the integer forward transform puts
// it, whatever the mirrors; mismatched areas are refused.
TEST(PKPageViewBlit, QuarterTurnsFollowTheForwardTransform) {
  PkImagePtr cache = MakeCache(32, 256, 256);
  const KxRect source(10, 20, 41, 35);
  for (int angle : {0, 90, 180, 270})
    for (int mh : {0, 1})
      for (int mv : {0, 1}) {
        PKPageView view;
        SetMatrix(view, angle, mh, mv);
        PKBitmap bitmap;
        bitmap.Create(600, 600, 32);
        std::memset(bitmap.GetPixels(), 0, size_t(bitmap.GetRowBytes()) * 600);
        const bool exchanged = angle == 90 || angle == 270;
        KxRect dest(0, 0, exchanged ? 15 : 31, exchanged ? 31 : 15);
        const KxRect placement(0, 0, 600, 600);
        int r = angle == 0    ? view.CopySame(&bitmap, cache.get(), placement, source, dest)
                : angle == 90 ? view.CopyRotated90(&bitmap, cache.get(), placement, source, dest)
                : angle == 180 ? view.CopyRotated180(&bitmap, cache.get(), placement, source, dest)
                               : view.CopyRotated270(&bitmap, cache.get(), placement, source, dest);
        ASSERT_EQ(r, 1) << angle << mh << mv;
        int written = 0;
        for (int y = source.top; y < source.bottom; ++y)
          for (int x = source.left; x < source.right; ++x) {
            const int cx = int((int64_t(view.matA) * x + int64_t(view.matB) * y) >> 12) + 300;
            const int cy = int((int64_t(view.matC) * x + int64_t(view.matD) * y) >> 12) + 300;
            ASSERT_EQ(Word(bitmap, cx, cy), CacheWord(cache.get(), x, y)) << angle << mh << mv << " " << x << "," << y;
            ++written;
          }
        EXPECT_EQ(dest.Width() * dest.Height(), written);
        KxRect wrong(0, 0, 5, 5);
        EXPECT_EQ(view.CopySame(&bitmap, cache.get(), placement, source, wrong), 0);
        KxRect twoBlocks(250, 0, 262, 4);
        EXPECT_EQ(view.CopySame(&bitmap, cache.get(), placement, KxRect(250, 0, 262, 4), twoBlocks), 0);
      }
}

// Destination pixels before the bitmap start the source later; those past it are dropped.
TEST(PKPageViewBlit, RatioOneConversionsClipToTheBitmap) {
  PkImagePtr cache = MakeCache(32, 256, 256);
  PKPageView view;
  SetMatrix(view, 0, 0, 0);
  PKBitmap bitmap;
  bitmap.Create(20, 10, 32);
  std::memset(bitmap.GetPixels(), 0, size_t(bitmap.GetRowBytes()) * 10);
  KxRect dest(0, 0, 30, 30);
  // Placement (305, 305): cache (0, 0) would land at (-5, -5).
  ASSERT_EQ(view.CopySame(&bitmap, cache.get(), KxRect(305, 305, 325, 315), KxRect(0, 0, 30, 30), dest), 1);
  EXPECT_EQ(dest, KxRect(0, 0, 20, 10));
  EXPECT_EQ(Word(bitmap, 0, 0), CacheWord(cache.get(), 5, 5));
  EXPECT_EQ(Word(bitmap, 19, 9), CacheWord(cache.get(), 24, 14));
}

TEST(PKPageViewBlit, NeverRenderedBlocksShowPaper) {
  PkImagePtr cache = MakeCache(32, 512, 256, false);
  QualityHost host;
  PKPageView view;
  SetMatrix(view, 0, 0, 0);
  PKBitmap bitmap;
  bitmap.Create(64, 64, 32);
  KxRect dest(0, 0, 8, 8);
  ASSERT_EQ(view.CopySame(&bitmap, cache.get(), KxRect(300, 300, 364, 364), KxRect(0, 0, 8, 8), dest), 1);
  EXPECT_EQ(Word(bitmap, 3, 3), 0x00FFFFFFu);
  // Transparent parts shown: the renderer's background block, read at the position mod 256.
  view.display.transparent = 1;
  view.renderer = new PKRender;
  view.renderer->Create(0, 600.0);
  KxVOffscreen* background = view.renderer->GetBackground(host.GetTransparenceColor() & 0xFFFFFF,
                                                          host.GetTransparenceColor() & 0xFFFFFF);
  ASSERT_NE(background, nullptr);
  dest = KxRect(0, 0, 8, 8);
  ASSERT_EQ(view.CopySame(&bitmap, cache.get(), KxRect(556, 300, 620, 364), KxRect(256, 0, 264, 8), dest), 1);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(Word(bitmap, i, i), CacheWord(background, i, i)) << i;
  // Output preview shows white again.
  view.outputPreviewMode = 1;
  dest = KxRect(0, 0, 8, 8);
  ASSERT_EQ(view.CopySame(&bitmap, cache.get(), KxRect(556, 300, 620, 364), KxRect(256, 0, 264, 8), dest), 1);
  EXPECT_EQ(Word(bitmap, 3, 3), 0x00FFFFFFu);
}

// Zoom 6144 over render zoom 4096 scales the start and the steps by exactly 0.66667: a first
// pixel 3000 canvas pixels from the origin samples source column 2000 (2/3 would give 1999).
// Pixels whose source lies in another block, or outside the cache, stay as they were.
TEST(PKPageViewBlit, GeneralConversionWritesOnlyItsBlockAtTheRatio) {
  QualityHost host;
  host.quality = 0;
  PkImagePtr cache = MakeCache(32, 2048, 64);
  PKPageView view;
  SetMatrix(view, 0, 0, 0);
  view.origin = KxPoint(-2700, 300);
  view.zoom = 6144;
  view.renderZoom = 4096;
  PKBitmap bitmap;
  bitmap.Create(200, 10, 32);
  std::memset(bitmap.GetPixels(), 0x11, size_t(bitmap.GetRowBytes()) * 10);
  KxRect update(300, 300, 500, 310);
  ASSERT_EQ(view.CopyRotated(&bitmap, cache.get(), KxRect(300, 300, 500, 310), update, 0, 6), 1);
  EXPECT_EQ(Word(bitmap, 0, 0), 0x11111111u);  // every source is in block 7
  update = KxRect(300, 300, 500, 310);
  ASSERT_EQ(view.CopyRotated(&bitmap, cache.get(), KxRect(300, 300, 500, 310), update, 0, 7), 1);
  EXPECT_EQ(Word(bitmap, 0, 0), CacheWord(cache.get(), 2000, 0));
  // Steps: trunc(65536 x 0.66667) = 43690 per pixel.
  EXPECT_EQ(Word(bitmap, 3, 0), CacheWord(cache.get(), int((131072655 + 3 * 43690) >> 16), 0));
  EXPECT_EQ(Word(bitmap, 3, 3), CacheWord(cache.get(), int((131072655 + 3 * 43690) >> 16), 1));
  EXPECT_EQ(Word(bitmap, 80, 0), 0x11111111u);  // past the cache's right edge
  EXPECT_EQ(update, KxRect(0, 0, 200, 10));
}

// A rotated view built block by block leaves no pixel of the page unwritten.
TEST(PKPageViewBlit, OnePassOverAllBlocksBuildsTheWholeRotatedPicture) {
  QualityHost host;
  host.quality = 1;
  PkImagePtr cache = MakeCache(32, 512, 512);
  PKPageView view;
  SetMatrix(view, 30, 0, 1);
  view.origin = KxPoint(400, 100);
  PKBitmap bitmap;
  bitmap.Create(800, 800, 32);
  std::memset(bitmap.GetPixels(), 0, size_t(bitmap.GetRowBytes()) * 800);
  for (int k = 0; k < 4; ++k) {
    KxRect update(0, 0, 800, 800);
    ASSERT_EQ(view.CopyRotated(&bitmap, cache.get(), KxRect(0, 0, 800, 800), update, 0, k), 1);
  }
  // The page centre (256, 256) lands at the forward transform; it and its neighbours are drawn.
  const int cx = int((int64_t(view.matA) * 256 + int64_t(view.matB) * 256) >> 12) + 400;
  const int cy = int((int64_t(view.matC) * 256 + int64_t(view.matD) * 256) >> 12) + 100;
  for (int dy = -3; dy <= 3; ++dy)
    for (int dx = -3; dx <= 3; ++dx) EXPECT_NE(Word(bitmap, cx + dx, cy + dy) >> 24, 0u) << dx << "," << dy;
}

class DisplayBufferTest : public ViewTest {};

TEST_F(DisplayBufferTest, ScrollKeepsThePictureAndBlanksTheUncoveredStrip) {
  Size(view);
  ASSERT_TRUE(view.ReuseDisplayBuffer(0));
  PKBitmap* b = view.displayBitmap;
  ASSERT_TRUE(b && b->GetPixels());
  RECT client;
  GetClientRect(window.hwnd, &client);
  EXPECT_EQ(b->GetWidth(), client.right - 1);
  EXPECT_EQ(Word(*b, 5, 5), 0x00C8C8C8u);
  EXPECT_FALSE(view.ReuseDisplayBuffer(0));  // nothing changed
  for (int y = 0; y < b->GetHeight(); ++y)
    for (int x = 0; x < b->GetWidth(); ++x) std::memcpy(b->GetPixels() + y * b->GetRowBytes() + x * 4, &x, 4);
  view.SetScrollX(10);
  ASSERT_TRUE(view.ReuseDisplayBuffer(0));
  b = view.displayBitmap;
  const int w = b->GetWidth();
  EXPECT_EQ(Word(*b, 0, 7), 10u);
  EXPECT_EQ(Word(*b, w - 11, 7), uint32_t(w - 1));
  for (int x = w - 10; x < w; ++x) EXPECT_EQ(Word(*b, x, 7), 0x00C8C8C8u) << x;
  // A jump of a whole width blanks everything.
  view.SetScrollX(10 + w);
  if (view.GetScrollX() == 10 + w) {
    ASSERT_TRUE(view.ReuseDisplayBuffer(0));
    EXPECT_EQ(Word(*view.displayBitmap, 0, 0), 0x00C8C8C8u);
  }
}

// Scrolls each way and both ways at once move the kept picture within the display's own pixels
// (rows moving down are read before they are written over) and blank exactly what is uncovered.
TEST_F(DisplayBufferTest, ScrollsInEveryDirectionMoveEveryKeptPixel) {
  Size(view);
  constexpr int kFrom = 40;
  const struct Shift {
    int dx, dy;
  } shifts[] = {{7, 0}, {-7, 0}, {0, 9}, {0, -9}, {5, 3}, {-6, 11}, {13, -4}, {-3, -5}};
  for (const Shift& s : shifts) {
    SCOPED_TRACE(testing::Message() << "scroll by " << s.dx << "," << s.dy);
    view.SetScrollX(kFrom);
    view.SetScrollY(kFrom);
    ASSERT_EQ(view.GetScrollX(), kFrom);
    ASSERT_EQ(view.GetScrollY(), kFrom);
    view.ReuseDisplayBuffer(1);
    PKBitmap* b = view.displayBitmap;
    const int w = b->GetWidth(), h = b->GetHeight();
    const auto mark = [](int x, int y) { return uint32_t(y) << 16 | uint32_t(x); };
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const uint32_t v = mark(x, y);
        std::memcpy(b->GetPixels() + y * b->GetRowBytes() + x * 4, &v, 4);
      }
    view.SetScrollX(kFrom + s.dx);
    view.SetScrollY(kFrom + s.dy);
    ASSERT_EQ(view.GetScrollX(), kFrom + s.dx);
    ASSERT_EQ(view.GetScrollY(), kFrom + s.dy);
    ASSERT_TRUE(view.ReuseDisplayBuffer(0));
    ASSERT_EQ(view.displayBitmap->GetWidth(), w);
    int wrong = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const int ox = x + s.dx, oy = y + s.dy;  // where the pixel was before the scroll
        const uint32_t expected = ox >= 0 && ox < w && oy >= 0 && oy < h ? mark(ox, oy) : 0x00C8C8C8u;
        wrong += Word(*view.displayBitmap, x, y) != expected;
      }
    EXPECT_EQ(wrong, 0);
  }
  // A redraw asked for at the same size blanks the display's own pixels whole.
  const uint8_t* pixels = view.displayBitmap->GetPixels();
  ASSERT_TRUE(view.ReuseDisplayBuffer(1));
  EXPECT_EQ(view.displayBitmap->GetPixels(), pixels);
  int kept = 0;
  for (int y = 0; y < view.displayBitmap->GetHeight(); ++y)
    for (int x = 0; x < view.displayBitmap->GetWidth(); ++x) kept += Word(*view.displayBitmap, x, y) != 0x00C8C8C8u;
  EXPECT_EQ(kept, 0);
}

TEST_F(DisplayBufferTest, MinimisedClientHasNoDisplayAndPaintsNothing) {
  Size(view);
  SetWindowPos(window.hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_FALSE(view.ReuseDisplayBuffer(1));
  EXPECT_TRUE(!view.displayBitmap || !view.displayBitmap->GetPixels());
  view.dirtyList.Add(KxRect(0, 0, 256, 256));
  EXPECT_EQ(view.SmartDraw(nullptr), 0);  // waits for a size; nothing drawn, nothing crashed
  EXPECT_EQ(view.dirtyList.GetSize(), 1);
}

TEST_F(DisplayBufferTest, OverlayBlendsByItsAlpha) {
  Size(view);
  view.ReuseDisplayBuffer(1);
  PKBitmap* base = view.displayBitmap;
  if (!view.overlayBitmap) view.overlayBitmap = new PKBitmap;  // the view owns it
  view.overlayBitmap->Create(base->GetWidth(), base->GetHeight(), 32);
  std::memset(view.overlayBitmap->GetPixels(), 0, size_t(view.overlayBitmap->GetRowBytes()) * base->GetHeight());
  const uint32_t basePixel = 0x40302000u;  // blue 0, green 0x20, red 0x30, coverage 0x40
  const uint32_t over = 0x80FFFFFFu;       // white at alpha 128
  std::memcpy(base->GetPixels(), &basePixel, 4);
  std::memcpy(view.overlayBitmap->GetPixels(), &over, 4);
  const uint32_t opaque = 0xFF0000FFu;
  std::memcpy(base->GetPixels() + 4, &basePixel, 4);
  std::memcpy(view.overlayBitmap->GetPixels() + 4, &opaque, 4);
  PKBitmap target;
  target.Create(3, 1, 32);
  view.ComposeOverlay(&target, KxRect(0, 0, 3, 1));
  // Blue: (129 x 255 >> 8) + (0 x 128 >> 8) = 128.
  EXPECT_EQ(Word(target, 0, 0) & 0xFF, 128u);
  EXPECT_EQ(Word(target, 0, 0) >> 24, 128u);
  EXPECT_EQ(Word(target, 1, 0), opaque);
  EXPECT_EQ(Word(target, 2, 0), 0x00C8C8C8u);  // alpha 0: the base
  // In output preview the overlay only darkens where the page has no coverage.
  view.outputPreviewMode = 1;
  const uint32_t ink = 0x80000000u;  // black at alpha 128
  std::memcpy(view.overlayBitmap->GetPixels(), &ink, 4);
  const uint32_t page = 0x00FFFFFFu;  // white, no coverage
  std::memcpy(base->GetPixels(), &page, 4);
  view.ComposeOverlay(&target, KxRect(0, 0, 1, 1));
  // u = 255 x 129 >> 8 = 128; 255 - (255 x 128 >> 8) = 128.
  EXPECT_EQ(Word(target, 0, 0), 0xFF808080u);
}

// The rotated picture, built block by block, against each display pixel sampled on its own:
// the view's matrix at 16 fractional bits (scaled by the cache ratio when the zooms differ),
// the sample's block read or paper where the block was never rendered, the right and lower
// neighbours repeated at block and image edges, then the four-sample filter, the box average
// of a reduction or the nearest sample. The cache is not a whole number of blocks and its
// third block column is never rendered.
TEST(PKPageViewBlit, RotatedPictureMatchesEachPixelSampledAlone) {
  struct Case {
    int depth, angle, mh, mv, zoom, renderZoom, quality;
  };
  const Case cases[] = {
      {32, 30, 0, 0, 4096, 4096, 1}, {16, 30, 0, 0, 4096, 4096, 1}, {32, 330, 1, 0, 4096, 4096, 1},
      {32, 135, 0, 1, 4096, 4096, 1}, {32, 30, 0, 0, 4096, 4096, 0}, {32, 45, 0, 0, 3000, 4096, 1},
      {16, 60, 0, 0, 3000, 4096, 2},  {32, 20, 0, 0, 6144, 4096, 1}, {32, 250, 0, 0, 5000, 4096, 2},
  };
  constexpr int kCacheW = 600, kCacheH = 300, kSide = 700;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.depth << "-bit, angle " << c.angle << ", zoom " << c.zoom << ", quality "
                                    << c.quality);
    QualityHost host;
    host.quality = c.quality;
    PkImagePtr cache = MakeCache(c.depth, kCacheW, kCacheH, false);
    {
      KxVOffscreenAutoLock lock(cache.get(), 1);
      for (int y = 0; y < kCacheH; ++y)
        for (int x = 0; x < 512; ++x) {
          uint8_t* p = PkPixelAddress(cache.get(), x, y);
          for (int i = 0; i < c.depth / 8; ++i) p[i] = uint8_t((x * 37 + y * 11) >> (i * 2) ^ (x * y * (i + 3)));
        }
    }
    PKPageView view;
    SetMatrix(view, c.angle, c.mh, c.mv);
    view.origin = KxPoint(350, 350);
    view.zoom = c.zoom;
    view.renderZoom = c.renderZoom;
    PKBitmap bitmap;
    bitmap.Create(kSide, kSide, 32);
    std::memset(bitmap.GetPixels(), 0x5A, size_t(bitmap.GetRowBytes()) * kSide);
    int across = 0, down = 0;
    cache->GetBlockCount(&across, &down);
    for (int k = 0; k < across * down; ++k) {
      KxRect update(0, 0, kSide, kSide);
      ASSERT_EQ(view.CopyRotated(&bitmap, cache.get(), KxRect(0, 0, kSide, kSide), update, 0, k), 1);
    }
    // Each pixel on its own.
    auto sample = [&](int x, int y) -> uint32_t {
      if (x >= 512) return c.depth == 16 ? 0xFFFFFFFFu : 0x00FFFFFFu;
      return CacheWord(cache.get(), x, y);
    };
    const int64_t C = int64_t(std::trunc(std::cos(c.angle * kDegToRad) * 65536));
    const int64_t S = int64_t(std::trunc(std::sin(c.angle * kDegToRad) * 65536));
    const int64_t a = c.mh ? -C : C, cc = c.mh ? -S : S, b = c.mv ? S : -S, d = c.mv ? -C : C;
    const double ratio = c.zoom == 6144 ? 0.66667 : double(c.renderZoom) / c.zoom;
    auto scaled = [&](int64_t v) { return c.zoom == c.renderZoom ? v : int64_t(double(v) * ratio); };
    const int64_t sx0 = scaled(a * -350 + cc * -350), sy0 = scaled(b * -350 + d * -350);
    const int64_t colX = scaled(a), colY = scaled(b), rowX = scaled(cc), rowY = scaled(d);
    const int64_t t = int64_t(c.renderZoom) * 65536 / c.zoom;
    const int q = c.quality;  // the call passes 0: the host's quality type
    int mismatches = 0;
    for (int v = 0; v < kSide && mismatches < 5; ++v)
      for (int u = 0; u < kSide && mismatches < 5; ++u) {
        const int64_t ax = sx0 + v * rowX + u * colX, ay = sy0 + v * rowY + u * colY;
        const int64_t ix = ax >> 16, iy = ay >> 16;
        uint32_t want = 0x5A5A5A5Au;
        if (ix >= 0 && iy >= 0 && ix < kCacheW && iy < kCacheH) {
          const int x = int(ix), y = int(iy);
          const bool right = x + 1 < kCacheW && (x & 255) != 255, below = y + 1 < kCacheH && (y & 255) != 255;
          const bool edge = x + 1 == kCacheW || y + 1 == kCacheH;
          const uint32_t s00 = sample(x, y);
          const uint32_t s10 = !edge && right ? sample(x + 1, y) : s00;
          const uint32_t s01 = !edge && below ? sample(x, y + 1) : s00;
          const uint32_t s11 = !edge && right && below ? sample(x + 1, y + 1) : !edge && right ? s10 : !edge && below ? s01 : s00;
          const int64_t wx0 = 65536 - (ax & 0xFFFF), wy0 = 65536 - (ay & 0xFFFF), wx1 = t - wx0, wy1 = t - wy0;
          want = 0;
          for (int shift = 0; shift < 32; shift += 8) {
            const int64_t ch[4] = {(s00 >> shift) & 0xFF, (s10 >> shift) & 0xFF, (s01 >> shift) & 0xFF,
                                   (s11 >> shift) & 0xFF};
            int64_t value = ch[0];
            if (q == 2 && c.zoom < c.renderZoom) {
              value = std::clamp<int64_t>((ch[0] * wx0 * wy0 + ch[1] * wx1 * wy0 + ch[2] * wx0 * wy1 + ch[3] * wx1 * wy1) /
                                              (t * t), 0, 255);
            } else if (q != 0) {
              const int fx = wx0 < wx1, fy = wy0 < wy1;
              value = (ch[0] * (2 - fx - fy) + ch[1] * (1 + fx - fy) + ch[2] * (1 - fx + fy) + ch[3] * (fx + fy)) >> 2;
            }
            want |= uint32_t(value) << shift;
          }
        }
        if (Word(bitmap, u, v) != want) {
          ++mismatches;
          ADD_FAILURE() << "pixel " << u << "," << v << ": " << std::hex << Word(bitmap, u, v) << " against " << want;
        }
      }
  }
}
