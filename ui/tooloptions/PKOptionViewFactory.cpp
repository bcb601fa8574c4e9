#include "PKOptionViewFactory.h"

#include <memory>

#include "KxString.h"
#include "PKPalettesTemplates.h"
#include "PKWBrushAirbrushOptionView.h"
#include "PKWBrushColorOptionView.h"
#include "PKWBrushGeneralOptionView.h"
#include "PKWBrushSettingOptionView.h"
#include "PKWBrushShapeOptionView.h"
#include "PKWBrushStylusOptionView.h"
#include "PKWCustombrushAirbrushOptionView.h"
#include "PKWCustombrushColorOptionView.h"
#include "PKWCustombrushGeneralOptionView.h"
#include "PKWCustombrushShapeOptionView.h"
#include "PKWCustombrushStrokeOptionView.h"
#include "PKWColorPickOptionView.h"
#include "PKWFillOptionView.h"
#include "PKWFilterToolOptionView.h"
#include "PKWFrameCutGeneralOptionView.h"
#include "PKWFrameCutOptionView.h"
#include "PKWFrameCutSettingOptionView.h"
#include "PKWFrameCutShapeOptionView.h"
#include "PKWGradationOptionView.h"
#include "PKWJointLineOptionView.h"
#include "PKWLayerMoveOptionView.h"
#include "PKWShapeFaceOptionView.h"
#include "PKWShapeGeneralOptionView.h"
#include "PKWShapeLineOptionView.h"
#include "PKWShapeSettingOptionView.h"
#include "PKWNothingOptionView.h"
#include "PKWRulerCutOptionView.h"
#include "PKWSelectGeneralOptionView.h"
#include "PKWSelectObjectOptionView.h"
#include "PKWSelectSettingOptionView.h"
#include "PKWTextOptionView.h"
#include "PKWToneOptionView.h"
#include "PKWToolOptionView.h"
#include "PKWVariantSettingOptionView.h"
#include "PKWVectorLineOptionViews.h"
#include "PKWViewGeneralOptionView.h"

namespace PKTOOL {

namespace {

// The palette's strings that caption the views.
enum : uint32_t {
  kNoCaption = 0, kCaptionGradation = 5046, kCaptionGeneral = 5201, kCaptionBrushShape = 5202,
  kCaptionAirbrush = 5203, kCaptionTone = 5205, kCaptionStroke = 5206, kCaptionOpacity = 5207,
  kCaptionFigure = 5208, kCaptionPanelPreview = 5209,
};

// An option panel with a view class: its caption and the maker of its view.
// The setting rows of the shapes and of the panel cuts hold their shape
// buttons (and the shapes' create-ruler toggle).
struct ViewKindRow {
  int32_t panel;
  uint32_t caption;
  std::unique_ptr<PKWToolOptionView> (*make)(int kind);
};

template <class View>
std::unique_ptr<PKWToolOptionView> Make(int) {
  return std::make_unique<View>();
}
template <class View>
std::unique_ptr<PKWToolOptionView> MakeOfKind(int kind) {
  return std::make_unique<View>(kind);
}

// Panels not listed have no view.
constexpr ViewKindRow kViewKinds[] = {
    {kOptionPanelNothing, kNoCaption, Make<PKWNothingOptionView>},
    {kOptionPanelVariantSetting, kNoCaption, MakeOfKind<PKWVariantSettingOptionView>},
    {kOptionPanelViewGeneral, kNoCaption, Make<PKWViewGeneralOptionView>},
    {kOptionPanelSelectSetting, kNoCaption, Make<PKWSelectSettingOptionView>},
    {kOptionPanelSelectGeneral, kNoCaption, Make<PKWSelectGeneralOptionView>},
    {kOptionPanelRulerCut, kNoCaption, Make<PKWRulerCutOptionView>},
    {kOptionPanelJointLine, kNoCaption, Make<PKWJointLineOptionView>},
    {kOptionPanelSelectObject, kNoCaption, Make<PKWSelectObjectOptionView>},
    {kOptionPanelLayerMove, kNoCaption, Make<PKWLayerMoveOptionView>},
    {kOptionPanelGradation, kCaptionGradation, Make<PKWGradationOptionView>},
    {kOptionPanelImageSmooth, kNoCaption, Make<PKWImageSmoothOptionView>},
    {kOptionPanelDust, kNoCaption, Make<PKWDustToolOptionView>},
    {kOptionPanelFill, kNoCaption, Make<PKWFillOptionView>},
    {kOptionPanelColorPick, kNoCaption, Make<PKWColorPickOptionView>},
    {kOptionPanelText, kNoCaption, Make<PKWTextOptionView>},
    {kOptionPanelBrushSetting, kNoCaption, Make<PKWBrushSettingOptionView>},
    {kOptionPanelBrushGeneral, kCaptionGeneral, Make<PKWBrushGeneralOptionView>},
    {kOptionPanelBrushShape, kCaptionBrushShape, Make<PKWBrushShapeOptionView>},
    {kOptionPanelBrushAirbrush, kCaptionAirbrush, Make<PKWBrushAirbrushOptionView>},
    {kOptionPanelBrushStylus, kNoCaption, Make<PKWBrushStylusOptionView>},
    {kOptionPanelCustombrushShape, kCaptionBrushShape, Make<PKWCustombrushShapeOptionView>},
    {kOptionPanelCustombrushStroke, kCaptionStroke, Make<PKWCustombrushStrokeOptionView>},
    {kOptionPanelCustombrushAirbrush, kCaptionAirbrush, Make<PKWCustombrushAirbrushOptionView>},
    {kOptionPanelCustombrushGeneral, kCaptionGeneral, Make<PKWCustombrushGeneralOptionView>},
    {kOptionPanelBrushColor, kCaptionOpacity, Make<PKWBrushColorOptionView>},
    {kOptionPanelCustombrushColor, kCaptionOpacity, Make<PKWCustombrushColorOptionView>},
    {kOptionPanelShapeSetting, kNoCaption, Make<PKWShapeSettingOptionView>},
    {kOptionPanelShapeGeneral, kCaptionGeneral, Make<PKWShapeGeneralOptionView>},
    {kOptionPanelShapeLine, kCaptionFigure, Make<PKWShapeLineOptionView>},
    {kOptionPanelShapeFace, kCaptionFigure, Make<PKWShapeFaceOptionView>},
    {kOptionPanelFrameCutSetting, kNoCaption, Make<PKWFrameCutSettingOptionView>},
    {kOptionPanelFrameCutGeneral, kCaptionGeneral, Make<PKWFrameCutGeneralOptionView>},
    {kOptionPanelFrameCutShape, kCaptionFigure, Make<PKWFrameCutShapeOptionView>},
    {kOptionPanelFrameCut, kCaptionPanelPreview, Make<PKWFrameCutOptionView>},
    {kOptionPanelVectorLineVolume, kNoCaption, Make<PKWVectorLineVolumeOptionView>},
    {kOptionPanelVectorSmooth, kNoCaption, Make<PKWVectorSmoothOptionView>},
    {kOptionPanelVectorPush, kNoCaption, Make<PKWVectorPushOptionView>},
    {kOptionPanelTone, kCaptionTone, Make<PKWToneOptionView>},
    {kOptionPanelSpeed, kNoCaption, Make<PKWSpeedToolOptionView>},
};

const ViewKindRow* FindView(int kind) {
  for (const ViewKindRow& row : kViewKinds)
    if (row.panel == kind) return &row;
  return nullptr;
}

}  // namespace

uint32_t PKOptionViewFactory::CaptionStringId(int kind) {
  const ViewKindRow* row = FindView(kind);
  return row ? row->caption : kNoCaption;
}

PKWToolOptionView* PKOptionViewFactory::CreateOptionView(int kind, HWND palette) {
  const ViewKindRow* row = FindView(kind);
  if (!row) return nullptr;
  std::unique_ptr<PKWToolOptionView> view = row->make(kind);
  if (!view->CreateView(palette)) return nullptr;
  KxString caption;
  if (const uint32_t id = CaptionStringId(kind)) LoadPalettesString(caption, id);
  view->SetTitle(caption.GetStr());
  return view.release();
}

}  // namespace PKTOOL
