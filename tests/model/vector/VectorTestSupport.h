// Shared helpers of the vector engine tests: memory archives, a byte builder
// for hand-made sections and a stroke maker.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "KxArchive.h"
#include "KxArchiveMem.h"
#include "PKVectorDataBase.h"
#include "qzw/qzMemory.h"

namespace vectortest {

using namespace PKTOOL;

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
  Bytes& section(const Bytes& body) { u32(static_cast<uint32_t>(body.data.size())); return raw(body.data); }
  Bytes& raw(const std::vector<uint8_t>& b) { data.insert(data.end(), b.begin(), b.end()); return *this; }
};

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

inline _VSTROKEHEADER Header(float tipSize = 20.0f, uint32_t drawFlags = 1) {
  _VSTROKEHEADER h{};
  h.drawFlags = drawFlags;
  h.color = 0xFF000000u;
  h.pen.tipRatio = 1.0f;
  h.pen.tipSize = tipSize;
  return h;
}

// A stroke of straight pieces through the points, each piece with one
// pressure sample of `pressure` at its end.
inline int AddPolyline(PKVectorDataBase& db, const std::vector<std::pair<int, int>>& pts, float pressure = 1.0f,
                       float tipSize = 20.0f) {
  std::vector<_VCURVE> pieces;
  std::vector<_VVPRESSURE> pres;
  for (size_t i = 1; i < pts.size(); ++i) {
    _VCURVE c{};
    c.startX = pts[i - 1].first;
    c.startY = pts[i - 1].second;
    c.endX = pts[i].first;
    c.endY = pts[i].second;
    c.ctrlX = int32_t((int64_t(c.startX) + c.endX) / 2);
    c.ctrlY = int32_t((int64_t(c.startY) + c.endY) / 2);
    c.pressureStart = int(pres.size());
    c.pressureCount = 1;
    pres.push_back(_VVPRESSURE{pressure, 1.0f, 0.0f, 0.0f});
    pieces.push_back(c);
  }
  return db.AddStroke(pieces.data(), int(pieces.size()), pres.data(), int(pres.size()), Header(tipSize));
}

}  // namespace vectortest
