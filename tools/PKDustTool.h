// The dust tool (kind 44): inside the marked area, removes small specks
// (mode 1) or fills small holes (mode 0) of a raster or colour layer, with
// the current drawing colour, as one undo step named "去除杂点".
#pragma once

#include <cstdint>
#include <vector>

#include "PKFilterTool.h"

namespace PKTOOL {

class PKDustParam;

class PKDustTool : public PKFilterTool {
public:
  enum : int { kCursor = 295 };
  PKDustTool();
  ~PKDustTool() override;
  // A visible, unlocked raster (1, 5) or colour (0x8001) layer.
  int CanStart() override;
  void ApplyEffect(PKLayer* workLayer, const KxRect& rect) override;
  // The dust size in pixels of a layer resolution: rounded half away from zero.
  static int SizeInPixels(double sizeMm, double resolution);
  // The pixel values that count as dust and the value they are painted with,
  // by the image depth, the mode and the drawing colour (ARGB). Answers the
  // fill value; targets stays empty for an unknown mode.
  static int DustTargets(int depth, int mode, uint32_t color, std::vector<uint8_t>& targets);

private:
  PKDustParam* Params() const;
};

// The layer types the dust and image smoothing tools work on; tone layers
// only with allowTone.
int CanFilterRasterLayer(PKLayer* layer, int allowTone);

}  // namespace PKTOOL
