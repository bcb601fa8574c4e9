// Layer data files and grey image files imported into a raster layer's image
// (8-bit rows, 2-bit planes, grey images at either edge). The first byte picks
// the kind and the image depth, the rest is the file.
#include <memory>
#include <string>
#include <vector>

#include "FuzzSeeds.h"
#include "FuzzSupport.h"
#include "KxException.h"
#include "KxFilePath.h"
#include "KxLength.h"
#include "KxZLib.h"
#include "PKBitmapLayer.h"
#include "PKLayerFactory.h"
#include "qzw/qzMemory.h"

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

// ---- Seeds, written with the program's own writers (FuzzSeeds.h) ----

namespace {

using pkfuzz::Seed;

// Import files: version (four i32), then 8-bit rows (w, h, bits, size, data;
// compressed from version 1.0.1), 2-bit planes, or grey images.
void ImportSeeds() {
  auto i32 = [](std::vector<uint8_t>& b, int32_t v) {
    for (int k = 0; k < 4; ++k) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * k)));
  };
  std::vector<uint8_t> rows(24);
  for (size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<uint8_t>(10 + i);
  {
    std::vector<uint8_t> b = {0x00};  // kind 1, 8-bit image
    for (int v : {1, 0, 0, 5, 10, 2, 8, 24}) i32(b, v);
    b.insert(b.end(), rows.begin(), rows.end());
    Seed("fuzz_image_import", "rows8", b);
  }
  {
    KxZLib zlib;
    void* block = nullptr;
    uint32_t written = 0;
    zlib.Compress(&block, rows.data(), static_cast<uint32_t>(rows.size()), &written, 0);
    std::vector<uint8_t> b = {0x00};
    for (int v : {1, 0, 1, 5, 10, 2, 8, 24}) i32(b, v);
    b.insert(b.end(), static_cast<uint8_t*>(block), static_cast<uint8_t*>(block) + written);
    qzFreePtr(block);
    Seed("fuzz_image_import", "rows8-compressed", b);
  }
  {
    std::vector<uint8_t> b = {0x03};  // kind 2, 2-bit image
    for (int v : {1, 0, 0, 0, 3, 1, 1, 4}) i32(b, v);
    for (int v : {0xA0, 0, 0, 0}) b.push_back(static_cast<uint8_t>(v));
    for (int v : {0, 4}) i32(b, v);
    for (int v : {0xC0, 0, 0, 0}) b.push_back(static_cast<uint8_t>(v));
    Seed("fuzz_image_import", "planes2", b);
  }
  {
    std::vector<uint8_t> b = {0x04};  // grey image
    for (int v : {1, 0, 0, 0, 6, 4, 0, 24}) i32(b, v);
    b.insert(b.end(), rows.begin(), rows.end());
    Seed("fuzz_image_import", "grey", b);
  }
}

}  // namespace

PK_FUZZ_SEEDS(ImportSeeds)
