// The raster layer's thumbnail: its content reduced into a small 32-bit image.
#include "PKBitmapLayer.h"

#include <algorithm>

#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"

namespace PKTOOL {

namespace {

constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;

// Colour sums of one thumbnail pixel: alpha and the three colour bytes in memory order.
struct Sums {
  // At most 16 by 16 samples of up to 255 are added, 65280 in all, so 32 bits leave ample room,
  // even for the later multiplication by an opacity of 256.
  uint32_t a = 0, b0 = 0, b1 = 0, b2 = 0;
  void AddColour(uint32_t word) {
    b0 += word & 0xFF;
    b1 += (word >> 8) & 0xFF;
    b2 += (word >> 16) & 0xFF;
  }
};

}  // namespace

// Fits the used part of the image into the destination, centred on white, and averages a grid of
// samples for each thumbnail pixel. An image without any extent gives a plain white thumbnail.
void PKBitmapLayer::DrawThumbnailInto(KxVOffscreen* destination) {
  if (!m_image || !destination) return;
  const KxRect whole(0, 0, destination->GetWidth(), destination->GetHeight());
  RECT extent{};
  if (!m_image->GetExtentRect(extent)) {
    destination->RectFill(whole, 0, kOpaqueWhite);
    return;
  }
  const int x0 = extent.left, y0 = extent.top;
  const int w = extent.right - extent.left, h = extent.bottom - extent.top;
  if (w <= 0 || h <= 0) return;
  // The smaller scale makes both sides fit. Content of 2000 by 1000 in a 100 by 100 thumbnail
  // gives s 0.05, a size of 100 by 50 and an offsetY of 25.
  const double s = std::min(double(whole.right) / w, double(whole.bottom) / h);
  const int tw = int(w * s), th = int(h * s);
  if (tw < 1 || th < 1) return;
  const int offsetX = (whole.right - tw) / 2, offsetY = (whole.bottom - th) / 2;
  destination->RectFill(whole, 0, kOpaqueWhite);

  // As many samples per axis, up to 16, as the content has pixels for each thumbnail pixel.
  int n = 1;
  // Counting down finds the largest grid that does not sample more finely than the content: 500
  // pixels over 100 give 5. Enlarged content keeps n at 1.
  for (int c = 16; c >= 2; --c)
    if (double(w) / (double(tw) * c) >= 1.0 && double(h) / (double(th) * c) >= 1.0) {
      n = c;
      break;
    }
  const double sx = double(w) / (double(tw) * n), sy = double(h) / (double(th) * n);
  const uint32_t count = uint32_t(n) * uint32_t(n);
  const uint32_t opacity = uint32_t(std::clamp(GetOpacity(), 0, 256));
  const int depth = m_image->GetBitCount();
  const bool group = IsGroupLayer();
  const bool perValue = depth < 16 && !group;
  const bool colour = m_colorMode == 1;

  KxVOffscreenAutoLock destinationLock(destination, 1);
  KxVOffscreenAutoLock imageLock(m_image, 0);
  for (int v = 0; v < th; ++v) {
    for (int u = 0; u < tw; ++u) {
      Sums sum;
      for (int k = 0; k < n; ++k) {
        const int y = y0 + int(k * sy + v * n * sy);
        for (int l = 0; l < n; ++l) {
          const int x = x0 + int(l * sx + u * n * sx);
          m_image->MoveCursor(x, y);
          if (perValue && depth == 8) {
            sum.a += m_image->Get8BitColor();
            // When m_colorMode is not 1 no colour is added, so the sums stay 0 and the content is
            // drawn in black.
            if (colour) sum.AddColour(m_mainColor);
          } else if (perValue && depth == 2) {
            const uint8_t p = m_image->Get2BitColor();
            if (p == 3) {
              sum.a += 255;
              if (colour) sum.AddColour(m_mainColor);
            } else if (p == 2) {
              sum.a += 255;
              sum.AddColour(colour ? m_subColor : 0xFFFFFFu);
            }
          } else if (perValue && depth == 1) {
            if (m_image->Get1BitColor()) {
              sum.a += 255;
              if (colour) sum.AddColour(m_mainColor);
            }
          } else {
            const uint32_t word = m_image->Get32BitColor();
            sum.a += word >> 24;
            sum.AddColour(word);
          }
        }
      }
      // Opacity runs from 0 to 256, so the shift by 8 divides by full opacity. Fully covered
      // samples at opacity 128 give 127.
      const uint32_t a = (opacity * sum.a / count) >> 8;
      const uint32_t c0 = sum.b0 / count, c1 = sum.b1 / count, c2 = sum.b2 / count;
      uint32_t pixel;
      if (group && depth >= 16) {
        // Skipping leaves the white that was filled in before the loop.
        if (a == 0) continue;
        pixel = 0xFF000000u | c2 << 16 | c1 << 8 | c0;
      } else {
        // The averaged colour over white at coverage a.
        auto over = [a](uint32_t c) { return uint32_t((int(c) - 255) * int(a) + 65025) / 255; };
        // Coverage 255 gives the colour itself and coverage 0 gives 255. Black at coverage 127
        // gives (65025 - 32385) / 255 = 128.
        pixel = 0xFF000000u | over(c2) << 16 | over(c1) << 8 | over(c0);
      }
      destination->MoveCursor(offsetX + u, offsetY + v);
      destination->Set32BitColor(pixel);
    }
  }
}

}  // namespace PKTOOL
