#include "PKToolFactory.h"

#include <memory>

#include "PKTool.h"

namespace PKTOOL {

namespace {

// The class of each tool kind. A kind joins this switch when its tool class
// is built; until then it has no tool object.
std::unique_ptr<PKTool> MakeTool(int kind) {
  switch (kind) {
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
