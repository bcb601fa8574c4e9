#include "PKBitmap.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "KxRect.h"
#include "kxErrorCodes.h"
#include "kxGrey.h"
#include "kxPaintBehind.h"
#include "kxThrowError.h"

namespace PKTOOL {

PKBitmap::PKBitmap() = default;
PKBitmap::~PKBitmap() = default;

namespace {
int RowBytesFor(int width, int depth) { return ((width * depth + 31) / 32) * 4; }
}  // namespace

void PKBitmap::Create(int width, int height, int depth) {
  Free();
  if (width <= 0 || height <= 0) return;
  const int rowBytes = RowBytesFor(width, depth);
  try {
    m_owned.assign(static_cast<size_t>(rowBytes) * static_cast<size_t>(height), 0);
  } catch (const std::bad_alloc&) {
    Free();
    kxThrowError(KXERR_OUT_OF_MEMORY);
  }
  m_pixels = m_owned.data();
  m_width = width;
  m_height = height;
  m_depth = depth;
  m_rowBytes = rowBytes;
}

void PKBitmap::Attach(uint8_t* pixels, int width, int height, int depth) {
  Free();
  m_pixels = pixels;
  m_width = width;
  m_height = height;
  m_depth = depth;
  m_rowBytes = RowBytesFor(width, depth);
}

void PKBitmap::Free() {
  std::vector<uint8_t>().swap(m_owned);
  m_pixels = nullptr;
  m_width = m_height = m_depth = m_rowBytes = 0;
}

uint32_t PKBitmap::GetPixel(int x, int y) const {
  if (!m_pixels || x < 0 || y < 0 || x >= m_width || y >= m_height) return 0;
  const uint8_t* row = m_pixels + static_cast<size_t>(y) * m_rowBytes;
  switch (m_depth) {
    case 8: return 0xFF000000u | row[x] * 0x010101u;
    case 24: {
      const uint8_t* p = row + x * 3;
      return 0xFF000000u | p[2] | (p[1] << 8) | (p[0] << 16);
    }
    case 32: {
      const uint8_t* p = row + x * 4;
      return p[2] | (p[1] << 8) | (p[0] << 16) | (static_cast<uint32_t>(p[3]) << 24);
    }
    default: return 0;
  }
}

void PKBitmap::PutPixel(int x, int y, uint32_t color, int mode) {
  if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
  uint8_t* row = m_pixels + static_cast<size_t>(y) * m_rowBytes;
  const int r = color & 0xFF, g = (color >> 8) & 0xFF, b = (color >> 16) & 0xFF, a = color >> 24;
  switch (m_depth) {
    case 8: row[x] = static_cast<uint8_t>(kxGrey(r, g, b)); break;
    case 24: {
      uint8_t* p = row + x * 3;
      p[0] = static_cast<uint8_t>(b);
      p[1] = static_cast<uint8_t>(g);
      p[2] = static_cast<uint8_t>(r);
      break;
    }
    case 32: {
      uint8_t* p = row + x * 4;
      const int f = p[3];
      if (mode != 1 || f == 0) {
        p[0] = static_cast<uint8_t>(b);
        p[1] = static_cast<uint8_t>(g);
        p[2] = static_cast<uint8_t>(r);
        p[3] = static_cast<uint8_t>(a);
        break;
      }
      // Coverage blend: the colour fills only the room the pixel has left (255 - f).
      const int w = kxBehindStrength(f, a);
      p[0] = static_cast<uint8_t>(kxBehindChannel(p[0], 255 - b, w));
      p[1] = static_cast<uint8_t>(kxBehindChannel(p[1], 255 - g, w));
      p[2] = static_cast<uint8_t>(kxBehindChannel(p[2], 255 - r, w));
      p[3] = static_cast<uint8_t>(kxBehindCoverage(f, a));
      break;
    }
    default: break;
  }
}

void PKBitmap::DrawLine(int x0, int y0, int x1, int y1, int penWidth, uint32_t color, int mode) {
  if (!m_pixels || (m_depth != 8 && m_depth != 24 && m_depth != 32)) return;
  if (penWidth < 1) penWidth = 1;
  if (mode == 1 && penWidth > 1) color = (color & 0x00FFFFFFu) | (((color >> 24) / penWidth) << 24);
  const int dx = x1 - x0, dy = y1 - y0;
  const int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
  const int adx = std::abs(dx), ady = std::abs(dy);
  const bool xMajor = adx >= ady;
  const int major = xMajor ? adx : ady, minor = xMajor ? ady : adx;
  const int n = major == 0 ? 1 : major;
  int d = 2 * minor - major;
  int x = x0, y = y0;
  for (int i = 0; i <= n; ++i) {
    for (int py = 0; py < penWidth; ++py) {
      for (int px = 0; px < penWidth; ++px) PutPixel(x + px, y + py, color, mode);
    }
    if (d < 0) {
      d += 2 * minor;
    } else {
      d += 2 * (minor - major);
      if (xMajor) {
        y += sy;
      } else {
        x += sx;
      }
    }
    if (xMajor) {
      x += sx;
    } else {
      y += sy;
    }
  }
}

void PKBitmap::FillRect(const KxRect& rect, uint32_t color, int mode) {
  if (!m_pixels) return;
  const int l = std::max<int>(rect.left, 0), t = std::max<int>(rect.top, 0);
  const int r = std::min<int>(rect.right, m_width), b = std::min<int>(rect.bottom, m_height);
  for (int y = t; y < b; ++y) {
    for (int x = l; x < r; ++x) PutPixel(x, y, color, mode);
  }
}

}  // namespace PKTOOL
