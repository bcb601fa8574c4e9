#include "PKDialogBalloonHost.h"

#include "PKCommandHost.h"
#include "PKWRegistTextFrameDlg.h"

namespace PKTOOL {

int PKDialogBalloonHost::RunMaterialDialog(PKPageDocument* document, PKTextGroupLayer*,
                                           BalloonMaterialSettings& record) {
  if (!document) return 2;
  PKWRegistTextFrameDlg dialog;
  dialog.SetParameters(document, record);
  PKCommandHost* host = pkGetCommandHost();
  if (dialog.DoModal(host ? host->GetMainWindow() : nullptr) != IDOK) return 2;
  record = dialog.GetRecord();
  return 1;
}

}  // namespace PKTOOL
