// Dropping empty blocks and the extents of an image's content.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "PkImage.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemoryTestPool.h"

namespace {

using Image = PkImagePtr;

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

class Optimise : public ::testing::Test {
protected:
  Image Make(int depth, int width, int height) {
    Image image(KxVOffscreen::CreateOffscreen(depth));
    image->Create(pool.get(), width, height, 600.0);
    return image;
  }
  // Creates the block under (x, y) cleared, optionally writing a colour word there.
  static void Touch(KxVOffscreen* image, int x, int y) { KxVOffscreenAutoLock lock(image, x, y, 1); }
  static void Write(KxVOffscreen* image, int x, int y, uint32_t word) {
    KxVOffscreenAutoLock lock(image, x, y, 1);
    image->SetColor(image->MakeNativeColor(word));
  }
  KxVirtualMemoryTestPool pool{16 << 20};
};

TEST_F(Optimise, SinglePixelExtents) {
  Image image = Make(8, 700, 600);
  RECT out{-1, -1, -1, -1};
  EXPECT_EQ(image->GetExtentBlock(out), 0);
  EXPECT_TRUE(SameRect(out, RECT{-1, -1, -1, -1}));  // untouched
  EXPECT_EQ(image->GetExtentRect(out), 0);
  EXPECT_TRUE(SameRect(out, RECT{0, 0, 0, 0}));

  {
    KxVOffscreenAutoLock lock(image.get(), 300, 5, 1);
    image->Set8BitColor(1);
  }
  ASSERT_EQ(image->GetExtentRect(out), 1);
  EXPECT_TRUE(SameRect(out, RECT{300, 5, 301, 6}));
  ASSERT_EQ(image->GetExtentBlock(out), 1);
  EXPECT_TRUE(SameRect(out, RECT{256, 0, 512, 256}));

  // More content spreads the box; a block cut by the image edge is clipped.
  {
    KxVOffscreenAutoLock lock(image.get(), 699, 599, 1);
    image->Set8BitColor(9);
    image->MoveCursor(20, 400);
    image->Set8BitColor(9);
  }
  ASSERT_EQ(image->GetExtentRect(out), 1);
  EXPECT_TRUE(SameRect(out, RECT{20, 5, 700, 600}));
  ASSERT_EQ(image->GetExtentBlock(out), 1);
  EXPECT_TRUE(SameRect(out, RECT{0, 0, 700, 600}));
}

TEST_F(Optimise, ExtentOfScatteredPixelsMatchesTheirBoundingBox) {
  // Seeded sweeps: a few pixels anywhere in a 3 x 3-block image, the extent compared with
  // the box of the pixels written; empty blocks are created among them.
  uint32_t seed = 12345;
  auto next = [&seed](int n) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 8) % static_cast<uint32_t>(n));
  };
  for (int depth : {1, 2, 8, 16, 32}) {
    for (int round = 0; round < 12; ++round) {
      Image image = Make(depth, 700, 650);
      Touch(image.get(), next(700), next(650));
      RECT box{700, 650, -1, -1};
      const int count = 1 + next(5);
      for (int i = 0; i < count; ++i) {
        const int x = next(700), y = next(650);
        Write(image.get(), x, y, 0xFF000000);
        box = RECT{std::min<int>(box.left, x), std::min<int>(box.top, y), std::max<int>(box.right, x + 1),
                   std::max<int>(box.bottom, y + 1)};
      }
      RECT out;
      ASSERT_EQ(image->GetExtentRect(out), 1);
      EXPECT_TRUE(SameRect(out, box)) << "depth " << depth << " round " << round << ": " << out.left << ","
                                       << out.top << "," << out.right << "," << out.bottom;
    }
  }
}

// The packed depths' extent reads rows eight bytes at a time and reads the rows between a
// block's top and bottom content only before and after the extent found so far: content at
// every place where a word or a byte begins or ends, in a block cut by the image's edge, in
// rows between others, and 2-bit pixels of value 1 (not content) beside it.
TEST_F(Optimise, PackedExtentsAtWordAndByteEdges) {
  const int columns[] = {0, 1, 3, 4, 7, 8, 15, 31, 32, 33, 63, 64, 127, 128, 129, 255, 256, 257, 287, 300, 511, 512, 699};
  struct Mark {
    int x, y;
  };
  for (int depth : {1, 2, 8}) {
    for (int x : columns) {
      // In one block row: a pixel alone; in a middle row between pixels left and right of it
      // (it widens nothing); and in middle rows, beside what the block's top and bottom rows
      // found, reaching one pixel further right or left.
      const int r = std::min(x, 200), l = std::max(x, 300);
      const std::vector<std::vector<Mark>> sets = {
          {{x, 300}},
          {{x, 300}, {0, 260}, {699, 500}},
          {{r, 260}, {r, 500}, {x, 300}, {std::min(699, x + 1), 400}},
          {{l, 260}, {l, 500}, {x, 300}, {std::max(0, x - 1), 400}},
      };
      for (const std::vector<Mark>& marks : sets) {
        Image image = Make(depth, 700, 600);
        for (int c = 0; c < 700; c += 256)
          for (int r = 0; r < 600; r += 256) Touch(image.get(), c, r);  // every block made
        if (depth == 2) {
          KxVOffscreenAutoLock lock(image.get(), 1);
          image->MoveCursor(std::min(699, x + 1), 299);
          image->Set2BitColor(1);  // undefined: no content
          image->MoveCursor(std::max(0, x - 1), 301);
          image->Set2BitColor(1);
        }
        RECT box{700, 600, -1, -1};
        for (const Mark& m : marks) {
          Write(image.get(), m.x, m.y, 0xFF000000);
          box = RECT{std::min<int>(box.left, m.x), std::min<int>(box.top, m.y), std::max<int>(box.right, m.x + 1),
                     std::max<int>(box.bottom, m.y + 1)};
        }
        RECT out;
        ASSERT_EQ(image->GetExtentRect(out), 1);
        EXPECT_TRUE(SameRect(out, box)) << "depth " << depth << ", x " << x << ", " << marks.size() << " marks: "
                                        << out.left << "," << out.top << "," << out.right << "," << out.bottom;
      }
    }
  }
}

TEST_F(Optimise, ExtentSearchRestoresAnEnclosingCursor) {
  Image image = Make(32, 600, 600);
  Write(image.get(), 400, 410, 0xFF000000);
  image->Lock(7, 8, 0);
  RECT out;
  ASSERT_EQ(image->GetExtentRect(out), 1);
  EXPECT_TRUE(SameRect(out, RECT{400, 410, 401, 411}));
  EXPECT_EQ(image->GetCursorPosX(), 7);
  EXPECT_EQ(image->GetCursorPosY(), 8);
  EXPECT_EQ(image->GetLockCount(), 1);
  image->Unlock();
}

TEST_F(Optimise, OptimizeDropsOnlyEmptyBlocks) {
  struct Case {
    int depth;
    uint32_t content;  // a colour word that gives content at this depth
  } cases[] = {{1, 0xFF000000}, {2, 0xFFFFFFFF}, {8, 0xFF000000}, {16, 0x01FFFFFF}, {32, 0x01000000}};
  for (const Case& c : cases) {
    Image image = Make(c.depth, 600, 600);
    Touch(image.get(), 10, 10);       // block 0: cleared, empty
    Write(image.get(), 300, 300, c.content);  // block 4: content
    Write(image.get(), 599, 599, c.content);  // block 8: content at the image's corner
    image->Optimize();
    EXPECT_EQ(image->GetBlockExist(0), 0) << c.depth;
    EXPECT_EQ(image->GetBlockExist(4), 1) << c.depth;
    EXPECT_EQ(image->GetBlockExist(8), 1) << c.depth;
  }
}

TEST_F(Optimise, SixteenAndThirtyTwoBitsCountOnlyAlpha) {
  Image grey = Make(16, 300, 300);
  grey->SetClearColor(0x00FFFFFFu);  // alpha 0, grey 255
  Touch(grey.get(), 0, 0);
  Touch(grey.get(), 299, 299);
  RECT out;
  EXPECT_EQ(grey->GetExtentRect(out), 0);
  grey->Optimize();
  EXPECT_EQ(grey->GetBlockExist(0), 0);
  EXPECT_EQ(grey->GetBlockExist(3), 0);

  Image colour = Make(32, 300, 300);
  colour->SetClearColor(0x00FFFFFFu);
  Touch(colour.get(), 0, 0);
  colour->Optimize();
  EXPECT_EQ(colour->GetBlockExist(0), 0);
}

TEST_F(Optimise, TwoBitUndefinedPixelsAreEmptyOnlyInWholeBlocks) {
  Image image = Make(2, 300, 300);  // block 0 whole, block 1 cut by the edge at x 300
  {
    KxVOffscreenAutoLock lock(image.get(), 0, 0, 1);
    image->GetBaseAddress()[0] = 0x55;  // four pixels holding 1
    image->MoveCursor(256, 0);
    image->GetBaseAddress()[0] = 0x55;
    image->MoveCursor(0, 256);  // block 2, cut at y 300, holds 1 only below the image
    image->GetBaseAddress()[100 * 64] = 0x55;  // row 100 of the block: y 356
  }
  image->Optimize();
  EXPECT_EQ(image->GetBlockExist(0), 0);
  EXPECT_EQ(image->GetBlockExist(1), 1);
  EXPECT_EQ(image->GetBlockExist(2), 0);
}

TEST_F(Optimise, OnlyPixelsInsideTheImageCount) {
  Image image = Make(8, 300, 300);
  {
    KxVOffscreenAutoLock lock(image.get(), 256, 0, 1);
    image->GetBaseAddress()[100] = 5;  // x 356: beyond the right edge
  }
  RECT out;
  EXPECT_EQ(image->GetExtentRect(out), 0);
  image->Optimize();
  EXPECT_EQ(image->GetBlockExist(1), 0);
}

TEST_F(Optimise, TwoBitExtentCountsWhiteAndBlackButNotOneAndStopsAtTheEdge) {
  // 301 wide: the second block's last pixel (x 300) shares its byte with three beyond the edge.
  Image image = Make(2, 301, 10);
  {
    KxVOffscreenAutoLock lock(image.get(), 256, 0, 1);
    uint8_t* row = image->GetBaseAddress() + 3 * image->GetBlockRowBytes();
    for (int i = 0; i < 11; ++i) row[i] = 0x55;  // value 1 everywhere: no content
    row[11] = 0x3F;                              // x 300 empty, the three beyond it black
  }
  RECT out;
  EXPECT_EQ(image->GetExtentRect(out), 0);
  {
    KxVOffscreenAutoLock lock(image.get(), 256, 0, 1);
    image->GetBaseAddress()[5 * image->GetBlockRowBytes() + 11] = 0x80;  // x 300 white
    image->GetBaseAddress()[7 * image->GetBlockRowBytes() + 2] = 0x0C;   // x 266 black
  }
  ASSERT_EQ(image->GetExtentRect(out), 1);
  EXPECT_TRUE(SameRect(out, RECT{266, 5, 301, 8}));
}

TEST_F(Optimise, TwentyFourBitDropsOnlyWhiteBlocks) {
  Image image = Make(24, 600, 300);
  Touch(image.get(), 0, 0);  // cleared white: reads as a missing block does
  image->SetClearColor(0u);
  Touch(image.get(), 300, 0);  // cleared black: content
  RECT out;
  ASSERT_EQ(image->GetExtentRect(out), 1);  // every pixel of a block with memory counts
  EXPECT_TRUE(SameRect(out, RECT{0, 0, 512, 256}));
  image->Optimize();
  EXPECT_EQ(image->GetBlockExist(0), 0);
  EXPECT_EQ(image->GetBlockExist(1), 1);
  ASSERT_EQ(image->GetExtentRect(out), 1);
  EXPECT_TRUE(SameRect(out, RECT{256, 0, 512, 256}));
}

TEST_F(Optimise, OptimizeDoesNothingWhileLocked) {
  Image image = Make(8, 300, 300);
  Touch(image.get(), 0, 0);
  {
    KxVOffscreenAutoLock lock(image.get(), 0);
    image->Optimize();
  }
  EXPECT_EQ(image->GetBlockExist(0), 1);
  image->Optimize();
  EXPECT_EQ(image->GetBlockExist(0), 0);
}

TEST_F(Optimise, OptimizeBlockTestsOnePieceAndSparesTheEnclosingCursorBlock) {
  Image image = Make(8, 600, 300);
  Touch(image.get(), 0, 0);
  Touch(image.get(), 300, 0);
  Write(image.get(), 599, 299, 0xFF000000);
  image->OptimizeBlock(RECT{512, 256, 600, 300});
  EXPECT_EQ(image->GetBlockExist(5), 1);
  image->OptimizeBlock(RECT{256, 0, 512, 256});
  EXPECT_EQ(image->GetBlockExist(1), 0);

  // The block under an enclosing lock's cursor stays, and the cursor stays usable.
  image->Lock(3, 3, 1);
  image->OptimizeBlock(RECT{0, 0, 256, 256});
  EXPECT_EQ(image->GetBlockExist(0), 1);
  EXPECT_EQ(image->GetCursorPosX(), 3);
  image->Set8BitColor(1);
  image->Unlock();
  RECT out;
  ASSERT_EQ(image->GetExtentRect(out), 1);
  EXPECT_TRUE(SameRect(out, RECT{3, 3, 600, 300}));
}

}  // namespace
