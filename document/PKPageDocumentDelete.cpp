// Deleting the selected layers of a page: the check with its refusals and
// question, and the removal with the choice of the new current layer. Also
// deleting the selected guides and ruler points, with their own check.
#include <new>
#include <vector>

#include "KxAlert.h"
#include "KxException.h"
#include "KxTArray.h"
#include "PKAppHost.h"
#include "PKGuideLayer.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerKindTable.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKPageServices.h"
#include "PKPageWindowBase.h"
#include "PKRulerLayer.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"
#include "qzw/qzLastError.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

// Every id here is shown through Alert. The refusals drop its result, while the two questions
// compare it with IDYES.
constexpr uint32_t kCannotDeleteKind = 0x800007DBu;
constexpr uint32_t kLockedLayer = 0x800007DCu;
constexpr uint32_t kPanelHoldsLocked = 0x80000821u;
constexpr uint32_t kAllDrawingLayers = 0x800007DDu;
constexpr uint32_t kQuickMaskLayer = 0x80000854u;
constexpr uint32_t kDeleteQuestion = 0xD00007D9u;
constexpr uint32_t kGuideLocked = 0x80000801u;
constexpr uint32_t kRulerPointLocked = 0x80000802u;
constexpr uint32_t kDeleteObjectsQuestion = 0xD0000800u;
constexpr uint32_t kPointsKept = 0x800007FEu;

int Alert(uint32_t id) {
  KxAlert alert;
  alert.SetAlertID(id, 0);
  return alert.doAlert(nullptr);
}

// Looks only at the panel's direct children and at each child's own lock, not at layers nested
// deeper. A panel without a child array counts as holding none.
bool PanelHoldsLockedLayer(const PKLayer* layer) {
  if (layer->GetTypeCode() != kLayerPanel || !layer->GetChildArray()) return false;
  const PKLayerArray* children = layer->GetChildArray();
  for (int i = children->First(); i < children->GetCount(); ++i)
    if (children->GetLayer(i)->IsLocked()) return true;
  return false;
}

// The type code is tested before the static_cast, so a layer of another type may be passed in and
// gives false.
bool HasSelectedGuide(const PKLayer* layer) {
  if (layer->GetTypeCode() != kLayerGuide) return false;
  const auto* guides = static_cast<const PKGuideLayer*>(layer);
  for (int i = 0; i < guides->GetGuideCount(); ++i)
    if (guides->GetGuide(i).selected == 1) return true;
  return false;
}

bool HasSelectedPoint(const PKLayer* layer) {
  if (!LayerTypeHas(layer->GetTypeCode(), kColRulerEdits)) return false;
  return static_cast<const PKRulerLayer*>(layer)->CountSelectedObjects() > 0;
}

// What a user-interface entry point does with a failure: show it when it
// carries a code.
void ShowFailure() {
  try {
    // Rethrows the exception being handled so that the handlers below can sort it by type.
    // ShowFailure must therefore be called from inside a catch block; with no exception in flight
    // this statement ends the program.
    throw;
  } catch (const KxException& error) {
    if (error.GetErrorCode() != 0) pkGetPageServices()->ShowError(error);
  } catch (const std::bad_alloc&) {
    pkGetPageServices()->ShowErrorCode(8);
  } catch (...) {
    if (const uint32_t code = qzGetLastError()) pkGetPageServices()->ShowErrorCode(code);
  }
}

}  // namespace

// Returns 1 when the deletion may go ahead. Each refusal shows its alert and then yields 0 through
// the comma expression. noConfirm skips the question only; the refusals still apply.
int PKPageDocument::ConfirmDeleteLayers(PKLayerArray* list, int noConfirm) {
  if (!list) return 0;
  qzSetLastError(0);
  int counted = 0;
  for (int i = 1; i < list->GetCount(); ++i) {
    PKLayer* layer = list->GetLayer(i);
    if (!layer->IsSelectedEffective()) continue;
    if (LayerTypeHas(layer->GetTypeCode(), kColPageMark)) return Alert(kCannotDeleteKind), 0;
    if (layer->IsLockedEffective()) return Alert(kLockedLayer), 0;
    if (PanelHoldsLockedLayer(layer)) return Alert(kPanelHoldsLocked), 0;
    if (layer->GetRoleKind() == kLayerRaster) ++counted;
  }
  // Refuses when the selection takes in every layer of the raster role: with a count of 3,
  // selecting 2 passes and selecting 3 does not.
  if (counted == list->CountByRoleKind(kLayerRaster)) return Alert(kAllDrawingLayers), 0;

  if (m_quickMaskLayerId != -1) {
    PKLayerArray* active = GetActiveLayerArray();
    PKLayer* mask = active ? active->FindById(m_quickMaskLayerId) : nullptr;
    if (mask && mask->IsSelectedEffective()) return Alert(kQuickMaskLayer), 0;
    // The remembered id no longer finds a layer in the active array, so the mode is ended and the
    // id reset to -1. This happens even if the user then answers no.
    if (!mask) {
      if (m_quickMaskMode) {
        m_quickMaskMode = 0;
        if (active) active->RestoreSelectStatus();
      }
      m_quickMaskLayerId = -1;
    }
  }
  if (noConfirm) return 1;
  if (Alert(kDeleteQuestion) == IDYES) return 1;
  // During action playback a declined question is thrown as a user abort instead of returning 0,
  // so callers must let that exception through.
  if (pkGetAppHost()->IsPlayingActions()) kxThrowError(KXERR_USER_ABORT, KXALERT_FROM_CODE);
  return 0;
}

void PKPageDocument::DeleteSelectedLayers(PKLayerArray* list) {
  if (!list) return;
  try {
    qzSetLastError(0);
    const int c = list->GetCurrentIndex();
    PKLayer* current = list->GetCurrentLayer();
    const uint32_t kind = current ? current->GetBaseKind() : 0;
    // Finds the nearest unselected layer on each side of the current one, before any removal
    // shifts the indices. Index 0 is left out because reading a page puts the paper layer there.
    // With the current layer at 4 and layers 3 and 4 selected, below is layer 2 and above is layer
    // 5.
    PKLayer* below = nullptr;
    for (int i = c - 1; i >= 1 && !below; --i)
      if (!list->GetLayer(i)->IsSelected()) below = list->GetLayer(i);
    PKLayer* above = nullptr;
    for (int i = c + 1; i < list->GetCount() && !above; ++i)
      if (i >= 1 && !list->GetLayer(i)->IsSelected()) above = list->GetLayer(i);
    PKLayer* next = nullptr;
    // With both neighbours present, the one of the current layer's base kind wins, and below wins
    // if both or neither match. With one neighbour that one is taken; with none, next stays null
    // and no current layer is set.
    if (below && above)
      next = below->GetBaseKind() == kind ? below : above->GetBaseKind() == kind ? above : below;
    else
      next = below ? below : above;

    // Pointers are gathered first because each removal renumbers the layers after it.
    std::vector<PKLayer*> doomed;
    for (int i = list->GetCount() - 1; i >= 1; --i)
      if (list->GetLayer(i)->IsSelected()) doomed.push_back(list->GetLayer(i));
    for (PKLayer* layer : doomed) {
      // RemoveLayer works on the page's list or the opened frame's; a layer
      // of another array is taken out here.
      if (!RemoveLayer(layer, 1)) {
        const int i = list->IndexOf(layer);
        if (i >= 0) list->RemoveAt(i, 1);
      }
    }

    if (next) {
      KxTArray<PKLayer*> folders;
      list->CollectAncestorFolders(next, folders);
      // A current layer inside a closed folder would be out of sight, so the closed folder takes
      // its place. The loop does not stop at the first match: the last closed folder in the
      // collected order is used.
      for (int i = 0; i < folders.GetCount(); ++i)
        if (folders[i]->CanHoldMembers() && !folders[i]->IsOpen()) next = folders[i];
      list->SetCurrentLayerByPointer(next, 0, 1);
    }
    if (PKPageEditViewBase* view = FindPageEditView(this)) view->SyncLayerArray();
    pkGetPageServices()->NotifyLayerListChanged(this, 1);
    BackupLayer(next);
    PushModify();
  } catch (const KxException& error) {
    if (error.GetErrorCode() != 0) pkGetPageServices()->ShowError(error);
  } catch (const std::bad_alloc&) {
    pkGetPageServices()->ShowErrorCode(8);
  }
}

int PKPageDocument::ConfirmDeleteLayerObjects(PKLayerArray* list) {
  if (!list) return 0;
  try {
    KxTArray<PKLayer*> rulers;
    list->CollectActiveRulerLayers(rulers);
    // A locked layer blocks the deletion only if something on it is selected; one without a
    // selection is passed over.
    for (int i = 0; i < rulers.GetCount(); ++i) {
      PKLayer* layer = rulers[i];
      if (!layer->IsLockedEffective()) continue;
      if (HasSelectedGuide(layer)) return Alert(kGuideLocked), 0;
      if (HasSelectedPoint(layer)) return Alert(kRulerPointLocked), 0;
    }
    bool any = false;
    for (int i = 0; i < rulers.GetCount() && !any; ++i) any = HasSelectedGuide(rulers[i]) || HasSelectedPoint(rulers[i]);
    if (!any) return 0;
    return Alert(kDeleteObjectsQuestion) == IDYES ? 1 : 0;
  } catch (...) {
    // After a failure the answer is 0, so the caller does not go on to delete.
    ShowFailure();
    return 0;
  }
}

// Asks no question itself; ConfirmDeleteLayerObjects does that beforehand.
void PKPageDocument::DeleteLayerObjects(PKLayerArray* list) {
  if (!list) return;
  try {
    int kept = 0;
    KxTArray<PKLayer*> rulers;
    list->CollectRulerLayersOf(rulers, list->GetCurrentLayer());
    for (int i = rulers.GetCount() - 1; i >= 0; --i)
      if (rulers[i]->GetBaseKind() == kLayerRuler && !static_cast<PKRulerLayer*>(rulers[i])->DeleteSelectedPoints())
        kept = 1;
    for (int i = list->GetCount() - 1; i >= 1; --i)
      if (list->GetLayer(i)->GetTypeCode() == kLayerGuide)
        static_cast<PKGuideLayer*>(list->GetLayer(i))->DeleteSelectedGuides();
    if (kept) Alert(kPointsKept);
  } catch (...) {
    ShowFailure();
  }
}

}  // namespace PKTOOL
