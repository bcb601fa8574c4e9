// A new perspective ruler for the page: where it goes, its layout for the
// page's edit view and its undo step.
#include <memory>

#include "KxException.h"
#include "KxString.h"
#include "KxTArray.h"
#include "PKDoItemRuler.h"
#include "PKDocumentStrings.h"
#include "PKLayerArray.h"
#include "PKLayerTypes.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKPageServices.h"
#include "PKRulerLayer.h"
#include "PKRulerObject.h"

namespace PKTOOL {

namespace {

constexpr uint32_t kUndoName = 2134;

PKRulerLayer* CreateTarget(const PKLayerArray& array, PKLayer* current) {
  if (!current) return nullptr;
  if (current->GetTypeCode() == kLayerRuler) return dynamic_cast<PKRulerLayer*>(current);
  if (!current->CanHoldRulers()) return nullptr;
  KxTArray<PKLayer*> members;
  array.CollectFolderMembers(current, 0, members);
  for (PKLayer* m : members) {
    if (m->GetFolderDepth() != current->GetFolderDepth() + 1 || m->GetTypeCode() != kLayerRuler) continue;
    if (!m->IsVisible() || m->IsLockedEffective()) continue;
    return dynamic_cast<PKRulerLayer*>(m);
  }
  return nullptr;
}

}  // namespace

int PKPageDocument::RulerCreateVanish(int test) {
  PKPageEditViewBase* view = FindPageEditView(this);
  PKLayerArray* array = view && view->GetLayerArray() ? view->GetLayerArray() : &GetLayers();
  PKRulerLayer* target = CreateTarget(*array, view ? view->GetCurrentLayer() : GetCurrentLayer());
  if (test == 1 || !target) return target ? 1 : 0;
  try {
    std::unique_ptr<PKRulerObject> made(CreateRulerObject(kRulerVanishV3));
    if (!made) return 0;
    made->ResetPlacement(view);
    auto item = std::make_unique<PKDoItemRuler>();
    KxString name;
    LoadDocumentString(name, kUndoName);
    item->SetName(name.GetStr());
    item->SaveBefore(target, nullptr);
    PKRulerObject* added = target->AddObject(made.release());
    target->PushModify();
    target->RebuildImage();
    if (item->SaveAfter(target, nullptr)) AddUndoItem(item.release(), view);
    if (view) view->SelectVanishRuler(1, 1);
    if (added) array->SelectRulerObject(added);
    pkGetPageServices()->UpdatePageViews(this, 1, 1, 0, 0);
    return 1;
  } catch (const KxException& error) {
    if (error.GetErrorCode() != 0) pkGetPageServices()->ShowError(error);
  } catch (const std::bad_alloc&) {
    pkGetPageServices()->ShowErrorCode(8);
  }
  return 0;
}

}  // namespace PKTOOL
