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

// Captions by view kind: general 5201, brush shape 5202, airbrush 5203,
// tone 5205, stroke 5206, opacity 5207, figure 5208, panel preview 5209 and
// the gradation tool 5046.
constexpr uint32_t kCaptions[PKOptionViewFactory::kKindCount] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 5046,                          // 0-9
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                             // 10-19
    0, 0, 0, 0, 0, 5201, 5202, 5203, 0, 5202,                 // 20-29
    5206, 5203, 5201, 5207, 5207, 0, 5201, 5208, 5208, 0,     // 30-39
    5201, 5208, 5209, 0, 0, 0, 5205, 0};                      // 40-47

// The setting rows of the shapes (with their shape buttons and the
// create-ruler toggle) and of the panel cuts.
constexpr int kShapeSetting = 35, kFrameCutSetting = 39;

}  // namespace

uint32_t PKOptionViewFactory::CaptionStringId(int kind) {
  return kind >= 0 && kind < kKindCount ? kCaptions[kind] : 0;
}

PKWToolOptionView* PKOptionViewFactory::CreateOptionView(int kind, HWND palette) {
  std::unique_ptr<PKWToolOptionView> view;
  switch (kind) {
    case 0: view = std::make_unique<PKWNothingOptionView>(); break;
    case 1: view = std::make_unique<PKWVariantSettingOptionView>(kind); break;
    case 2: view = std::make_unique<PKWViewGeneralOptionView>(); break;
    case 3: view = std::make_unique<PKWSelectSettingOptionView>(); break;
    case 4: view = std::make_unique<PKWSelectGeneralOptionView>(); break;
    case 5: view = std::make_unique<PKWRulerCutOptionView>(); break;
    case 6: view = std::make_unique<PKWJointLineOptionView>(); break;
    case 7: view = std::make_unique<PKWSelectObjectOptionView>(); break;
    case 8: view = std::make_unique<PKWLayerMoveOptionView>(); break;
    case 9: view = std::make_unique<PKWGradationOptionView>(); break;
    case 16: view = std::make_unique<PKWImageSmoothOptionView>(); break;
    case 20: view = std::make_unique<PKWDustToolOptionView>(); break;
    case 21: view = std::make_unique<PKWFillOptionView>(); break;
    case 22: view = std::make_unique<PKWColorPickOptionView>(); break;
    case 23: view = std::make_unique<PKWTextOptionView>(); break;
    case kShapeSetting: view = std::make_unique<PKWShapeSettingOptionView>(); break;
    case 36: view = std::make_unique<PKWShapeGeneralOptionView>(); break;
    case 37: view = std::make_unique<PKWShapeLineOptionView>(); break;
    case 38: view = std::make_unique<PKWShapeFaceOptionView>(); break;
    case 24: view = std::make_unique<PKWBrushSettingOptionView>(); break;
    case 25: view = std::make_unique<PKWBrushGeneralOptionView>(); break;
    case 26: view = std::make_unique<PKWBrushShapeOptionView>(); break;
    case 27: view = std::make_unique<PKWBrushAirbrushOptionView>(); break;
    case 28: view = std::make_unique<PKWBrushStylusOptionView>(); break;
    case 33: view = std::make_unique<PKWBrushColorOptionView>(); break;
    case 29: view = std::make_unique<PKWCustombrushShapeOptionView>(); break;
    case 30: view = std::make_unique<PKWCustombrushStrokeOptionView>(); break;
    case 31: view = std::make_unique<PKWCustombrushAirbrushOptionView>(); break;
    case 32: view = std::make_unique<PKWCustombrushGeneralOptionView>(); break;
    case 34: view = std::make_unique<PKWCustombrushColorOptionView>(); break;
    case kFrameCutSetting: view = std::make_unique<PKWFrameCutSettingOptionView>(); break;
    case 40: view = std::make_unique<PKWFrameCutGeneralOptionView>(); break;
    case 41: view = std::make_unique<PKWFrameCutShapeOptionView>(); break;
    case 42: view = std::make_unique<PKWFrameCutOptionView>(); break;
    case 43: view = std::make_unique<PKWVectorLineVolumeOptionView>(); break;
    case 44: view = std::make_unique<PKWVectorSmoothOptionView>(); break;
    case 45: view = std::make_unique<PKWVectorPushOptionView>(); break;
    case 46: view = std::make_unique<PKWToneOptionView>(); break;
    case 47: view = std::make_unique<PKWSpeedToolOptionView>(); break;
    default: return nullptr;
  }
  if (!view->CreateView(palette)) return nullptr;
  KxString caption;
  if (const uint32_t id = CaptionStringId(kind)) LoadPalettesString(caption, id);
  view->SetTitle(caption.GetStr());
  return view.release();
}

}  // namespace PKTOOL
