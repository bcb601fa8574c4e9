/*
 * Links blocks through items carved from pages that never move, so the pointer Append returns
 * stays good until Remove, Clear or Release, and unlinking needs no search. The blocks belong to
 * the caller and are not deleted here.
 */
#include "KxBlockList.h"

#include <memory>

KxBlockList::~KxBlockList() { Release(); }

KxBlockListItem* KxBlockList::Append(KxSwapBlock* block) {
  if (m_freeItems.empty()) {
    auto page = std::make_unique<KxBlockListItem[]>(kItemsPerPage);
    // Room for every item of every page, so that Remove never has to grow the stack.
    m_freeItems.reserve((m_pages.size() + 1) * kItemsPerPage);
    // The unique_ptr still owns the page should push_back throw; ownership passes to m_pages only
    // afterwards.
    m_pages.push_back(page.get());
    page.release();
    KxBlockListItem* items = m_pages.back();
    // Pushed in reverse so that items[0] is handed out first.
    for (int i = kItemsPerPage - 1; i >= 0; --i) m_freeItems.push_back(&items[i]);
  }
  KxBlockListItem* item = m_freeItems.back();
  m_freeItems.pop_back();
  *item = KxBlockListItem{block, nullptr, m_tail};
  if (m_tail) m_tail->next = item; else m_head = item;
  m_tail = item;
  ++m_count;
  return item;
}

// The item must be linked in this list; a second Remove would put it on the free stack twice.
void KxBlockList::Remove(KxBlockListItem* item) {
  if (item->prev) item->prev->next = item->next; else m_head = item->next;
  if (item->next) item->next->prev = item->prev; else m_tail = item->prev;
  *item = KxBlockListItem();
  m_freeItems.push_back(item);
  --m_count;
}

void KxBlockList::Clear() {
  m_freeItems.clear();
  for (KxBlockListItem* page : m_pages)
    for (int i = kItemsPerPage - 1; i >= 0; --i) {
      page[i] = KxBlockListItem();
      m_freeItems.push_back(&page[i]);
    }
  m_head = m_tail = nullptr;
  m_count = 0;
}

void KxBlockList::Release() {
  for (KxBlockListItem* page : m_pages) delete[] page;
  m_pages.clear();
  m_freeItems.clear();
  m_head = m_tail = nullptr;
  m_count = 0;
}
