// Seeds of layer files and of the folders that hold them (pages, layer
// sets), shared by the targets that read layers.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "FuzzSeeds.h"
#include "KxArchiveMem.h"
#include "KxString.h"
#include "PKBitmapLayer.h"
#include "PKLayer.h"
#include "PKLayerFactory.h"
#include "PKLayerTypes.h"
#include "PKPageInfo.h"

namespace pkfuzz {

inline const uint32_t kAllTypes[] = {1,        5,         256,       257,       513,       1024,       1025,      2048,
                              2049,     4097,      8193,      16385,     0x10001,   0x20001,    0x100001,  0x200001,
                              0x400001, 0x1000001, 0x2000001, 0x4000001, 0x8000001, 0x10000001, 0x20000001};

inline PKTOOL::PKLayer* MakeLayer(uint32_t type, int n, PKTOOL::PKPageInfo* page) {
  using namespace PKTOOL;
  PKLayer* l = CreateLayer(type, 1, page);
  if (!l) return nullptr;
  l->SetName(("layer " + std::to_string(n)).c_str());
  l->SetPosition(n * 3, n * 5);
  if (auto* b = dynamic_cast<PKBitmapLayer*>(l)) {
    const int depth = (type == 4097 || type == 8193) ? 16 : (n % 2 ? 8 : 2);
    b->CreateImage(90 + n, 60, depth, 600, l->GetName());
    Draw(b->GetImage(), n);
  }
  return l;
}

// A folder's main file and the files of its layer sub-folder as one bundle.
inline std::vector<uint8_t> BundleOf(const std::string& mainPath, const std::string& layerFolder) {
  pkfuzz::Bundle bundle;
  bundle.main = pkfuzz::ReadFile(mainPath);
  for (const std::string& name : List(layerFolder))
    bundle.extra.push_back({name, pkfuzz::ReadFile(layerFolder + "/" + name)});
  return pkfuzz::MakeBundle(bundle);
}

// Every kind's record, for the targets that read layer files.
inline void LayerSeeds() {
  PKTOOL::PKPageInfo page(600, 2000, 3000);
  using namespace PKTOOL;
  int n = 0;
  for (uint32_t type : kAllTypes) {
    std::unique_ptr<PKLayer> l(MakeLayer(type, ++n, &page));
    if (!l) continue;
    KxArchiveMem out(KxArchive::kSaving | KxArchive::kLittleEndian, 0);
    l->WriteRecord(out);
    KxString ext;
    GetLayerFileExtension(l.get(), ext);
    Seed("fuzz_layer_file", "kind-" + std::to_string(type) + "." + ext.GetStr(), Bytes(out));
    Seed("fuzz_vector_layer", "kind-" + std::to_string(type) + "." + ext.GetStr(), Bytes(out));
  }
}

}  // namespace pkfuzz
