/*
 * Owns one malloc block per object and reports a failed allocation by throwing PKFPError 1.
 */
#include "PKFPMemory.h"

#include <cstdlib>
#include <cstring>
#include <utility>

void PKFPError::Raise(int code) {
  if (code != 0) throw PKFPError(code);
}

PKFPMemory::~PKFPMemory() { std::free(m_data); }

void PKFPMemory::Allocate(size_t size) {
  std::free(m_data);
  // Pointer and capacity are reset before malloc, so a throw leaves a valid empty object and the
  // destructor cannot free the old block a second time.
  m_data = nullptr;
  m_capacity = 0;
  if (size == 0) return;
  m_data = static_cast<uint8_t*>(std::malloc(size));
  if (!m_data) PKFPError::Raise(1);
  m_capacity = size;
}

void PKFPMemory::Fill(uint8_t value) {
  if (m_data) std::memset(m_data, value, m_capacity);
}

void PKFPMemory::Swap(PKFPMemory& other) {
  std::swap(m_data, other.m_data);
  std::swap(m_capacity, other.m_capacity);
}

void PKFPMemory::CopyBytes(void* destination, const void* source, long n) {
  if (n > 0) std::memmove(destination, source, static_cast<size_t>(n));
}

void PKFPMemory::FillBytes(void* destination, uint8_t value, long n) {
  if (n > 0) std::memset(destination, value, static_cast<size_t>(n));
}
