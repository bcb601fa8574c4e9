// Vector strokes of the older stored form (the record form and the table
// form), converted into a raster layer's image: sampled, fitted and drawn.
#include <memory>

#include "FuzzSupport.h"
#include "KxException.h"
#include "PKBitmapLayer.h"
#include "PKVectorOldFormConv.h"

using namespace PKTOOL;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pkfuzz::EnsurePool();
  auto layer = std::make_unique<PKBitmapLayer>();
  layer->SetBaseResolution(1200);
  layer->CreateImage(96, 96, 8, 600.0, "older");
  PKVectorOldFormConv conv;
  conv.Initialize();
  try {
    conv.Convert(data, static_cast<uint32_t>(size), KxRect(0, 0, 96, 96), layer.get(), size & 1);
  } catch (const KxException&) {
  }
  return 0;
}
