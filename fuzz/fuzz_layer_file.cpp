// Layer files of every kind through the layer factory: the header picks the
// class, the class reads its record, then the geometry a page asks of a layer
// and a write back of what was read.
#include <memory>

#include "FuzzLayerBytes.h"
#include "FuzzRulerWiring.h"
#include "FuzzSeedLayers.h"
#include "FuzzSupport.h"
#include "KxArchiveMem.h"
#include "KxException.h"

using namespace PKTOOL;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pkfuzz::EnsurePool();
  pkfuzz::EnsureRulerLayers();
  PKPageInfo page(600, 2000, 2000);
  std::unique_ptr<PKLayer> layer;
  try {
    layer = pkfuzz::ReadLayerBytes(data, size, &page);
    if (!layer) return 0;
  } catch (const KxException&) {
    return 0;
  }
  layer->GetBounds();
  layer->GetPositionInLayerPixels();
  layer->GetContentRect();
  layer->InchToPixel(8.5);
  layer->ScaleRectToResolution(KxRect(0, 0, layer->GetWidth(), layer->GetHeight()), 1200);
  try {
    KxArchiveMem out(KxArchive::kSaving | KxArchive::kLittleEndian, 0);
    layer->WriteRecord(out);
  } catch (const KxException&) {
  }
  return 0;
}

namespace {

// Every kind's record, the ruler and text kinds made as at start-up.
void LayerFileSeeds() {
  pkfuzz::EnsureRulerLayers();
  pkfuzz::LayerSeeds();
}

}  // namespace

PK_FUZZ_SEEDS(LayerFileSeeds)
