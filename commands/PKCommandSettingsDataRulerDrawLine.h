// The recorded settings of drawing lines along the selected rulers: into the
// current layer (mode 0) or into a new layer (mode 1) of a kind, resolution
// and name, with a line width. One archive section after the record header:
// mode, layer resolution, layer name, line width, base resolution, and then
// the target kind, which a record written without it takes from its mode (a
// new layer is then a raster layer).
#pragma once

#include <cstdint>

#include "KxLength.h"
#include "KxString.h"
#include "PKCommandSettingsDataBase.h"
#include "PKLayerTypes.h"

namespace PKTOOL {

class PKCommandSettingsDataRulerDrawLine : public PKCommandSettingsDataBase {
public:
  // Layer-kind codes of the targets.
  enum : int32_t { kTargetCurrent = kUiKindDraft, kTargetRaster = kUiKindRasterV3, kTargetVector = kUiKindVector };
  enum : int32_t { kModeCurrentLayer = 0, kModeNewLayer = 1 };

  // Resolutions from the active page's standard one, name and width from the
  // program's remembered ruler line values.
  PKCommandSettingsDataRulerDrawLine();

  int NeedsDialog() override { return 0; }
  int GetLineCount() override;
  void Describe(KxString& out, int line) override;
  void CopyFrom(const PKCommandSettingsDataBase& other) override;
  void Serialize(KxArchive& ar) override;

  // The target the mode allows: the kept kind when it fits the mode, else
  // the current layer for mode 0 and a new raster layer for mode 1.
  int32_t GetTarget() const;
  // The target with the mode that goes with it.
  void SetTarget(int32_t target);

  int32_t targetKind = 0;  // 0: not set
  int32_t mode = kModeNewLayer;
  int32_t layerResolution = 600;
  KxString layerName;
  KxLength lineWidth;
  int32_t baseResolution = 600;
};

}  // namespace PKTOOL
