/*
 * Turns a change to a layer into one undo step of its page and answers the balloon editor's other
 * requests to the page. An edit is a pair of calls: BeginLayerEdit records the layer as it was and
 * hands out an unfinished step, CommitLayerEdit records it as it has become and passes the step to
 * the document. The array found by the first call goes back into the second, so that both states
 * name the same list.
 */
#include "PKPageBalloonHost.h"

#include <memory>

#include "PKDocumentStrings.h"
#include "PKDoItemRestoreLayer.h"
#include "PKLayerArray.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKPageServices.h"
#include "PKPageWindowBase.h"
#include "PKStoryHost.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {
constexpr uint32_t kChangeLayerSettingsName = 17054;
constexpr uint32_t kAlertAskRegisterBalloon = 0xD0000833u;
constexpr uint32_t kAlertBalloonRegistered = 0x82000835u;
}  // namespace

int PKPageBalloonHost::OfferMaterialRegistration(PKTextGroupLayer* balloon) {
  PKStoryHost* host = pkGetStoryHost();
  if (!balloon || host->Alert(kAlertAskRegisterBalloon) != IDYES) return 0;
  if (host->RegisterBalloonMaterial(balloon) != PKStoryHost::kMaterialRegistered) return 0;
  host->Alert(kAlertBalloonRegistered);
  return 1;
}

// The caller owns the returned step until it hands it to CommitLayerEdit. With a frame opened in
// the view the list is the frame's child array, otherwise the page's own; a null result leaves
// *array null too.
PKDoItem* PKPageBalloonHost::BeginLayerEdit(PKLayer* layer, PKPageDocument* document, PKLayerArray** array) {
  if (array) *array = nullptr;
  if (!document || !layer) return nullptr;
  PKPageEditViewBase* view = PKPageDocument::FindPageEditView(document);
  PKLayer* opened = view ? view->GetOpenedFrame() : nullptr;
  PKLayerArray* target = opened ? opened->GetChildArray() : &document->GetLayers();
  auto item = std::make_unique<PKDoItemRestoreLayer>();
  if (opened) item->SetParentId(opened->GetId());
  NameDoItem(*item, kChangeLayerSettingsName);
  item->SaveBefore(layer, layer->GetId(), static_cast<int>(layer->GetBaseKind()), target, document);
  if (array) *array = target;
  return item.release();
}

void PKPageBalloonHost::CommitLayerEdit(PKDoItem* item, PKLayer* layer, PKLayerArray* array,
                                        PKPageDocument* document) {
  // Owns the step from here on: an early return deletes it and the page gets no undo step. Only
  // the hand-over to AddUndoItem releases it.
  std::unique_ptr<PKDoItem> owned(item);
  auto* restore = dynamic_cast<PKDoItemRestoreLayer*>(item);
  if (!restore || !layer || !document) return;
  restore->SaveAfter(layer, layer->GetId(), static_cast<int>(layer->GetBaseKind()), array, document);
  document->AddUndoItem(owned.release(), PKPageDocument::FindPageEditView(document));
}

void PKPageBalloonHost::UpdateActivePageViews(int invalidate, int relayout) {
  PKPageDocument* active = PKPageWindowBase::GetActiveDocument();
  PKPageServices* services = pkGetPageServices();
  if (active && services)
    services->UpdatePageViews(active, PageViewUpdateIf(invalidate, PageViewUpdate::Invalidate) |
                                          PageViewUpdateIf(relayout, PageViewUpdate::Relayout));
}

double PKPageBalloonHost::NearestResolution(PKPageDocument* document, double resolution) {
  return document ? document->NearestResolution(resolution) : resolution;
}

const PKCloneTarget* PKPageBalloonHost::CloneTargetOf(PKPageDocument* document) { return document; }

void pkWirePageBalloonHost(PKServices& services) {
  // Static, so the pointer put into the registry stays valid after this function returns.
  static PKPageBalloonHost host;
  services.balloonHost = &host;
}

}  // namespace PKTOOL
