// The converter of strokes stored in the older vector form: it draws them into
// a raster layer's image. The vector line engine provides it by installing a
// maker; without one, layer data files of older strokes cannot be imported.
#pragma once

#include <cstdint>

#include "KxGeometryFwd.h"

namespace PKTOOL {

class PKBitmapLayer;

class PKVectorFileConv {
public:
  virtual ~PKVectorFileConv();
  virtual void Initialize() = 0;
  // Draws the strokes of data (size bytes) into the layer, fitted to rect in
  // the layer image's pixels; flag 1 for a layer's first image, 0 for its second.
  virtual void Convert(const uint8_t* data, uint32_t size, const KxRect& rect, PKBitmapLayer* layer,
                       int flag) = 0;

  // A new converter owned by the caller (the registry's
  // makeVectorFileConv); null when none is wired.
  static PKVectorFileConv* Create();
};

}  // namespace PKTOOL
