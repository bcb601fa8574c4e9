// A picture of the utility library's picture resources (a bitmap handle) with
// its size, held owned (deleted with the object) or not.
#pragma once

#include <cstdint>

#include "win32/gdi.h"

class KxPict {
 public:
  KxPict() = default;
  explicit KxPict(HBITMAP bitmap) { Attach(bitmap, 0); }
  KxPict& operator=(HBITMAP bitmap) {
    Attach(bitmap, 0);
    return *this;
  }
  // Holds the same picture and size without owning it.
  KxPict& operator=(const KxPict& other);
  KxPict(const KxPict& other) { *this = other; }
  ~KxPict() { Clear(); }

  void Attach(HBITMAP bitmap, int owned);
  // Loads picture resource `id` of the module (0: the program's resource
  // module); 1 on success, else 0 and the object stays empty.
  int Load(int id, HMODULE module);
  // Deletes the picture when owned, then empties the object.
  void Clear();
  // Deletes the picture whoever owns it, then empties the object.
  void Destroy();
  void Detach() { Init(); }

  BOOL IsValid() const { return m_hPict != nullptr; }
  operator HBITMAP() const { return m_hPict; }
  int GetWidth() const { return m_nWidth; }
  int GetHeight() const { return m_nHeight; }

  // Every pixel of colour `key` becomes `replacement`.
  void ReplaceColor(uint32_t replacement, uint32_t key);

 private:
  void Init();

  HBITMAP m_hPict = nullptr;
  int m_nOwned = 0;
  int m_nWidth = 0;
  int m_nHeight = 0;
};
