/*
 * Builds a repeating height field from a seed, samples it for one block of pixels at a time and
 * supplies the table that pastes the samples. A new seed only raises a flag; the next Render
 * regenerates the field before reading it. Render works from image coordinates and the centre of
 * the filter's area, so blocks drawn separately join. The filtering class turns parameter values
 * into seeds and restarts the preview when the seed changes.
 */
#include "PKFPCloud.h"

#include <algorithm>
#include <cmath>

// ---- PKFPBitColorTable ----

const uint8_t* PKFPBitColorTable::Get(int kind, int depth, int modeA, int modeB) {
  if (m_table.GetData() && kind == m_kind && depth == m_depth && modeA == m_modeA && modeB == m_modeB)
    return m_table.GetData();
  if (depth != 1 && depth != 2 && depth != 8 && depth != 32) return m_table.GetData();
  m_kind = kind;
  m_depth = depth;
  m_modeA = modeA;
  m_modeB = modeB;
  const int c = modeA == 1 || modeA > 3 ? 255 : 0;
  if (kind == 8) {
    if (depth == 8) {
      m_table.Allocate(65536);
      uint8_t* t = m_table.GetData();
      // s is the cloud value and d the pixel already there: s = 0 keeps d, s = 255 gives c. With c
      // = 255, s = 128 and d = 100 the entry is (32640 + 12700) / 255 = 177.
      for (int s = 0; s < 256; ++s)
        for (int d = 0; d < 256; ++d) t[s * 256 + d] = static_cast<uint8_t>((s * c + d * (255 - s)) / 255);
    } else if (depth == 32) {
      m_table.Allocate(256 * 4);
      auto* t = reinterpret_cast<uint32_t*>(m_table.GetData());
      for (int i = 0; i < 256; ++i)
        if (modeA <= 3) t[i] = static_cast<uint32_t>(modeA == 1 ? 255 - i : i) * 0x010101u;
    } else {
      m_table.Allocate(depth == 1 ? 512 : 1024);
      m_table.Fill(0);
    }
    return m_table.GetData();
  }
  if (depth == 32) {
    m_table.Allocate(8);
    auto* t = reinterpret_cast<uint32_t*>(m_table.GetData());
    t[0] = modeA == 1 ? 0x00FFFFFFu : 0;
    t[1] = modeA == 1 ? 0 : 0x00FFFFFFu;
    return m_table.GetData();
  }
  const int values = 1 << depth;
  const int top = values - 1;
  m_table.Allocate(static_cast<size_t>(2 * values));
  uint8_t* t = m_table.GetData();
  auto fill = [&](uint8_t* half, int mode) {
    if (mode > 3) return;
    for (int d = 0; d < values; ++d) {
      if (mode == 0) half[d] = static_cast<uint8_t>(d);
      else if (mode == 3) half[d] = 0;
      else if (depth == 2 && mode == 2) half[d] = 2;
      else half[d] = static_cast<uint8_t>(top);
    }
  };
  // A clear source value reads the first half, a set one the second. At depth 2, source 1 over
  // pixel 2 reads entry 4 + 2 = 6.
  fill(t, modeB);
  fill(t + values, modeA);
  return t;
}

// ---- PKFPCloud ----

PKFPCloud::PKFPCloud() = default;

int PKFPCloud::SetSeed(int32_t seed) {
  // An unchanged seed keeps the field; seed 0 still gets one, because m_regenerate starts at 1.
  if (seed == m_seed) return 0;
  m_seed = seed;
  m_regenerate = 1;
  return 1;
}

void PKFPCloud::Generate() {
  m_height.Resize(1024 * 1024);
  double* H = m_height.Get();
  std::fill(H, H + 1024 * 1024, 0.0);
  uint32_t state = static_cast<uint32_t>(m_seed);
  auto rnd = [&state] {
    state = state * 214013u + 2531011u;
    return static_cast<int>((state >> 16) & 0x7FFF);
  };
  auto noise = [&rnd] {
    double sum = 0.0;
    for (int i = 0; i < 4; ++i) sum += rnd();
    return sum * 2 / (32767.0 * 4) - 1;
  };
  auto at = [H](int y, int x) -> double& { return H[size_t(y & 1023) * 1024 + (x & 1023)]; };
  // These two draws shift the lattice on the torus. The order of draws decides the field, so
  // adding or moving one changes the cloud of a given seed.
  const int ox = rnd(), oy = rnd();
  double e = 1.0;
  int d = 64;
  for (;;) {
    const int h = d / 2;
    for (int r = 0; r < 1024; r += d)
      for (int c = 0; c < 1024; c += d) {
        const int y = oy + r, x = ox + c;
        double v = (at(y, x) + at(y, x + d)) * 0.5;
        at(y, x + h) = v + noise() * e;
        v = (at(y, x) + at(y + d, x)) * 0.5;
        at(y + h, x) = v + noise() * e;
      }
    // Centres need a pass of their own: each averages four edge midpoints, two of which belong to
    // neighbouring cells and must be set already.
    for (int r = 0; r < 1024; r += d)
      for (int c = 0; c < 1024; c += d) {
        const int y = oy + r, x = ox + c;
        const double v = (at(y + h, x + d) + at(y + h, x) + at(y + d, x + h) + at(y, x + h)) * 0.25;
        at(y + h, x + h) = v + noise() * e;
      }
    e *= 0.6;
    // d runs 64, 32, 16, 8, 4, 2; after the round with h = 1 no cell is left to set.
    if (h == 1) break;
    d = h;
  }
  double lo = H[0], hi = H[0];
  for (size_t i = 0; i < size_t(1024) * 1024; ++i) {
    if (H[i] < lo)
      lo = H[i];
    else if (H[i] > hi)
      hi = H[i];
  }
  // A flat field gets scale 0 instead of a division by zero.
  const double scale = hi > lo ? 255 / (hi - lo) : 0.0;
  for (size_t i = 0; i < size_t(1024) * 1024; ++i) H[i] = (std::clamp(H[i], lo, hi) - lo) * scale;
}

namespace {

double W(double t) {
  t = std::fabs(t);
  if (t <= 1) return t * t * t - 2 * t * t + 1;
  if (t < 2) return -t * t * t + 5 * t * t - 8 * t + 4;
  return 0;
}

}  // namespace

void PKFPCloud::Render(PKFPRaster& out, const KxRect& area) {
  if (m_regenerate) {
    m_regenerate = 0;
    Generate();
  }
  if (m_halftoneChanged) {
    m_halftoneChanged = 0;
    if (m_info.depth != 8) m_screen.Setup(17, m_info.resolution / 65536.0, 85, 45);
  }
  const double dpi = m_info.resolution / 65536.0;
  const double scale = dpi > 0 ? 75 / dpi : 1.0;
  const double cx = (m_info.left + m_info.right) * 0.5, cy = (m_info.top + m_info.bottom) * 0.5;
  const double s = std::sin(0.785398), c = std::cos(0.785398);
  for (int y = area.top; y < area.bottom; ++y) {
    uint8_t* row = out.Row(y - area.top);
    for (int x = area.left; x < area.right; ++x) {
      const double dx = x - cx, dy = y - cy;
      const double u = (dx * c - dy * s) * scale, v = (dx * s + dy * c) * scale;
      int iu = static_cast<int>(u), iv = static_cast<int>(v);
      // The cast truncates toward zero, so negatives step down once more: -2.3 gives -3 with
      // fraction 0.7. An exact -2 gives -3 with fraction 1, whose weights still pick cell -2.
      if (u < 0) --iu;
      if (v < 0) --iv;
      const double fu = u - iu, fv = v - iv;
      const double wu[4] = {W(1 + fu), W(fu), W(1 - fu), W(2 - fu)};
      const double wv[4] = {W(1 + fv), W(fv), W(1 - fv), W(2 - fv)};
      double value = 0;
      for (int j = 0; j < 4; ++j) {
        double line = 0;
        for (int i = 0; i < 4; ++i) line += wu[i] * HeightAt(iu - 1 + i, iv - 1 + j);
        value += wv[j] * line;
      }
      // The weights can be negative (W(1.5) is -0.125), so the sum may leave the field's 0 to 255.
      row[x - area.left] = static_cast<uint8_t>(std::clamp(static_cast<int>(value), 0, 255));
    }
  }
  if (m_info.depth != 8) {
    const int w = area.Width(), h = area.Height();
    if (m_thresholds.GetWidth() < w || m_thresholds.GetHeight() < h) m_thresholds.Allocate(w, h, 8);
    m_screen.Render(m_thresholds.GetData(), m_thresholds.GetStride(), area.left, area.top, w, h);
    for (int y = 0; y < h; ++y) {
      uint8_t* row = out.Row(y);
      const uint8_t* t = m_thresholds.Row(y);
      for (int x = 0; x < w; ++x) row[x] = row[x] >= t[x] ? 1 : 0;
    }
  }
}

// ---- PKFPCloudFiltering ----

PKFPCloudFiltering::PKFPCloudFiltering(int seconds) {
  m_pasteModeA = 1;
  m_pasteModeB = 0;
  SetValue(1, 50 * 65536);
  LoadLastParams();
  // LoadParams does nothing in this class, so the seed in force comes from here: 45296 seconds
  // give 45296 % 1001 = 251.
  SetValue(1, (seconds % 1001) * 65536);
}

void PKFPCloudFiltering::DescribeParams(PKFPParam& block) {
  PKFPSetParam w(&block, 0);
  w.AddIntRange(1, 0, 65536, 50, 10, 0);
}

void PKFPCloudFiltering::SaveParams(PKFPParam& block) {
  PKFPSetParam w(&block, kFilterId);
  w.AddInt(1, m_generator.GetSeed());
}

int PKFPCloudFiltering::SetValue(int tag, int32_t value) {
  if (tag != 1) return 0;
  // value is 16.16 fixed point and only its whole part is the seed, so a change in the fraction
  // alone answers 0 and leaves the preview running.
  if (!m_generator.SetSeed(value >> 16)) return 0;
  RestartPreview();
  return 1;
}

void PKFPCloudFiltering::ApplyParams(const PKFPParam& block) {
  PKFPParamReader r(block);
  if (r.GetFilterId() != kFilterId) return;
  // The int16_t cast keeps the product within 32 bits; 40000 becomes -25536.
  if (r.Find(1, kPKFPInteger)) SetValue(1, static_cast<int32_t>(static_cast<int16_t>(r.GetInt() & 0xFFFF)) * 65536);
  RestartPreview();
}
