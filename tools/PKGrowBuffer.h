// An element buffer of the brush and line tools: it grows in whole steps of
// 256 elements (GrowBy256) and keeps its memory until it is destroyed with its
// tool, so a stroke after the first allocates nothing.
#pragma once

#include <vector>

#include "PKPointFunctions.h"

namespace PKTOOL {

template <typename T>
class PKGrowBuffer {
public:
  // Makes room for `needed` elements. The first allocation also sets the
  // count to 0; later growth keeps the elements and the count.
  void Reserve(int needed) {
    const int capacity = GetCapacity();
    const int grown = GrowBy256(capacity, needed);
    if (capacity == 0) count = 0;
    if (grown != capacity) m_elements.resize(size_t(grown));
  }
  int GetCapacity() const { return int(m_elements.size()); }
  T* GetData() { return m_elements.data(); }
  const T* GetData() const { return m_elements.data(); }
  T& operator[](int index) { return m_elements[size_t(index)]; }
  const T& operator[](int index) const { return m_elements[size_t(index)]; }

  int count = 0;  // elements in use, set by the owner

private:
  std::vector<T> m_elements;
};

}  // namespace PKTOOL
