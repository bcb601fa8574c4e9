// The recorded settings of the tone filters: brightness and contrast, tone
// curve, levels, threshold and posterize. Each stores its fields in one
// archive section after the record header, whatever version the header
// holds, and never needs its dialog to be replayed.
#pragma once

#include <cstdint>

#include "PKCommandSettingsDataBase.h"
#include "PKPixelFilter.h"

namespace PKTOOL {

class PKCommandSettingsDataFilterContrast : public PKCommandSettingsDataBase {
public:
  int NeedsDialog() override { return 0; }
  int GetLineCount() override { return 2; }
  void Describe(KxString& out, int line) override;
  void CopyFrom(const PKCommandSettingsDataBase& other) override;
  void Serialize(KxArchive& ar) override;

  int32_t brightness = 0;  // -127..127
  int32_t contrast = 0;    // -127..127
};

class PKCommandSettingsDataFilterToneCurve : public PKCommandSettingsDataBase {
public:
  static constexpr int kMaxPoints = 32;
  PKCommandSettingsDataFilterToneCurve();
  int NeedsDialog() override { return 0; }
  int GetLineCount() override { return 1; }
  void Describe(KxString& out, int line) override;
  void CopyFrom(const PKCommandSettingsDataBase& other) override;
  // Only the first pointCount points are written. A stored count outside
  // 0..32 cannot come from the dialog: the record is refused as damaged.
  void Serialize(KxArchive& ar) override;

  int32_t pointCount = 0;
  _ADJUSTPARAM::Point points[kMaxPoints];
  uint8_t table[256];  // identity at first
};

// The levels group of the parameter block as one unit: the three inputs
// (white, middle, black) on the brightness scale, the three outputs, and the
// levels dialog's handle positions (white handle, gamma, black handle and the
// two output handles); a white handle of 0 means the handles are not set.
class PKCommandSettingsDataFilterLevel : public PKCommandSettingsDataBase {
public:
  int NeedsDialog() override { return 0; }
  int GetLineCount() override { return 2; }
  void Describe(KxString& out, int line) override;
  void CopyFrom(const PKCommandSettingsDataBase& other) override;
  void Serialize(KxArchive& ar) override;

  // The group into a parameter block and from one (the rest of the block is left).
  void ToBlock(_ADJUSTPARAM& block) const;
  void FromBlock(const _ADJUSTPARAM& block);

  double inputWhite = 255.0;
  double gamma = 1.0;  // the middle input in the block
  double inputBlack = 0.0;
  int32_t outputHigh = 255;
  int32_t outputMiddle = 127;
  int32_t outputLow = 0;
  int32_t sliderState = 0;
  double sliderMiddle = 0.0;
  int32_t sliderValue = 0;
  int32_t outputSlider[2] = {0, 0};
};

class PKCommandSettingsDataFilterThreshold : public PKCommandSettingsDataBase {
public:
  int NeedsDialog() override { return 0; }
  int GetLineCount() override;
  void Describe(KxString& out, int line) override;
  void CopyFrom(const PKCommandSettingsDataBase& other) override;
  void Serialize(KxArchive& ar) override;

  int32_t kind = 0;  // 0 threshold, 1 ordered dither, 2 error diffusion
  int32_t threshold = 127;
  int32_t whiteTransparent = 0;
};

class PKCommandSettingsDataFilterPosterize : public PKCommandSettingsDataBase {
public:
  int NeedsDialog() override { return 0; }
  int GetLineCount() override { return 1; }
  void Describe(KxString& out, int line) override;
  void CopyFrom(const PKCommandSettingsDataBase& other) override;
  void Serialize(KxArchive& ar) override;

  int32_t levelCount = 2;
};

}  // namespace PKTOOL
