#include "PKToolFactory.h"

#include <memory>

#include "PKAirbrushTool.h"
#include "PKCustombrushTool.h"
#include "PKEraserTool.h"
#include "PKMagicTool.h"
#include "PKPenTool.h"
#include "PKPencilTool.h"
#include "PKTool.h"
#include "PKToolTransform.h"

namespace PKTOOL {

namespace {

// The class of each tool kind. A kind joins this switch when its tool class
// is built; until then it has no tool object.
std::unique_ptr<PKTool> MakeTool(int kind) {
  switch (kind) {
    case 15: return std::make_unique<PKPenTool>();
    case 16: return std::make_unique<PKPencilTool>();
    case 17: return std::make_unique<PKMagicTool>();
    case 18: return std::make_unique<PKEraserTool>();
    case 19: return std::make_unique<PKAirbrushTool>();
    case 20: return std::make_unique<PKCustombrushTool>();
    case 46: return std::make_unique<PKToolTransform>();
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
