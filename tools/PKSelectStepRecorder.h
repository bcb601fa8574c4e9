// Records a finished selection gesture as a step of the action being
// recorded, so that playing the action redoes the same selection without the
// tool: rectangle (2001), ellipse (2002), polygon and turned frames (2003),
// lasso (2004), the magic wand's click (2005), with the combine mode (4: the gesture cleared the selection),
// the shrink and growth options and the shape in millimetres of the page.
// Nothing happens while no action is being recorded.
// User-interface thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "PKCommandTable.h"
#include "KxPoint.h"
#include "KxRect.h"

namespace PKTOOL {

class PKPageDocument;
class PKSelectParam;

struct PKSelectStep {
  enum : int32_t {
    kRect = kNumToolSelectRect,
    kEllipse = kNumToolSelectCircle,
    kPolygon = kNumToolSelectPolyline,
    kLasso = kNumToolSelectFree,
    kMagicWand = kNumToolSelectMagicWand
  };
  enum : int32_t { kShapeRect = 0, kShapeEllipse = 1, kShapePolygon = 2, kShapeLasso = 3, kShapeMagicWand = 4 };
  enum : int32_t { kModeClear = 4 };

  int32_t number = 0;  // 0: the gesture records nothing
  int32_t shape = kShapeRect;
  KxRect pageRect;                  // rectangle and ellipse steps, page pixels
  std::vector<KxPoint> pagePoints;  // polygon and lasso steps, page pixels
  KxPoint seed;                     // magic wand steps, page pixels
  int32_t allLayers = 0;            // magic wand steps: every layer was the reference
};

// 1 when the step went into the action.
int pkRecordSelectStep(const PKSelectStep& step, int mode, const PKSelectParam* options, const PKPageDocument& page);

}  // namespace PKTOOL
