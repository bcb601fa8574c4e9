#include "PKCommandLayerGroupCencel.h"

#include <memory>
#include <new>
#include <vector>

#include "KxAlert.h"
#include "KxException.h"
#include "KxWaitCursor.h"
#include "PKActionPalette.h"
#include "PKCommandContext.h"
#include "PKCommandHost.h"
#include "PKCommandStrings.h"
#include "PKDoItemGroupLayer.h"
#include "PKDoItemMulti.h"
#include "PKDoItemRestoreLayer.h"
#include "PKGroupLayer.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerCommandScope.h"
#include "PKLayerCommandSupport.h"
#include "PKLayerTypes.h"
#include "PKLayerUndoItems.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKPageServices.h"
#include "kxThrowError.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

constexpr uint32_t kLockedGroup = 0x80000812u;
constexpr uint32_t kHoldsMask = 0x80000830u;
constexpr uint32_t kLoses3D = 0xd0000845u;
constexpr uint32_t kLoses2D = 0xd0000846u;

}  // namespace

PKCommandLayerGroupCencel::PKCommandLayerGroupCencel() { SetupFromTable(kNumber, 1); }

int PKCommandLayerGroupCencel::Execute(PKCommandContext* context) {
  PKPageDocument* page = pkCommandPage(context);
  if (!page) return 0;
  PKLayerCommandScope scope(*this, context, page);
  try {
    const int ask = !PKActionPalette::IsPlaying() || GetDialogFlag() != 0;
    PKLayerArray* list = scope.list;
    auto* group = dynamic_cast<PKGroupLayer*>(scope.Current());
    if (!list || !group || !group->IsGroupLayer()) return 0;

    if (group->IsLockedEffective()) {
      pkCommandAlert(kLockedGroup);
      return 0;
    }
    PKLayerArray* children = group->GetChildArray();
    for (int i = 0; i < children->GetCount(); ++i)
      if (children->GetLayer(i) && children->GetLayer(i)->GetBaseKind() == kLayerMask) {
        pkCommandAlert(kHoldsMask);
        return 0;
      }
    if (ask) {
      const uint32_t flags = group->GetInfoFlags();
      const uint32_t question = (flags & PKGroupLayer::kInfo3D) ? kLoses3D : (flags & PKGroupLayer::kInfo2D) ? kLoses2D : 0;
      if (question && pkCommandAlert(question) != IDYES) {
        if (PKActionPalette::IsPlaying()) pkGetCommandHost()->SetStopRequested(1);
        return 0;
      }
    }

    KxWaitCursor wait;
    // The undo step is complete before the page changes: the members a panel
    // clears outside its area are kept first, then the group itself.
    auto multi = std::make_unique<PKDoItemMulti>();
    pkNameUndoItem(multi.get(), 17070);
    if (group->GetTypeCode() == kLayerPanel) {
      for (int i = children->GetCount() - 1; i >= children->First(); --i) {
        PKLayer* child = children->GetLayer(i);
        if (!child || child->GetBaseKind() != kLayerRaster) continue;
        PKDoItem* kept = CreateLayerRestoreItem(page, child, child, nullptr);
        if (!kept) kxThrowError(KXERR_INVALID_PARAMETER, KXALERT_FROM_CODE);
        multi->AddChild(kept);
      }
    }
    auto* item = new PKDoItemGroupLayer();
    multi->AddChild(item);
    item->SetMode(PKDoItemGroupLayer::kModeDissolved);
    PKLayer* entered = scope.view ? scope.view->enteredGroup : nullptr;
    item->SetParentId(entered ? entered->GetId() : -1);
    item->SaveGroup(group, list);
    if (!item->Dissolve(page, list, 1)) return 0;
    page->AddUndoItem(multi.release(), scope.view);

    for (int i = list->First(); i < list->GetCount(); ++i)
      if (PKLayer* l = list->GetLayer(i)) l->SetSelected(0);
    if (PKLayer* current = list->GetCurrentLayer()) {
      current->SetSelected(1);
      page->SetCurrentLayer(current);
      page->BackupLayer(current);
    }
    list->UpdateAllInheritedFlags();
    if (scope.view) scope.view->SyncLayerArray();
    pkGetPageServices()->NotifyLayerListChanged(page, 1);
    pkGetPageServices()->UpdatePageViews(page, PageViewUpdate::Invalidate | PageViewUpdate::Relayout |
                                                   PageViewUpdate::Palettes | PageViewUpdate::PropertyPalette);
    page->PushModify();
    RecordWithoutSettings();
    return 1;
  } catch (const KxException& error) {
    if (error.GetErrorCode() != 0) pkGetPageServices()->ShowError(error);
  } catch (const std::bad_alloc&) {
    pkGetPageServices()->ShowErrorCode(8);
  }
  return 0;
}

}  // namespace PKTOOL
