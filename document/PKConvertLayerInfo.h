// What the layer conversion of a page is asked to make: the source layer (a
// group converts its whole content), the type of the new layer and, for the
// raster kinds, its depth, resolution and kind, for vector layers how the
// lines are traced.
#pragma once

#include <cstdint>

#include "KxString.h"
#include "KxTArray.h"

namespace PKTOOL {

class PKLayer;
class PKPageDocument;
struct PKVectorizeOptions;

struct _CONVERTLAYERINFO {
  PKLayer* source = nullptr;  // not owned
  uint32_t type = 0;          // 1, 5, mask, reverse, selection, tone, vector or ruler
  int32_t mode = 0;           // 7: grey conversion into a tone layer
  int32_t depth = 0;          // bits of the image of types 1 and 5
  int32_t resolution = 0;     // dpi of types 1 and 5, and of a grey tone layer
  int32_t rasterFlag = 0;     // types 1 and 5: 1 asks for raster kind 2, else 1
  KxString name;
  // Vector targets: how the source's lines are traced (null: the defaults),
  // and the list that takes the further layers the strokes spill into when
  // one layer fills up (not inserted; the caller owns them; null: the
  // strokes stop at the full layer).
  const PKVectorizeOptions* vectorize = nullptr;  // not owned
  KxTArray<PKLayer*>* extraLayers = nullptr;       // not owned
};

// The vector target of PKPageDocument::ConvertLayer (PKPageDocumentConvertVector.cpp):
// a new vector layer traced from the source at full opacity, the source's colours,
// opacity and ruler settings carried over where the roles match. Failures take
// the layers made so far away again and pass on.
PKLayer* pkConvertLayerToVector(PKPageDocument& page, const _CONVERTLAYERINFO& info);

}  // namespace PKTOOL
