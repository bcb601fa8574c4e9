// The opacity part of a brush record: opacity and its minimum (percent) with
// the control that drives it, and the custom brush's scratch-layer setting,
// which is never stored. Flags: bit 12 Copy takes the scratch-layer setting,
// bit 16 opacity control.
#pragma once

#include "PKBrushControlParam.h"
#include "PKCommonParamBase.h"

namespace PKTOOL {

struct PKToolEvent;

class PKBrushColorParam : public PKCommonParamBase {
public:
  enum : uint32_t { kCopyScratchLayer = 0x1000, kOpacityControl = 0x10000 };
  // Layer draw-flag bits of images of 1 or 2 bits and of images with 8-bit alpha.
  enum : uint32_t { kLayerLowDepth = 0x10000, kLayerAlpha8 = 0x20000 };

  explicit PKBrushColorParam(uint32_t flags = 0);
  int Read(KxPreferenceFile& file) override;
  void Write(KxPreferenceFile& file) override;
  void Reset() override;
  virtual void Copy(const PKBrushColorParam& source);

  // The opacity control's value 0 to 1: pressure, random or tilt; else 1.
  double GetControlValue(const PKToolEvent& event) const;
  // A colour word (alpha in the top byte) with its alpha scaled by the
  // opacity when the layer's draw flags have either image bit: opacity x 2.55
  // x alpha / 255, rounded, at least 1. An alpha of 0 or other layers keep the
  // colour as it is.
  uint32_t ScaleAlpha(uint32_t color, uint32_t layerDrawFlags) const;

  int32_t opacity = 100;         // percent 0 to 100, "ColorOpacity"
  int32_t opacityMinimum = 100;  // percent
  PKBrushControlParam opacityControl;
  int32_t scratchLayer = 0;      // not stored
};

}  // namespace PKTOOL
