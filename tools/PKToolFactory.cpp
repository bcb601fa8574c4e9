/*
 * Turns a tool kind number into a new tool object. The kind list is expanded into a switch that
 * picks a maker function, and the public entry runs that maker and stamps the kind on the result.
 */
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
#include "PKToolKinds.h"
#include "PKToolTransform.h"
#include "PKZoomTool.h"

namespace PKTOOL {

namespace {

// The class of each tool kind, as the tool-kind list names it; a kind
// without one has no tool object.
#define PK_TOOL_CLASS(Class) []() -> PKTool* { return new Class(); }
// Each list row becomes one case that takes the maker out of the row's fields. A kind without a
// row, or a row without a maker, leaves the pointer null, so nothing is constructed.
std::unique_ptr<PKTool> MakeTool(int kind) {
  PKTool* (*make)() = nullptr;
  switch (kind) {
#define PK_TOOL(Name, Kind, ...) \
  case kToolKind##Name: make = pktool::Fields{__VA_ARGS__}.make; break;
#include "PKToolKindList.def"
    default: break;
  }
  return std::unique_ptr<PKTool>(make ? make() : nullptr);
}

}  // namespace

// The kind is written after construction, so a tool's constructor cannot read it yet.
PKTool* CreateToolObject(int kind) {
  std::unique_ptr<PKTool> tool = MakeTool(kind);
  if (tool) tool->kind = kind;
  return tool.release();
}

}  // namespace PKTOOL
