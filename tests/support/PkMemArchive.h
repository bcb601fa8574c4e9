// Bytes for archive tests: a little-endian byte builder for hand-made files
// and sections, and little-endian memory archives to save into and load from.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "KxArchive.h"
#include "KxArchiveMem.h"
#include "qzw/qzMemory.h"

namespace pktest {

// A little-endian byte builder.
struct Bytes {
  std::vector<uint8_t> data;
  Bytes& u8(uint8_t v) { data.push_back(v); return *this; }
  Bytes& u16(uint16_t v) { u8(v & 0xff); return u8(v >> 8); }
  Bytes& u32(uint32_t v) { u16(v & 0xffff); return u16(v >> 16); }
  Bytes& i32(int32_t v) { return u32(static_cast<uint32_t>(v)); }
  Bytes& f32(float v) {
    uint32_t u;
    std::memcpy(&u, &v, 4);
    return u32(u);
  }
  Bytes& f64(double v) {
    uint64_t u;
    std::memcpy(&u, &v, 8);
    u32(static_cast<uint32_t>(u));
    return u32(static_cast<uint32_t>(u >> 32));
  }
  // A string: u16 length then its bytes.
  Bytes& str(const char* s) {
    u16(static_cast<uint16_t>(std::strlen(s)));
    for (const char* p = s; *p; ++p) u8(static_cast<uint8_t>(*p));
    return *this;
  }
  // A section: u32 length then the body.
  Bytes& section(const Bytes& body) { u32(static_cast<uint32_t>(body.data.size())); return raw(body.data); }
  Bytes& raw(const std::vector<uint8_t>& b) { data.insert(data.end(), b.begin(), b.end()); return *this; }
};

// Saving little-endian memory archive; Bytes() gives what was written.
class MemOut {
public:
  MemOut() : ar(KxArchive::kSaving | KxArchive::kLittleEndian, 0) {}
  std::vector<uint8_t> Bytes() {
    uint32_t n = ar.GetImageEnd();
    const uint8_t* p = static_cast<const uint8_t*>(ar.Lock());
    std::vector<uint8_t> out(p, p + n);
    ar.Unlock();
    return out;
  }
  KxArchiveMem ar;
};

// A loading little-endian memory archive over the bytes.
class MemIn {
public:
  explicit MemIn(const std::vector<uint8_t>& bytes) {
    QZHANDLE h = qzAlloc(static_cast<uint32_t>(bytes.size() + 1), 0, nullptr);
    if (!bytes.empty()) std::memcpy(qzLock(h), bytes.data(), bytes.size());
    qzUnlock(h);
    ar.Attach(h, static_cast<uint32_t>(bytes.size()));
    ar.SetMode(KxArchive::kLoading | KxArchive::kLittleEndian);
  }
  KxArchiveMem ar;
};

}  // namespace pktest
