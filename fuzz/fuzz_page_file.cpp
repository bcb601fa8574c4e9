// Page files with the layer files beside them: the input is a bundle (see
// FuzzSupport.h) whose main file becomes page/page.qpg and whose extra files
// go into page/layer/, so the layer files are mutated along with the page.
#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "FuzzRulerWiring.h"
#include "FuzzSeedLayers.h"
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
  const std::string path = pkfuzz::WriteLayerBundle(bundle, "page", "page.qpg");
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

// ---- Seeds, written with the program's own writers (FuzzSeeds.h) ----

namespace {

using pkfuzz::BundleOf;
using pkfuzz::MakeLayer;
using pkfuzz::Seed;

void PageSeeds() {
  pkfuzz::EnsureRulerLayers();
  for (int variant = 0; variant < 2; ++variant) {
    pkfuzz::ClearScratch();
    const std::string folder = pkfuzz::Scratch() + "/page";
    mkdir(folder.c_str(), 0700);
    PKPageDocument doc;
    *doc.GetPageInfo() = PKPageInfo(600, 400, 300);
    doc.SetNoThumbnail(1);
    PKLayer* paper = doc.AddLayer(0, 0, 2, doc.GetPageInfo()->GetReducedResolution(1), "DummyLayer", kLayerRaster, -1);
    doc.GetLayers().InsertLayer(paper, 1, 0);
    const uint32_t kinds[][4] = {{kLayerRasterV3, kLayerTone, kLayerVector, kLayerGuide},
                                 {kLayerText, kLayerFolder, kLayerRuler, kLayerFrameLine}};
    int n = 10 * variant;
    for (uint32_t type : kinds[variant]) doc.GetLayers().InsertLayer(MakeLayer(type, ++n, doc.GetPageInfo()), 1, -1);
    KxFilePath path((folder + "/page.qpg").c_str());
    if (doc.OnSaveDocument(&path) != 1) std::exit(1);
    Seed("fuzz_page_file", "page-" + std::to_string(variant), BundleOf(folder + "/page.qpg", folder + "/layer"));
  }
}

}  // namespace

PK_FUZZ_SEEDS(PageSeeds)
