#include "PKCommandEditRegistTextFrame.h"

#include "PKCommandFactory.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerCommandSupport.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKTextGroupLayer.h"

namespace PKTOOL {

PKCommandEditRegistTextFrame::PKCommandEditRegistTextFrame() { SetupFromTable(kNumber); }

int PKCommandEditRegistTextFrame::RegisterTextFrame(PKPageDocument* page) {
  if (!page) return 0;
  PKPageEditViewBase* view = PKPageDocument::FindPageEditView(page);
  PKLayerArray* layers = page->GetActiveLayerArray();
  PKLayer* current = view ? view->GetCurrentLayer() : layers ? layers->GetCurrentLayer() : nullptr;
  auto* balloon = dynamic_cast<PKTextGroupLayer*>(current);
  if (balloon && !balloon->FindLastTextLayer()) balloon->EditFrameSettings(page);
  return 0;
}

int PKCommandEditRegistTextFrame::Execute(PKCommandContext* context) {
  const int registered = RegisterTextFrame(pkCommandPage(context));
  if (registered) RecordWithoutSettings();
  return registered;
}

}  // namespace PKTOOL
