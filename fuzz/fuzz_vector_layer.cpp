// Layer files read with the vector engine installed, as the program reads
// them: a vector layer's stroke sections go to the engine's stroke data base
// (and older stored strokes to its converter) instead of being kept as bytes;
// the layer is then drawn and written back.
#include <cstring>
#include <memory>

#include "FuzzSupport.h"
#include "KxArchiveMem.h"
#include "KxException.h"
#include "PKLayer.h"
#include "PKLayerFile.h"
#include "PKPageInfo.h"
#include "PKServices.h"
#include "PKVector.h"
#include "qzw/qzMemory.h"

using namespace PKTOOL;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pkfuzz::EnsurePool();
  // Wired for the whole process, as the program's start-up does.
  static const PKServicesScope* engine = new PKServicesScope(pkServicesChanged(pkWireVectorEngine));
  (void)engine;
  PKPageInfo page(600, 400, 400);
  QZHANDLE h = qzAlloc(static_cast<uint32_t>(size + 1), 0, nullptr);
  if (!h) return 0;
  if (size) std::memcpy(qzLock(h), data, size);
  qzUnlock(h);
  KxArchiveMem ar;
  ar.Attach(h, static_cast<uint32_t>(size));
  ar.SetMode(KxArchive::kLoading | KxArchive::kLittleEndian);
  std::unique_ptr<PKLayer> layer;
  try {
    layer.reset(CreateLayerFromArchive(ar, &page));
    if (!layer) return 0;
    layer->ReadRecord(ar);
    layer->GetBounds();
    layer->GetContentRect();
    KxArchiveMem out(KxArchive::kSaving | KxArchive::kLittleEndian, 0);
    layer->WriteRecord(out);
  } catch (const KxException&) {
  }
  return 0;
}
