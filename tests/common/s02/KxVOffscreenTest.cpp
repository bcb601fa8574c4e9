// Tiled images: the block grid, locks and the cursor, block creation and paging, growing,
// shrinking and protection.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "PkImage.h"
#include "PkThrownCode.h"
#include "KxException.h"
#include "KxSwapBlock.h"
#include "KxTArray.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemoryTestPool.h"
#include "PkImagePool.h"

namespace {

using Image = PkImagePtr;

// The returned holder releases the image when it goes out of scope, so the pool passed in has to
// outlive it. The 600.0 is the resolution that CreatesACopyOfItsGeometryInTheProcessPool reads
// back.
Image MakeImage(KxVirtualMemory* pool, int depth, int width, int height) {
  Image image(KxVOffscreen::CreateOffscreen(depth));
  image->Create(pool, width, height, 600.0);
  return image;
}

// The scoped write lock places the cursor and creates the block if it is missing. It is released
// on return, so a test can call this and then inspect the pool or the block with no lock left
// over.
void Put(KxVOffscreen* image, int x, int y, uint8_t value) {
  KxVOffscreenAutoLock lock(image, x, y, 1);
  image->Set8BitColor(value);
}

// A read lock creates nothing: over a missing block the cursor has no address and the result is 0,
// which a test cannot tell apart from a stored 0.
uint8_t Get(KxVOffscreen* image, int x, int y) {
  KxVOffscreenAutoLock lock(image, x, y, 0);
  return image->Get8BitColor();
}

using pktest::CodeOf;

// RECT is a plain struct without a comparison operator. Taking it by reference lets a KxRect stand
// on either side.
bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

class TiledImage : public ::testing::Test {
protected:
  // GoogleTest builds a new fixture per test, so block counts start at zero. Images are locals of
  // the test body and are gone before this member is destroyed. 16 MiB holds 256 blocks of 8 bits,
  // so these tests page blocks out by calling UnloadAllBlock, not by filling the pool.
  KxVirtualMemoryTestPool pool{16 << 20};
};

TEST_F(TiledImage, FactoryMakesTheSixDepths) {
  for (int depth : {1, 2, 8, 16, 24, 32}) {
    Image image(KxVOffscreen::CreateOffscreen(depth));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetBitCount(), depth);
    image->Create(pool.get(), 300, 10, 72.0);
    // A block row is 256 pixels whatever the image width, so it takes 256 * depth / 8 bytes: 32 at
    // 1 bit, 768 at 24 bits.
    EXPECT_EQ(image->GetBlockRowBytes(), 32 * depth);
  }
  // An unsupported depth answers null instead of throwing, and deleting null is accepted.
  EXPECT_EQ(KxVOffscreen::CreateOffscreen(4), nullptr);
  KxVOffscreen::DeleteOffscreen(nullptr);
}

TEST_F(TiledImage, GridCoversTheImageInWholeBlocks) {
  Image image = MakeImage(pool.get(), 8, 1000, 700);
  int across = 0, down = 0;
  // Partial blocks at the right and bottom count as whole ones: 1000 / 256 rounds up to 4 and 700
  // / 256 to 3, giving 12.
  EXPECT_EQ(image->GetBlockCount(&across, &down), 12);
  EXPECT_EQ(across, 4);
  EXPECT_EQ(down, 3);
  // The block's own rectangle is not cut by the image. It runs to 1024 although the image ends at
  // 1000; the clipping happens in GetBlockArea.
  EXPECT_TRUE(SameRect(image->GetBlock(3)->GetRect(), KxRect(768, 0, 1024, 256)));

  KxTArray<RECT> pieces;
  ASSERT_EQ(image->GetBlockArea(image->GetRect(), pieces, 1), 12);
  EXPECT_TRUE(SameRect(pieces[0], KxRect(0, 0, 256, 256)));
  EXPECT_TRUE(SameRect(pieces[11], KxRect(768, 512, 1000, 700)));

  // Clipped to the request, or only to the image.
  ASSERT_EQ(image->GetBlockArea(KxRect(250, 250, 260, 600), pieces, 1), 6);
  // The request crosses x 256 and also y 256 and 512, so it touches 2 columns by 3 rows. Pieces
  // come row by row, which makes piece 5 the right column of the last row.
  EXPECT_TRUE(SameRect(pieces[0], KxRect(250, 250, 256, 256)));
  EXPECT_TRUE(SameRect(pieces[5], KxRect(256, 512, 260, 600)));
  ASSERT_EQ(image->GetBlockArea(KxRect(250, 250, 260, 600), pieces, 0), 6);
  // With the last argument 0 the piece is the block itself, cut by the image alone: 512 to 768
  // becomes 512 to 700.
  EXPECT_TRUE(SameRect(pieces[5], KxRect(256, 512, 512, 700)));
  // Right and bottom edges are exclusive, so x 1000 already lies outside. The array still holds
  // six pieces from the call before and must come back empty.
  EXPECT_EQ(image->GetBlockArea(KxRect(1000, 0, 1200, 10), pieces, 1), 0);
  EXPECT_EQ(pieces.GetSize(), 0);

  RECT one;
  // This overload writes into a caller's buffer, and the second argument is its capacity. With
  // capacity 0 the answer is 0 even though a block does match.
  EXPECT_EQ(image->GetBlockArea(KxRect(300, 10, 310, 20), 1, &one, 1), 1);
  EXPECT_TRUE(SameRect(one, KxRect(300, 10, 310, 20)));
  EXPECT_EQ(image->GetBlockArea(KxRect(300, 10, 310, 20), 1, &one, 0), 1);
  EXPECT_TRUE(SameRect(one, KxRect(256, 0, 512, 256)));
  EXPECT_EQ(image->GetBlockArea(KxRect(300, 10, 310, 20), 0, &one, 1), 0);

  int c0 = -9, c1 = -9, r0 = -9, r1 = -9;
  // The request is clipped to the image first and the last indices are inclusive: columns 0 to 599
  // / 256 = 2, rows 300 / 256 = 1 to 699 / 256 = 2, so 3 * 2 = 6 blocks.
  EXPECT_EQ(image->GetBlockAreaIndex(KxRect(-50, 300, 600, 2000), c0, c1, r0, r1), 6);
  EXPECT_EQ(c0, 0);
  EXPECT_EQ(c1, 2);
  EXPECT_EQ(r0, 1);
  EXPECT_EQ(r1, 2);
  EXPECT_EQ(image->GetBlockAreaIndex(KxRect(-50, -50, -1, -1), c0, c1, r0, r1), 0);
  EXPECT_EQ(c0, 0);

  // Indices run along the rows: column 999 / 256 = 3 and row 699 / 256 = 2 give 2 * 4 + 3 = 11.
  EXPECT_EQ(image->GetBlockIndex(999, 699), 11);
  EXPECT_EQ(image->GetBlockIndex(1000, 0), -1);
  EXPECT_EQ(image->GetBlockIndex(-1, 0), -1);
}

TEST_F(TiledImage, ReadingCreatesNothingAndWritingCreatesAClearedBlock) {
  Image image = MakeImage(pool.get(), 8, 600, 600);
  // The cast selects the overload taking a byte; a plain int would not name one, as there is also
  // a 32-bit colour form.
  image->SetClearColor(static_cast<uint8_t>(9));
  // The answer is 0 and not the clear value 9: clearing happens when a block is created, and a
  // read of a missing block never gets that far.
  EXPECT_EQ(Get(image.get(), 300, 300), 0);
  EXPECT_EQ(image->GetBlockExist(300, 300), 0);
  EXPECT_EQ(image->CheckAreaType(300, 300), KxVOffscreen::AREA_NONE);
  EXPECT_EQ(pool->GetUsedBlockCount(), 0u);

  Put(image.get(), 300, 300, 200);
  EXPECT_EQ(image->CheckAreaType(300, 300), KxVOffscreen::AREA_EXIST);
  EXPECT_EQ(Get(image.get(), 300, 300), 200);
  EXPECT_EQ(Get(image.get(), 301, 300), 9);  // cleared to the clear byte
  EXPECT_EQ(Get(image.get(), 511, 511), 9);
  EXPECT_EQ(image->GetUsedMemory(0), 64u * 1024);

  // Outside the image and for missing blocks.
  EXPECT_EQ(image->CheckAreaType(-1, 0), KxVOffscreen::AREA_NONE);
  // Block 0 was never created, yet it reports as in memory and protected. These two answers do not
  // prove that a block exists; GetBlockExist or CheckAreaType does.
  EXPECT_EQ(image->IsBlockOnMemory(0), 1);
  EXPECT_EQ(image->IsBlockAbsoluteProtect(0), 1);
  EXPECT_EQ(image->IsBlockAbsoluteProtect(-1), 1);
  EXPECT_EQ(image->IsBlockAbsoluteProtect(300, 300), 0);
  // Arguments are column, then row. The image is 3 blocks wide, so (1, 1) is block 4, the one
  // holding (300, 300), and column 3 is outside the grid.
  EXPECT_EQ(image->IsCreatedBlockByIndex(1, 1), 1);
  EXPECT_EQ(image->IsCreatedBlockByIndex(3, 0), 0);
  EXPECT_EQ(image->DestroyBlock(-5, 0), 0);
  EXPECT_EQ(image->DestroyBlockByIndex(1, 1), 1);
  EXPECT_EQ(image->DestroyBlockByIndex(1, 1), 0);
  EXPECT_EQ(pool->GetUsedBlockCount(), 0u);
}

TEST_F(TiledImage, OnlyTheBlockUnderTheCursorIsLocked) {
  Image image = MakeImage(pool.get(), 8, 512, 512);
  image->Lock(10, 10, 1);
  EXPECT_EQ(image->CheckBlockLock(0), 1);
  // Moving to another block hands the pin over: block 0 is released and block 1 taken, while the
  // image's lock count stays as it was. Addresses taken in block 0 are no longer protected from
  // paging after this.
  image->MoveCursor(300, 10);
  EXPECT_EQ(image->CheckBlockLock(0), 0);
  EXPECT_EQ(image->CheckBlockLock(1), 1);
  image->Unlock();
  EXPECT_EQ(image->CheckBlockLock(1), 0);
  EXPECT_EQ(image->GetLockCount(), 0);
  EXPECT_EQ(image->GetWriteFlag(), 0);
  EXPECT_EQ(image->GetCursorBlockIndex(), -1);
  image->Unlock();  // nothing to give back
  EXPECT_EQ(image->GetLockCount(), 0);
}

TEST_F(TiledImage, CursorStepsAcrossBlocksAndOffTheImage) {
  Image image = MakeImage(pool.get(), 8, 512, 300);
  // Four values on both sides of the borders at y 256 and x 256, so that a step landing in the
  // wrong block or row reads a different number.
  Put(image.get(), 100, 255, 1);
  Put(image.get(), 100, 256, 2);
  Put(image.get(), 255, 10, 3);
  Put(image.get(), 256, 10, 4);
  KxVOffscreenAutoLock lock(image.get(), 100, 255, 0);
  EXPECT_EQ(image->Get8BitColor(), 1);
  // From y 255 to 256 the cursor leaves block 0 for block 2, the one below it in a grid two blocks
  // wide.
  image->NextCursorY();
  EXPECT_EQ(image->Get8BitColor(), 2);
  EXPECT_EQ(image->GetCursorBlockIndex(), 2);
  image->PrevCursorY();
  EXPECT_EQ(image->Get8BitColor(), 1);
  image->MoveCursor(255, 10);
  image->NextCursorX();
  EXPECT_EQ(image->Get8BitColor(), 4);
  image->PrevCursorX();
  EXPECT_EQ(image->Get8BitColor(), 3);
  image->MoveCursor(511, 10);
  image->NextCursorX();  // off the image: no block, readers give defaults
  EXPECT_EQ(image->GetCurrentAddress(), nullptr);
  EXPECT_EQ(image->Get8BitColor(), 0);
  // The default depends on the reader, not on the image's depth: white from the 24-bit reader, 0
  // from the 8-bit one.
  EXPECT_EQ(image->Get24BitColor(), 0x00FFFFFFu);
  image->Set8BitColor(200);  // writes nothing
  KxRect rect;
  uint8_t* base = nullptr;
  EXPECT_EQ(image->GetCurrentBlock(rect, base), 0);
  image->MoveCursor(300, 20);
  ASSERT_EQ(image->GetCurrentBlock(rect, base), 1);
  EXPECT_TRUE(SameRect(rect, KxRect(256, 0, 512, 256)));
  EXPECT_EQ(base[10 * 256 + 0], 4);  // pixel (256, 10), row 10 of the block
  // Inside block 1 the cursor sits at column 300 - 256 = 44 of row 20.
  EXPECT_EQ(image->GetCurrentAddress(), base + 20 * 256 + 44);
}

TEST_F(TiledImage, AWriteLockMarksTheRestOfItsEnclosingLock) {
  Image image = MakeImage(pool.get(), 8, 300, 300);
  image->Lock(0, 0, 0);
  // A plain nested Lock raises the write flag for the whole image, and the matching Unlock lowers
  // the count but not the flag. KxVOffscreenAutoLock differs:
  // NestedScopedLockRestoresTheEnclosingCursor sees the flag back at 0 after it.
  image->Lock(10, 10, 1);
  image->Unlock();
  EXPECT_EQ(image->GetWriteFlag(), 1);  // until the last lock ends
  image->MoveCursor(280, 280);          // so this read position gets a block
  image->Set8BitColor(6);
  image->Unlock();
  EXPECT_EQ(image->GetWriteFlag(), 0);
  EXPECT_EQ(Get(image.get(), 280, 280), 6);
  // The block was entered with the write flag up, so it is marked as edited although the lock
  // still held was taken for reading.
  EXPECT_EQ(image->GetBlock(3)->GetSwapBlock()->GetEditFlag(), 1);
}

TEST_F(TiledImage, QuadAndFourBytePixelAddresses) {
  Image grey = MakeImage(pool.get(), 8, 300, 300);
  {
    KxVOffscreenAutoLock lock(grey.get(), 8, 1, 1);
    // The low byte goes to the lowest x: pixels 8, 9, 10 and 11 receive 1, 2, 3 and 4.
    grey->Set8BitColorOnlyQuad(0x04030201);
    EXPECT_EQ(grey->Get8BitColorOnlyQuad(), 0x04030201u);
  }
  EXPECT_EQ(Get(grey.get(), 8, 1), 1);
  EXPECT_EQ(Get(grey.get(), 11, 1), 4);

  Image colour = MakeImage(pool.get(), 32, 600, 300);
  KxVOffscreenAutoLock lock(colour.get(), 0, 0, 1);
  uint8_t* base = colour->GetBaseAddress();
  // Four bytes a pixel make a row 1024 bytes, so (5, 2) lies at 2 * 1024 + 5 * 4.
  EXPECT_EQ(colour->SetCurrentCursorAddressFake32(5, 2), base + 2 * 1024 + 20);
  EXPECT_EQ(colour->MoveCursorFake32(255, 255), base + 255 * 1024 + 1020);
  EXPECT_EQ(colour->GetCursorPosX(), 0);  // inside the block: the cursor stays
  uint8_t* moved = colour->MoveCursorFake32(300, 3);
  EXPECT_EQ(colour->GetCursorBlockIndex(), 1);
  // The base must be fetched again, because the move changed blocks and the earlier pointer still
  // refers to block 0. In block 1, x 300 is column 44.
  EXPECT_EQ(moved, colour->GetBaseAddress() + 3 * 1024 + 44 * 4);
  EXPECT_EQ(moved, colour->GetCurrentAddress());
}

TEST_F(TiledImage, GrowingAndShrinkingMoveTheProtectArea) {
  Image image = MakeImage(pool.get(), 8, 512, 512);
  image->AllowBreak(1);
  image->SetProtectArea(KxRect(0, 0, 10, 10));
  // One pixel beyond the left edge adds a whole column of blocks. The protected block 0 becomes
  // block 1 of the first row, so its area moves right by 256.
  ASSERT_EQ(image->AllocateRect(KxRect(-1, 0, 512, 512), nullptr), 1);
  EXPECT_TRUE(SameRect(image->GetProtectArea(), KxRect(256, 0, 512, 256)));
  ASSERT_EQ(image->DeallocateBlock(KxVOffscreen::DEALLOCATE_LEFT), 1);
  EXPECT_TRUE(SameRect(image->GetProtectArea(), KxRect(0, 0, 256, 256)));
  // The top row is the protected one. Removing it leaves nothing to protect, so the area becomes
  // empty instead of sliding onto the remaining row.
  ASSERT_EQ(image->DeallocateBlock(KxVOffscreen::DEALLOCATE_TOP), 1);
  EXPECT_TRUE(image->GetProtectArea().IsRectEmpty());
}

TEST_F(TiledImage, UnloadingWritesBlocksOutAndKeepsTheirContent) {
  Image image = MakeImage(pool.get(), 32, 600, 300);
  {
    KxVOffscreenAutoLock lock(image.get(), 1, 1, 1);
    image->Set32BitColor(0x80102030);
    image->MoveCursor(599, 299);
    image->Set32BitColor(0xFF405060);
  }
  // Argument 1 counts what is in memory and 0 counts paged-out blocks too, as the checks after
  // unloading show. A 32-bit block takes 256 * 1024 bytes.
  EXPECT_EQ(image->GetUsedMemory(1), 2u * 256 * 1024);
  image->UnloadAllBlock();
  EXPECT_EQ(image->GetUsedMemory(1), 0u);
  EXPECT_EQ(image->GetUsedMemory(0), 2u * 256 * 1024);
  EXPECT_EQ(image->IsBlockOnMemory(1, 1), 0);
  EXPECT_EQ(image->CheckAreaType(1, 1), KxVOffscreen::AREA_EXIST);
  KxVOffscreenAutoLock lock(image.get(), 1, 1, 0);
  EXPECT_EQ(image->Get32BitColor(), 0x80102030u);
  image->MoveCursor(599, 299);
  EXPECT_EQ(image->Get32BitColor(), 0xFF405060u);
}

TEST_F(TiledImage, NestedScopedLockRestoresTheEnclosingCursor) {
  Image image = MakeImage(pool.get(), 8, 600, 600);
  Put(image.get(), 5, 5, 77);
  image->Lock(5, 5, 0);
  {
    KxVOffscreenAutoLock inner(image.get(), 400, 400, 1);
    image->Set8BitColor(33);
    EXPECT_EQ(image->GetLockCount(), 2);
  }
  EXPECT_EQ(image->GetLockCount(), 1);
  // The scoped lock gives back the write flag along with the cursor, so the enclosing read lock
  // stays a read lock.
  EXPECT_EQ(image->GetWriteFlag(), 0);
  EXPECT_EQ(image->GetCursorPosX(), 5);
  EXPECT_EQ(image->GetCursorPosY(), 5);
  EXPECT_EQ(image->Get8BitColor(), 77);
  {
    KxVOffscreenAutoLock inner(image.get(), 450, 450, 1);
    inner.Unlock();  // early: the cursor stays where the inner user left it
  }
  EXPECT_EQ(image->GetCursorPosX(), 450);
  // After the early Unlock the destructor must not release a second time, or the enclosing lock
  // would be lost here.
  EXPECT_EQ(image->GetLockCount(), 1);
  image->Unlock();
  EXPECT_EQ(Get(image.get(), 400, 400), 33);
}

TEST_F(TiledImage, AWriteLockInsideAReadLockCreatesTheBlockUnderTheCursor) {
  Image image = MakeImage(pool.get(), 8, 300, 300);
  image->Lock(20, 20, 0);
  EXPECT_EQ(image->GetCurrentAddress(), nullptr);
  {
    // The cursor position does not change, so creating the block cannot depend on the cursor
    // entering a different one; the new write request alone has to do it.
    KxVOffscreenAutoLock inner(image.get(), 20, 20, 1);
    ASSERT_NE(image->GetCurrentAddress(), nullptr);
    image->Set8BitColor(5);
  }
  image->Unlock();
  EXPECT_EQ(Get(image.get(), 20, 20), 5);
  // The outer lock began with no block to pin and ended with one; the block's lock must still
  // balance to zero.
  EXPECT_EQ(image->CheckBlockLock(0), 0);
}

TEST_F(TiledImage, GrowingKeepsPixelsInPlaceInOwnerCoordinates) {
  Image image = MakeImage(pool.get(), 8, 512, 512);
  Put(image.get(), 10, 20, 99);
  KxRect out;
  // Ten pixels beyond the left and top add a full column and row, so 512 becomes 768. The offset
  // of -256 records where the new origin lies in the owner's coordinates.
  ASSERT_EQ(image->AllocateRect(KxRect(-10, -10, 100, 100), &out), 1);
  EXPECT_EQ(image->GetWidth(), 768);
  EXPECT_EQ(image->GetHeight(), 768);
  EXPECT_EQ(image->GetOffset().x, -256);
  EXPECT_EQ(image->GetOffset().y, -256);
  // The rectangle handed back has the full new size of 768 x 768, moved by the 256 added at the
  // left and top.
  EXPECT_TRUE(SameRect(out, KxRect(256, 256, 1024, 1024)));
  EXPECT_EQ(image->IsCreatedBlockByIndex(1, 1), 1);
  EXPECT_EQ(image->IsCreatedBlockByIndex(0, 0), 0);
  // The pixel written at (10, 20) is now at (10 + 256, 20 + 256) in image coordinates.
  EXPECT_EQ(Get(image.get(), 266, 276), 99);

  Image wide = MakeImage(pool.get(), 8, 512, 512);
  // Growth to the right keeps the exact width asked for, 600, while the grid rounds up to 3
  // columns by 2 rows. The origin does not move.
  ASSERT_EQ(wide->AllocateRect(KxRect(0, 0, 600, 512), &out), 1);
  EXPECT_EQ(wide->GetWidth(), 600);
  EXPECT_EQ(wide->GetBlockCount(nullptr, nullptr), 6);
  EXPECT_EQ(wide->GetOffset().x, 0);
  EXPECT_TRUE(SameRect(out, KxRect(0, 0, 600, 512)));
  ASSERT_EQ(wide->AllocateRect(KxRect(0, 0, 10, 10), &out), 1);  // already inside
  EXPECT_TRUE(SameRect(out, KxRect(0, 0, 600, 512)));
}

TEST_F(TiledImage, ShrinkingRemovesWholeEdgeBlocks) {
  Image image = MakeImage(pool.get(), 8, 600, 300);
  Put(image.get(), 300, 10, 50);
  Put(image.get(), 550, 10, 60);
  // The last column is just 88 pixels wide (512 to 600), so the width drops to 512. Its block goes
  // back to the pool with the value 60.
  ASSERT_EQ(image->DeallocateBlock(KxVOffscreen::DEALLOCATE_RIGHT), 1);
  EXPECT_EQ(image->GetWidth(), 512);
  EXPECT_EQ(pool->GetUsedBlockCount(), 1u);
  ASSERT_EQ(image->DeallocateBlock(KxVOffscreen::DEALLOCATE_LEFT), 1);
  EXPECT_EQ(image->GetWidth(), 256);
  EXPECT_EQ(image->GetOffset().x, 256);
  // The removed left column shifts image coordinates: 300 - 256 = 44.
  EXPECT_EQ(Get(image.get(), 44, 10), 50);
  // The last remaining column cannot be removed from either side, and an unknown direction is
  // refused with 0 as well.
  EXPECT_EQ(image->DeallocateBlock(KxVOffscreen::DEALLOCATE_LEFT), 0);
  EXPECT_EQ(image->DeallocateBlock(KxVOffscreen::DEALLOCATE_RIGHT), 0);
  EXPECT_EQ(image->DeallocateBlock(static_cast<KxVOffscreen::DEALLOCATE_BLOCK_TYPE>(7)), 0);

  Image left = MakeImage(pool.get(), 8, 600, 300);
  ASSERT_EQ(left->DeallocateBlock(KxVOffscreen::DEALLOCATE_LEFT), 1);
  // Removal at the left takes a full 256 pixels and keeps the narrow last column: 600 - 256 = 344.
  EXPECT_EQ(left->GetWidth(), 344);
  EXPECT_EQ(left->GetOffset().x, 256);
  ASSERT_EQ(left->DeallocateBlock(KxVOffscreen::DEALLOCATE_BOTTOM), 1);
  EXPECT_EQ(left->GetHeight(), 256);
  EXPECT_EQ(left->DeallocateBlock(KxVOffscreen::DEALLOCATE_TOP), 0);
}

TEST_F(TiledImage, TrimmingToARectangleReportsTheShift) {
  Image image = MakeImage(pool.get(), 8, 1024, 1024);
  Put(image.get(), 400, 400, 11);
  Put(image.get(), 10, 10, 12);
  KxPoint shift;
  // Blocks touching the rectangle stay whole: 300 to 700 lies in columns and rows 1 and 2, so 256
  // to 768 is kept. The shift is what was cut off at the left and top, hence (400, 400) is read at
  // (144, 144).
  ASSERT_EQ(image->DeallocateRect(KxRect(300, 300, 700, 700), shift), 1);
  EXPECT_EQ(shift.x, 256);
  EXPECT_EQ(shift.y, 256);
  EXPECT_EQ(image->GetWidth(), 512);
  EXPECT_EQ(image->GetHeight(), 512);
  EXPECT_EQ(Get(image.get(), 144, 144), 11);
  EXPECT_EQ(pool->GetUsedBlockCount(), 1u);
}

TEST_F(TiledImage, ProtectAreaKeepsWholeBlocksInMemory) {
  Image image = MakeImage(pool.get(), 8, 1024, 1024);
  image->AllowBreak(1);
  Put(image.get(), 0, 0, 1);
  Put(image.get(), 300, 300, 2);
  const KxSwapBlock* first = image->GetBlock(0)->GetSwapBlock();
  EXPECT_EQ(first->IsTemporary(), 1);
  // A single pixel protects its whole block, number 5. Protection also takes away the temporary
  // mark, since a temporary block may be dropped without being written.
  image->SetProtectArea(KxRect(300, 300, 301, 301));
  EXPECT_TRUE(SameRect(image->GetProtectArea(), KxRect(256, 256, 512, 512)));
  EXPECT_EQ(image->IsBlockAbsoluteProtect(300, 300), 1);
  EXPECT_EQ(image->GetBlock(5)->GetSwapBlock()->IsTemporary(), 0);
  EXPECT_EQ(first->IsTemporary(), 1);
  EXPECT_EQ(first->IsAbsoluteProtect(), 0);
  // A block created later inside the area starts protected.
  image->DestroyBlock(300, 300);
  Put(image.get(), 260, 260, 3);
  EXPECT_EQ(image->IsBlockAbsoluteProtect(260, 260), 1);
  Put(image.get(), 600, 600, 3);
  EXPECT_EQ(image->IsBlockAbsoluteProtect(600, 600), 0);

  image->SetProtectBlockArea(KxRect(600, 600, 601, 601));
  // This call extends the area where SetProtectArea would replace it: the box around 256 to 512
  // and 512 to 768.
  EXPECT_TRUE(SameRect(image->GetProtectArea(), KxRect(256, 256, 768, 768)));
  EXPECT_EQ(image->IsBlockAbsoluteProtect(600, 600), 1);

  image->ClearProtectArea();
  EXPECT_TRUE(image->GetProtectArea().IsRectEmpty());
  EXPECT_EQ(image->IsBlockAbsoluteProtect(260, 260), 0);
  // The temporary mark returns because the image allows breaking. The next test covers an image
  // that does not.
  EXPECT_EQ(image->GetBlock(5)->GetSwapBlock()->IsTemporary(), 1);
}

TEST_F(TiledImage, ProtectingAnImageThatMayNotBreakNeverMakesItsBlocksTemporary) {
  Image image = MakeImage(pool.get(), 8, 1024, 1024);
  Put(image.get(), 0, 0, 1);
  Put(image.get(), 600, 600, 2);
  // Set, cleared and set again, since a clear that marked blocks temporary unconditionally would
  // let unwritten content be dropped.
  image->SetProtectArea(KxRect(0, 0, 10, 10));
  image->ClearProtectArea();
  image->SetProtectArea(KxRect(0, 0, 10, 10));
  EXPECT_EQ(image->GetBlock(0)->GetSwapBlock()->IsAbsoluteProtect(), 1);
  EXPECT_EQ(image->GetBlock(10)->GetSwapBlock()->IsTemporary(), 0);
  image->ClearProtectArea();
  EXPECT_EQ(image->GetBlock(0)->GetSwapBlock()->IsTemporary(), 0);
  EXPECT_EQ(image->GetBlock(0)->GetSwapBlock()->IsAbsoluteProtect(), 0);
  // Pushed out of memory, both blocks are written and come back.
  image->UnloadAllBlock();
  EXPECT_EQ(image->IsBlockOnMemory(0), 0);
  EXPECT_EQ(Get(image.get(), 0, 0), 1);
  EXPECT_EQ(Get(image.get(), 600, 600), 2);
}

TEST_F(TiledImage, ConvertsPointsBetweenResolutionsAndOffsets) {
  Image a = MakeImage(pool.get(), 8, 100, 100);
  Image b = MakeImage(pool.get(), 8, 100, 100);
  a->SetResolution(600);
  b->SetResolution(300);
  EXPECT_EQ(a->ConvertPointX(b.get(), 100), 50);
  b->SetOffset(KxPoint(3, 0));
  a->SetOffset(KxPoint(0, 10));
  EXPECT_EQ(a->ConvertPointX(b.get(), 100), 52);  // 103 x 0.5 = 51.5, halves away from zero
  KxPoint p;
  a->ConvertPoint(p, b.get(), KxPoint(100, 40));
  // The argument's offset is added before scaling and the image's own is subtracted after it: (40
  // + 0) * 0.5 - 10 = 10. Subtracting first would give 15.
  EXPECT_EQ(p.y, 10);
}

TEST_F(TiledImage, DestroyingTheCursorBlockLeavesNoAddressBehind) {
  Image image = MakeImage(pool.get(), 8, 300, 300);
  KxVOffscreenAutoLock lock(image.get(), 10, 10, 1);
  ASSERT_NE(image->GetCurrentAddress(), nullptr);
  // Destroying works even though the lock pins this block, so the cursor's address has to be
  // cleared with it; otherwise the writes below would go to released memory.
  EXPECT_EQ(image->DestroyBlock(0), 1);
  EXPECT_EQ(image->GetCurrentAddress(), nullptr);
  image->Set8BitColor(1);  // nothing to write into
  image->Set8BitColorOnlyQuad(0x01020304);
  EXPECT_EQ(image->Get8BitColorOnlyQuad(), 0u);
}

TEST_F(TiledImage, CreatesACopyOfItsGeometryInTheProcessPool) {
  // The process pool as every other image test of this program makes it: a pool made here
  // with a small budget of its own would stay for the tests after this one.
  pktest::EnsurePool();
  Image image = MakeImage(pool.get(), 16, 333, 222);
  image->SetOffset(KxPoint(5, 5));
  // The copy takes depth, size and resolution, but not the offset or the pool of its source, so
  // the process pool must exist before this call.
  Image copy(image->CreateSameSizeOffscr());
  EXPECT_EQ(copy->GetBitCount(), 16);
  EXPECT_EQ(copy->GetWidth(), 333);
  EXPECT_EQ(copy->GetHeight(), 222);
  EXPECT_EQ(copy->GetResolution(), 600.0);
  EXPECT_EQ(copy->GetOffset().x, 0);
  EXPECT_EQ(copy->GetVirtualMemory(), kxGetVirtualMemory());
}

TEST_F(TiledImage, SizesBeyondTheGridAreRefused) {
  Image image(KxVOffscreen::CreateOffscreen(8));
  // The failure comes as a thrown code and leaves the object as if Create had not been called, so
  // the same image can be created at a valid size afterwards.
  EXPECT_EQ(CodeOf([&] { image->Create(pool.get(), 0x7FFFFFFF, 0x7FFFFFFF, 1.0); }), 8);
  EXPECT_EQ(image->GetWidth(), 0);
  EXPECT_EQ(image->GetVirtualMemory(), nullptr);
  image->Create(pool.get(), 100, 100, 1.0);
  Put(image.get(), 1, 1, 1);
  // Growth that cannot be addressed destroys the image and answers 0.
  EXPECT_EQ(image->AllocateRect(KxRect(-0x7FFFFFF0, 0, 0x7FFFFFF0, 10), nullptr), 0);
  EXPECT_EQ(image->GetWidth(), 0);
  EXPECT_EQ(pool->GetUsedBlockCount(), 0u);
}

TEST_F(TiledImage, DestroyReturnsToDefaultsAndCanBeCreatedAgain) {
  Image image = MakeImage(pool.get(), 16, 300, 300);
  image->SetClearColor(0x12345678u);
  Put(image.get(), 1, 1, 1);
  image->Destroy();
  EXPECT_EQ(pool->GetUsedBlockCount(), 0u);
  EXPECT_EQ(image->GetWidth(), 0);
  EXPECT_EQ(image->GetVirtualMemory(), nullptr);
  // Starts at 1 so that the 0 read back proves the value was written.
  uint32_t clear = 1;
  image->GetClearColor(&clear);
  EXPECT_EQ(clear, 0u);  // 16-bit default
  EXPECT_EQ(image->GetTransparency(), 256);
  image->Create(pool.get(), 10, 10, 1.0);
  Put(image.get(), 1, 1, 1);
  EXPECT_EQ(pool->GetUsedBlockCount(), 1u);
}

}  // namespace
