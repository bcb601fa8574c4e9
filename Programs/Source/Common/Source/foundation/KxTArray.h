// A growable array of trivially copyable elements over an owned KxTHandle.
//
// The capacity grows in whole steps of 256 elements and never shrinks;
// lowering the count keeps the block. Elements are reached through the
// block's address directly (the array never locks); keeping an index below
// the count is the caller's duty for operator[].
#pragma once

#include <cstdint>

#include "KxTHandle.h"

template <typename T, int N = 0>
class KxTArray {
 public:
  KxTArray() : m_nCapacity(0), m_nCount(0) {}
  KxTArray(const KxTArray& other) : m_nCapacity(0), m_nCount(0) { *this = other; }
  KxTArray& operator=(const KxTArray& other) {
    if (this == &other) return *this;
    SetSize(other.m_nCount);
    if (other.m_nCount > 0) m_elements.Copy(other.m_elements, other.m_nCount, 0, 0);
    return *this;
  }
  virtual ~KxTArray() = default;  // the owned block is freed by the handle

  // count := n (negative counts as 0); the capacity grows to the next step of 256.
  void SetSize(int n) {
    if (n < 0) n = 0;
    if (n > m_nCapacity) {
      int64_t excess = static_cast<int64_t>(n) - m_nCapacity;
      int64_t capacity = m_nCapacity + (excess + 255) / 256 * 256;
      if (capacity > INT32_MAX) kxThrowError(KXERR_OUT_OF_MEMORY);
      if (m_elements.IsEmpty())
        m_elements.Alloc(static_cast<uint32_t>(capacity), 0, 1);
      else
        m_elements.ReAlloc(static_cast<uint32_t>(capacity), 0);
      m_nCapacity = static_cast<int>(capacity);
    }
    m_nCount = n;
  }
  // Appends the element and returns it.
  T Add(const T& element) {
    T copy = element;  // element may live inside this array's block
    SetSize(m_nCount + 1);
    Data()[m_nCount - 1] = copy;
    return copy;
  }
  // Stores when 0 <= index < count; returns the index.
  int SetAt(int index, const T& element) {
    if (index >= 0 && index < m_nCount) Data()[index] = element;
    return index;
  }
  void RemoveAt(int index) {
    if (index < 0 || index >= m_nCount) return;
    if (index < m_nCount - 1) m_elements.BlockMove(m_nCount - 1 - index, index, index + 1);
    --m_nCount;
  }
  void RemoveAll() { m_nCount = 0; }

  int GetSize() const { return m_nCount; }
  int GetCount() const { return m_nCount; }
  int GetCapacity() const { return m_nCapacity; }
  T* GetData() const { return Data(); }
  T& operator[](int index) const { return Data()[index]; }
  T& GetAt(int index) const { return Data()[index]; }
  T* begin() const { return Data(); }
  T* end() const { return Data() + m_nCount; }

 private:
  T* Data() const { return m_elements.GetData(); }

  KxTHandle<T> m_elements;
  int m_nCapacity;
  int m_nCount;
};
