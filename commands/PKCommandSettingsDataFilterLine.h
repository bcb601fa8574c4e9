// The recorded settings of the line edit and line width commands. Each record
// says first for which kind of layer it was made (1 vector, 0 raster): a step
// recorded on one kind and replayed on the other goes through its dialog.
// The fields follow in one archive section after the record header.
#pragma once

#include <cstdint>

#include "PKCommandSettingsDataBase.h"

namespace PKTOOL {

class PKCommandSettingsDataFilterModifyLine : public PKCommandSettingsDataBase {
public:
  // 1 when neither smoothing nor joining is on: the step would do nothing.
  int NeedsDialog() override { return smoothing == 0 && joining == 0 ? 1 : 0; }
  int GetLineCount() override;
  void Describe(KxString& out, int line) override;
  void CopyFrom(const PKCommandSettingsDataBase& other) override;
  void Serialize(KxArchive& ar) override;

  int32_t vector = 1;
  int32_t smoothing = 1;
  int32_t joining = 1;
  int32_t vectorSmoothStrength = 4;  // 1..20
  int32_t vectorJoinStrength = 4;    // 1..20
  int32_t wholeLines = 0;            // vector: 1 whole lines, 0 the parts inside the selection
  int32_t rasterSmoothStrength = 5;  // 1..5
  double rasterJoinWidth = 0.2;      // mm
  int32_t referenceColor = 0;        // raster: 0 black, 1 white, 2 transparent
  int32_t drawColor = 0;             // raster: same codes
};

class PKCommandSettingsDataFilterLineVolume : public PKCommandSettingsDataBase {
public:
  enum : int32_t { kThicken = 0, kThin = 1, kEnlarge = 2, kReduce = 3, kFixed = 4 };

  int NeedsDialog() override { return 0; }
  int GetLineCount() override { return vector ? 3 : 2; }
  void Describe(KxString& out, int line) override;
  void CopyFrom(const PKCommandSettingsDataBase& other) override;
  void Serialize(KxArchive& ar) override;

  int32_t vector = 1;
  int32_t method = kThicken;
  double thickenWidth = 0.1;  // mm
  double thinWidth = 0.1;     // mm
  double enlargeRatio = 1.2;
  double reduceRatio = 0.8;
  double fixedWidth = 0.5;  // mm
  int32_t wholeLines = 0;
};

}  // namespace PKTOOL
