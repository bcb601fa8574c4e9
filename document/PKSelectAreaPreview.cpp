// The floating preview of a transform: the page rendered into a 32-bit image
// in which what lies outside the selection is dropped and the rest is made
// more opaque, so the moving content reads clearly over the page.
#include <algorithm>

#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PKLayer.h"
#include "PKPageDocument.h"
#include "PKPageInfo.h"
#include "PKSelectArea.h"

namespace PKTOOL {

namespace {

// Alpha a raised toward opaque: 255 - (255 - a)^2 / 255.
uint32_t Strengthen(uint32_t color) {
  const uint32_t a = color >> 24;
  const uint32_t lost = std::min<uint32_t>(255, (255 - a) * (255 - a) / 255);
  return (color & 0x00FFFFFFu) | ((255 - lost) << 24);
}

}  // namespace

void PKSelectArea::DimOutsideSelection(PKLayer* preview, int mode) {
  KxVOffscreen* out = preview ? preview->GetImage() : nullptr;
  KxVOffscreen* selection = GetImage();
  if (!out || !selection || !m_page || !m_page->GetPageInfo() || out->GetBitCount() != 32) return;
  const PKPageInfo* info = m_page->GetPageInfo();
  const double previewRes = out->GetResolution();
  const double base = info->GetBaseResolution(), high = info->GetHighResolution();
  if (previewRes <= 0 || base <= 0 || high <= 0) return;
  const double toPreview = previewRes / base, fromHigh = previewRes / high;
  const KxPoint position = m_current->GetPosition();
  const KxRect area(int(m_bounds.left * toPreview + position.x * fromHigh),
                    int(m_bounds.top * toPreview + position.y * fromHigh),
                    int(m_bounds.right * toPreview + position.x * fromHigh),
                    int(m_bounds.bottom * toPreview + position.y * fromHigh));
  out->SetClearColor(0x00FFFFFFu);
  KxRect r;
  if (!r.IntersectRect(area, KxRect(0, 0, out->GetWidth(), out->GetHeight()))) return;

  const double s = selection->GetResolution() / previewRes;
  const KxPoint own = m_current->GetPositionInLayerPixels();
  KxVOffscreenAutoLock write(out, 1);
  KxVOffscreenAutoLock read(selection, 0);
  auto selected = [&](int x, int y) {
    const int sx = int(x * s) - own.x, sy = int(y * s) - own.y;
    if (sx < 0 || sy < 0 || sx >= selection->GetWidth() || sy >= selection->GetHeight()) return false;
    if (!selection->GetBlockExist(sx, sy)) return false;
    selection->MoveCursor(sx, sy);
    return selection->Get1BitColor() == KxVOffscreen::cbNotTransmit1Bit;
  };
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) {
      out->MoveCursor(x, y);
      if (mode == 1 && !selected(x, y))
        out->Set32BitColor(0x00FFFFFFu);
      else
        out->Set32BitColor(Strengthen(out->Get32BitColor()));
    }
}

}  // namespace PKTOOL
