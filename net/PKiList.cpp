/*
 * Builds a singly linked list whose sentinel head lets adding and removing work without a case for
 * the empty list. Each item retains its object, so destroying the item gives that reference back.
 * Count and tail are brought up to date before an item is released, because the release may run
 * the object's own code.
 */
#include "PKiList.h"

#include <new>

PKiList::PKiList() : m_pHead(new PKiListItem(nullptr)), m_pTail(m_pHead) {}

PKiList::~PKiList() {
  RemoveAll();
  m_pHead->Release();
}

PKiObject* PKiList::At(uint32_t i) const {
  PKiListItem* item = m_pHead->m_pNext;
  // In a list of two items, i = 1 stops at the second and i = 2 runs off to NULL.
  for (; item && i > 0; --i) item = item->m_pNext;
  return item ? item->m_pObject : nullptr;
}

PKiIterator* PKiList::Iterate() const {
  auto* iterator = new (std::nothrow) PKiListIterator(m_pHead->m_pNext);
  return pkiAutorelease(iterator);
}

int PKiList::Add(PKiObject* object) {
  auto* item = new (std::nothrow) PKiListItem(object);
  if (!item) return -1;
  m_pTail->m_pNext = item;
  m_pTail = item;
  ++m_nCount;
  return 0;
}

int PKiList::Remove(PKiObject* object) {
  for (PKiListItem* prev = m_pHead; prev->m_pNext; prev = prev->m_pNext) {
    PKiListItem* item = prev->m_pNext;
    if (item->m_pObject != object) continue;
    prev->m_pNext = item->m_pNext;
    // Removing the last item moves the tail back, to the sentinel if the list is now empty, so
    // that Add links to a live item.
    if (m_pTail == item) m_pTail = prev;
    --m_nCount;
    item->Release();
    return 0;
  }
  return -1;
}

int PKiList::RemoveAll() {
  PKiListItem* item = m_pHead->m_pNext;
  m_pHead->m_pNext = nullptr;
  m_pTail = m_pHead;
  m_nCount = 0;
  // Unlinked first: releasing an object may run code that looks at the list.
  while (item) {
    PKiListItem* next = item->m_pNext;
    item->Release();
    item = next;
  }
  return 0;
}

PKiObject* PKiListIterator::Next() {
  if (!m_pCurrent) return nullptr;
  PKiObject* object = m_pCurrent->m_pObject;
  m_pCurrent = m_pCurrent->m_pNext;
  return object;
}

PKiList* PKiCreateList() { return new (std::nothrow) PKiList; }
