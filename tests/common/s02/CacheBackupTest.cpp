// View caches (flag words, checkerboard background) and undo backups (states).
#include <gtest/gtest.h>

#include <memory>

#include "KxException.h"
#include "KxRect.h"
#include "KxVOffscreenBackup.h"
#include "KxVOffscreenCache.h"
#include "PixelsTestSupport.h"

using namespace pixels_test;

namespace {

// Holders come from the KxVOffscreen factories and go back through the matching delete function,
// not through a plain delete. The deleters let the smart pointers do that even when an ASSERT
// leaves a test early.
struct CacheDeleter {
  void operator()(KxVOffscreenCache* cache) const { KxVOffscreen::DeleteOffscreenCache(cache); }
};
struct BackupDeleter {
  void operator()(KxVOffscreenBackup* backup) const { KxVOffscreen::DeleteOffscreenBackup(backup); }
};
using CachePtr = std::unique_ptr<KxVOffscreenCache, CacheDeleter>;
using BackupPtr = std::unique_ptr<KxVOffscreenBackup, BackupDeleter>;

// The pool has to exist before Create, which takes its memory from it. The factory fixes the depth
// and Create the size, so the holder is usable for drawing only after both.
CachePtr MakeCache(int depth, int width, int height) {
  EnsurePool();
  CachePtr cache(KxVOffscreen::CreateOffscreenCache(depth));
  cache->Create(kxGetVirtualMemory(), width, height, 96.0);
  return cache;
}

TEST(CacheBackupTest, FactoriesMakeHoldersOfTheDepth) {
  // A depth the factory does not support gives null, not an exception, so callers must check the
  // result. The delete functions accept that null.
  EXPECT_EQ(KxVOffscreen::CreateOffscreenCache(7), nullptr);
  EXPECT_EQ(KxVOffscreen::CreateOffscreenBackup(12), nullptr);
  KxVOffscreen::DeleteOffscreenCache(nullptr);
  KxVOffscreen::DeleteOffscreenBackup(nullptr);

  CachePtr cache(KxVOffscreen::CreateOffscreenCache(32));
  // The holder already owns an image before Create is called; it just has no size yet.
  ASSERT_TRUE(cache && cache->GetThisOffscreen());
  EXPECT_EQ(cache->GetThisOffscreen()->GetBitCount(), 32);
  EXPECT_EQ(cache->GetThisOffscreen()->IsAllowBreak(), 1);
  BackupPtr backup(KxVOffscreen::CreateOffscreenBackup(8));
  ASSERT_TRUE(backup && backup->GetThisOffscreen());
  EXPECT_EQ(backup->GetThisOffscreen()->IsAllowBreak(), 0);
}

TEST(CacheBackupTest, FlagsAreClearAfterCreateAndAnsweredByBlock) {
  // Blocks are 256 pixels square and numbered row by row. 600 x 300 needs three columns and two
  // rows, so the valid indexes are 0 to 5.
  CachePtr cache = MakeCache(16, 600, 300);
  for (int index = 0; index < 6; ++index) EXPECT_EQ(cache->IsFlag(index, 0x73), 0);
  cache->SetFlag(nullptr, 0x73, 1);
  // One pixel is enough to select the whole of block 1. Its flags go from 0x73 to 0x63, so 0x10 is
  // clear at x = 300 while the bits of 0x23 stay set.
  KxRect second(256, 0, 257, 1);
  cache->SetFlag(&second, 0x10, 0);
  EXPECT_EQ(cache->IsCached(10, 10), 1);
  EXPECT_EQ(cache->IsDrawn(599, 299), 1);
  EXPECT_EQ(cache->IsFlag(300, 10, 0x10), 0);
  EXPECT_EQ(cache->IsFlag(300, 10, 0x23), 1);
  EXPECT_EQ(cache->IsCached(600, 10), 0);  // outside the image
  EXPECT_EQ(cache->IsDrawn(-1), 0);
  EXPECT_EQ(cache->IsDrawn(6), 0);  // past the last block
  // Creating again starts with clear flags.
  cache->Destroy();
  cache->Create(kxGetVirtualMemory(), 600, 300, 96.0);
  EXPECT_EQ(cache->IsFlag(0, 1), 0);
  EXPECT_EQ(cache->IsFlag(5, 0x40), 0);
}

TEST(CacheBackupTest, ClearingTheCachedBitFreesTheBlockUnlessTold) {
  CachePtr cache = MakeCache(32, 600, 300);
  KxVOffscreen* image = cache->GetThisOffscreen();
  // The fill gives all six blocks memory, without which the later checks for freed blocks would
  // prove nothing.
  image->RectFill(KxRect(0, 0, 600, 300), 0, 0xFF000000);
  cache->SetFlag(nullptr, 0x3, 1);

  // Bit 0 means cached and bit 1 drawn. The top bit of the mask is no flag of its own here: it
  // asks to keep the block's pixels while the cached bit is cleared.
  cache->SetFlag(0, 0x80000001, 0);
  EXPECT_EQ(cache->IsCached(0, 0), 0);
  EXPECT_EQ(cache->IsDrawn(0), 1);
  EXPECT_EQ(image->GetBlockExist(0), 1);

  // Without the top bit, clearing the cached bit gives up the block's memory as well.
  cache->SetFlag(1, 0x1, 0);
  EXPECT_EQ(cache->IsCached(256, 0), 0);
  EXPECT_EQ(image->GetBlockExist(1), 0);

  cache->SetDrawn(static_cast<const KxRect*>(nullptr), 0);  // clearing bit 1 keeps blocks
  EXPECT_EQ(image->GetBlockExist(2), 1);

  KxTArray<RECT> rects;
  // 520 / 256 = 2 in the first row. The block is freed whole although the rectangle covers a small
  // part of it.
  rects.Add(RECT{520, 10, 530, 20});   // block 2
  rects.Add(RECT{700, 10, 800, 20});   // outside: ignored
  cache->SetCached(rects, 0);
  EXPECT_EQ(image->GetBlockExist(2), 0);

  // Rows from 256 down are blocks 3 to 5. ClearAllFlag frees them and clears their drawn bits,
  // while block 0, kept above, is not touched.
  KxRect lower(0, 256, 600, 300);
  cache->ClearAllFlag(&lower);
  for (int index = 3; index < 6; ++index) {
    EXPECT_EQ(image->GetBlockExist(index), 0) << index;
    EXPECT_EQ(cache->IsFlag(index, 0x2), 0) << index;
  }
  EXPECT_EQ(image->GetBlockExist(0), 1);
}

TEST(CacheBackupTest, BackgroundOfUniformColour) {
  CachePtr cache = MakeCache(32, 40, 20);
  KxVOffscreen* image = cache->GetThisOffscreen();
  image->SetClearColor(uint32_t{0});
  image->RectFill(KxRect(0, 0, 40, 20), 0, 0);  // transparent pixels
  // With both colours equal the checkerboard turns into a plain fill, and the result is opaque.
  // The sample points fall on squares of either colour.
  cache->RenderBackground(KxRect(0, 0, 40, 20), 0x00C0C0C0, 0x00C0C0C0, 0);
  for (int y : {0, 8, 19})
    for (int x : {0, 8, 39}) EXPECT_EQ(Pixel(*image, x, y), 0xFFC0C0C0u) << x << "," << y;
}

TEST(CacheBackupTest, CheckerboardOverThirtyTwoBitPixels) {
  // A width of 300 takes the pattern across the block border at 256. Squares are 8 pixels wide and
  // must go on from image coordinates, not start afresh in each block.
  CachePtr cache = MakeCache(32, 300, 20);
  KxVOffscreen* image = cache->GetThisOffscreen();
  image->SetClearColor(uint32_t{0});
  image->RectFill(KxRect(0, 0, 300, 20), 0, 0x00FFFFFF);  // white, alpha 0
  SetPixel(*image, 16, 0, 0xFF102030);                       // opaque
  SetPixel(*image, 8, 1, 0x80C8C8C8);                        // alpha 128 over square B
  SetPixel(*image, 0, 1, 0x80C8C8C8);                        // alpha 128 over square A
  // Colour A is used as given, while B is lightened to 127 plus half of each channel. A pixel is
  // lowered by the colour's complement times (256 - alpha), shifted right by 8. For alpha 128 over
  // B that is 128 * 128 >> 8 = 64, so 200 becomes 136, or 0x88. Opaque pixels stay as they are.
  cache->RenderBackground(KxRect(0, 0, 300, 20), 0x00FFFFFF, 0x00000000, 0);
  EXPECT_EQ(Pixel(*image, 0, 0), 0xFFFFFFFFu);   // colour A
  EXPECT_EQ(Pixel(*image, 8, 0), 0xFF7F7F7Fu);   // colour B: 127 + (0 >> 1)
  EXPECT_EQ(Pixel(*image, 8, 8), 0xFFFFFFFFu);   // (8 ^ 8) >> 3 = 0
  EXPECT_EQ(Pixel(*image, 263, 9), 0xFF7F7F7Fu);  // (263 ^ 9) >> 3 & 1 = 1, past the block border
  EXPECT_EQ(Pixel(*image, 16, 0), 0xFF102030u);  // lowered by (complement x 1) >> 8 = 0
  // Half the complement 128 of colour B: 200 - 64.
  EXPECT_EQ(Pixel(*image, 8, 1), 0xFF888888u);
  EXPECT_EQ(Pixel(*image, 0, 1), 0xFFC8C8C8u);  // colour A's complement is 0
}

TEST(CacheBackupTest, CheckerboardOverSixteenBitPixels) {
  CachePtr cache = MakeCache(16, 20, 4);
  KxVOffscreen* image = cache->GetThisOffscreen();
  image->RectFill(KxRect(0, 0, 20, 4), 0, 0x00FFFFFF);  // alpha 0
  SetPixel(*image, 9, 0, 0x80C8C8C8);                     // alpha 128, grey 200
  // Colour A pure red: grey 255 / 7 = 36; B from blue 0x000000FF... c2 = 0x00FF0000 (blue):
  // bytes 127, 127, 254: grey (127 + 508 + 508) / 7 = 163; complement grey (128 + 512 + 2) / 7 = 91.
  cache->RenderBackground(KxRect(0, 0, 20, 4), 0x000000FF, 0x00FF0000, 0);
  // Sixteen-bit pixels hold grey and alpha, and the grey reads back in all three channels, hence
  // the factor 0x010101. Red, green and blue count 1, 4 and 2 parts in 7.
  EXPECT_EQ(Pixel(*image, 0, 0), 0xFF000000u + 36 * 0x010101u);
  EXPECT_EQ(Pixel(*image, 8, 0), 0xFF000000u + 163 * 0x010101u);
  // The complement's grey is rounded by itself to 91, which is not 255 - 163 = 92. 91 * 128 >> 8
  // is 45 and gives 155; deriving it from 163 would give 46 and 154.
  EXPECT_EQ(Pixel(*image, 9, 0), 0xFF000000u + (200 - (91 * 128 >> 8)) * 0x010101u);
}

TEST(CacheBackupTest, BackgroundCreatesMissingBlocksOnlyWhenAsked) {
  CachePtr cache = MakeCache(32, 600, 10);
  KxVOffscreen* image = cache->GetThisOffscreen();
  image->SetClearColor(uint32_t{0});
  // Writing one pixel brings block 0 into being, and the other two blocks stay without memory.
  SetPixel(*image, 0, 0, 0);
  cache->RenderBackground(KxRect(0, 0, 600, 10), 0x00FFFFFF, 0, 0);
  EXPECT_EQ(image->GetBlockExist(300, 0), 0);
  EXPECT_EQ(Pixel(*image, 0, 0), 0xFFFFFFFFu);
  // The last argument 1 creates the missing blocks. They start with the clear colour 0, fully
  // transparent, so the pattern shows through at full strength.
  cache->RenderBackground(KxRect(0, 0, 600, 10), 0x00FFFFFF, 0, 1);
  EXPECT_EQ(image->GetBlockExist(300, 0), 1);
  EXPECT_EQ(Pixel(*image, 520, 0), 0xFF7F7F7Fu);  // (520 >> 3) & 1 = 1
  EXPECT_EQ(Pixel(*image, 512, 0), 0xFFFFFFFFu);
}

TEST(CacheBackupTest, BackupStatesStartAtZeroAndZeroFreesTheBlock) {
  EnsurePool();
  BackupPtr backup(KxVOffscreen::CreateOffscreenBackup(8));
  backup->Create(kxGetVirtualMemory(), 600, 300, 72.0);
  KxVOffscreen* image = backup->GetThisOffscreen();
  EXPECT_EQ(backup->GetState(0, 0), 0u);
  EXPECT_EQ(backup->GetState(599, 299), 0u);
  // Positions outside the image answer 0, the same as a block whose state was never set, so 0
  // alone doesn't tell the two apart.
  EXPECT_EQ(backup->GetState(600, 0), 0u);
  EXPECT_EQ(backup->GetState(-1, 5), 0u);

  image->RectFill(KxRect(0, 0, 600, 300), 0, 0);
  backup->SetState(static_cast<const KxRect*>(nullptr), 7);
  EXPECT_EQ(backup->GetState(300, 299), 7u);
  // This is the middle column over both rows, blocks 1 and 4. State 0 means nothing is kept there,
  // so their memory is released.
  KxRect middle(256, 0, 512, 300);
  backup->SetState(&middle, 0);
  EXPECT_EQ(backup->GetState(300, 10), 0u);
  EXPECT_EQ(image->GetBlockExist(1), 0);
  EXPECT_EQ(image->GetBlockExist(4), 0);
  EXPECT_EQ(image->GetBlockExist(0), 1);
  KxTArray<RECT> rects;
  rects.Add(RECT{10, 260, 20, 270});
  backup->SetState(rects, 3);
  // The state belongs to the block: (0, 256) lies outside the rectangle but in the same block 3. A
  // state other than 0 leaves the memory in place.
  EXPECT_EQ(backup->GetState(0, 256), 3u);
  EXPECT_EQ(image->GetBlockExist(3), 1);
}

TEST(CacheBackupTest, HolderWithoutImageRefusesCreateAndAnswersZero) {
  EnsurePool();
  CachePtr cache(KxVOffscreen::CreateOffscreenCache(8));
  cache->SetThisOffscreen(nullptr);  // deletes the image it held
  try {
    cache->Create(kxGetVirtualMemory(), 100, 100, 0.0);
    // ADD_FAILURE records the failure without leaving the test, so the checks below run either
    // way.
    ADD_FAILURE() << "Create without an image must throw";
  } catch (const KxException& e) {
    EXPECT_EQ(e.GetErrorCode(), 0x20010008);
  }
  EXPECT_EQ(cache->GetThisOffscreen(), nullptr);
  EXPECT_EQ(cache->IsCached(0, 0), 0);
  cache->SetFlag(nullptr, 1, 0);  // harmless without an image
  // Even with the request to create blocks, drawing returns quietly when no image is held; of the
  // calls tried here, Create alone throws.
  cache->RenderBackground(KxRect(0, 0, 10, 10), 0, 0, 1);
}

}  // namespace
