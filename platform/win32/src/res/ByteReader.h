// Bounds-checked little-endian reader over a compiled resource record.
//
// Every read checks what remains; the first short read puts the reader into a
// failed state in which all further reads return zero, so a parser can read a
// whole record and test ok() once at the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace pkres {

class ByteReader {
 public:
  ByteReader(const void* data, size_t size) : p_(static_cast<const uint8_t*>(data)), left_(data ? size : 0) {}

  bool ok() const { return ok_; }
  size_t remaining() const { return left_; }
  void fail() { ok_ = false; left_ = 0; }

  bool magic(const char (&tag)[5]) {
    if (!take(4)) return false;
    if (memcmp(p_ - 4, tag, 4) != 0) fail();
    return ok_;
  }
  uint8_t u8() { return take(1) ? p_[-1] : 0; }
  uint16_t u16() { return take(2) ? static_cast<uint16_t>(p_[-2] | (p_[-1] << 8)) : 0; }
  int16_t i16() { return static_cast<int16_t>(u16()); }
  uint32_t u32() {
    if (!take(4)) return 0;
    return static_cast<uint32_t>(p_[-4]) | (static_cast<uint32_t>(p_[-3]) << 8) |
           (static_cast<uint32_t>(p_[-2]) << 16) | (static_cast<uint32_t>(p_[-1]) << 24);
  }
  // A u16 byte length followed by that many bytes of UTF-8 text.
  std::string text() {
    size_t n = u16();
    if (!take(n)) return {};
    return std::string(reinterpret_cast<const char*>(p_ - n), n);
  }
  const uint8_t* bytes(size_t n) { return take(n) ? p_ - n : nullptr; }

 private:
  bool take(size_t n) {
    if (!ok_ || n > left_) {
      fail();
      return false;
    }
    p_ += n;
    left_ -= n;
    return true;
  }

  const uint8_t* p_;
  size_t left_;
  bool ok_ = true;
};

}  // namespace pkres
