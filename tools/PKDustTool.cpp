/*
 * Removes dust from the current layer by turning the settings, the press colour and the image
 * depth into a pixel size, a list of target values and a fill value. ApplyEffect hands these to
 * RemoveDustRegions inside RunRasterStep and answers the worked area in page coordinates. CanStart
 * uses the shared layer test with tone layers excluded.
 */
#include "PKDustTool.h"

#include <cmath>

#include "KxLength.h"
#include "KxVOffscreen.h"
#include "PKDustParam.h"
#include "PKDustRemoval.h"
#include "PKLayer.h"
#include "PKLayerKindTable.h"
#include "PKLayerTypes.h"
#include "PKPageEditView.h"

namespace PKTOOL {

int CanFilterRasterLayer(PKLayer* layer, int allowTone) {
  if (!layer || !layer->IsVisible() || layer->IsLockedEffective()) return 0;
  const uint32_t type = layer->GetTypeCode();
  return LayerTypeHas(type, kColDustFilter) || (allowTone && type == kLayerTone) ? 1 : 0;
}

PKDustTool::PKDustTool() { cursorId = kCursor; }

PKDustTool::~PKDustTool() = default;

PKDustParam* PKDustTool::Params() const { return dynamic_cast<PKDustParam*>(param); }

int PKDustTool::CanStart() { return CanFilterRasterLayer(GetCurrentLayer(), 0); }

int PKDustTool::SizeInPixels(double sizeMm, double resolution) {
  // At 600 pixels per inch, 0.2 mm gives 4.72 and so 5 pixels; at 60 it gives 0.47 and so 0.
  return static_cast<int>(std::round(resolution * sizeMm / 25.4));
}

int PKDustTool::DustTargets(int depth, int mode, uint32_t color, std::vector<uint8_t>& targets) {
  targets.clear();
  int fill = 0;
  switch (depth) {
    case 8:
      // Only the top byte of the colour counts at this depth: 0x80FF0000 fills with 128.
      fill = static_cast<int>(color >> 24);
      if (mode == 0) targets.push_back(0);
      if (mode == 1)
        for (int v = 1; v < 256; ++v) targets.push_back(static_cast<uint8_t>(v));
      break;
    case 1:
      // Just opaque black selects the not-transmit value; every other colour, opaque white
      // included, selects transmit.
      fill = color == 0xFF000000u ? KxVOffscreen::cbNotTransmit1Bit : KxVOffscreen::cbTransmit1Bit;
      if (mode == 0) targets.push_back(KxVOffscreen::cbTransmit1Bit);
      if (mode == 1) targets.push_back(KxVOffscreen::cbNotTransmit1Bit);
      break;
    default:
      // Every depth other than 8 and 1 lands here and gets 2-bit values; a colour that is neither
      // opaque black nor opaque white becomes transparent.
      fill = color == 0xFF000000u   ? KxVOffscreen::cbBlack2Bit
             : color == 0xFFFFFFFFu ? KxVOffscreen::cbWhite2Bit
                                    : KxVOffscreen::cbTransmit2Bit;
      if (mode == 0) targets.push_back(KxVOffscreen::cbTransmit2Bit);
      if (mode == 1) targets.push_back(KxVOffscreen::cbBlack2Bit), targets.push_back(KxVOffscreen::cbWhite2Bit);
      break;
  }
  return fill;
}

void PKDustTool::ApplyEffect(PKLayer*, const KxRect&) {
  const PKDustParam* p = Params();
  if (!p) return;
  RunRasterStep([&](PKLayer& layer, PKPageDocument& page, PKPageEditView& v) {
    KxVOffscreen* image = layer.GetImage();
    const double res = image->GetResolution() > 0 ? image->GetResolution() : layer.GetResolution();
    const int size = SizeInPixels(p->dustSize.GetAs(KxLength::kUnitMillimeter), res);
    const int depth = image->GetBitCount();
    std::vector<uint8_t> targets;
    const int fill = DustTargets(depth, p->dustMode, PressColor(), targets);
    // Starts inverted so that it counts as empty if the removal is skipped for want of targets.
    KxRect worked(1, 1, 0, 0);
    // A user abort answers 0 but keeps what was erased: the worked area is
    // recorded either way, and the item finds whether any pixel changed.
    if (!targets.empty())
      RemoveDustRegions(&page, &layer, image, 0, 0, image->GetWidth(), image->GetHeight(), 0, size, targets.data(),
                        static_cast<int>(targets.size()), fill, depth, &worked, 1);
    return worked.IsRectEmpty() ? worked : v.LayerToPageRect(worked, &layer);
  });
}

}  // namespace PKTOOL
