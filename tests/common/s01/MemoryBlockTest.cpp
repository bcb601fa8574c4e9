// Movable and fixed block wrappers, typed arrays and scoped blocks.
#include <gtest/gtest.h>

#include <cstring>

#include "KxAutoHandle.h"
#include "KxAutoPointer.h"
#include "KxHandle.h"
#include "KxPointer.h"
#include "KxTArray.h"
#include "KxTHandle.h"
#include "kxThrowError.h"
#include "PkThrownCode.h"

namespace {

using pktest::CodeOf;

TEST(KxHandleTest, LocksAreCountedByTheWrapper) {
  KxHandle h;
  h.Alloc(16);
  void* a = h.Lock();
  EXPECT_EQ(a, static_cast<void*>(h.GetHandle()));  // the handle is the address
  h.Lock();
  h.Unlock();
  // Two locks and one unlock leave a count of 1, so the block itself must still be locked.
  EXPECT_TRUE(qzIsLocked(h.GetHandle()));
  h.Unlock();
  EXPECT_FALSE(qzIsLocked(h.GetHandle()));
  h.Unlock();  // beyond the count: stays unlocked, nothing breaks
  EXPECT_EQ(h.GetLockCount(), 0);
}

TEST(KxHandleTest, EmptyWrapperRefusesLocksAndCopies) {
  EXPECT_EQ(CodeOf([] { KxHandle().Lock(); }), KXERR_INVALID_PARAMETER);
  EXPECT_EQ(CodeOf([] { KxHandle().Unlock(); }), KXERR_INVALID_PARAMETER);
  EXPECT_EQ(CodeOf([] {
              KxHandle h;
              h.Alloc(4);
              // The cast picks the overload that takes a raw handle.
              h.Copy(static_cast<QZHANDLE>(nullptr), 4, 0, 0);
            }),
            KXERR_INVALID_PARAMETER);
  EXPECT_EQ(CodeOf([] {
              KxHandle h, empty;
              h.Alloc(4);
              h.Copy(empty, 4, 0, 0);
            }),
            KXERR_INVALID_PARAMETER);
}

TEST(KxHandleTest, ReAllocOnEmptyAllocatesOwnedAndKeepsContentOtherwise) {
  KxHandle h;
  h.ReAlloc(8);
  ASSERT_FALSE(h.IsEmpty());
  EXPECT_TRUE(h.IsOwner());
  std::memcpy(h.Lock(), "abcdefgh", 8);
  h.ReAlloc(4096);
  EXPECT_EQ(h.GetSize(), 4096u);
  // ReAlloc drops the lock taken for the memcpy above, so the data pointer has to be fetched again
  // with Lock.
  EXPECT_EQ(h.GetLockCount(), 0);
  const char* p = static_cast<const char*>(h.Lock());
  EXPECT_EQ(std::memcmp(p, "abcdefgh", 8), 0);
  EXPECT_EQ(p[4095], 0);  // new bytes are 0
}

TEST(KxHandleTest, AssignmentDeepCopiesAndEmptySourceReleases) {
  KxHandle a;
  a.Alloc(3, 0, 1);
  std::memcpy(a.Lock(), "xyz", 3);
  KxHandle b(a);
  EXPECT_NE(b.GetHandle(), a.GetHandle());
  EXPECT_EQ(std::memcmp(b.Lock(), "xyz", 3), 0);
  KxHandle empty;
  // Assigning an empty wrapper frees b's block, and b still counts as an owner afterwards.
  b = empty;
  EXPECT_TRUE(b.IsEmpty());
  EXPECT_TRUE(b.IsOwner());
}

TEST(KxHandleTest, ForeignBlocksAreOnlyUnlockedAndDetachHandsOver) {
  QZHANDLE raw = qzAlloc(8, 0, nullptr);
  {
    // The last argument 0 attaches without ownership: the destructor undoes the wrapper's lock but
    // leaves raw alive for the checks below.
    KxHandle foreign(raw, 8, 0);
    foreign.Lock();
  }  // not freed, unlocked
  EXPECT_FALSE(qzIsLocked(raw));
  EXPECT_EQ(qzGetHandleSize(raw), 8u);
  KxHandle owner;
  owner.Attach(raw, 8, 1);
  owner.Lock();
  QZHANDLE back = owner.Detach();
  EXPECT_EQ(back, raw);
  EXPECT_TRUE(owner.IsEmpty());
  EXPECT_FALSE(qzIsLocked(raw));
  // Detach gave up ownership and the lock, so freeing the block is now the test's job.
  qzFree(back);
}

TEST(KxHandleTest, CopiesAndMovesStayInsideBothBlocks) {
  KxHandle h;
  h.Alloc(8);
  h.Copy("abcdefgh", 8, 0, 0);
  // The arguments are size, target offset, source offset: "abcdef" from 0 lands at 2, giving "ab"
  // + "abcdef". A plain forward byte loop would overwrite its own source and give "abababab".
  h.BlockMove(6, 2, 0);  // overlapping move
  EXPECT_EQ(std::memcmp(h.Lock(), "ababcdef", 8), 0);
  KxPointer p;
  p.Alloc(4);
  p.Copy(h, 4, 0, 4);
  EXPECT_EQ(std::memcmp(p.GetPtr(), "cdef", 4), 0);
  // The one remaining lock is from the h.Lock() in the memcmp above.
  EXPECT_EQ(h.GetLockCount(), 1);  // the copy's own lock was undone
  // Size 0 copies the source's whole size.
  KxHandle whole;
  whole.Alloc(8);
  whole.Copy(h, 0, 0, 0);
  EXPECT_EQ(std::memcmp(whole.Lock(), "ababcdef", 8), 0);
  // Ranges beyond either block are refused, not copied.
  EXPECT_THROW(h.Copy(p, 4, 6, 0), KxException);
  // h has room for 8 bytes, but the source p holds only 4.
  EXPECT_THROW(h.Copy(p, 8, 0, 0), KxException);
  // Reading 4 bytes from offset 5 would end at 9, past the block's 8.
  EXPECT_THROW(h.BlockMove(4, 0, 5), KxException);
  EXPECT_THROW(h.Copy("x", 1, -1, 0), KxException);
  EXPECT_EQ(std::memcmp(h.Lock(), "ababcdef", 8), 0);
}

TEST(KxHandleTest, CopyFromRawHandleLeavesTheCallersBlock) {
  QZHANDLE raw = qzAlloc(4, 0, nullptr);
  std::memcpy(qzLock(raw), "wxyz", 4);
  KxHandle h;
  h.Alloc(4);
  // Size 0 takes the size from the raw handle, here 4 bytes.
  h.Copy(raw, 0, 0, 0);
  EXPECT_EQ(std::memcmp(h.Lock(), "wxyz", 4), 0);
  EXPECT_TRUE(qzIsLocked(raw));        // untouched
  EXPECT_EQ(qzGetHandleSize(raw), 4u);  // and not freed
  qzFree(raw);
}

TEST(KxPointerTest, AttachWithSizeZeroTakesTheRealSize) {
  void* block = qzAllocPtr(40, 0, nullptr);
  KxPointer p;
  p.Attach(block, 0, 1);
  EXPECT_EQ(p.GetSize(), 40u);
  KxPointer copy(p);
  EXPECT_NE(copy.GetPtr(), p.GetPtr());
  EXPECT_EQ(copy.GetSize(), 40u);
  void* mine = p.Detach();
  EXPECT_EQ(mine, block);
  EXPECT_TRUE(p.IsEmpty());
  qzFreePtr(mine);
  p.ReAlloc(10);  // on an empty wrapper: a new owned block
  EXPECT_EQ(p.GetSize(), 10u);
  EXPECT_TRUE(p.IsOwner());
}

TEST(KxTHandleTest, CountsAreElements) {
  KxTHandle<int32_t> h;
  h.Alloc(10);
  EXPECT_EQ(h.GetSize(), 40u);
  for (int i = 0; i < 10; ++i) h.GetData()[i] = i;
  // Offsets count elements too: elements 7, 8 and 9 move to 0, 1 and 2.
  h.BlockMove(3, 0, 7);
  EXPECT_EQ(h.GetData()[0], 7);
  EXPECT_EQ(h.GetData()[2], 9);
  KxTHandle<int32_t> other;
  other.Alloc(4);
  other.Copy(h, 2, 1, 8);
  EXPECT_EQ(other.GetData()[1], 8);
  EXPECT_EQ(other.GetData()[2], 9);
  // 0x40000001 elements of 4 bytes are 0x100000004 bytes, which 32 bits would cut down to 4.
  EXPECT_THROW(h.Alloc(0x40000000u + 1), KxException);  // byte size would overflow
}

struct Rec {
  int a;
  double b;
};

TEST(KxTArrayTest, CapacityGrowsInStepsOf256AndNeverShrinks) {
  // Capacity is the size rounded up to a multiple of 256: 700 needs three steps, 768, while
  // exactly 256 needs no second one.
  const struct {
    int from, to, capacity;
  } cases[] = {{0, 1, 256}, {256, 257, 512}, {0, 700, 768}, {0, 256, 256}};
  for (const auto& c : cases) {
    KxTArray<int> a;
    if (c.from) a.SetSize(c.from);
    a.SetSize(c.to);
    EXPECT_EQ(a.GetCapacity(), c.capacity) << c.from << "->" << c.to;
    EXPECT_EQ(a.GetSize(), c.to);
  }
  KxTArray<int> a;
  a.SetSize(300);
  int* block = a.GetData();
  // Emptying the array keeps the block, so its address and the capacity of 512 reached for 300
  // elements both stay.
  a.SetSize(0);
  EXPECT_EQ(a.GetCapacity(), 512);
  EXPECT_EQ(a.GetData(), block);
}

TEST(KxTArrayTest, AddSetAtRemoveAt) {
  KxTArray<Rec> a;
  for (int i = 0; i < 5; ++i) EXPECT_EQ(a.Add(Rec{i, i * 0.5}).a, i);
  // An index out of range changes nothing and is handed back; 5, equal to the count, does not
  // append either.
  EXPECT_EQ(a.SetAt(-1, Rec{99, 0}), -1);
  EXPECT_EQ(a.SetAt(5, Rec{99, 0}), 5);
  EXPECT_EQ(a.GetCount(), 5);
  a.SetAt(4, Rec{40, 4.0});
  a.RemoveAt(1);
  a.RemoveAt(-1);
  // After the first removal the array is 0, 2, 3, 40, so index 4 is past the end and is ignored.
  a.RemoveAt(4);
  ASSERT_EQ(a.GetCount(), 4);
  const int expected[] = {0, 2, 3, 40};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(a[i].a, expected[i]);
  // Adding an element of the array itself across a growth step.
  KxTArray<int> g;
  g.SetSize(256);
  g[255] = 7;
  // The array is full at 256, so Add must grow while its argument may refer into the old block;
  // the value 7 has to survive that.
  g.Add(g[255]);
  EXPECT_EQ(g[256], 7);
  KxTArray<int> copy(g);
  EXPECT_EQ(copy.GetCount(), 257);
  EXPECT_EQ(copy[256], 7);
}

TEST(KxAutoTest, ScopedBlocksAreFreed) {
  // Freeing twice would trip the allocator's checks (and the sanitizer).
  {
    KxAutoPointer p(qzAllocPtr(8, 0, nullptr));
    // Assigning frees the 8-byte block before the wrapper goes on with the 16-byte one.
    p = qzAllocPtr(16, 0, nullptr);
    EXPECT_EQ(qzGetPtrSize(p.Get()), 16u);
    p.Cleanup();
    EXPECT_EQ(p.Get(), nullptr);
  }
  {
    KxAutoHandle h;
    // The assignment yields the address of the block, which it has also locked.
    void* a = (h = qzAlloc(8, 0, nullptr));
    EXPECT_EQ(a, static_cast<void*>(h.GetHandle()));
    EXPECT_TRUE(qzIsLocked(h.GetHandle()));
    // Assigning null releases the block and yields null, leaving the destructor nothing to free.
    EXPECT_EQ(h = nullptr, nullptr);
    EXPECT_EQ(h.GetHandle(), nullptr);
  }
}

}  // namespace
