#include "PKToolParamFactory.h"

#include <new>

#include "PKBrushParam.h"
#include "PKColorPickParam.h"
#include "PKCustombrushParam.h"
#include "PKDustParam.h"
#include "PKFillParam.h"
#include "PKFrameCutParam.h"
#include "PKGradationParam.h"
#include "PKImageSmoothParam.h"
#include "PKJointLineParam.h"
#include "PKLayerMoveParam.h"
#include "PKLineVolumeParam.h"
#include "PKRulerCutParam.h"
#include "PKSelectObjectParam.h"
#include "PKSelectParam.h"
#include "PKShapeParam.h"
#include "PKSpeedParam.h"
#include "PKTextParam.h"
#include "PKToolKinds.h"
#include "PKVectorPushParam.h"
#include "PKVectorSmoothParam.h"
#include "PKViewParam.h"

namespace PKTOOL {

namespace {

PKToolParam* MakeParam(int kind) {
  switch (GetToolOptionKind(kind)) {
    case kOptionKindView: return new PKViewParam(kind);
    case kOptionKindSelect: return new PKSelectParam(kind);
    case kOptionKindShape: return new PKShapeParam(kind);
    case kOptionKindBrush: return new PKBrushParam(kind);
    case kOptionKindCustombrush: return new PKCustombrushParam;
    case kOptionKindVectorSmooth: return new PKVectorSmoothParam;
    case kOptionKindVectorPush: return new PKVectorPushParam;
    case kOptionKindLineVolume: return new PKLineVolumeParam;
    case kOptionKindFrameCut: return new PKFrameCutParam;
    case kOptionKindRulerCut: return new PKRulerCutParam;
    case kOptionKindJointLine: return new PKJointLineParam;
    case kOptionKindSelectObject: return new PKSelectObjectParam;
    case kOptionKindLayerMove: return new PKLayerMoveParam;
    case kOptionKindGradation: return new PKGradationParam;
    case kOptionKindImageSmooth: return new PKImageSmoothParam;
    case kOptionKindDust: return new PKDustParam;
    case kOptionKindFill: return new PKFillParam;
    case kOptionKindColorPick: return new PKColorPickParam;
    case kOptionKindText: return new PKTextParam;
    case kOptionKindSpeed: return new PKSpeedParam;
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
