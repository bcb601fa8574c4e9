// KxWImageList: holds a common-controls image list and, when it owns the list,
// destroys it with itself. A list it does not own (one lent by a control or a
// palette) is left alone.
#pragma once

#include <cstdint>

#include "win32/commctrl.h"

class KxWImageList {
public:
  KxWImageList() = default;
  ~KxWImageList() { Destroy(); }
  KxWImageList(const KxWImageList&) = delete;
  KxWImageList& operator=(const KxWImageList&) = delete;

  HIMAGELIST GetHandle() const { return m_imageList; }
  operator HIMAGELIST() const { return m_imageList; }
  // Takes a list, owned or lent; an owned list held before is destroyed first.
  void Attach(HIMAGELIST list, int owned) {
    if (list == m_imageList) {
      m_owned = owned;
      return;
    }
    Destroy();
    m_imageList = list;
    m_owned = owned;
  }
  // Destroys the list when it is owned; the wrapper is empty afterwards.
  void Destroy() {
    HIMAGELIST list = m_imageList;
    m_imageList = nullptr;
    if (list && m_owned) ImageList_Destroy(list);
    m_owned = 0;
  }

private:
  HIMAGELIST m_imageList = nullptr;
  int32_t m_owned = 0;
};
