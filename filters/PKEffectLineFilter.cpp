/*
 * Answers what effect-line filters ask of the page around them: a paste mode the layer can hold,
 * the control behind a view, and a regeneration under the wait cursor.
 */
#include "PKEffectLineFilter.h"

#include "PKFilterControl.h"
#include "PKFilterOverSampling.h"
#include "PKLayer.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKPageServices.h"

namespace PKTOOL {

// A null layer is treated like one that is not 2-bit, so kPasteTransparentOnWhite comes back as
// kPasteTransparentOnBlack.
int pkEffectLinePasteMode(int mode, const PKLayer* layer) {
  if (layer && layer->GetBitDepth() == 2) return mode;
  switch (mode) {
    case kPasteTransparent: return kPasteTransparent;
    case kPasteTransparentOnBlack:
    case kPasteTransparentOnWhite: return kPasteTransparentOnBlack;
    default: return kPasteBlack;
  }
}

PKFilterControl* pkEffectLineControlOf(PKPageViewBase* view) {
  if (!view) return nullptr;
  PKPageEditViewBase* edit = dynamic_cast<PKPageEditViewBase*>(view);
  if (!edit) edit = pkGetPageServices()->GetActivePageEditView();
  PKPageDocument* page = edit ? edit->GetDocument() : nullptr;
  return page ? page->GetFilterControl() : nullptr;
}

bool pkEffectLineHandlePoint(PKPageViewBase* view, KxPoint& point) {
  PKFilterControl* control = pkEffectLineControlOf(view);
  if (!control) return false;
  point = control->GetHandlePoint(0);
  return true;
}

void pkRegenerateWaiting(PKFilter& filter, PKPageViewBase* view) {
  PKPageServices* services = pkGetPageServices();
  services->SetWaitCursor(1);
  try {
    filter.Regenerate(view, 1);
  } catch (...) {
    // The cursor is put back on this path too, before the exception goes on to the caller.
    services->SetWaitCursor(0);
    throw;
  }
  services->SetWaitCursor(0);
}

}  // namespace PKTOOL
