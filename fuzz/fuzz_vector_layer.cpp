// Layer files read with the vector engine installed, as the program reads
// them: a vector layer's stroke sections go to the engine's stroke data base
// (and older stored strokes to its converter) instead of being kept as bytes;
// the layer is then drawn and written back.
#include <memory>

#include "FuzzLayerBytes.h"
#include "FuzzSeedLayers.h"
#include "FuzzSupport.h"
#include "KxArchiveMem.h"
#include "KxException.h"
#include "PKServices.h"
#include "PKVector.h"

using namespace PKTOOL;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pkfuzz::EnsurePool();
  // Wired for the whole process, as the program's start-up does.
  static const PKServicesScope* engine = new PKServicesScope(pkServicesChanged(pkWireVectorEngine));
  (void)engine;
  PKPageInfo page(600, 400, 400);
  try {
    std::unique_ptr<PKLayer> layer = pkfuzz::ReadLayerBytes(data, size, &page);
    if (!layer) return 0;
    layer->GetBounds();
    layer->GetContentRect();
    KxArchiveMem out(KxArchive::kSaving | KxArchive::kLittleEndian, 0);
    layer->WriteRecord(out);
  } catch (const KxException&) {
  }
  return 0;
}

PK_FUZZ_SEEDS(pkfuzz::LayerSeeds)
