#include "PKCommandLayerFrameOpen.h"

#include "PKActionPalette.h"
#include "PKCommandFactory.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerCommandScope.h"
#include "PKLayerCommandSupport.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"

namespace PKTOOL {

PKCommandLayerFrameOpen::PKCommandLayerFrameOpen() { SetupFromTable(kNumber); }

int PKCommandLayerFrameOpen::Execute(PKCommandContext* context) {
  PKPageDocument* page = pkCommandPage(context);
  if (!page) return 0;
  PKLayerCommandScope scope(*this, context, page);
  PKPageEditViewBase* view = scope.view;
  PKLayer* entered = view ? view->enteredGroup : nullptr;
  PKLayerArray* list = entered && entered->GetChildArray() ? entered->GetChildArray()
                       : view && view->GetLayerArray()     ? view->GetLayerArray()
                                                           : page->GetActiveLayerArray();
  PKLayer* current = list ? list->GetCurrentLayer() : nullptr;
  if (!current) return 0;
  // 1 opened, 0 already open or refused with the page's alert, -1 not a panel
  // that can be opened here.
  const int answer = page->OpenFrameLayer(current);
  if (answer == -1) return 0;
  if (PKActionPalette::IsRecording()) CreateAndRecordCommand(kNumber);
  return 1;
}

}  // namespace PKTOOL
