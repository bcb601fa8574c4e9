// The recorded settings of the layer type change: which conversion the step
// belongs to (drawing layer, frame-line layer or ruler layer) and the
// parameters of each, one archive section per conversion after the section
// holding the mode.
#pragma once

#include <cstdint>

#include "KxLength.h"
#include "KxString.h"
#include "PKCommandSettingsDataBase.h"
#include "PKDrawingResultValues.h"
#include "PKLayerTypes.h"

namespace PKTOOL {

class PKCommandSettingsDataLayerTypeChange : public PKCommandSettingsDataBase, public PKDrawingResultValues {
public:
  enum : int32_t { kModeDrawing = 0, kModeFrameLine = 1, kModeRuler = 2 };

  PKCommandSettingsDataLayerTypeChange();

  int NeedsDialog() override { return 0; }
  int GetLineCount() override;
  void Describe(KxString& out, int line) override;
  void CopyFrom(const PKCommandSettingsDataBase& other) override;
  void Serialize(KxArchive& ar) override;

  int32_t mode = kModeDrawing;

  // Drawing layers: the values above and the tone mode handed to the
  // conversion (always 1).
  uint32_t toneMode = 1;

  // Frame-line layers.
  struct FrameLine {
    int32_t keepSource = 1;
    int32_t makeImage = 1;
    int32_t makeRulerLayer = 0;
    int32_t makePanels = 1;
    int32_t margin = 10;
    int32_t onePanel = 0;
    int32_t imageResolution = 600;
    int32_t imageBitDepth = 2;
    int32_t panelColor = 2;
    int32_t panelResolution = 300;
    KxString imageName;
    KxString rulerName;
    KxString panelName;
    int32_t baseResolution = 600;
    uint32_t imageKind = kUiKindRasterV3;
  } frameLine;

  // Ruler layers.
  struct Ruler {
    int32_t keepSource = 1;
    int32_t newLayer = 1;
    int32_t resolution = 600;
    KxString name;
    KxLength lineWidth;
    int32_t baseResolution = 600;
    uint32_t kind = kUiKindRasterV3;
  } ruler;

private:
  // The string ids (or line kinds) of the frame-line and ruler lines, in
  // order; count answered.
  int Lines(uint32_t* ids, int capacity) const;
};

}  // namespace PKTOOL
