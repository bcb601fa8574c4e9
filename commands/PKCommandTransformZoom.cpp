/*
 * Starts the interactive transform of the selection, or flips the content inside one. The handle
 * commands share a single Execute and differ just in the table number given at construction, which
 * leads through the menu id to a view mode. The flips share another Execute, steered by
 * m_vertical. Both set the view's mode before they call BeginTransform, and both leave the
 * transform open for the user to end, marking the command host busy during playback.
 */
#include "PKCommandTransformZoom.h"

#include "PKActionPalette.h"
#include "PKCommandHost.h"
#include "PKCommandTable.h"
#include "PKLayerCommandSupport.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKSelectArea.h"
#include "PKToolHost.h"
#include "PKTransform.h"

namespace PKTOOL {

namespace {

enum : int { kModeScale = 2, kModeRotate = 3, kModeShear = 4, kModeFree = 5, kModePerspective = 6 };

// A playback that started an interactive transform waits until the user ends it.
void WaitForUserDuringPlayback() {
  if (PKActionPalette::IsPlaying()) pkGetCommandHost()->SetBusy(1);
}

}  // namespace

// The free command has no case of its own: its id, like an unknown one, falls to the default and
// gives 5, while kCmdEditZoom gives 2.
int pkTransformModeOfMenu(int32_t menuId) {
  switch (menuId) {
    case kCmdEditZoom:
      return kModeScale;
    case kCmdEditRotate:
      return kModeRotate;
    case kCmdEditShear:
      return kModeShear;
    case kCmdEditPerspective:
      return kModePerspective;
    default: return kModeFree;
  }
}

PKCommandTransformZoom::PKCommandTransformZoom() : PKCommandTransformZoom(kNumber) {}

PKCommandTransformZoom::PKCommandTransformZoom(int32_t number) { SetupFromTable(number, 1); }

// In each of these constructors kNumber is the class's own constant, hiding the base's, so the
// shared Execute sees a different menu id for each command.
PKCommandTransformRotate::PKCommandTransformRotate() : PKCommandTransformZoom(kNumber) {}
PKCommandTransformShear::PKCommandTransformShear() : PKCommandTransformZoom(kNumber) {}
PKCommandTransformFree::PKCommandTransformFree() : PKCommandTransformZoom(kNumber) {}
PKCommandTransformPerspective::PKCommandTransformPerspective() : PKCommandTransformZoom(kNumber) {}

int PKCommandTransformZoom::Execute(PKCommandContext* context) {
  PKPageDocument* page = pkCommandPage(context);
  PKSelectArea* area = page ? page->GetSelectArea() : nullptr;
  if (!area) return 0;
  PKPageEditViewBase* view = PKPageDocument::FindPageEditView(page);
  PKToolHost* tools = pkGetToolHost();
  tools->SetTransformMode(view, pkTransformModeOfMenu(GetMenuId()));
  // The answer of BeginTransform goes straight to the overlay, so a start that answers 0 sets the
  // overlay to 0.
  tools->SetTransformOverlay(view, area->BeginTransform(1, 1, 0, nullptr));
  // Nothing is recorded here: the transform tool records the whole
  // transform when the user commits it.
  WaitForUserDuringPlayback();
  return 1;
}

PKCommandTransformInvertHorizontal::PKCommandTransformInvertHorizontal()
    : PKCommandTransformInvertHorizontal(kNumber, 0) {}

PKCommandTransformInvertHorizontal::PKCommandTransformInvertHorizontal(int32_t number, int vertical)
    : m_vertical(vertical) {
  SetupFromTable(number, 1);
}

// Passing 1 is the whole difference from the horizontal flip; the inherited Execute reads it.
PKCommandTransformInvertVertical::PKCommandTransformInvertVertical() : PKCommandTransformInvertHorizontal(kNumber, 1) {}

int PKCommandTransformInvertHorizontal::Execute(PKCommandContext* context) {
  PKPageDocument* page = pkCommandPage(context);
  PKSelectArea* area = page ? page->GetSelectArea() : nullptr;
  if (!area) return 0;
  PKPageEditViewBase* view = PKPageDocument::FindPageEditView(page);
  PKToolHost* tools = pkGetToolHost();
  // Read before the switch to kModeFree below, or the user's mode would be lost. A view in mode 2
  // returns to 2; one in mode 0 ends in 5, so the transform left open still has a mode.
  const int mode = tools->GetTransformMode(view);
  // The view's own mode comes back however the flip ends.
  struct RestoreMode {
    PKToolHost* tools;
    PKPageEditViewBase* view;
    int mode;
    ~RestoreMode() { tools->SetTransformMode(view, mode); }
  } restore{tools, view, mode ? mode : kModeFree};
  tools->SetTransformMode(view, kModeFree);
  area->BeginTransform(1, 1, 0, nullptr);
  PKTransform* transform = area->GetTransform();
  // This early return also runs the destructor of restore, so the view does not stay in the mode
  // set above.
  if (!transform) return 0;
  if (tools->BeginToolTransform()) {
    if (m_vertical) transform->FlipVertical();
    else transform->FlipHorizontal();
    tools->SetTransformOverlay(view, 1);
    tools->UpdateToolTransform();
    // The flip is noted with its direction, 1 for vertical, only while an action is recorded and
    // only after the tool accepted the transform.
    if (PKActionPalette::IsRecording()) tools->AddToolTransformFlip(m_vertical);
  }
  WaitForUserDuringPlayback();
  return 1;
}

}  // namespace PKTOOL
