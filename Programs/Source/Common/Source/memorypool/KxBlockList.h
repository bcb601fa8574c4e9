#pragma once
// A doubly linked list of image-block records in the order they were appended: the swap
// file's list of all its records and the pool's list of resident blocks, oldest first.
// Items come from pages of kItemsPerPage items with a stack of free items; a page is made
// when every item is taken and is freed only by Release (or with the list). Append throws
// std::bad_alloc when no page can be made; nothing else throws.
#include <cstdint>
#include <vector>

class KxSwapBlock;

struct KxBlockListItem {
  KxSwapBlock* block = nullptr;
  KxBlockListItem* next = nullptr;
  KxBlockListItem* prev = nullptr;
};

// The items of the swap file's list and of the pool's resident list.
using KxSwapListItem = KxBlockListItem;
using KxVMCacheListItem = KxBlockListItem;

class KxBlockList {
public:
  static constexpr int kItemsPerPage = 1024;

  KxBlockList() = default;
  ~KxBlockList();
  KxBlockList(const KxBlockList&) = delete;
  KxBlockList& operator=(const KxBlockList&) = delete;

  // A new item holding block at the tail.
  KxBlockListItem* Append(KxSwapBlock* block);
  // Unlinks the item; it becomes free.
  void Remove(KxBlockListItem* item);
  // Every item becomes free; the pages stay.
  void Clear();
  // Every item and page goes.
  void Release();

  KxBlockListItem* Head() const { return m_head; }
  uint32_t Count() const { return m_count; }

private:
  KxBlockListItem* m_head = nullptr;
  KxBlockListItem* m_tail = nullptr;
  uint32_t m_count = 0;
  std::vector<KxBlockListItem*> m_pages;
  std::vector<KxBlockListItem*> m_freeItems;
};
