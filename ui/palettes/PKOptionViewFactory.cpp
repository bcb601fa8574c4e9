/*
 * Creates the option view for a numeric kind from one table that pairs each kind with a caption
 * string and a maker function. CreateOptionView checks the kind, runs the maker, creates the
 * view's window under the palette and sets the title. CaptionStringId reads the same table, so a
 * caption can be looked up without making a view. The position in kViewKinds is the kind itself.
 */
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

// A view kind's caption and the maker of its view (null: no view class), by
// kind. Captions: general 5201, brush shape 5202, airbrush 5203, tone 5205,
// stroke 5206, opacity 5207, figure 5208, panel preview 5209 and the
// gradation tool 5046. Kinds 35 and 39 are the setting rows of the shapes
// (with their shape buttons and the create-ruler toggle) and of the panel cuts.
struct ViewKindRow {
  // 0 stands for no caption; CreateOptionView then loads no string.
  uint32_t caption;
  // A plain function pointer keeps the table constexpr. Both templates below share this signature,
  // so the caller can pass the kind without knowing which one a row uses.
  std::unique_ptr<PKWToolOptionView> (*make)(int kind);
};

// For views whose class alone settles what they are: the kind is accepted to fit the signature and
// ignored.
template <class View>
std::unique_ptr<PKWToolOptionView> Make(int) {
  return std::make_unique<View>();
}
// For a view class that needs its kind at construction; kind 1 is made this way.
template <class View>
std::unique_ptr<PKWToolOptionView> MakeOfKind(int kind) {
  return std::make_unique<View>(kind);
}

// Rows are found by index alone, so inserting or removing one shifts the kinds after it. A kind
// without a view keeps its place with a null maker, as 10 to 15 do. Rows left off the end would be
// zero-filled and also count as having no view, while more than kKindCount rows would not compile.
constexpr ViewKindRow kViewKinds[PKOptionViewFactory::kKindCount] = {
    {0, Make<PKWNothingOptionView>},  // 0
    {0, MakeOfKind<PKWVariantSettingOptionView>},
    {0, Make<PKWViewGeneralOptionView>},
    {0, Make<PKWSelectSettingOptionView>},
    {0, Make<PKWSelectGeneralOptionView>},
    {0, Make<PKWRulerCutOptionView>},  // 5
    {0, Make<PKWJointLineOptionView>},
    {0, Make<PKWSelectObjectOptionView>},
    {0, Make<PKWLayerMoveOptionView>},
    {5046, Make<PKWGradationOptionView>},
    {0, nullptr},  // 10
    {0, nullptr},
    {0, nullptr},
    {0, nullptr},
    {0, nullptr},
    {0, nullptr},  // 15
    {0, Make<PKWImageSmoothOptionView>},
    {0, nullptr},
    {0, nullptr},
    {0, nullptr},
    {0, Make<PKWDustToolOptionView>},  // 20
    {0, Make<PKWFillOptionView>},
    {0, Make<PKWColorPickOptionView>},
    {0, Make<PKWTextOptionView>},
    {0, Make<PKWBrushSettingOptionView>},
    {5201, Make<PKWBrushGeneralOptionView>},  // 25
    {5202, Make<PKWBrushShapeOptionView>},
    {5203, Make<PKWBrushAirbrushOptionView>},
    {0, Make<PKWBrushStylusOptionView>},
    {5202, Make<PKWCustombrushShapeOptionView>},
    {5206, Make<PKWCustombrushStrokeOptionView>},  // 30
    {5203, Make<PKWCustombrushAirbrushOptionView>},
    {5201, Make<PKWCustombrushGeneralOptionView>},
    {5207, Make<PKWBrushColorOptionView>},
    {5207, Make<PKWCustombrushColorOptionView>},
    {0, Make<PKWShapeSettingOptionView>},  // 35
    {5201, Make<PKWShapeGeneralOptionView>},
    {5208, Make<PKWShapeLineOptionView>},
    {5208, Make<PKWShapeFaceOptionView>},
    {0, Make<PKWFrameCutSettingOptionView>},
    {5201, Make<PKWFrameCutGeneralOptionView>},  // 40
    {5208, Make<PKWFrameCutShapeOptionView>},
    {5209, Make<PKWFrameCutOptionView>},
    {0, Make<PKWVectorLineVolumeOptionView>},
    {0, Make<PKWVectorSmoothOptionView>},
    {0, Make<PKWVectorPushOptionView>},  // 45
    {5205, Make<PKWToneOptionView>},
    {0, Make<PKWSpeedToolOptionView>},
};

}  // namespace

// Gives 0 both for a kind out of range and for one without a caption, so callers cannot tell the
// two apart: kind 25 gives 5201, while 24 and -1 both give 0.
uint32_t PKOptionViewFactory::CaptionStringId(int kind) {
  return kind >= 0 && kind < kKindCount ? kViewKinds[kind].caption : 0;
}

PKWToolOptionView* PKOptionViewFactory::CreateOptionView(int kind, HWND palette) {
  // The range is tested first, since the maker is read from the table with the kind as index. Kind
  // 10 lies in the range but has a null maker, so it returns null as well.
  if (kind < 0 || kind >= kKindCount || !kViewKinds[kind].make) return nullptr;
  std::unique_ptr<PKWToolOptionView> view = kViewKinds[kind].make(kind);
  // If the window cannot be made, the unique_ptr destroys the view on return and the caller gets
  // null.
  if (!view->CreateView(palette)) return nullptr;
  KxString caption;
  // Kinds without a caption leave the string as constructed, and SetTitle is called either way.
  if (const uint32_t id = CaptionStringId(kind)) LoadPalettesString(caption, id);
  view->SetTitle(caption.GetStr());
  // Ownership passes to the caller, who has to delete the view or hand it to an owner.
  return view.release();
}

}  // namespace PKTOOL
