// The line smoothing tool (kind 23): connects, smooths and cleans the vector
// lines of the current vector layer inside the marked area, as one vector
// undo step. The area is marked as every filter tool marks it.
#pragma once

#include "PKFilterTool.h"

namespace PKTOOL {

class PKVectorSmoothParam;

class PKLineSmoothTool : public PKFilterTool {
public:
  enum : int { kCursor = 689 };
  PKLineSmoothTool();
  ~PKLineSmoothTool() override;
  // A visible, active, unlocked vector layer.
  int CanStart() override;
  void ApplyEffect(PKLayer* workLayer, const KxRect& rect) override;

private:
  PKVectorSmoothParam* Params() const;
};

// Whether the current layer takes the vector line tools' edits.
int CanEditVectorLines(PKLayer* layer);

}  // namespace PKTOOL
