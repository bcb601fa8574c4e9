/*
 * Supplies the lookup tables, angles and lengths the distortion filters calculate with, and a
 * layout of lines of random width. For the layout PKFPRandom draws levels, PKFPRandomValue gives
 * each level a width, and PKFPRandomSpace spreads those widths over a number of positions. They
 * must be filled in that order, since each reads the one before.
 */
#include "PKFPTrig.h"

#include <cmath>
#include <cstdlib>

int32_t PKFPSineTable[65536];
int32_t PKFPAtanTable[32768];

namespace {
bool g_trigBuilt = false;
}

void PKFPInitTrigTables() {
  if (g_trigBuilt) return;
  for (int i = 0; i < 65536; ++i)
    PKFPSineTable[i] = static_cast<int32_t>(std::sin(i / 65536.0 * 6.283184) * 65536.0 + 0.5);
  for (int k = 0; k < 32768; ++k)
    PKFPAtanTable[k] = static_cast<int32_t>(std::atan(k / 32767.0) * 0.15915497620314795 * 65536.0 + 0.5);
  g_trigBuilt = true;
}

int32_t PKFPAtan2(int32_t x, int32_t y) {
  const int32_t ax = std::abs(x), ay = std::abs(y);
  int32_t a;
  // Equal sides, (0, 0) included, are answered here, which keeps the quotients below under 32768
  // and the divisor above 0.
  if (ax == ay)
    a = 8192;
  else if (ay < ax)
    a = PKFPAtanTable[(int64_t(ay) * 32768) / ax];
  else
    a = 16384 - PKFPAtanTable[(int64_t(ax) * 32768) / ay];
  // The first-quadrant angle is mirrored per sign: (-1, -1) goes from 8192 to 24576 and then to
  // 40960, which is 225 degrees.
  if (x < 0) a = 32768 - a;
  return y < 0 ? 65536 - a : a;
}

int32_t PKFPHypot(int32_t a, int32_t b) {
  const uint64_t s = uint64_t(int64_t(a) * a) + uint64_t(int64_t(b) * b);
  // The floating-point root can be off by one for large sums; the two loops move it to the exact
  // floor.
  uint64_t r = static_cast<uint64_t>(std::sqrt(static_cast<double>(s)));
  while (r * r > s) --r;
  while ((r + 1) * (r + 1) <= s) ++r;
  return static_cast<int32_t>(r);
}

void PKFPRandom::Generate(int32_t seed, int32_t count, int32_t range) {
  m_range = range;
  if (count < 0) count = 0;
  if (static_cast<size_t>(count) != m_table.GetCount()) {
    m_table.Resize(static_cast<size_t>(count));
    // A resized table holds no draws yet, so the stored seed is made different to force the fill
    // below.
    m_seed = seed + 1;
  }
  if (m_seed == seed || count < 1) return;
  m_seed = seed;
  uint32_t state = static_cast<uint32_t>(seed);
  int32_t smallest = 0, largest = 0;
  for (int32_t i = 0; i < count; ++i) {
    state = state * 1103515245u + 12345u;
    const int32_t v = static_cast<int32_t>((state >> 16) & 0x7FFF);
    if (i == 0 || v < smallest) smallest = v;
    if (i == 0 || v > largest) largest = v;
    m_table[i] = v;
  }
  // The draws are stretched so that the smallest becomes 0 and the largest becomes range; if all
  // are equal they become 0.
  for (int32_t i = 0; i < count; ++i) {
    int32_t v = 0;
    if (largest != smallest) {
      v = static_cast<int32_t>((m_table[i] - smallest) * (1.0 / (largest - smallest)) * range);
      if (v < 0) v = 0;
      if (v > range) v = range;
    }
    m_table[i] = v;
  }
}

void PKFPRandomValue::Attach(PKFPRandom* random) {
  m_random = random;
  const int32_t range = random ? random->GetRange() : 0;
  m_table.Resize(static_cast<size_t>(range < 0 ? 1 : range + 1));
}

void PKFPRandomValue::Build(double low, double high, double power) {
  const int32_t range = m_random ? m_random->GetRange() : 0;
  for (int32_t i = 0; i <= range; ++i) {
    const double t = range > 0 ? static_cast<double>(i) / range : 0.0;
    m_table[i] = static_cast<int32_t>(low + (high - low) * std::pow(t, power));
  }
}

void PKFPRandomSpace::Build(const PKFPRandomValue& widths, int32_t count) {
  if (count < 0) count = 0;
  m_table.Resize(static_cast<size_t>(count));
  const PKFPRandom* random = widths.GetRandom();
  const int32_t lines = random ? random->GetCount() : 0;
  double total = 0;
  for (int32_t i = 0; i < lines; ++i) total += widths[(*random)[i]];
  int32_t line = 0;
  int64_t sum = 0;
  for (int32_t j = 0; j < count; ++j) {
    m_table[j] = SRandomSpace{0, 0};
    while (line < lines) {
      const int64_t c = static_cast<int64_t>(total * j / count) - sum;
      const int32_t b = widths[(*random)[line]];
      // With widths of 0 or more c isn't negative, so passing this test also means b is above 0
      // for the division.
      if (c < b) {
        m_table[j] = SRandomSpace{line, static_cast<int32_t>(c * 65536 / b)};
        break;
      }
      ++line;
      sum += b;
    }
  }
}
