#include "PKAppPageServices.h"

#include "PKApp.h"
#include "PKAppPreferences.h"
#include "PKAppScanning.h"
#include "PKAutoScan.h"
#include "PKCommandHost.h"
#include "PKPageView.h"
#include "PKPageWindowHost.h"
#include "PKTool.h"

namespace PKTOOL {

void PKAppPageServices::NotifyLayerListChanged(PKPageDocument* doc, int flag) {
  PKTOOL::NotifyLayerListChanged(doc, flag);
}

void PKAppPageServices::UpdatePageViews(PKPageDocument* doc, int invalidateAll, int relayout, int palettes,
                                        int propertyPalette) {
  PKTOOL::UpdatePageViews(doc, invalidateAll, relayout, palettes, propertyPalette);
}

void PKAppPageServices::SetSelectionDisplayMode(PKPageDocument* doc, int value, int restartTimer) {
  PKTOOL::SetSelectionDisplayMode(doc, value, restartTimer);
}

uint32_t PKAppPageServices::GetQuickMaskColor() { return m_app.GetPreferences().PageQuickMaskColor; }

void PKAppPageServices::SetActionWait() { pkGetCommandHost()->SetBusy(1); }

void PKAppPageServices::UpdateDigitizingMode() {
  PKPageWindowHost* host = pkGetPageWindowHost();
  if (PKTool* selected = host->GetSelectedTool()) host->SetDigitizingMode(IsDigitizingToolKind(selected->kind) ? 1 : 0);
}

void PKAppPageServices::ImportHost::GetAutoScanTransformStep(int index, int& mode, _ADJUSTPARAM& record) {
  PKAppScanning* scanning = m_app.GetScanning();
  if (!scanning) {
    PKImageImportHost::GetAutoScanTransformStep(index, mode, record);
    return;
  }
  const PKAutoScan& scan = scanning->GetAutoScan();
  scan.GetTransformStep(index, record);
  mode = scan.GetSlotMode(index);
}

}  // namespace PKTOOL
