// Layer data files and grey image files imported into a raster layer's image
// (8-bit rows, 2-bit planes, grey images at either edge). The first byte picks
// the kind and the image depth, the rest is the file.
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "KxException.h"
#include "KxFilePath.h"
#include "KxLength.h"
#include "PKBitmapLayer.h"
#include "PKLayerFactory.h"

using namespace PKTOOL;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pkfuzz::EnsurePool();
  if (size < 1) return 0;
  const uint8_t mode = data[0];
  pkfuzz::ClearScratch();
  const std::string path = pkfuzz::Scratch() + "/data";
  pkfuzz::WriteFile(path, data + 1, size - 1);
  std::unique_ptr<PKBitmapLayer> layer(static_cast<PKBitmapLayer*>(CreateLayer(1, 1, nullptr)));
  const KxFilePath p(path.c_str());
  try {
    layer->CreateImage(70, 50, (mode & 1) ? 2 : 8, 600, "import");
    switch ((mode >> 1) & 3) {
      case 0:
      case 1: {
        KxLength x((mode >> 3) & 7, KxLength::kUnitPixel, 600), y(mode >> 6, KxLength::kUnitPixel, 600), z;
        layer->ImportImageFile(p, ((mode >> 1) & 3) + 1, x, y, z, z);
        break;
      }
      default:
        layer->ReadGreyImageFile(p, (mode >> 1) & 1);
        break;
    }
  } catch (const KxException&) {
  }
  return 0;
}
