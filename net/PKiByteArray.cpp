#include "PKiByteArray.h"

#include "PKiError.h"

PKiByteArray::~PKiByteArray() { PKiFree(m_pData); }

int PKiByteArray::Allocate(uint32_t n) {
  if (m_pData) return -1;
  m_pData = static_cast<uint8_t*>(PKiAlloc(n));
  if (!m_pData) {
    PKiSetLastError(kPKiErrNoMemory);
    return -1;
  }
  m_nSize = n;
  return 0;
}

int PKiByteArray::Resize(uint32_t n) {
  if (!m_pData) return Allocate(n);
  void* p = PKiRealloc(m_pData, n);
  if (!p && n != 0) return -1;
  m_pData = static_cast<uint8_t*>(p);
  m_nSize = n;
  return 0;
}

uint8_t* PKiByteArray::At(uint32_t offset) const { return m_pData ? m_pData + offset : nullptr; }

PKiByteArray* PKiCreateByteArray(uint32_t n) {
  auto* array = new (std::nothrow) PKiByteArray;
  if (array && array->Allocate(n) != 0) {
    array->Release();
    return nullptr;
  }
  return array;
}
