/*
 * Clears the pixels of an image that lie under set pixels of this layer's image, and passes
 * merging on to the base class. ApplyMask does the work in three coordinate systems: positions in
 * the page's high resolution, mask pixels and target pixels. ApplyMaskToLayer only chooses the
 * target and origin for it.
 */
#include "PKMaskLayer.h"

#include "KxTArray.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PKPageInfo.h"

namespace PKTOOL {

PKMaskLayer::PKMaskLayer() {
  m_typeCode = kLayerMask;
  m_colorDisplayCapable = 0;
}

PKMaskLayer::~PKMaskLayer() = default;

void PKMaskLayer::ApplyMask(KxVOffscreen* target, KxPoint origin, const KxRect* area) {
  KxVOffscreen* mask = GetImage();
  if (!target || !mask || target->GetResolution() <= 0) return;
  const double high = GetPageInfo() && GetPageInfo()->GetHighResolution() > 0 ? GetPageInfo()->GetHighResolution()
                                                                               : GetBaseResolution();
  if (high <= 0) return;
  const double maskRes = mask->GetResolution();
  // The mask's offset from the target, in mask pixels. With high 1200, maskRes 600 and a mask 1200
  // units right of the origin, dx is 600; for a target at 300 the scale is 2, so target x 400
  // reads mask x 200, and x 200 falls left of the mask.
  const int dx = int((GetPosition().x - origin.x) / high * maskRes);
  const int dy = int((GetPosition().y - origin.y) / high * maskRes);
  const double scale = maskRes / target->GetResolution();
  KxTArray<RECT> blocks;
  target->GetBlockArea(area ? *area : target->GetRect(), blocks, 0);
  KxVOffscreenAutoLock maskLock(mask, 0);
  for (int i = 0; i < blocks.GetSize(); ++i) {
    KxRect block(blocks[i]);
    if (!target->GetBlockExist(block.left, block.top)) continue;
    if (area) {
      KxRect cut;
      if (!cut.IntersectRect(block, *area)) continue;
      block = cut;
    }
    KxVOffscreenAutoLock lock(target, 1);
    for (int y = block.top; y < block.bottom && y < target->GetHeight(); ++y) {
      const int my = int(y * scale - dy);
      if (my < 0) continue;
      if (my >= mask->GetHeight()) break;
      for (int x = block.left; x < block.right && x < target->GetWidth(); ++x) {
        const int mx = int(x * scale - dx);
        if (mx < 0) continue;
        // The mask column only grows with x, so past the right edge the row is finished, whereas a
        // negative column may still come into range.
        if (mx >= mask->GetWidth()) break;
        // A block absent from the mask counts as unmasked.
        if (!mask->GetBlockExist(mx, my)) continue;
        mask->MoveCursor(mx, my);
        if (mask->Get1BitColor() != KxVOffscreen::cbNotTransmit1Bit) continue;
        target->MoveCursor(x, y);
        target->Set32BitColor(0xFFFFFFu);
      }
    }
  }
}

void PKMaskLayer::ApplyMaskToLayer(PKLayer* layer, KxVOffscreen* target, const KxRect* area) {
  if (!layer) return;
  if (!target) target = layer->GetImage();
  if (!target) return;
  ApplyMask(target, layer->GetPosition(), area);
}

void PKMaskLayer::MergeLayers(const KxTArray<PKLayer*>& layers, int depth, double resolution, const char* name,
                              int showAll) {
  ComposeLayers(layers.GetData(), layers.GetSize(), depth, resolution, name, showAll);
}

}  // namespace PKTOOL
