// Raster layer of the newer kind (type 5): any depth, with subtractive display
// settings for 8-bit content.
#pragma once

#include "PKToneLayer.h"

namespace PKTOOL {

class PKRasterV3Layer : public PKToneLayer {
public:
  PKRasterV3Layer();
  ~PKRasterV3Layer() override;
  int GetSubtractiveMethod() const override { return m_method; }
  int GetThreshold() const override { return m_threshold; }
  void SetSubtractiveMethod(int method, int threshold) { m_method = method; m_threshold = threshold; }
  // Takes over a grey tone layer (tone kind 7) of an older file: its name, display
  // fields, position, depth and resolution, and a copy of its whole image. The tone
  // screen over the grey image is the tones subsystem's and is not carried over.
  void ConvertFromToneLayer(const PKToneLayer& tone);

private:
  int32_t m_method = 0;
  int32_t m_threshold = 127;
};

}  // namespace PKTOOL
