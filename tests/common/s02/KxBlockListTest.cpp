// The block-record list behind the swap file and the pool's resident list: order of
// appending, unlinking at either end and in the middle, items reused after removal, a
// cleared list, and lists longer than one page of items.
#include <gtest/gtest.h>

#include <vector>

#include "KxBlockList.h"

namespace {

// Stand-ins for records: the list only keeps the addresses.
KxSwapBlock* Record(int i) { return reinterpret_cast<KxSwapBlock*>(static_cast<uintptr_t>(0x1000 + 16 * i)); }

// The records head to tail, checked against the links back from the tail.
std::vector<KxSwapBlock*> Walk(const KxBlockList& list) {
  std::vector<KxSwapBlock*> forward, backward;
  const KxBlockListItem* last = nullptr;
  for (const KxBlockListItem* item = list.Head(); item; item = item->next) {
    EXPECT_EQ(item->prev, last);
    forward.push_back(item->block);
    last = item;
  }
  for (const KxBlockListItem* item = last; item; item = item->prev) backward.insert(backward.begin(), item->block);
  EXPECT_EQ(forward, backward);
  EXPECT_EQ(list.Count(), forward.size());
  return forward;
}

TEST(KxBlockList, RemovingAtHeadMiddleAndTailKeepsTheOrderAndTheLinks) {
  KxBlockList list;
  std::vector<KxBlockListItem*> items;
  for (int i = 0; i < 5; ++i) items.push_back(list.Append(Record(i)));
  EXPECT_EQ(Walk(list), (std::vector<KxSwapBlock*>{Record(0), Record(1), Record(2), Record(3), Record(4)}));
  list.Remove(items[2]);
  EXPECT_EQ(Walk(list), (std::vector<KxSwapBlock*>{Record(0), Record(1), Record(3), Record(4)}));
  list.Remove(items[0]);
  list.Remove(items[4]);
  EXPECT_EQ(Walk(list), (std::vector<KxSwapBlock*>{Record(1), Record(3)}));
  list.Remove(items[1]);
  list.Remove(items[3]);
  EXPECT_EQ(list.Head(), nullptr);
  EXPECT_TRUE(Walk(list).empty());
  // Appending after the list ran empty starts it again.
  list.Append(Record(7));
  EXPECT_EQ(Walk(list), (std::vector<KxSwapBlock*>{Record(7)}));
}

TEST(KxBlockList, FreedItemsAreReusedBeforeANewPageIsMade) {
  KxBlockList list;
  KxBlockListItem* first = list.Append(Record(0));
  KxBlockListItem* second = list.Append(Record(1));
  list.Remove(first);
  EXPECT_EQ(list.Append(Record(2)), first);
  EXPECT_EQ(second->next, first);
  EXPECT_EQ(first->next, nullptr);
  list.Clear();
  EXPECT_EQ(list.Head(), nullptr);
  EXPECT_EQ(list.Count(), 0u);
  // After clearing, the items come back as fresh ones.
  list.Append(Record(3));
  list.Append(Record(4));
  EXPECT_EQ(Walk(list), (std::vector<KxSwapBlock*>{Record(3), Record(4)}));
}

TEST(KxBlockList, ListsLongerThanOnePageKeepEveryRecordInOrder) {
  const int n = 2 * KxBlockList::kItemsPerPage + 3;
  KxBlockList list;
  std::vector<KxBlockListItem*> items;
  std::vector<KxSwapBlock*> expected;
  for (int i = 0; i < n; ++i) items.push_back(list.Append(Record(i)));
  // Every other record leaves; the rest stay in order across the page boundaries.
  for (int i = 0; i < n; ++i)
    if (i % 2) list.Remove(items[i]);
    else expected.push_back(Record(i));
  EXPECT_EQ(Walk(list), expected);
  list.Release();
  EXPECT_EQ(list.Head(), nullptr);
  EXPECT_EQ(list.Count(), 0u);
  list.Append(Record(1));
  EXPECT_EQ(Walk(list), (std::vector<KxSwapBlock*>{Record(1)}));
}

}  // namespace
