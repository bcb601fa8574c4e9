// Block walkers: offsets, steps and piece handling over real tiled images.
#include "PkImage.h"
#include "PkScratchFolder.h"
#include "PKBlockWalker.h"
#include "PKRasterV3BlendOps.h"

#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "KxRect.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <utility>
#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <vector>

using namespace PKTOOL;

namespace {

using Image = PkImagePtr;

class Walk : public ::testing::Test {
protected:
  void SetUp() override {
    m_pool.Create(64u << 20, m_folder.Path().c_str());
  }
  Image make(int depth, int w, int h, double res) {
    Image image(KxVOffscreen::CreateOffscreen(depth));
    image->Create(&m_pool, w, h, res);
    return image;
  }
  // Raw bytes of pixel (x, y), creating its block under a write lock when asked.
  static uint8_t* at(KxVOffscreen* image, int x, int y) {
    image->MoveCursor(x, y);
    KxRect block;
    uint8_t* base = nullptr;
    if (!image->GetCurrentBlock(block, base) || !base) return nullptr;
    return base + (y - block.top) * image->GetBlockRowBytes() +
           ((x - block.left) * image->GetBitCount() >> 3);
  }
  // A grey page image whose first block is white paper with coverage 0.
  Image greyPage(int w, int h, double res) {
    Image page = make(16, w, h, res);
    KxVOffscreenAutoLock lock(page.get(), 1);
    for (int y = 0; y < std::min(h, 256); ++y)
      for (int x = 0; x < std::min(w, 256); ++x) {
        uint8_t* p = at(page.get(), x, y);
        p[0] = 0;
        p[1] = 255;
      }
    return page;
  }
  static void setBit(KxVOffscreen* image, int x, int y) {
    KxVOffscreenAutoLock lock(image, 1);
    uint8_t* p = at(image, x, y);
    *p |= uint8_t(0x80 >> (x & 7));
  }
  static std::pair<int, int> grey(KxVOffscreen* page, int x, int y) {
    KxVOffscreenAutoLock lock(page, 0);
    const uint8_t* p = at(page, x, y);
    return p ? std::make_pair(int(p[0]), int(p[1])) : std::make_pair(-1, -1);
  }
  PKWalkLayer layer(KxVOffscreen* image) {
    PKWalkLayer l;
    l.image = image;
    l.resolution = 600;
    l.highResolution = 1200;
    PKMakeColourWords(0, 0, 0, 1, 1, 256, l.mainWord, l.subWord);
    return l;
  }

  pktest::ScratchFolder m_folder{"pkwalk"};
  KxVirtualMemory m_pool;
};

}  // namespace

TEST(WalkHelpers, StepsAndColourWords) {
  struct { double layer, dst; int step; } steps[] = {
      {600, 600, 0}, {600, 1200, 1}, {600, 2400, 2}, {600, 4800, 3}, {600, 9600, 99},
      {600, 300, -1}, {600, 18.75, -5}, {600, 450, -99}};
  for (const auto& s : steps) EXPECT_EQ(PKResolutionStep(s.layer, s.dst), s.step) << s.dst;
  uint32_t m, sub;
  PKMakeColourWords(0, 0x123456, 0x654321, 1, 1, 256, m, sub);
  EXPECT_EQ(m, 0xFF000000u);
  EXPECT_EQ(sub, 0xFFFFFFFFu);
  PKMakeColourWords(1, 0x123456, 0x654321, 0, 1, 129, m, sub);
  EXPECT_EQ(m, 0x00123456u);
  EXPECT_EQ(sub, 0x80654321u);
}

TEST_F(Walk, SameResolutionOffsetByLayerPosition) {
  Image art = make(1, 512, 512, 600);
  setBit(art.get(), 0, 0);
  setBit(art.get(), 300, 10);
  Image page = greyPage(512, 512, 600);
  PKWalkLayer l = layer(art.get());
  l.x = 2;
  l.y = 2;  // high-resolution pixels: one layer pixel
  PKWalkBlocks(l, page.get(), nullptr, RECT{0, 0, 256, 256}, 0, 0, 0);
  EXPECT_EQ(grey(page.get(), 1, 1), std::make_pair(255, 0));
  EXPECT_EQ(grey(page.get(), 0, 0), std::make_pair(0, 255));
  // The pixel at layer x 300 belongs to the next destination block: not drawn by this call.
  EXPECT_EQ(grey(page.get(), 255, 11), std::make_pair(0, 255));
}

TEST_F(Walk, MagnifyStartsInsideASourcePixel) {
  Image art = make(1, 64, 64, 600);
  setBit(art.get(), 1, 0);
  Image page = greyPage(256, 256, 2400);
  PKWalkBlocks(layer(art.get()), page.get(), nullptr, RECT{5, 0, 256, 256}, 0, 0, 2);
  EXPECT_EQ(grey(page.get(), 4, 0).first, 0);  // outside the request
  for (int x = 5; x < 8; ++x)
    for (int y = 0; y < 4; ++y) EXPECT_EQ(grey(page.get(), x, y), std::make_pair(255, 0)) << x;
  EXPECT_EQ(grey(page.get(), 8, 0).first, 0);
  EXPECT_EQ(grey(page.get(), 5, 4).first, 0);
}

TEST_F(Walk, ReductionSnapsTheOffsetToCells) {
  Image art = make(1, 64, 64, 600);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) setBit(art.get(), x, y);
  // a = 7 layer pixels gives a' = 1: the cell at layer x 0..3 lands at destination x 1.
  Image page = greyPage(64, 64, 150);
  PKWalkLayer l = layer(art.get());
  l.x = 14;
  PKWalkBlocks(l, page.get(), nullptr, RECT{0, 0, 64, 64}, 0, 0, -2);
  EXPECT_EQ(grey(page.get(), 0, 0).first, 0);
  EXPECT_EQ(grey(page.get(), 1, 0), std::make_pair(255, 1));  // full cell at 1/4: general
  EXPECT_EQ(grey(page.get(), 2, 0), std::make_pair(255, 1));
  EXPECT_EQ(grey(page.get(), 3, 0).first, 0);
  // a = -1 gives a' = -1: the layer moves one destination pixel left.
  Image page2 = greyPage(64, 64, 150);
  l.x = -2;
  PKWalkBlocks(l, page2.get(), nullptr, RECT{0, 0, 64, 64}, 0, 0, -2);
  EXPECT_EQ(grey(page2.get(), 0, 0), std::make_pair(255, 1));
  EXPECT_EQ(grey(page2.get(), 1, 0).first, 0);
}

TEST_F(Walk, MissingBlocksAndMaskedDepths) {
  Image art = make(1, 600, 600, 600);  // no block ever written
  Image page = make(16, 256, 256, 600);
  PKWalkBlocks(layer(art.get()), page.get(), nullptr, RECT{0, 0, 256, 256}, 0, 0, 0);
  {
    KxVOffscreenAutoLock lock(page.get(), 0);
    EXPECT_EQ(at(page.get(), 0, 0), nullptr) << "no destination block for an empty layer";
  }
  // A 24-bit layer draws in the plain walk and nothing over a mask.
  Image rgb = make(24, 16, 16, 600);
  {
    KxVOffscreenAutoLock lock(rgb.get(), 1);
    std::memset(at(rgb.get(), 0, 0), 0, 3);
  }
  Image plainPage = greyPage(16, 16, 600), maskedPage = greyPage(16, 16, 600);
  Image mask = make(8, 16, 16, 600);
  PKWalkBlocks(layer(rgb.get()), plainPage.get(), nullptr, RECT{0, 0, 16, 16}, 0, 0, 0);
  PKWalkBlocks(layer(rgb.get()), maskedPage.get(), mask.get(), RECT{0, 0, 16, 16}, 0, 0, 0);
  EXPECT_EQ(grey(plainPage.get(), 0, 0), std::make_pair(255, 1));  // general blend at 255
  EXPECT_EQ(grey(maskedPage.get(), 0, 0), std::make_pair(0, 255));
}

// With row marks a walk draws the marked destination rows exactly as a full walk does and
// leaves the others alone; ordered dither at reduced steps (whose cells depend on the rows
// left in a call) and magnified walks draw every row. Column marks limit the reduced walks
// through the compositing kernels to the marked columns the same way; other walks draw every
// column of a marked row.
TEST_F(Walk, RowMarksDrawOnlyTheMarkedRows) {
  Image source = make(8, 512, 512, 600), bits = make(1, 512, 512, 600);
  {
    KxVOffscreenAutoLock lock(source.get(), 1), bitsLock(bits.get(), 1);
    for (int y = 0; y < 512; ++y)
      for (int x = 0; x < 512; ++x) {
        *at(source.get(), x, y) = uint8_t((x * 5 + y * 3) & 0xFF);
        if (x % 8 == 0) *at(bits.get(), x, y) = (x / 8 + y) % 5 == 0 ? 0 : uint8_t(x * 3 + y * 7);
      }
  }
  PKRasterV3BlendOps dither(2, 127), density(0, 127);
  struct Case {
    const char* name;
    int step, reduction;
    PKLayerBlendOps* ops;
    bool everyRow, everyCol, oneBit = false;
  } cases[] = {
      {"same size", 0, 0, nullptr, false, true},
      {"reduced", -2, 0, nullptr, false, false},
      {"reduced threshold", -1, 1, nullptr, false, false},
      {"reduced 1-bit 1/4", -2, 0, nullptr, false, false, true},
      {"reduced 1-bit 1/2", -1, 0, nullptr, false, false, true},
      {"reduced through density operations", -1, 0, &density, false, true},
      {"same size dither", 0, 2, nullptr, false, true},
      {"reduced dither", -2, 2, nullptr, true, true},
      {"reduced dither operations", -1, 0, &dither, true, true},
      {"magnified", 1, 0, nullptr, true, true},
  };
  for (const Case& c : cases) {
    const double res = 600.0 * std::pow(2.0, c.step);
    const int size = 256;
    Image full = greyPage(size, size, res), some = greyPage(size, size, res);
    PKWalkLayer l = layer(c.oneBit ? bits.get() : source.get());
    l.reduction = c.reduction;
    l.ops = c.ops;
    std::vector<uint8_t> marks(size, 0), cols(size, 0);
    for (int y = 0; y < size; ++y) marks[size_t(y)] = y % 3 == 0 || (y >= 50 && y < 54) ? 1 : 0;
    for (int x = 0; x < size; ++x) cols[size_t(x)] = x % 7 < 4 || x == size - 1 ? 1 : 0;
    PKWalkBlocks(l, full.get(), nullptr, RECT{0, 0, size, size}, 0, 0, c.step);
    PKWalkBlocks(l, some.get(), nullptr, RECT{0, 0, size, size}, 0, 0, c.step,
                 PKWalkRows{marks.data(), size, cols.data(), size});
    int drawnRows = 0, differing = 0, unmarkedDrawn = 0, drawnUnmarkedCols = 0;
    for (int y = 0; y < size; ++y) {
      bool drawn = false;
      for (int x = 0; x < size; ++x) {
        const auto a = grey(full.get(), x, y), b = grey(some.get(), x, y);
        drawn = drawn || b != std::make_pair(0, 255);
        if ((marks[size_t(y)] && (cols[size_t(x)] || c.everyCol)) || c.everyRow) differing += a != b;
        else unmarkedDrawn += b != std::make_pair(0, 255);
        if (marks[size_t(y)] && !cols[size_t(x)]) drawnUnmarkedCols += b != std::make_pair(0, 255);
      }
      drawnRows += drawn;
    }
    EXPECT_EQ(differing, 0) << c.name;
    EXPECT_EQ(unmarkedDrawn, 0) << c.name;
    EXPECT_GT(drawnRows, 40) << c.name;  // the walk drew something to compare
    if (c.everyCol) { EXPECT_GT(drawnUnmarkedCols, 0) << c.name; }
  }
}
