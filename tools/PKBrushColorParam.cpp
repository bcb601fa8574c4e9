/*
 * Keeps a brush's opacity settings, turns a pen sample into a control value and scales the alpha
 * of a colour word. The table covers the stored fields; the scratch-layer setting stands outside
 * it, so Reset and Copy deal with it separately.
 */
#include "PKBrushColorParam.h"

#include "PKParamFields.h"
#include "PKParamKeys.h"
#include "PKPenCurves.h"
#include "PKToolEvent.h"
#include "qzw/qzNumber.h"

namespace PKTOOL {

namespace {

constexpr PKParamField<PKBrushColorParam> kOpacityFields[] = {
    {"ColorOpacity", &PKBrushColorParam::opacity, 100},
    {"ColorOpacityMinimum", &PKBrushColorParam::opacityMinimum, 100},
    {"OpacityControlParameters", &PKBrushColorParam::opacityControl, 0, PKMissing::kKeeps,
     PKBrushColorParam::kOpacityControl},
};

}  // namespace

PKBrushColorParam::PKBrushColorParam(uint32_t flags) : PKCommonParamBase(flags) { Reset(); }

PK_PARAM_PART_FIELD_LOOPS(PKBrushColorParam, kOpacityFields)

void PKBrushColorParam::Reset() {
  PKResetParamFields(*this, kOpacityFields);
  scratchLayer = 0;
}

void PKBrushColorParam::Copy(const PKBrushColorParam& source) {
  flags = source.flags;
  opacity = source.opacity;
  opacityMinimum = source.opacityMinimum;
  if (flags & kOpacityControl) opacityControl.Copy(source.opacityControl);
  if (flags & kCopyScratchLayer) scratchLayer = source.scratchLayer;
}

double PKBrushColorParam::GetControlValue(const PKToolEvent& event) const {
  // Several drive bits may be set at once; the first test that matches wins, so pressure plus tilt
  // gives the pressure value.
  const uint32_t drive = opacityControl.drive;
  if (drive & kDrivePressure) return MapPressure(event.packet.pressure);
  if (drive & kDriveRandom) return RandomControlValue();
  if (drive & kDriveTilt) return MapTilt(event);
  return 1.0;
}

uint32_t PKBrushColorParam::ScaleAlpha(uint32_t color, uint32_t layerDrawFlags) const {
  const uint32_t alpha = color >> 24;
  if (alpha == 0 || !(layerDrawFlags & (kLayerLowDepth | kLayerAlpha8))) return color;
  // Opacity 40 with alpha 128 gives 40 x 2.55 x 128 / 255 = 51.2, so 51. Opacity 0 still leaves
  // alpha 1, and the upper limit keeps the shifted value within the top byte.
  int scaled = qzDouble2Int(opacity * 2.55 * alpha / 255.0);
  if (scaled < 1) scaled = 1;
  if (scaled > 255) scaled = 255;
  return (uint32_t(scaled) << 24) | (color & 0xffffff);
}

}  // namespace PKTOOL
