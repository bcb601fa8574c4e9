// The library's collections: a singly linked list of retained objects with a
// sentinel head, and its iterator.
#pragma once

#include "PKiObject.h"

class PKiIterator : public PKiObject {
 public:
  virtual void Reset() = 0;
  // The object of the current item and a step forward; NULL at the end.
  virtual PKiObject* Next() = 0;
};

class PKiCollection : public PKiObject {
 public:
  virtual uint32_t Count() const = 0;
  virtual PKiObject* At(uint32_t i) const = 0;
  virtual PKiIterator* Iterate() const = 0;
};

class PKiListItem : public PKiObject {
 public:
  explicit PKiListItem(PKiObject* object) : m_pObject(pkiRetain(object)) {}
  ~PKiListItem() override { pkiRelease(m_pObject); }
  PKiObject* Object() const { return m_pObject; }

 private:
  friend class PKiList;
  friend class PKiListIterator;
  PKiObject* m_pObject;  // retained; may be NULL
  PKiListItem* m_pNext = nullptr;
};

class PKiList : public PKiCollection {
 public:
  PKiList();
  ~PKiList() override;

  uint32_t Count() const override { return m_nCount; }
  // The object of item i (0-based); NULL past the end. Walks from the head.
  PKiObject* At(uint32_t i) const override;
  // A new autoreleased iterator at the first item. It does not retain the
  // list: it is valid while the list lives and is not changed.
  PKiIterator* Iterate() const override;
  // A new item after the tail (NULL objects allowed); -1 when it cannot be made.
  virtual int Add(PKiObject* object);
  // Unlinks and releases the first item holding that very object; -1 when none does.
  virtual int Remove(PKiObject* object);
  virtual int RemoveAll();

 private:
  PKiListItem* m_pHead;  // sentinel, holds no object
  PKiListItem* m_pTail;  // the last item; the head when empty
  uint32_t m_nCount = 0;
};

class PKiListIterator : public PKiIterator {
 public:
  explicit PKiListIterator(PKiListItem* first) : m_pFirst(first), m_pCurrent(first) {}
  void Reset() override { m_pCurrent = m_pFirst; }
  // An item holding NULL also ends the walk; code that must see such items walks by index.
  PKiObject* Next() override;

 private:
  PKiListItem* m_pFirst;
  PKiListItem* m_pCurrent;
};

// A new empty list, or NULL.
PKiList* PKiCreateList();
