// Mask layer (kLayerMask): a 1-bit image whose set pixels mark areas to hide.
// It draws like a 1-bit raster layer while visible; its effect is applied on
// request, emptying the masked pixels of another image (a panel group's
// rendering of its members).
#pragma once

#include "KxPoint.h"
#include "KxRect.h"
#include "PKBitmapFolderLayer.h"

class KxVOffscreen;

namespace PKTOOL {

class PKMaskLayer : public PKBitmapFolderLayer {
public:
  PKMaskLayer();
  ~PKMaskLayer() override;

  // Empties (colour word 0xFFFFFF: no coverage, value 0, clear) every pixel of
  // target under a set mask pixel, inside area (target pixels; null: the whole
  // target). origin is the target's position in pixels of the page's high
  // resolution. Only blocks that exist in the target are touched.
  void ApplyMask(KxVOffscreen* target, KxPoint origin, const KxRect* area);
  void ApplyMaskAt(KxVOffscreen* target, KxPoint origin, const KxRect* area) { ApplyMask(target, origin, area); }
  // target null: the layer's own image (nothing without one); origin: the layer's position.
  void ApplyMaskToLayer(PKLayer* layer, KxVOffscreen* target, const KxRect* area);
  // Composes the layers (last one topmost) into this layer's image at the
  // depth and resolution; showAll 1 draws hidden layers too.
  void MergeLayers(const KxTArray<PKLayer*>& layers, int depth, double resolution, const char* name, int showAll);
  void DeleteImage() { ReleaseImage(); }
};

}  // namespace PKTOOL
