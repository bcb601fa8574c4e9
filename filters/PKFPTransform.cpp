/*
 * Builds the lookup tables between the pixels of one area and its normalized coordinates, in both
 * directions. Setup has to run before any lookup and again for another area.
 */
#include "PKFPTransform.h"

#include <algorithm>

void PKFPTransform::Setup(const PKFPImageInfo& info, int keepAspect) {
  m_info = info;
  const double cx = (info.left + info.right) / 2.0, cy = (info.top + info.bottom) / 2.0;
  double hw = (info.right - info.left) / 2.0, hh = (info.bottom - info.top) / 2.0;
  m_minX = m_minY = -32768;
  m_maxX = m_maxY = 32767;
  // An area 100 wide and 200 high gets x limits of -16384 and 16383, and hw then becomes hh, so
  // one unit covers the same number of pixels on both axes. The limits must be computed before hw
  // is overwritten.
  if (keepAspect && hw > 0 && hh > 0) {
    if (hw < hh) {
      m_minX = static_cast<int>(-32768 * hw / hh);
      m_maxX = static_cast<int>(32767 * hw / hh);
      hw = hh;
    } else {
      m_minY = static_cast<int>(-32768 * hh / hw);
      m_maxY = static_cast<int>(32767 * hh / hw);
      hh = hw;
    }
  }
  const int w = std::max(info.right - info.left, 0), h = std::max(info.bottom - info.top, 0);
  m_x.Resize(static_cast<size_t>(std::max(w, 1)));
  m_y.Resize(static_cast<size_t>(std::max(h, 1)));
  auto norm = [](double d) { return std::clamp(static_cast<int>(d), -32768, 32767); };
  for (int j = 0; j < w; ++j) m_x[j] = hw > 0 ? norm((info.left + j - cx) / hw * 32768) : 0;
  for (int j = 0; j < h; ++j) m_y[j] = hh > 0 ? norm((info.top + j - cy) / hh * 32768) : 0;
  m_xInverse.Resize(65537);
  m_yInverse.Resize(65537);
  // The right limit is the last column itself, so the rounding in Column can't step past it.
  const double xl = info.left * 65536.0, xr = std::max(info.right - 1, info.left) * 65536.0;
  const double yt = info.top * 65536.0, yb = std::max(info.bottom - 1, info.top) * 65536.0;
  for (int k = -32768; k <= 32768; ++k) {
    m_xInverse[k + 32768] = static_cast<int32_t>(std::clamp((cx + hw * k / 32768.0) * 65536.0, xl, xr));
    m_yInverse[k + 32768] = static_cast<int32_t>(std::clamp((cy + hh * k / 32768.0) * 65536.0, yt, yb));
  }
}
