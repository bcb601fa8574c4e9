// The fill tool (kind 25): a click paints the region around the clicked pixel
// of the current layer with the drawing colour, in one undo step. The region
// is a plain seed fill of the layer's image, or, when gap closing, a colour
// margin, all reference layers, a dithered colour or a panel border ask for
// more, the magic wand's region finder painting into the layer. A fill that
// fails leaves the layer as it was before the click.
// User-interface thread only.
#pragma once

#include <cstdint>

#include "KxPoint.h"
#include "KxRect.h"
#include "PKDrawTool.h"

namespace PKTOOL {

class PKFillParam;

class PKFillTool : public PKDrawTool {
public:
  enum : int { kCursor = 352, kCmdToggleAllLayers = 51111, kCmdToggleCloseGap = 51133 };

  PKFillTool();
  ~PKFillTool() override;

  int CanStart() override;
  void OnButtonDown(PKToolEvent* event) override;
  // 51111 toggles "FloodAllLayer", 51133 "FloodCloseGapUse" (when the record
  // keeps gap settings); other commands answer 1.
  int OnToolCommand(int command) override;

  // Fills the region at the page point of the current layer with the colour;
  // 1 when it painted, with the changed page rectangle (grown for redrawing).
  int FillAt(KxPoint page, uint32_t color, KxRect& changed);

private:
  PKFillParam* Params();
  // The plain seed fill of the layer's image; 1 with the changed layer rectangle.
  int SeedFillLayer(PKLayer* layer, KxPoint seed, uint32_t color, const KxRect& canvas, KxRect& changed);
  // Drops the open undo item and puts the page's backup back into the layer.
  void DropFailedFill(PKLayer* layer);
};

}  // namespace PKTOOL
