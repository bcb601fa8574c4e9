#include "PKiByteBuffer.h"

#include <new>

#include "PKiError.h"

PKiByteBuffer::~PKiByteBuffer() { PKiFree(m_pData); }

int PKiByteBuffer::Allocate(uint32_t n) {
  if (m_pData) return kPKiEnd;
  if (n == 0) return 0;
  m_pData = static_cast<uint8_t*>(PKiAlloc(n));
  if (!m_pData) return -1;
  m_nSize = m_nCapacity = n;
  return 0;
}

int PKiByteBuffer::CopyAt(uint32_t offset, const void* src, uint32_t n) {
  if (!m_pData || !src || n == 0) return kPKiBadArgument;
  if (offset >= m_nSize) return 0;
  uint32_t count = n < m_nSize - offset ? n : m_nSize - offset;
  PKiCopyMemory(m_pData + offset, src, count);
  return 0;
}

int PKiByteBuffer::Append(const void* src, uint32_t n) {
  if (!m_pData || !src || n == 0) return kPKiBadArgument;
  uint32_t old = m_nSize;
  if (n > UINT32_MAX - old) return -1;
  if (Resize(old + n) != 0) return -1;
  return CopyAt(old, src, n);
}

uint8_t* PKiByteBuffer::Detach() {
  uint8_t* p = m_pData;
  m_pData = nullptr;
  m_nSize = m_nCapacity = 0;
  return p;
}

int PKiByteBuffer::Resize(uint32_t n) {
  if (n > m_nCapacity) {
    void* p = PKiRealloc(m_pData, n);
    if (!p) return -1;
    m_pData = static_cast<uint8_t*>(p);
    m_nCapacity = n;
  }
  m_nSize = n;
  return 0;
}

PKiByteBuffer* PKiCreateByteBuffer(uint32_t n) {
  auto* buffer = new (std::nothrow) PKiByteBuffer;
  if (buffer && buffer->Allocate(n) < 0) {
    buffer->Release();
    return nullptr;
  }
  return buffer;
}
