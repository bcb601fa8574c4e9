#include "PKFillCommandSupport.h"

#include "PKActionPalette.h"
#include "PKCommandDialogHost.h"
#include "PKCommandSettingsDataFill.h"
#include "PKFilterPaint.h"
#include "PKLayer.h"
#include "PKLayerKindTable.h"
#include "PKLayerTypes.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKRasterChangeStep.h"
#include "PKSelectArea.h"
#include "PKSelectedAreaOps.h"
#include "win32/user.h"

namespace PKTOOL {

uint32_t pkLayerDrawFlags(const PKLayer* layer) {
  if (!layer) return 0;
  const int depth = layer->GetBitDepth();
  switch (LayerColourModel(layer->GetTypeCode())) {
    case kColourModelRaster:
      if (layer->GetOutputAttribute() == 1) return kDrawBlack | kDrawWhite | kDrawTransparent;
      return (depth == 8 ? kDrawGrey : kDrawMonochrome) | kDrawBlack | kDrawTransparent;
    case kColourModelRasterV3:
      if (depth == 8) return kDrawGrey | kDrawBlack | kDrawTransparent;
      if (depth == 2) return kDrawMonochrome | kDrawBlack | kDrawWhite | kDrawTransparent;
      return kDrawMonochrome | kDrawBlack | kDrawTransparent;
    case kColourModelTone:
      return layer->GetToneKind() == 7 ? kDrawGrey | kDrawBlack | kDrawTransparent : kDrawBlack | kDrawTransparent;
    case kColourModelVector:
      return kDrawBlack | kDrawWhite;
    case kColourModelOneBit:
      return kDrawBlack | kDrawTransparent;
    default:
      return 0;
  }
}

int pkChooseFillValues(const PKLayer* layer, int showDialog, const PKFillDialogValues* recorded,
                       PKFillDialogValues& values) {
  const uint32_t flags = pkLayerDrawFlags(layer);
  const bool grey = (flags & kDrawGrey) != 0;
  if (!grey && recorded && PKActionPalette::IsPlaying() && !(flags & kDrawWhite) && recorded->colorIndex == 1)
    showDialog = 1;
  values.grey = grey ? 1 : 0;
  if (!showDialog && recorded) {
    const int32_t border = values.border;
    values = *recorded;
    values.border = border;
    values.grey = grey ? 1 : 0;
    values.colorWord = grey ? pkFillDensityWord(values.density) : pkFillColorWord(values.colorIndex);
    return IDOK;
  }
  if (!grey) {
    values.blackAllowed = (flags & kDrawBlack) != 0;
    values.whiteAllowed = (flags & kDrawWhite) != 0;
    values.transparentAllowed = (flags & kDrawTransparent) != 0;
  }
  // The border dialog starts from its own remembered method and width unless
  // a recorded step is being played back; the fill's values are always given.
  values.preset = !values.border || (recorded && PKActionPalette::IsPlaying()) ? 1 : 0;
  return pkGetCommandDialogHost()->RunFillDialog(values) == IDOK ? IDOK : IDCANCEL;
}

int pkFillSelectionWithUndo(PKPageDocument* page, PKLayer* layer, uint32_t color, int mode, uint32_t nameId) {
  if (!page || !layer) return 0;
  PKRasterChangeStep step(page, layer, nameId);
  PKFilterPaint fill;
  KxRect changed;
  fill.FillArea(color, &changed, layer, mode, 1, page->GetSelectArea());
  const int stored = step.Commit(changed, PKPageDocument::FindPageEditView(page));
  layer->PushModify();
  return stored;
}

}  // namespace PKTOOL
