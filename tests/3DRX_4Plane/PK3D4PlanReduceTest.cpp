#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "PK3D4PlanReduce.h"
#include "PkScratchFolder.h"

using namespace PKTOOL;

namespace {

struct ImageDeleter {
  void operator()(KxVOffscreen* i) const { KxVOffscreen::DeleteOffscreen(i); }
};
using Image = std::unique_ptr<KxVOffscreen, ImageDeleter>;

using ReduceFn = void (*)(const RECT&, KxVOffscreen*, KxVOffscreen*);

class FourPlaneReduce : public ::testing::Test {
protected:
  void SetUp() override { m_pool.Create(64u << 20, m_folder.Path().c_str()); }

  Image Make(int depth, int w, int h) {
    Image i(KxVOffscreen::CreateOffscreen(depth));
    i->Create(&m_pool, w, h, 600);
    return i;
  }
  // Black ink over the square [x, x + n) x [y, y + n); a colour image's block is made
  // white around it first.
  static void Ink(KxVOffscreen* image, int x0, int y0, int n) {
    KxVOffscreenAutoLock lock(image, 1);
    const bool colour = image->GetBitCount() >= 24;
    const int bx = x0 & ~255, by = y0 & ~255;
    for (int y = colour ? by : y0; y < (colour ? by + 256 : y0 + n); ++y)
      for (int x = colour ? bx : x0; x < (colour ? bx + 256 : x0 + n); ++x) {
        image->MoveCursor(x, y);
        const bool ink = x >= x0 && x < x0 + n && y >= y0 && y < y0 + n;
        if (colour) image->Set24BitColor(ink ? 0x000000 : 0xFFFFFF);
        else image->Set8BitColor(255);
      }
  }
  // Fully covered and black, give or take the kernels' rounding of colour averages.
  static bool IsBlack(const std::vector<uint8_t>& p) {
    if (p.size() == 2) return p[0] == 255 && p[1] <= 1;
    return p.size() == 4 && p[3] == 255 && p[0] <= 1 && p[1] <= 1 && p[2] <= 1;
  }
  // The bytes of one pixel: coverage and grey (16 bits) or blue, green, red, coverage.
  static std::vector<uint8_t> Pixel(KxVOffscreen* image, int x, int y) {
    KxVOffscreenAutoLock lock(image, 0);
    image->MoveCursor(x, y);
    const uint8_t* p = image->GetCurrentAddress();
    if (!p) return {};
    return std::vector<uint8_t>(p, p + image->GetBitCount() / 8);
  }

  pktest::ScratchFolder m_folder{"pk4plane"};
  KxVirtualMemory m_pool;
};

TEST_F(FourPlaneReduce, EveryFactorAndDepthReducesTheExistingBlocks) {
  const struct { int f; ReduceFn fn; } factors[] = {{2, ReduceBlockHalf},
                                                    {4, ReduceBlockQuarter},
                                                    {8, ReduceBlockEighth},
                                                    {16, ReduceBlockSixteenth},
                                                    {32, ReduceBlockThirtySecond}};
  for (const auto& factor : factors)
    for (int src : {1, 2, 8, 24, 32})
      for (int dst : {16, 32}) {
        SCOPED_TRACE(testing::Message() << "1/" << factor.f << " from " << src << " into " << dst << " bits");
        const int f = factor.f;
        // The last block column of the full image falls outside the reduced one.
        Image full = Make(src, 256 * f, 256 * f);
        Image reduced = Make(dst, 256 - 256 / f, 256);
        reduced->SetClearColor(uint32_t{0x00FFFFFF});  // white at coverage 0, as a page picture starts
        Ink(full.get(), 0, 0, 2 * f);
        Ink(full.get(), 256 * f - 256, 0, 4);
        Ink(full.get(), 0, 256, 2 * f);  // the second block row lands 256 / f rows down
        factor.fn(RECT{0, 0, 256, 256}, full.get(), reduced.get());
        EXPECT_TRUE(IsBlack(Pixel(reduced.get(), 0, 0)));
        EXPECT_TRUE(IsBlack(Pixel(reduced.get(), 1, 1)));
        EXPECT_TRUE(IsBlack(Pixel(reduced.get(), 1, 256 / f + 1)));
        EXPECT_FALSE(IsBlack(Pixel(reduced.get(), 1, 256 / f + 2)));
        EXPECT_EQ(Pixel(reduced.get(), 2, 2), Pixel(reduced.get(), 5, 5));  // no ink there
        EXPECT_FALSE(IsBlack(Pixel(reduced.get(), 2, 2)));
      }
}

TEST_F(FourPlaneReduce, NothingIsWrittenWithoutSourceBlocksOrKernel) {
  // No existing block under the source area.
  Image empty = Make(8, 1024, 1024);
  Ink(empty.get(), 600, 600, 2);  // a block elsewhere
  Image reduced = Make(16, 512, 512);
  ReduceBlockHalf(RECT{0, 0, 256, 256}, empty.get(), reduced.get());
  EXPECT_FALSE(reduced->GetBlockExist(0, 0));
  // A 16-bit source has no kernel; nor has an 8-bit destination.
  Image deep = Make(16, 512, 512);
  {
    KxVOffscreenAutoLock lock(deep.get(), 1);
    deep->MoveCursor(0, 0);
    deep->Set16BitColor(0x1234);
  }
  ASSERT_TRUE(deep->GetBlockExist(0, 0));
  ReduceBlockHalf(RECT{0, 0, 256, 256}, deep.get(), reduced.get());
  EXPECT_FALSE(reduced->GetBlockExist(0, 0));
  Image ink = Make(8, 512, 512);
  Ink(ink.get(), 0, 0, 2);
  Image grey8 = Make(8, 256, 256);
  ReduceBlockHalf(RECT{0, 0, 256, 256}, ink.get(), grey8.get());
  EXPECT_FALSE(grey8->GetBlockExist(0, 0));
  ReduceBlockHalf(RECT{0, 0, 256, 256}, ink.get(), reduced.get());
  EXPECT_TRUE(reduced->GetBlockExist(0, 0));
}

}  // namespace
