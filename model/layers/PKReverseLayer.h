// Reverse layer (kLayerReverse): a 1-bit image whose set pixels mark where the
// layers below it show inverted. It inverts nothing itself: drawn into the
// page's 8-bit reverse-area mask every set pixel adds the reverse increment
// there (a count per pixel, wrapping), and layers drawn after it over the mask
// show their ink inverted where the count is odd. Drawn into 16- and 32-bit
// page images it draws through the page renderer like a raster layer.
#pragma once

#include "PKBitmapFolderLayer.h"

namespace PKTOOL {

class PKReverseLayer : public PKBitmapFolderLayer {
public:
  PKReverseLayer();
  ~PKReverseLayer() override;

  void DrawInto(KxVOffscreen* destination, PKPageViewBase* view, const PKDrawRequest& request) override;
  // Draws in white (colour mode 1, main colour 0xFFFFFFFF, kept on the layer)
  // over the mask into 16- and 32-bit images; other depths get nothing.
  void DrawIntoOverMask(KxVOffscreen* destination, KxVOffscreen* mask, PKPageViewBase* view,
                        const PKDrawRequest& request) override;
  // A new 1-bit image of the size at the resolution.
  void CreateReverseImage(int width, int height, double resolution, const char* name);

  int32_t reverseIncrement = 1;  // what one set pixel adds to the mask

private:
  // Adds the layer's set pixels into an 8-bit mask at any resolution ratio.
  void DrawIntoMask(KxVOffscreen* mask, const PKDrawRequest& request);
};

}  // namespace PKTOOL
