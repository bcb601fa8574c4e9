// Layer link files with the layer files they name: the input is a bundle (see
// FuzzSupport.h) whose main file becomes set/set.qlk and whose extra files go
// into set/layer/, so the layer files are mutated along with the link file.
#include <string>

#include "FuzzRulerWiring.h"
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
  pkfuzz::ClearScratch();
  const std::string folder = pkfuzz::Scratch() + "/set";
  mkdir(folder.c_str(), 0700);
  mkdir((folder + "/layer").c_str(), 0700);
  const std::string path = folder + "/set.qlk";
  pkfuzz::WriteFile(path, bundle.main);
  for (const pkfuzz::BundleFile& f : bundle.extra) pkfuzz::WriteFile(folder + "/layer/" + f.name, f.bytes);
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
