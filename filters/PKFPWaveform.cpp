/*
 * Shifts pixels by a sum of seeded waves held in two displacement tables, one per axis. Prepare
 * rebuilds both tables after a setter has changed a value, and Map adds their entries to a pixel's
 * normalized position and brings the result back into range by the edge mode. The filtering class
 * passes pairs (tags 1 and 2) and values (tags 3 to 10) to the setters and restarts the preview on
 * a change.
 */
#include "PKFPWaveform.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "PKWFPValueControl.h"

namespace {

double Wave(int type, double x) {
  if (type == 1) return std::sin(x * 6.283184);
  // The mask keeps the fraction of the wave, so x may run over many waves. The triangle reaches 1
  // at x = 0.25 (q 16384) and -1 at x = 0.75 (q 49152).
  const int64_t q = static_cast<int64_t>(x * 65536) & 0xFFFF;
  if (type == 2) {
    if (q <= 16384) return q / 16384.0;
    if (q <= 49152) return (32768 - q) / 16384.0;
    return (q - 65536) / 16384.0;
  }
  if (type == 3) return (q <= 16384 || (q > 32768 && q <= 49152)) ? 1.0 : -1.0;
  return 0.0;
}

}  // namespace

int PKFPWaveform::Prepare() {
  if (!m_dirty) return 1;
  m_dirty = 0;
  uint32_t state = static_cast<uint32_t>(m_seed);
  auto draw = [&state] {
    state = state * 214013u + 2531011u;
    return static_cast<int>((state >> 16) & 0x7FFF);
  };
  std::vector<double> work(65536, 0.0);
  // Lengths become table entries per wave: 10 percent is 655360 in 16.16 and gives 6553.6 entries,
  // ten waves over the whole range.
  const double lmin = m_minLength * 0.01, lmax = m_maxLength * 0.01;
  const double amin = m_minAmplitude * 0.01, amax = m_maxAmplitude * 0.01;
  for (int g = 0; g < m_count; ++g) {
    // One draw sets both length and height, so a wave near the long end of its range is also near
    // the high end of the other.
    const double v = draw() / 32767.0;
    const double length = lmin + (lmax - lmin) * v;
    // Dividing by the number of waves keeps their sum within the amplitude range.
    const double height = (amin + (amax - amin) * v) / m_count;
    if (!(length > 0)) continue;
    // An unknown wave type adds nothing, so the tables hold 0 and no pixel moves.
    if (m_waveType < 1 || m_waveType > 3) continue;
    for (int i = 0; i < 65536; ++i) work[i] += height * Wave(m_waveType, i / length);
  }
  // The factor is 0.01 / 65536: a 16.16 percentage of 100 becomes 1.0.
  const double H = m_horizontal * 1.52587890625e-7, V = m_vertical * 1.52587890625e-7;
  if (m_dx.GetCount() != 65536) m_dx.Resize(65536);
  if (m_dy.GetCount() != 65536) m_dy.Resize(65536);
  for (int i = 0; i < 65536; ++i) {
    // Displacements carry 12 fraction bits, which Map removes only after adding the position.
    m_dx[i] = static_cast<int32_t>(work[i] * 4096 * H);
    m_dy[i] = static_cast<int32_t>(work[i] * 4096 * V);
  }
  return 1;
}

int PKFPWaveform::Map(int& x, int& y) {
  const int64_t a = m_transform.X(x), b = m_transform.Y(y);
  // The horizontal shift is looked up by row and the vertical one by column; adding 32768 turns
  // -32768..32767 into an index from 0.
  int64_t xs = (m_dx[static_cast<size_t>((b + 32768) & 0xFFFF)] + a * 4096) >> 12;
  int64_t ys = (m_dy[static_cast<size_t>((a + 32768) & 0xFFFF)] + b * 4096) >> 12;
  if (m_edgeMode == 1) {
    // The second remainder handles negative positions: -32769 becomes -1, then 65535, and ends as
    // 32767.
    xs = (((xs + 32768) % 65536 + 65536) % 65536) - 32768;
    ys = (((ys + 32768) % 65536 + 65536) % 65536) - 32768;
  } else if (m_edgeMode == 2) {
    // These limits are narrower than the full range on the shorter side of the area, where the
    // aspect ratio is kept.
    xs = std::clamp<int64_t>(xs, m_transform.m_minX, m_transform.m_maxX);
    ys = std::clamp<int64_t>(ys, m_transform.m_minY, m_transform.m_maxY);
  } else {
    xs = std::clamp<int64_t>(xs, -32768, 32767);
    ys = std::clamp<int64_t>(ys, -32768, 32767);
  }
  x = m_transform.Column(static_cast<int>(xs));
  y = m_transform.Row(static_cast<int>(ys));
  return 1;
}

PKFPWaveformFiltering::PKFPWaveformFiltering() : PKFPTransformFiltering<PKFPWaveform>(1) {
  if (m_transform.SetWaveType(1)) RestartPreview();
  const int32_t defaults[] = {1, 10, 40, 10, 40, 100, 100, 0};
  for (int tag = 3; tag <= 10; ++tag) SetValue(tag, defaults[tag - 3] * 65536);
  LoadLastParams();
}

void PKFPWaveformFiltering::DescribeParams(PKFPParam& block) {
  const uint16_t percent = PKWFPValueControl::kUnitPercent;
  PKFPSetParam w(&block, 0);
  w.AddIntRange(3, 1, 20, 1, 10, 0);
  w.AddRealRange(4, 0.1, 100, 1, 10, percent);
  w.AddRealRange(5, 0.1, 100, 100, 10, percent);
  w.AddRealRange(6, 0.1, 100, 1, 10, percent);
  w.AddRealRange(7, 0.1, 100, 100, 10, percent);
  w.AddRealRange(8, 0, 100, 100, 100, percent);
  w.AddRealRange(9, 0, 100, 100, 100, percent);
  w.AddIntRange(10, 0, 10000, 0, 10, 0);
}

void PKFPWaveformFiltering::LoadParams(const PKFPParam& block, int) {
  PKFPParamReader r(block);
  if (r.GetFilterId() != kFilterId) return;
  int32_t first = 0, second = 0;
  for (int16_t tag = 1; tag <= 10; ++tag) {
    if (tag <= 2) {
      if (r.Find(tag, kPKFPPair)) {
        r.GetPair(first, second);
        SetPair(tag, first, second);
      }
    } else if (tag == 3 || tag == 10) {
      // The count and the seed are stored as integers, but SetValue takes 16.16 and shifts back: 5
      // goes in as 327680 and arrives as 5. Only the low 16 bits survive.
      if (r.Find(tag, kPKFPInteger)) SetValue(tag, static_cast<int32_t>((uint32_t(r.GetInt()) & 0xFFFF) << 16));
    } else if (r.Find(tag, kPKFPFixed)) {
      SetValue(tag, r.GetInt());
    }
  }
}

void PKFPWaveformFiltering::SaveParams(PKFPParam& block) {
  const PKFPWaveform& t = m_transform;
  PKFPSetParam w(&block, kFilterId);
  // The first number of a pair repeats its tag, because SetPair refuses a pair where they differ.
  w.AddPair(1, 1, t.m_waveType);
  w.AddPair(2, 2, t.m_edgeMode);
  w.AddInt(3, t.m_count);
  w.AddFixed(4, t.m_minLength);
  w.AddFixed(5, t.m_maxLength);
  w.AddFixed(6, t.m_minAmplitude);
  w.AddFixed(7, t.m_maxAmplitude);
  w.AddFixed(8, t.m_horizontal);
  w.AddFixed(9, t.m_vertical);
  w.AddInt(10, t.m_seed);
}

int PKFPWaveformFiltering::SetValue(int tag, int32_t value) {
  PKFPWaveform& t = m_transform;
  int changed;
  switch (tag) {
    case 3: changed = t.SetGeneratorCount(value >> 16); break;
    case 4: changed = t.SetMinWavelength(value); break;
    case 5: changed = t.SetMaxWavelength(value); break;
    case 6: changed = t.SetMinAmplitude(value); break;
    case 7: changed = t.SetMaxAmplitude(value); break;
    case 8: changed = t.SetHorizontalScale(value); break;
    case 9: changed = t.SetVerticalScale(value); break;
    case 10: changed = t.SetSeed(value >> 16); break;
    default: return tag - 3;
  }
  if (changed) RestartPreview();
  return changed;
}

int PKFPWaveformFiltering::SetPair(int tag, int32_t first, int32_t second) {
  int changed;
  if (tag == 1 && first == 1)
    changed = m_transform.SetWaveType(second);
  else if (tag == 2 && first == 2)
    changed = m_transform.SetEdgeMode(second);
  else
    return tag == 1 ? 0 : tag - 2;
  if (changed) RestartPreview();
  return changed;
}
