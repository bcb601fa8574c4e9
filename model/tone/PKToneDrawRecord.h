// The record of one tone drawing call: where the tone goes, which part of the target this
// call fills, where the screen is anchored and at which scale and resolution it is drawn.
// Filled by whoever draws a tone (tone and raster V3 layers, the tone palette, the tone
// designers) and read by PKTone::Draw and PKToneWorkData::Setup. Images are not owned.
#pragma once

#include <cstdint>

#include "KxRect.h"

class KxVOffscreen;

namespace PKTOOL {

class PKToneDrawRecord {
public:
  // Output kinds.
  static constexpr int kOutputNormal = 0;
  // Blend straight into 24-bit pixels and paint the tone area's surroundings first.
  static constexpr int kOutputDirect = 1;
  // The target takes only ink or no ink (two-level output).
  static constexpr int kOutputTwoLevel = 2;

  KxVOffscreen* target = nullptr;       // receives the tone; locked for writing while drawn
  KxVOffscreen* colorSwitch = nullptr;  // 8-bit; bit 0 set: draw the opposite colour; may be null
  KxVOffscreen* toneArea = nullptr;     // 1- or 8-bit marks of the tone's pixels; null: everywhere
  KxRect toneAreaRect;                  // extent of toneArea in its own pixels
  int toneAreaOffsetX = 0;              // added to toneAreaRect to give page pixels
  int toneAreaOffsetY = 0;
  KxRect clip;                          // target pixels this call fills (right, bottom exclusive)
  int originX = 0;                      // target pixel of the screen's origin
  int originY = 0;
  int rotationCentreX = 0;              // target pixel about which the tone's rotation turns it
  int rotationCentreY = 0;
  double scalePercent = 100.0;          // drawing scale of the target; 100 = page pixels
  int resolution = 600;                 // dpi of the page
  int opacity = 256;                    // 0..256
  int surround = 0;                     // FillArea paints the tone colour (1) or its opposite (0)
  int colorOverride = 0;                // 1: overrideColor replaces the tone's colour
  uint32_t overrideColor = 0;           // 0x00BBGGRR
  int outputKind = kOutputNormal;
};

}  // namespace PKTOOL
