// The commands that add a new special ruler (vanishing point, concentration,
// parallel) to the current ruler layer.
#include <memory>

#include "KxWaitCursor.h"
#include "PKCommandContext.h"
#include "PKCommandRulerCreateConcentrate.h"
#include "PKCommandRulerCreateParallel.h"
#include "PKCommandRulerCreateVanish.h"
#include "PKCommandStrings.h"
#include "PKDoItemRuler.h"
#include "PKLayerArray.h"
#include "PKLayerCommandScope.h"
#include "PKLayerCommandSupport.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKPageServices.h"
#include "PKRulerLayer.h"
#include "PKRulerObject.h"
#include "PKRulerTargets.h"
#include "PKRulerVanishV3.h"

namespace PKTOOL {

namespace {

// A new ruler of the kind placed for the view: a vanishing-point ruler's three
// points around the page or opened panel, a concentration ruler's centre in
// its middle, a parallel ruler horizontal.
std::unique_ptr<PKRulerObject> MakePlacedRuler(uint32_t kind, const PKPageEditViewBase* view) {
  std::unique_ptr<PKRulerObject> object(CreateRulerObject(kind));
  if (!object || !view) return object;
  if (auto* vanish = dynamic_cast<PKRulerVanishV3*>(object.get())) {
    const KxPoint origin = view->GetFrameOrigin(9600.0, 0);
    const KxSize size = view->GetCanvasSize(9600.0, 0);
    const PKRulerVanishV3::Canvas canvas =
        view->GetOpenedFrame() ? PKRulerVanishV3::Canvas::OfFrame(KxPointD(origin.x, origin.y), KxPointD(size.cx, size.cy))
                               : PKRulerVanishV3::Canvas::OfPage(size.cx, size.cy);
    vanish->SetupLayout(&canvas, 3);
  } else {
    object->ResetPlacement(view);
  }
  return object;
}

int CreateSpecialRuler(PKCommandBase& command, PKCommandContext* context, uint32_t kind, uint32_t name) {
  // The command's undo context is open for the scope; the ruler item needs no context of its own.
  PKPageDocument* page = pkCommandPage(context);
  if (!page) return 0;
  PKLayerCommandScope scope(command, context, page);
  PKRulerLayer* target = pkFindNewRulerTarget(scope.list, scope.Current());
  if (!target) return 0;
  KxWaitCursor wait;
  auto item = std::make_unique<PKDoItemRuler>();
  pkNameUndoItem(item.get(), name);
  item->SaveBefore(target, nullptr);
  std::unique_ptr<PKRulerObject> made = MakePlacedRuler(kind, scope.view);
  if (!made) return 0;
  PKRulerObject* added = target->AddObject(made.release());
  if (!added || !item->SaveAfter(target, nullptr)) {
    target->RestoreRulerSet(*item->GetBefore());
    return 0;
  }
  page->AddUndoItem(item.release(), scope.view);
  target->PushModify();
  target->RebuildImage();
  if (scope.list) scope.list->SelectRulerObject(added);
  if (scope.view) scope.view->ChooseSpecialRuler(kind);
  pkGetPageServices()->UpdatePageViews(page, 1, 0, 1, 0);
  return 1;
}

}  // namespace

PKCommandRulerCreateVanish::PKCommandRulerCreateVanish() { SetupFromTable(kNumber); }

int PKCommandRulerCreateVanish::Execute(PKCommandContext* context) {
  const int made = CreateSpecialRuler(*this, context, kRulerVanishV3, 2134);
  if (made) RecordWithoutSettings();
  return made;
}

PKCommandRulerCreateConcentrate::PKCommandRulerCreateConcentrate() { SetupFromTable(kNumber); }

int PKCommandRulerCreateConcentrate::Execute(PKCommandContext* context) {
  const int made = CreateSpecialRuler(*this, context, kRulerConcentrateV3, 2135);
  if (made) RecordWithoutSettings();
  return made;
}

PKCommandRulerCreateParallel::PKCommandRulerCreateParallel() { SetupFromTable(kNumber); }

int PKCommandRulerCreateParallel::Execute(PKCommandContext* context) {
  const int made = CreateSpecialRuler(*this, context, kRulerParallelV3, 2136);
  if (made) RecordWithoutSettings();
  return made;
}

}  // namespace PKTOOL
