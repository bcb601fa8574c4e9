#include "PKToolFactory.h"

#include <memory>

#include "PKAirbrushTool.h"
#include "PKTool3DRX.h"
#include "PKColorPickTool.h"
#include "PKCurveTool.h"
#include "PKCustombrushTool.h"
#include "PKDustTool.h"
#include "PKEllipseTool.h"
#include "PKEraserTool.h"
#include "PKFillTool.h"
#include "PKGradationTool.h"
#include "PKFrameCutTool.h"
#include "PKHandTool.h"
#include "PKImageSmoothTool.h"
#include "PKJointLineTool.h"
#include "PKLayerMoveTool.h"
#include "PKLinePushTool.h"
#include "PKLineSmoothTool.h"
#include "PKLineTool.h"
#include "PKLineVolumeTool.h"
#include "PKMagicTool.h"
#include "PKPenTool.h"
#include "PKPencilTool.h"
#include "PKPolygonTool.h"
#include "PKPolylineTool.h"
#include "PKRectTool.h"
#include "PKRotateTool.h"
#include "PKRulerCutTool.h"
#include "PKSelectEllipseTool.h"
#include "PKSelectLassoTool.h"
#include "PKSelectLayerTool.h"
#include "PKSelectMagicWandTool.h"
#include "PKSelectObjectTool.h"
#include "PKSelectPolylineTool.h"
#include "PKSelectRectTool.h"
#include "PKSpeedTool.h"
#include "PKTextTool.h"
#include "PKTool.h"
#include "PKToolTransform.h"
#include "PKZoomTool.h"

namespace PKTOOL {

namespace {

// The class of each tool kind. A kind joins this switch when its tool class
// is built; until then it has no tool object.
std::unique_ptr<PKTool> MakeTool(int kind) {
  switch (kind) {
    case 1: return std::make_unique<PKHandTool>();
    case 2: return std::make_unique<PKZoomTool>();
    case 3: return std::make_unique<PKRotateTool>();
    case 4: return std::make_unique<PKSelectRectTool>();
    case 5: return std::make_unique<PKSelectEllipseTool>();
    case 6: return std::make_unique<PKSelectPolylineTool>();
    case 7: return std::make_unique<PKSelectLassoTool>();
    case 8: return std::make_unique<PKSelectMagicWandTool>();
    case 9: return std::make_unique<PKLineTool>();
    case 10: return std::make_unique<PKPolylineTool>();
    case 11: return std::make_unique<PKCurveTool>();
    case 12: return std::make_unique<PKRectTool>();
    case 13: return std::make_unique<PKEllipseTool>();
    case 14: return std::make_unique<PKPolygonTool>();
    case 15: return std::make_unique<PKPenTool>();
    case 16: return std::make_unique<PKPencilTool>();
    case 17: return std::make_unique<PKMagicTool>();
    case 18: return std::make_unique<PKEraserTool>();
    case 19: return std::make_unique<PKAirbrushTool>();
    case 20: return std::make_unique<PKCustombrushTool>();
    case 21: return std::make_unique<PKLineVolumeTool>();
    case 22: return std::make_unique<PKLinePushTool>();
    case 23: return std::make_unique<PKLineSmoothTool>();
    case 24: return std::make_unique<PKLayerMoveTool>();
    case 25: return std::make_unique<PKFillTool>();
    case 26: return std::make_unique<PKGradationTool>();
    case 27: return std::make_unique<PKFrameCutTool>();
    case 28: return std::make_unique<PKRulerCutTool>();
    case 29: return std::make_unique<PKTextTool>();
    case 30: return std::make_unique<PKJointLineTool>();
    case 31: return std::make_unique<PKSelectObjectTool>();
    case 36: return std::make_unique<PKColorPickTool>();
    case 37: return std::make_unique<PKSelectLayerTool>();
    case 40: return std::make_unique<PKImageSmoothTool>();
    case 44: return std::make_unique<PKDustTool>();
    case 45: return std::make_unique<PKSpeedTool>();
    case 46: return std::make_unique<PKToolTransform>();
    case 56: return std::make_unique<PKTool3DRX>();
    default: return nullptr;
  }
}

}  // namespace

PKTool* CreateToolObject(int kind) {
  std::unique_ptr<PKTool> tool = MakeTool(kind);
  if (tool) tool->kind = kind;
  return tool.release();
}

}  // namespace PKTOOL
