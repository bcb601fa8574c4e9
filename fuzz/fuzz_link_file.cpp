// Layer link files with the layer files they name: the input is a bundle (see
// FuzzSupport.h) whose main file becomes set/set.qlk and whose extra files go
// into set/layer/, so the layer files are mutated along with the link file.
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "FuzzRulerWiring.h"
#include "FuzzSeedLayers.h"
#include "FuzzSupport.h"
#include "KxException.h"
#include "KxFilePath.h"
#include "PKLayer.h"
#include "PKLayerLinkDocument.h"

using namespace PKTOOL;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pkfuzz::EnsurePool();
  pkfuzz::EnsureRulerLayers();
  pkfuzz::Bundle bundle;
  if (!pkfuzz::ParseBundle(data, size, bundle)) return 0;
  const std::string path = pkfuzz::WriteLayerBundle(bundle, "set", "set.qlk");
  PKLayerLinkDocument doc;
  KxFilePath p(path.c_str());
  try {
    doc.OnOpenDocument(p);
  } catch (const KxException&) {
    return 0;
  }
  for (int i = 0; i < doc.GetCount(); ++i) {
    if (PKLayer* layer = doc.GetLayer(i)) {
      layer->GetBounds();
      layer->GetContentRect();
    }
  }
  return 0;
}

// ---- Seeds, written with the program's own writers (FuzzSeeds.h) ----

namespace {

using pkfuzz::BundleOf;
using pkfuzz::MakeLayer;
using pkfuzz::Seed;

void LinkSeeds() {
  pkfuzz::EnsureRulerLayers();
  PKPageInfo page(600, 2000, 3000);
  pkfuzz::ClearScratch();
  const std::string folder = pkfuzz::Scratch() + "/set";
  mkdir(folder.c_str(), 0700);
  PKLayerLinkDocument doc;
  int n = 0;
  for (uint32_t type : {kLayerRasterV3, kLayerTone, kLayerVector, kLayerRuler}) doc.AddLayer(MakeLayer(type, ++n, &page), 1);
  KxFilePath path((folder + "/set.qlk").c_str());
  if (doc.OnSaveDocument(&path) != 1) std::exit(1);
  Seed("fuzz_link_file", "set", BundleOf(folder + "/set.qlk", folder + "/layer"));
}

}  // namespace

PK_FUZZ_SEEDS(LinkSeeds)
