/*
 * Shifts pixels along a chosen direction by a sine wave. The setters store 16.16 values and mark
 * the state dirty; Prepare then rebuilds the rotation factors and a displacement table, and must
 * run before Map, which indexes that table. Map rotates a point into the wave's axes, adds the
 * displacement and rotates it back.
 */
#include "PKFPSimpleWave.h"

#include "PKFPTrig.h"
#include "PKWFPValueControl.h"

int PKFPSimpleWave::SetDirection(int32_t value) {
  if (value == m_direction) return 0;
  m_direction = value;
  m_dirty = 1;
  return 1;
}

int PKFPSimpleWave::SetAmplitude(int32_t value) {
  if (value == m_amplitude) return 0;
  m_amplitude = value;
  m_dirty = 1;
  return 1;
}

int PKFPSimpleWave::SetWaveCount(int32_t value) {
  // Zero and negative counts are refused, which keeps the wave length in Prepare positive.
  if (value <= 0 || value == m_waveCount) return 0;
  m_waveCount = value;
  m_dirty = 1;
  return 1;
}

int PKFPSimpleWave::Prepare() {
  if (!m_dirty) return 1;
  m_dirty = 0;
  PKFPInitTrigTables();
  // Converts 16.16 degrees to 65536 units a turn: 90 degrees is 5898240, and divided by 360 that
  // is 16384.
  const int32_t theta = m_direction / 360;
  m_cos1 = PKFPSin(16384 - theta) >> 4;
  m_minusSin = PKFPSin(-theta) >> 4;
  m_cos2 = PKFPSin(theta + 16384) >> 4;
  m_sin = PKFPSin(theta) >> 4;
  if (m_table.GetCount() != 131072) m_table.Resize(131072);
  const double count = m_waveCount > 0 ? m_waveCount / 65536.0 : 1.0;
  // The length of one period in table steps: a count of 5 gives 13107.
  const double P = 65535.0 / count;
  // The factor is 1 / (65536 x 100), turning a 16.16 percentage into a fraction: 10 percent gives
  // 0.1.
  const double A = m_amplitude * 1.52587890625e-7;
  for (int i = 0; i < 131072; ++i) {
    const int64_t k = static_cast<int64_t>(i / P);
    // Phase covers 131072 units per period and is masked to 16 bits, so the sine turns twice in
    // each P.
    const int64_t phase = static_cast<int64_t>((i - k * P) / P * 131072);
    m_table[i] = static_cast<int32_t>(PKFPSin(static_cast<int32_t>(phase & 0xFFFF)) * A * 4096);
  }
  return 1;
}

int PKFPSimpleWave::Map(int& x, int& y) {
  const int64_t a = m_transform.X(x), b = m_transform.Y(y);
  const int64_t v = (a * m_minusSin + b * m_cos1) >> 12;
  // C++ remainders can be negative, so the second step brings them into range: v = 0 gives -65536,
  // then index 65536.
  const int64_t index = (((v - 65536) % 131072) + 131072) % 131072;
  // Table entries carry the same 12 fraction bits as the products, so they are summed before the
  // shift.
  const int64_t u = (m_table[static_cast<size_t>(index)] + a * m_cos1 - b * m_minusSin) >> 12;
  const int64_t xs = (m_cos2 * u - m_sin * v) >> 12;
  const int64_t ys = (m_sin * u + m_cos2 * v) >> 12;
  // Points displaced outside the area answer 0 with x and y untouched.
  if (xs < m_transform.m_minX || xs > m_transform.m_maxX || ys < m_transform.m_minY || ys > m_transform.m_maxY)
    return 0;
  x = m_transform.Column(static_cast<int>(xs));
  y = m_transform.Row(static_cast<int>(ys));
  return 1;
}

PKFPSimpleWaveFiltering::PKFPSimpleWaveFiltering() {
  SetValue(1, 0);
  SetValue(2, 10 * 65536);
  SetValue(3, 5 * 65536);
  // Comes after the defaults, which would otherwise overwrite what it loads.
  LoadLastParams();
}

void PKFPSimpleWaveFiltering::DescribeParams(PKFPParam& block) {
  PKFPSetParam w(&block, 0);
  w.AddRealRange(1, 0, 180, 0, 100, PKWFPValueControl::kUnitDegree);
  w.AddRealRange(2, 0.1, 200, 0, 100, PKWFPValueControl::kUnitPercent);
  w.AddRealRange(3, 1, 20, 4, 10, 0);
}

namespace {
constexpr PKFPFixedValue<PKFPSimpleWave> kSimpleWaveValues[] = {
    {&PKFPSimpleWave::GetDirection, &PKFPSimpleWave::SetDirection},
    {&PKFPSimpleWave::GetAmplitude, &PKFPSimpleWave::SetAmplitude},
    {&PKFPSimpleWave::GetWaveCount, &PKFPSimpleWave::SetWaveCount},
};
}  // namespace

void PKFPSimpleWaveFiltering::LoadParams(const PKFPParam& block, int) {
  LoadFixedValues(block, kFilterId, kSimpleWaveValues);
}

void PKFPSimpleWaveFiltering::SaveParams(PKFPParam& block) { SaveFixedValues(block, kFilterId, kSimpleWaveValues); }

int PKFPSimpleWaveFiltering::SetValue(int tag, int32_t value) { return SetFixedValue(tag, value, kSimpleWaveValues); }
