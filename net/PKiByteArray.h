// A fixed block of bytes.
#pragma once

#include "PKiObject.h"

class PKiByteArray : public PKiObject {
 public:
  PKiByteArray() = default;
  ~PKiByteArray() override;

  // -1 when allocated already; a failed allocation records 0x80000000 and
  // gives -1; else the size becomes n and 0.
  virtual int Allocate(uint32_t n);
  virtual uint32_t Size() const { return m_nSize; }
  // Allocates when there is no block yet, else reallocates; a failed
  // reallocation of a nonzero size keeps the old block and gives -1.
  virtual int Resize(uint32_t n);
  // data + offset, or NULL without block.
  virtual uint8_t* At(uint32_t offset) const;

 private:
  uint8_t* m_pData = nullptr;
  uint32_t m_nSize = 0;
};

// A new array of n bytes, or NULL.
PKiByteArray* PKiCreateByteArray(uint32_t n);
