// Shared helpers of the vector engine tests: memory archives, a byte builder
// for hand-made sections, a data base over a wide area and a stroke maker.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "PKVectorDataBase.h"
#include "PkMemArchive.h"

namespace vectortest {

using namespace PKTOOL;

using pktest::Bytes;
using pktest::MemIn;
using pktest::MemOut;

// A data base whose search tree covers 100,000 units each way, freed at the end.
struct TestDb {
  TestDb() {
    db.Initialize();
    db.Search().Initialize(KxRect(0, 0, 100000, 100000));
  }
  ~TestDb() { db.Terminate(); }
  TestDb(const TestDb&) = delete;
  TestDb& operator=(const TestDb&) = delete;
  PKVectorDataBase db;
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
