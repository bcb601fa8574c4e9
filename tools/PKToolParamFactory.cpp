#include "PKToolParamFactory.h"

#include <new>

#include "PKBrushParam.h"
#include "PKToolKinds.h"
#include "PKToolParam.h"

namespace PKTOOL {

namespace {

PKToolParam* MakeParam(int kind) {
  switch (GetToolOptionKind(kind)) {
    case kOptionKindBrush: return new PKBrushParam(kind);
    default: {
      PKToolParam* param = new PKToolParam;
      param->SetToolKind(kind);
      return param;
    }
  }
}

}  // namespace

PKToolParam* CreateToolParam(int kind) {
  try {
    return MakeParam(kind);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace PKTOOL
