// Page files with the layer files beside them: the input is a bundle (see
// FuzzSupport.h) whose main file becomes page/page.qpg and whose extra files
// go into page/layer/, so the layer files are mutated along with the page.
#include <memory>
#include <string>

#include "FuzzRulerWiring.h"
#include "FuzzSupport.h"
#include "KxException.h"
#include "KxFilePath.h"
#include "PKLayer.h"
#include "PKPageDocument.h"

using namespace PKTOOL;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pkfuzz::EnsurePool();
  pkfuzz::EnsureRulerLayers();
  pkfuzz::Bundle bundle;
  if (!pkfuzz::ParseBundle(data, size, bundle)) return 0;
  pkfuzz::ClearScratch();
  const std::string folder = pkfuzz::Scratch() + "/page";
  mkdir(folder.c_str(), 0700);
  mkdir((folder + "/layer").c_str(), 0700);
  const std::string path = folder + "/page.qpg";
  pkfuzz::WriteFile(path, bundle.main);
  for (const pkfuzz::BundleFile& f : bundle.extra) pkfuzz::WriteFile(folder + "/layer/" + f.name, f.bytes);
  auto doc = std::make_unique<PKPageDocument>();
  KxFilePath p(path.c_str());
  try {
    doc->OnOpenDocument(p);
  } catch (const KxException&) {
    return 0;
  }
  for (int i = 0; i < doc->GetLayers().GetCount(); ++i) {
    PKLayer* layer = doc->GetLayers().GetLayer(i);
    if (!layer) continue;
    layer->GetBounds();
    layer->GetContentRect();
    layer->GetPositionInLayerPixels();
  }
  return 0;
}
