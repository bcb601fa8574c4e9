/*
 * Rotates pixels by an angle looked up from their distance to the centre. A setter that changes a
 * value marks the object dirty, the next Prepare refills the table of sines and cosines, and
 * MapThrough then turns one destination pixel back to its source pixel. Spiral and zigzag share
 * MapThrough and differ only in how Prepare derives the angle. The filtering classes tie parameter
 * tags 1 and 2 to the setters.
 */
#include "PKFPSpiral.h"

#include <cmath>

#include "PKFPTrig.h"
#include "PKWFPValueControl.h"

namespace {

// An equal value leaves the dirty flag alone, so setting the same parameter again doesn't cost a
// rebuild of 65536 entries.
template <class T>
int Store(T& field, T value, int& dirty) {
  if (field == value) return 0;
  field = value;
  dirty = 1;
  return 1;
}

// The shift by 2 turns 16.16 into 14 fraction bits (1.0 becomes 16384), which MapThrough removes
// with its shift by 14. Adding 16384, a quarter turn, makes the sine a cosine.
SSinCos Entry(int32_t e) { return SSinCos{PKFPSin(e) >> 2, PKFPSin(e + 16384) >> 2}; }

}  // namespace

int PKFPSpiral::SetTwist(int32_t value) { return Store(m_twist, value, m_dirty); }
int PKFPSpiral::SetPull(int32_t value) { return Store(m_pull, value, m_dirty); }

int PKFPSpiral::Prepare() {
  if (!m_dirty) return 1;
  m_dirty = 0;
  PKFPInitTrigTables();
  if (m_table.GetCount() != 65536) m_table.Resize(65536);
  const double power = m_pull / 65536.0;
  for (int k = 0; k < 65536; ++k) {
    // From radius 32768 on n is 0 or below, so d is 0 and the pixel stays in place. With a pull of
    // 2, radius 16384 gives about 0.25 of the twist.
    const int n = 32768 - k;
    const double d = n > 0 ? std::pow(n / 32767.0, power) : 0.0;
    // Degrees become 1/65536 turns: a twist of 180 gives about 32768 at the centre, half a turn.
    const int64_t t = static_cast<int64_t>(d * m_twist / 360.0);
    m_table[k] = Entry(static_cast<int32_t>(-(t % 65536)));
  }
  return 1;
}

int PKFPSpiral::MapThrough(const PKFPTransform& t, const PKFPTMemory<SSinCos>& table, int& x, int& y) {
  const int32_t a = t.X(x), b = t.Y(y);
  // The largest radius, in a corner, is 46340, so the index stays inside the 65536 entries.
  const SSinCos& e = table[static_cast<size_t>(PKFPHypot(a, b))];
  const int64_t xs = (int64_t(a) * e.cosine - int64_t(b) * e.sine) >> 14;
  // x and y are written only after both range tests, so an answer of 0 leaves them unchanged.
  if (xs < t.m_minX || xs > t.m_maxX) return 0;
  const int64_t ys = (int64_t(b) * e.cosine + int64_t(a) * e.sine) >> 14;
  if (ys < t.m_minY || ys > t.m_maxY) return 0;
  x = t.Column(static_cast<int>(xs));
  y = t.Row(static_cast<int>(ys));
  return 1;
}

int PKFPZigzag::SetRotation(int32_t value) { return Store(m_rotation, value, m_dirty); }
int PKFPZigzag::SetWaveCount(int32_t value) { return Store(m_waveCount, value, m_dirty); }

int PKFPZigzag::Prepare() {
  if (!m_dirty) return 1;
  m_dirty = 0;
  PKFPInitTrigTables();
  if (m_table.GetCount() != 65536) m_table.Resize(65536);
  // P is the length of one wave in radius units: 5 waves give 6553.6. A count of 0 makes it
  // infinite, the phase 0 and the rotation nil.
  const double P = 32768.0 / (m_waveCount / 65536.0);
  const double R = m_rotation / 360.0;
  for (int i = 0; i < 65536; ++i) {
    const double phase = i / P * 65536.0;
    const int64_t index = std::isfinite(phase) ? static_cast<int64_t>(phase) : 0;
    const int32_t s = PKFPSin(static_cast<int32_t>(index & 0xFFFF));
    const int64_t tt = static_cast<int64_t>(s * R / 65536.0);
    m_table[i] = Entry(static_cast<int32_t>(-tt));
  }
  return 1;
}

// ---- Filterings ----

PKFPSpiralFiltering::PKFPSpiralFiltering() {
  SetValue(1, 180 * 65536);
  SetValue(2, 2 * 65536);
  LoadLastParams();
}

void PKFPSpiralFiltering::DescribeParams(PKFPParam& block) {
  PKFPSetParam w(&block, 0);
  w.AddRealRange(1, -900, 900, 0, 100, PKWFPValueControl::kUnitDegree);
  w.AddRealRange(2, 0.1, 4, 1, 10, 0);
}

namespace {
// The row order fixes the tags; swapping rows would exchange the two values in blocks already
// saved.
constexpr PKFPFixedValue<PKFPSpiral> kSpiralValues[] = {
    {&PKFPSpiral::GetTwist, &PKFPSpiral::SetTwist},
    {&PKFPSpiral::GetPull, &PKFPSpiral::SetPull},
};
}  // namespace

void PKFPSpiralFiltering::LoadParams(const PKFPParam& block, int) { LoadFixedValues(block, kFilterId, kSpiralValues); }

void PKFPSpiralFiltering::SaveParams(PKFPParam& block) { SaveFixedValues(block, kFilterId, kSpiralValues); }

int PKFPSpiralFiltering::SetValue(int tag, int32_t value) { return SetFixedValue(tag, value, kSpiralValues); }

PKFPZigzagFiltering::PKFPZigzagFiltering() {
  SetValue(1, 5 * 65536);
  SetValue(2, 5 * 65536);
  LoadLastParams();
}

void PKFPZigzagFiltering::DescribeParams(PKFPParam& block) {
  PKFPSetParam w(&block, 0);
  w.AddRealRange(1, 0, 180, 0, 100, PKWFPValueControl::kUnitDegree);
  w.AddRealRange(2, 0.1, 30, 4, 10, 0);
}

namespace {
constexpr PKFPFixedValue<PKFPZigzag> kZigzagValues[] = {
    {&PKFPZigzag::GetRotation, &PKFPZigzag::SetRotation},
    {&PKFPZigzag::GetWaveCount, &PKFPZigzag::SetWaveCount},
};
}  // namespace

void PKFPZigzagFiltering::LoadParams(const PKFPParam& block, int) { LoadFixedValues(block, kFilterId, kZigzagValues); }

void PKFPZigzagFiltering::SaveParams(PKFPParam& block) { SaveFixedValues(block, kFilterId, kZigzagValues); }

int PKFPZigzagFiltering::SetValue(int tag, int32_t value) { return SetFixedValue(tag, value, kZigzagValues); }
