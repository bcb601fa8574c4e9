// Type codes of the layer kinds: the identity of a layer in its file, in link
// documents and in group child lists. Bit 0 set = the kind keeps a raster image.
#pragma once

#include <cstdint>

namespace PKTOOL {

enum PKLayerType : uint32_t {
  kLayerRaster = 1,
  kLayerBitmapFolder = 3,
  kLayerRasterV3 = 5,
  kLayerTombow = 256,
  kLayerTone = 257,
  kLayerVector = 513,
  kLayerGuide = 1024,
  kLayerText = 1025,
  kLayerGrid = 2048,
  kLayerTemplate = 2049,
  kLayerGroup = 4097,
  kLayerPanel = 8193,
  kLayerTextGroup = 16385,
  kLayerColor = 32769,
  kLayerFolder = 0x10001,
  kLayerTextFolder = 0x20001,
  kLayerMask = 0x100001,
  kLayerReverse = 0x200001,
  kLayerFrameLine = 0x400001,
  kLayerSelectArea = 0x1000001,
  kLayerRuler = 0x2000001,
  kLayerRulerVanish = 0x4000001,
  kLayerRulerRadial = 0x8000001,
  kLayerRulerParallel = 0x10000001,
  kLayer3DRuler = 0x20000001,
};

constexpr uint32_t kLayerKind = 0x504B4C59u;  // 'PKLY'
constexpr uint16_t kLayerVersion = 1024;

}  // namespace PKTOOL
