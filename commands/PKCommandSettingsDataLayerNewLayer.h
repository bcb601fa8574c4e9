// The recorded settings of the new-layer commands: the dialog form the step
// opens the new-layer dialog in, and the layer's depth, resolution, kind,
// type code, name, sketch flag and colour reduction, with the base
// resolution of the page it was recorded on. One archive section after the
// record header, in that order.
#pragma once

#include <cstdint>

#include "KxString.h"
#include "PKCommandSettingsDataBase.h"
#include "PKLayerTypes.h"

namespace PKTOOL {

class PKCommandSettingsDataLayerNewLayer : public PKCommandSettingsDataBase {
public:
  // The resolutions default to the active page's standard resolution.
  PKCommandSettingsDataLayerNewLayer();

  int GetLineCount() override;
  void Describe(KxString& out, int line) override;
  void CopyFrom(const PKCommandSettingsDataBase& other) override;
  void Serialize(KxArchive& ar) override;

  int32_t dialogForm = 0;
  int32_t bitDepth = 2;
  int32_t resolution = 600;
  int32_t pageResolution = 600;
  uint32_t layerKind = kUiKindRasterV3;
  uint32_t typeCode = kLayerRasterV3;
  KxString name;
  int32_t sketch = 0;
  int32_t threshold = 127;
  uint32_t method = 3;  // 0 none, 1 threshold, 2 dither, 3 tone
};

}  // namespace PKTOOL
