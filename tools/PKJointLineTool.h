// The joint line tool (kind 30): a rectangle dragged over the page closes
// the small gaps between line ends inside it. Ends of lines of the chosen
// colour lying closer than the joint width are joined: drawn into the image
// of a raster layer, added as strokes to a vector layer. One drag makes one
// undo step; a drag that joins nothing leaves none.
// User-interface thread only.
#pragma once

#include <cstdint>

#include "KxRect.h"
#include "PKDrawTool.h"

namespace PKTOOL {

class PKJointLineParam;

class PKJointLineTool : public PKDrawTool {
public:
  // The stroke setting of the join strokes added to a vector layer.
  enum : int { kVectorJoinSetting = 19 };

  PKJointLineTool();
  ~PKJointLineTool() override;

  void OnButtonDown(PKToolEvent* event) override;
  void OnButtonUp(PKToolEvent* event) override;

  // Both take a page rectangle, the colour class of the line pixels, the
  // join colour (ARGB) and the joint width in layer pixels; 1 when they
  // joined something.
  int JoinRaster(const KxRect& pageRect, int colorMode, uint32_t color, int width);
  int JoinVector(const KxRect& pageRect, int colorMode, uint32_t color, int width);

  // The joint width in pixels of the layer: the width in whole page pixels
  // (truncated), scaled to the layer's resolution (truncated).
  int JointWidthInLayer(PKLayer* layer);

private:
  PKJointLineParam* Params();
};

}  // namespace PKTOOL
