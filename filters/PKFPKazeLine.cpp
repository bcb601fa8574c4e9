/*
 * Turns the smear's settings into a displacement table and uses it to find the source of a pixel.
 * The setters store a value and mark a change, Prepare rebuilds the table when the mark is set,
 * and MapPoint rotates, shifts and rotates back. Writing m_info sets no mark, so it must be filled
 * before the first Prepare.
 */
#include "PKFPKazeLine.h"

#include <algorithm>

PKFPKazeLine::PKFPKazeLine() {
  PKFPInitTrigTables();
  m_table.Resize(65536);
  m_table.Fill(0);
}

int PKFPKazeLine::SetCenter(int32_t x, int32_t y) {
  // Stored in separate statements because || would skip y whenever x had changed.
  const int a = Store(m_centerX, x);
  const int b = Store(m_centerY, y);
  return a || b;
}
int PKFPKazeLine::SetAngle(int32_t v) { return Store(m_angle, v); }
int PKFPKazeLine::SetSeed(int32_t v) { return Store(m_seed, v); }
int PKFPKazeLine::SetLength(int32_t v) { return Store(m_length, v); }
int PKFPKazeLine::SetLengthJitter(int32_t v) { return Store(m_lengthJitter, v); }
int PKFPKazeLine::SetPitch(int32_t v) { return Store(m_pitch, v); }
int PKFPKazeLine::SetWidthJitter(int32_t v) { return Store(m_widthJitter, v); }

int PKFPKazeLine::Prepare() {
  if (!m_changed) return 1;
  m_changed = 0;
  const double res16 = m_info.resolution;
  const double k = res16 * 6.007397268700787e-06;
  m_cx = static_cast<int>(m_centerX * k * 1.52587890625e-06 + m_info.originX);
  m_cy = static_cast<int>(m_centerY * k * 1.52587890625e-06 + m_info.originY);
  const int32_t t = m_angle / 360;
  m_cosA = PKFPSin(16384 - t) >> 2;
  m_nsinA = PKFPSin(-t) >> 2;
  m_cosB = PKFPSin(t + 16384) >> 6;
  m_sinB = PKFPSin(t) >> 6;
  double f = m_pitch / 65536.0;
  bool reversed = false;
  if (f < 0) {
    f = -f;
    reversed = true;
  }
  if (f < 0.1) f = 0.1;
  // Bands in one period: a pitch of 1 mm gives 86. Above about 86.7 mm the count is 0 and the
  // table gets no displacement.
  const int32_t lines = static_cast<int32_t>((0.0008333333333333334 / f) * 104038.4);
  m_levels.Generate(m_seed, lines, 255);

  // The length in 1/16 pixel: 25.4 mm at 600 dpi gives about 9600. The ramp and the shift by 6
  // below bring it to the table's unit.
  const double o = res16 * 6.007397268700787e-06 * m_length * 2.44140625e-05;
  const double m = m_lengthJitter * 1.52587890625e-07;
  m_lengths.Attach(&m_levels);
  m_lengths.Build(static_cast<int32_t>(o - 0.9 * m * o), static_cast<int32_t>(o + 0.2 * m * o), std::max(6 * m, 1.0));

  const double q = m_widthJitter * 1.52587890625e-07 * 819.2;
  m_widths.Attach(&m_levels);
  m_widths.Build(std::max(static_cast<int32_t>(1024 - q), 1), std::max(static_cast<int32_t>(1024 + q), 1), 1.0);

  m_period = static_cast<int32_t>(res16 * 0.0008333333333333334);
  m_space.Build(m_widths, m_period);
  for (int i = 0; i < 65536; ++i) {
    if (i < m_period) {
      const SRandomSpace& e = m_space[i];
      const int32_t w = reversed ? 65535 - e.fraction : e.fraction;
      const int32_t length = lines > 0 ? m_lengths[m_levels[e.line]] : 0;
      m_table[i] = static_cast<int32_t>((int64_t(length) * w) >> 6);
    } else {
      m_table[i] = m_period > 0 ? m_table[i % m_period] : 0;
    }
  }
  return 1;
}

int PKFPKazeLine::MapPoint(int& x, int& y) const {
  const int64_t dx = x - m_cx, dy = y - m_cy;
  // The offset across the streaks in 1/16 pixel; the mask makes it a table index even when
  // negative. With m_cosA 16384, m_cosB 1024, both sines 0, dx = 10, dy = 5 and an entry of 49152
  // (3 pixels), u is 80, v is 208 and the source lies at (+13, +5) from the centre.
  const int64_t u = (m_nsinA * dx + m_cosA * dy) >> 10;
  const int64_t v = (m_table[static_cast<size_t>(u & 0x7FFF)] - m_nsinA * dy + m_cosA * dx) >> 10;
  x = m_cx + static_cast<int>((m_cosB * v - m_sinB * u) >> 14);
  y = m_cy + static_cast<int>((m_sinB * v + m_cosB * u) >> 14);
  return x >= 0 && x < m_info.width && y >= 0 && y < m_info.height ? 1 : 0;
}
