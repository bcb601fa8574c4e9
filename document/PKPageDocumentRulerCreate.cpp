// New special rulers for the page (vanishing point, concentration, parallel):
// where each goes, its placement for the page's edit view and its undo step.
#include <memory>

#include "KxException.h"
#include "KxString.h"
#include "PKDoItemRuler.h"
#include "PKDocumentStrings.h"
#include "PKLayerArray.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKPageServices.h"
#include "PKRulerLayer.h"
#include "PKRulerObject.h"
#include "PKRulerTargets.h"

namespace PKTOOL {

namespace {

// With test 1 only answers whether a target exists. Otherwise the new ruler of
// the kind goes into the target as one undo step named by undoName, becomes
// the selected ruler object and the view's active special ruler of its kind.
int CreateSpecialRuler(PKPageDocument& page, int test, uint32_t kind, uint32_t undoName) {
  PKPageEditViewBase* view = PKPageDocument::FindPageEditView(&page);
  PKLayerArray* array = view && view->GetLayerArray() ? view->GetLayerArray() : &page.GetLayers();
  PKRulerLayer* target = pkFindNewRulerTarget(array, view ? view->GetCurrentLayer() : page.GetCurrentLayer());
  if (test == 1 || !target) return target ? 1 : 0;
  try {
    std::unique_ptr<PKRulerObject> made(CreateRulerObject(kind));
    if (!made) return 0;
    made->ResetPlacement(view);
    auto item = std::make_unique<PKDoItemRuler>();
    KxString name;
    LoadDocumentString(name, undoName);
    item->SetName(name.GetStr());
    item->SaveBefore(target, nullptr);
    PKRulerObject* added = target->AddObject(made.release());
    if (!added) return 0;
    target->PushModify();
    target->RebuildImage();
    if (item->SaveAfter(target, nullptr)) page.AddUndoItem(item.release(), view);
    if (view && kind == kRulerVanishV3)
      view->SelectVanishRuler(1, 1);
    else if (view)
      view->ChooseSpecialRuler(kind);
    array->SelectRulerObject(added);
    pkGetPageServices()->UpdatePageViews(&page, PageViewUpdate::Invalidate | PageViewUpdate::Relayout);
    return 1;
  } catch (const KxException& error) {
    if (error.GetErrorCode() != 0) pkGetPageServices()->ShowError(error);
  } catch (const std::bad_alloc&) {
    pkGetPageServices()->ShowErrorCode(8);
  }
  return 0;
}

}  // namespace

int PKPageDocument::RulerCreateVanish(int test) { return CreateSpecialRuler(*this, test, kRulerVanishV3, 2134); }

int PKPageDocument::RulerCreateConcentrate(int test) {
  return CreateSpecialRuler(*this, test, kRulerConcentrateV3, 2135);
}

int PKPageDocument::RulerCreateParallel(int test) { return CreateSpecialRuler(*this, test, kRulerParallelV3, 2136); }

}  // namespace PKTOOL
