/*
 * Looks for the one layer the current layer can merge into, then hands the run between them to
 * MergeRun of the base class. Each check that fails ends in Refuse, which shows an alert and
 * answers 0 before anything has changed. Exceptions from the merge are shown as errors here and
 * also end in 0.
 */
#include "PKCommandLayerMergeLower.h"

#include <new>

#include "KxException.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerCommandScope.h"
#include "PKLayerCommandSupport.h"
#include "PKPageEditViewBase.h"
#include "PKPageServices.h"

namespace PKTOOL {

namespace {
constexpr uint32_t kSeveralSelected = 0x800007f3u;
constexpr uint32_t kNothingBelow = 0x800007f4u;
constexpr uint32_t kLockedSelected = 0x80000829u;
constexpr uint32_t kLowerLocked = 0x80000828u;
}  // namespace

PKCommandLayerMergeLower::PKCommandLayerMergeLower() : PKCommandLayerMerge(kNumber) {}

int PKCommandLayerMergeLower::Execute(PKCommandContext* context) {
  PKPageDocument* page = pkCommandPage(context);
  if (!page) return 0;
  PKLayerCommandScope scope(*this, context, page);
  try {
    PKLayerArray* list = scope.list;
    int selected = 0;
    // Entry 0 is not counted, nor considered in the search below.
    for (int i = 1; i < list->GetCount(); ++i) selected += list->GetLayer(i)->IsSelected() != 0;
    if (selected != 1) return Refuse(kSeveralSelected);
    const int c = list->GetCurrentIndex();
    PKLayer* current = list->GetCurrentLayer();
    if (c < 2 || !current) return Refuse(kNothingBelow);
    int lowerIndex = -1;
    // Entries at another depth are stepped over: with depths 0, 1, 0 at entries 2 to 4 and entry 4
    // current, entry 2 is found.
    for (int i = c - 1; i >= 1; --i)
      if (list->GetLayer(i)->GetFolderDepth() == current->GetFolderDepth()) {
        lowerIndex = i;
        break;
      }
    if (lowerIndex < 0) return Refuse(kNothingBelow);
    PKLayer* lower = list->GetLayer(lowerIndex);
    if (lower->GetBaseKind() != current->GetBaseKind()) return Refuse(kNothingBelow);
    if (current->IsLockedEffective()) return Refuse(kLockedSelected);
    if (lower->IsLockedEffective()) return Refuse(kLowerLocked);
    // The members of a folder sit directly below it and join the run: a folder at 5 with 3 members
    // gives low 2.
    const int low = lowerIndex - list->CountFolderMembers(lower, 0);
    return MergeRun(page, 0, low < 1 ? 1 : low, c);
  } catch (const KxException& error) {
    if (error.GetErrorCode() != 0) pkGetPageServices()->ShowError(error);
  } catch (const std::bad_alloc&) {
    pkGetPageServices()->ShowErrorCode(8);
  }
  return 0;
}

}  // namespace PKTOOL
