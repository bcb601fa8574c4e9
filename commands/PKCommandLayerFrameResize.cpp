#include "PKCommandLayerFrameResize.h"

#include "PKActionPalette.h"
#include "PKCommandHost.h"
#include "PKLayerCommandSupport.h"
#include "PKPageDocument.h"

namespace PKTOOL {

PKCommandLayerFrameResize::PKCommandLayerFrameResize() { SetupFromTable(kNumber); }

int PKCommandLayerFrameResize::Execute(PKCommandContext* context) {
  PKPageDocument* page = pkCommandPage(context);
  if (!page) return 0;
  OpenUndoContext(context);
  PKCommandHost* host = pkGetCommandHost();
  const int answer = host->StartPanelResize(page, PKPageDocument::FindPageEditView(page));
  // Playback waits on the busy flag until the user has finished the transform.
  if (answer == 1 && PKActionPalette::IsPlaying()) host->SetBusy(1);
  CloseUndoContext();
  return answer;
}

}  // namespace PKTOOL
