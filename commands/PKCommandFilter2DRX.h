// Converts the drawing of the current 8-bit raster layer into line and tone
// layers (Filter > Special > 2DRX): the drawn part of the layer, within the
// page and the selection, is copied and floated on the page under the free
// transform with the conversion settings; committing the placement makes the
// line-and-tone group and records this step with its settings and its eight
// adjustment steps. Played back without its dialog, it converts at once.
#pragma once

#include "KxRect.h"
#include "PKCommandFile2DRX.h"

class KxVOffscreen;

namespace PKTOOL {

class PKLayer;
class PKPageDocument;

class PKCommandFilter2DRX : public PKCommandFile2DRX {
public:
  static constexpr int32_t kNumber = kNumFilter2DRX;
  static constexpr uint32_t kNothingDrawn = 0x82000843u;
  static constexpr uint32_t kToneNotSet = 0x8200083Bu;
  static constexpr uint32_t kScreenToneNotSet = 0x8200083Au;
  PKCommandFilter2DRX();

  // 1 when the placement began (or, played without its dialog, the
  // conversion was made); 0 when the layer cannot be converted or nothing is
  // drawn on it. Failures pass on with the copy freed and the job released.
  int Execute(PKCommandContext* context) override;

  // The drawn part of layer within the page (and the selection, whose
  // unselected pixels become transparent) as a new 8-bit image at the
  // layer's resolution; area is that part in the layer's pixels. Null when
  // the layer is not an 8-bit raster layer of the newer kind or nothing is
  // drawn inside the page.
  static KxVOffscreen* CopyDrawnArea(PKPageDocument& page, PKLayer& layer, KxRect& area);
  // Makes every pixel of copy (the layer's area) that falls on an unselected
  // pixel of the page's selection transparent; nothing without a selection.
  static void MaskToSelection(PKPageDocument& page, PKLayer& layer, const KxRect& area, KxVOffscreen& copy);
};

}  // namespace PKTOOL
