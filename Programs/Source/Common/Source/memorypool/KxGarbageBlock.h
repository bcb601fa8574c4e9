#pragma once
// One free extent [begin, end) of the swap file; end = begin + size.
#include <cstdint>

class KxGarbageBlock {
public:
  enum RequestType { kTooSmall = 0, kTaken = 1, kExact = 2 };

  KxGarbageBlock() = default;
  KxGarbageBlock(uint64_t begin, uint64_t end, uint64_t size) : m_begin(begin), m_end(end), m_size(size) {}

  uint64_t GetBeginPos() const { return m_begin; }
  uint64_t GetEndPos() const { return m_end; }
  uint64_t GetSize() const { return m_size; }
  void SetBeginPos(uint64_t v) { m_begin = v; }
  void SetEndPos(uint64_t v) { m_end = v; }
  void SetSize(uint64_t v) { m_size = v; }

  void Resize(uint64_t n) { m_end += n; m_size += n; }
  void ResizeForward(uint64_t n) { m_begin -= n; m_size += n; }

  // Takes `size` bytes from the low end: kExact when the extent is used up (the caller
  // discards it), kTaken when some is left, kTooSmall when it cannot serve the request.
  RequestType Request(uint64_t* position, uint64_t size) {
    if (m_size < size) return kTooSmall;
    *position = m_begin;
    if (m_size == size) return kExact;
    m_begin += size;
    m_size -= size;
    return kTaken;
  }

  bool operator<(const KxGarbageBlock& o) const { return m_begin < o.m_begin; }
  bool operator==(const KxGarbageBlock& o) const { return m_begin == o.m_begin; }

private:
  uint64_t m_begin = 0;
  uint64_t m_end = 0;
  uint64_t m_size = 0;
};
