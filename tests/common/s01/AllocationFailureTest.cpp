// Out-of-memory paths: each wrapper throws error 8 and keeps what it had.
#include <gtest/gtest.h>

#include <cstring>

#include "KxHandle.h"
#include "KxPointer.h"
#include "KxString.h"
#include "KxTArray.h"
#include "kxThrowError.h"
#include "PkThrownCode.h"
#include "qzw/qzLastError.h"
#include "qzw/qzMemory.h"

namespace {

// Arms an allocation failure with qzFailAllocationAfter(0), makes one call that has to allocate,
// and then checks what the object still holds. pktest::CodeOf runs that call and hands back the
// thrown code. The failure setting lives outside the objects under test, so it is set again before
// each failing call and TearDown resets it after every test.
class AllocationFailureTest : public ::testing::Test {
 protected:
  // Runs after a failed assertion too, so an armed failure does not carry over into the next test.
  void TearDown() override { qzFailAllocationAfter(-1); }

};

TEST_F(AllocationFailureTest, AllocLeavesTheHandleEmptyAndReAllocKeepsTheOldBlock) {
  KxHandle h;
  h.Alloc(4);
  std::memcpy(h.Lock(), "abcd", 4);
  h.Unlock();
  qzFailAllocationAfter(0);
  // Asks for 1048576 bytes where 4 are held, far more than the old block.
  EXPECT_EQ(pktest::CodeOf([&] { h.ReAlloc(1 << 20); }), KXERR_OUT_OF_MEMORY);
  EXPECT_EQ(qzGetLastError(), KXERR_OUT_OF_MEMORY);
  EXPECT_EQ(h.GetSize(), 4u);
  EXPECT_EQ(std::memcmp(h.Lock(), "abcd", 4), 0);
  h.Unlock();
  qzFailAllocationAfter(0);
  EXPECT_EQ(pktest::CodeOf([&] { h.Alloc(8); }), KXERR_OUT_OF_MEMORY);
  EXPECT_TRUE(h.IsEmpty());  // the old block was released first

  KxPointer p;
  qzFailAllocationAfter(0);
  EXPECT_EQ(pktest::CodeOf([&] { p.Alloc(8); }), KXERR_OUT_OF_MEMORY);
  EXPECT_TRUE(p.IsEmpty());
}

TEST_F(AllocationFailureTest, StringsKeepTheirText) {
  KxString s("keep");
  qzFailAllocationAfter(0);
  EXPECT_EQ(pktest::CodeOf([&] { s += " more"; }), KXERR_OUT_OF_MEMORY);
  EXPECT_STREQ(s, "keep");
  qzFailAllocationAfter(0);
  EXPECT_EQ(pktest::CodeOf([&] { s = "other"; }), KXERR_OUT_OF_MEMORY);
  EXPECT_STREQ(s, "keep");
  qzFailAllocationAfter(0);
  EXPECT_EQ(pktest::CodeOf([&] { s.Format("%d", 5); }), KXERR_OUT_OF_MEMORY);
  EXPECT_STREQ(s, "keep");
  qzFailAllocationAfter(0);
  EXPECT_EQ(pktest::CodeOf([&] { s.SetLength(100); }), KXERR_OUT_OF_MEMORY);
  EXPECT_STREQ(s, "keep");
  qzFailAllocationAfter(0);
  // Mid builds a new string, so it is the result that cannot be allocated.
  EXPECT_EQ(pktest::CodeOf([&] { s.Mid(0, 2); }), KXERR_OUT_OF_MEMORY);
  EXPECT_STREQ(s, "keep");
}

TEST_F(AllocationFailureTest, ArraysKeepCountAndCapacity) {
  KxTArray<int> a;
  a.SetSize(10);
  a[9] = 9;
  qzFailAllocationAfter(0);
  // Ten elements already reserved room for 256, so only a larger count such as 300 has to
  // allocate.
  EXPECT_EQ(pktest::CodeOf([&] { a.SetSize(300); }), KXERR_OUT_OF_MEMORY);
  EXPECT_EQ(a.GetCount(), 10);
  EXPECT_EQ(a.GetCapacity(), 256);
  EXPECT_EQ(a[9], 9);
}

}  // namespace
