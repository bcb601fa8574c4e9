// The object model: counts, the thread's pool, byte containers and lists.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "PKiByteArray.h"
#include "PKiByteBuffer.h"
#include "PKiError.h"
#include "PKiList.h"

namespace {

// Counts the live objects so that a test sees exactly when one is destroyed.
struct Counted : PKiObject {
  // A plain int is enough: where another thread changes it, the test joins that thread before it
  // reads the count.
  static inline int live = 0;
  Counted() { ++live; }
  ~Counted() override { --live; }
};

class NetObjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The drain must come before the reset to 0. An object left in the pool and destroyed later
    // would take the count to -1.
    PKiDrainAutoreleasePool();
    PKiTakeLastError();
    Counted::live = 0;
  }
  void TearDown() override {
    // Autoreleased objects are still alive here by right, so the pool is emptied before the count
    // is judged.
    PKiDrainAutoreleasePool();
    EXPECT_EQ(Counted::live, 0) << "an object outlived its owners";
  }
};

// A new object starts with a count of 1, owned by its creator. Release returns the object while
// references remain and null once it is destroyed, so callers can tell the two apart.
TEST_F(NetObjectTest, SecondReleaseDestroys) {
  auto* object = new Counted;
  EXPECT_EQ(object->Retain(), object);
  EXPECT_EQ(object->RefCount(), 2);
  EXPECT_EQ(object->Release(), object);
  EXPECT_EQ(Counted::live, 1);
  EXPECT_EQ(object->Release(), nullptr);
  EXPECT_EQ(Counted::live, 0);
}

TEST_F(NetObjectTest, AutoreleasedObjectLivesUntilTheDrain) {
  auto* kept = new Counted;
  auto* dropped = new Counted;
  // Autorelease passes the caller's reference to the pool and leaves the count at 1. The later
  // Retain makes it 2, and the drain takes it back to 1.
  EXPECT_EQ(kept->Autorelease(), kept);
  dropped->Autorelease();
  kept->Retain();
  EXPECT_EQ(kept->RefCount(), 2);
  EXPECT_EQ(Counted::live, 2);
  PKiList* pool = PKiGetAutoreleasePool();
  EXPECT_EQ(pool->Count(), 2u);
  PKiDrainAutoreleasePool();
  EXPECT_EQ(Counted::live, 1);  // the retained one stays
  EXPECT_EQ(kept->RefCount(), 1);
  // A new autorelease after the drain starts a fresh pool.
  kept->Autorelease();
  EXPECT_EQ(PKiGetAutoreleasePool()->Count(), 1u);
  PKiDrainAutoreleasePool();
  EXPECT_EQ(Counted::live, 0);
}

TEST_F(NetObjectTest, CountsAreSafeAcrossThreads) {
  // The reference held here keeps the count at 1 or more, so no Release in the 80000 pairs can
  // destroy the object. A lost update would show as a final count other than 1 or as an early
  // destruction.
  auto* object = new Counted;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([object] {
      for (int i = 0; i < 20000; ++i) {
        object->Retain();
        object->Release();
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(object->RefCount(), 1);
  object->Release();
}

TEST_F(NetObjectTest, WorkerPoolIsDrainedWhenTheThreadEnds) {
  // The worker has a pool of its own. Nothing is drained on this thread before the check, so the
  // end of the worker must have done it.
  std::thread([] { (new Counted)->Autorelease(); }).join();
  EXPECT_EQ(Counted::live, 0);
}

TEST_F(NetObjectTest, AutoreleasedMemoryIsFreedAtTheDrain) {
  void* block = PKiAlloc(64);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(PKiAutoreleaseMemory(block), 0);
  // Raw memory takes up one pool entry, just as an object does.
  EXPECT_EQ(PKiGetAutoreleasePool()->Count(), 1u);
  // LeakSanitizer would report the block if the drain did not free it.
}

TEST_F(NetObjectTest, RawMemory) {
  EXPECT_EQ(PKiAlloc(0), nullptr);
  char text[8] = "abcdef";
  // The four bytes "abcd" move up by one. A simple forward copy would read bytes it had already
  // overwritten and leave "aaaaaf".
  EXPECT_EQ(PKiCopyMemory(text + 1, text, 4), 0);  // overlapping
  EXPECT_STREQ(text, "aabcdf");
  EXPECT_EQ(PKiCopyMemory(nullptr, text, 1), -1);
  // A length of zero is an error even with valid pointers, so callers must skip empty copies
  // themselves.
  EXPECT_EQ(PKiCopyMemory(text, text, 0), -1);
  // Only the low byte of the value counts: 0x178 fills with 0x78, the letter x.
  EXPECT_EQ(PKiFillMemory(text, 0x178, 2), 0);
  EXPECT_EQ(text[0], 'x');
  EXPECT_EQ(PKiFillMemory(nullptr, 0, 1), -1);
}

TEST_F(NetObjectTest, ByteArray) {
  PKiRef<PKiByteArray> array = PKiRef<PKiByteArray>::Adopt(PKiCreateByteArray(4));
  ASSERT_TRUE(array);
  EXPECT_EQ(array->Size(), 4u);
  // An array that already has its block refuses a second Allocate; Resize is the way to grow, and
  // it keeps the contents.
  EXPECT_EQ(array->Allocate(8), -1);
  *array->At(3) = 7;
  EXPECT_EQ(array->Resize(100), 0);
  EXPECT_EQ(*array->At(3), 7);
  EXPECT_EQ(array->Size(), 100u);
  PKiByteArray empty;
  EXPECT_EQ(empty.At(0), nullptr);
  // An array of size zero cannot be created, whereas a buffer of size zero can, as the next test
  // shows.
  EXPECT_EQ(PKiCreateByteArray(0), nullptr);
}

TEST_F(NetObjectTest, ByteBuffer) {
  PKiRef<PKiByteBuffer> none = PKiRef<PKiByteBuffer>::Adopt(PKiCreateByteBuffer(0));
  ASSERT_TRUE(none);
  EXPECT_EQ(none->Data(), nullptr);
  // A buffer without a block cannot grow by appending.
  EXPECT_EQ(none->Append("ab", 2), kPKiBadArgument);

  PKiRef<PKiByteBuffer> buffer = PKiRef<PKiByteBuffer>::Adopt(PKiCreateByteBuffer(4));
  EXPECT_EQ(buffer->Allocate(4), kPKiEnd);
  EXPECT_EQ(buffer->Assign("wxyz", 4), 0);
  // Near the end only what fits below the size is copied.
  EXPECT_EQ(buffer->CopyAt(3, "QRS", 3), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer->Data()), buffer->Size()), "wxyQ");
  EXPECT_EQ(buffer->CopyAt(0, nullptr, 3), kPKiBadArgument);
  EXPECT_EQ(buffer->Append("12", 2), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer->Data()), buffer->Size()), "wxyQ12");
  EXPECT_EQ(buffer->Capacity(), 6u);  // growth is exact
  EXPECT_EQ(buffer->Resize(2), 0);
  // Shrinking changes the size only; the block of 6 bytes stays.
  EXPECT_EQ(buffer->Capacity(), 6u);
  // The block now belongs to the caller, who must free it with PKiFree; the buffer is left empty.
  uint8_t* block = buffer->Detach();
  EXPECT_EQ(buffer->Data(), nullptr);
  EXPECT_EQ(buffer->Size(), 0u);
  EXPECT_EQ(block[0], 'w');
  PKiFree(block);
}

TEST_F(NetObjectTest, ListAddRemoveAndTail) {
  PKiRef<PKiList> list = PKiRef<PKiList>::Adopt(PKiCreateList());
  PKiRef<Counted> a = PKiRef<Counted>::Adopt(new Counted), b = PKiRef<Counted>::Adopt(new Counted),
                  c = PKiRef<Counted>::Adopt(new Counted);
  list->Add(a.Get());
  list->Add(b.Get());
  EXPECT_EQ(a->RefCount(), 2);  // the item retains
  EXPECT_EQ(list->Remove(b.Get()), 0);
  EXPECT_EQ(b->RefCount(), 1);
  // After removing the last item the next one goes behind the new last.
  list->Add(c.Get());
  EXPECT_EQ(list->Count(), 2u);
  EXPECT_EQ(list->At(0), a.Get());
  EXPECT_EQ(list->At(1), c.Get());
  EXPECT_EQ(list->At(2), nullptr);
  // Removing an object that is not in the list fails and changes nothing.
  EXPECT_EQ(list->Remove(b.Get()), -1);
  EXPECT_EQ(list->Count(), 2u);
  // A null is stored and counted like any other item, so Count() can be larger than the number of
  // objects a walk returns.
  list->Add(nullptr);
  EXPECT_EQ(list->Count(), 3u);

  PKiIterator* it = list->Iterate();
  EXPECT_EQ(it->Next(), a.Get());
  EXPECT_EQ(it->Next(), c.Get());
  EXPECT_EQ(it->Next(), nullptr);  // the NULL item ends the walk
  it->Reset();
  EXPECT_EQ(it->Next(), a.Get());

  list->RemoveAll();
  EXPECT_EQ(list->Count(), 0u);
  EXPECT_EQ(a->RefCount(), 1);
  EXPECT_EQ(list->Iterate()->Next(), nullptr);
  // Adding after RemoveAll must start at the head again, not behind an item that is gone.
  list->Add(b.Get());
  EXPECT_EQ(list->At(0), b.Get());
}

}  // namespace
