/*
 * Runs the print-shop dialog for a story and hands the two submission exports on to their writers.
 * The dialog starts from the application's stored defaults, and an accepted answer flows into the
 * caller's settings and order and back into those defaults, so the next run starts from it. One
 * host object serves the whole process and is reached through the service registry.
 */
#include "PKAppStoryHost.h"

#include "KxLength.h"
#include "PKAppGeneralSettings.h"
#include "PKFrameEditorExport.h"
#include "PKOutputPreferences.h"
#include "PKOutputSettings.h"
#include "PKOutputTarget.h"
#include "PKPageTemplateState.h"
#include "PKDialogsWiring.h"
#include "PKPrintOrderData.h"
#include "PKServices.h"
#include "PKWApp.h"
#include "PKWFPIDialog.h"
#include "PKWOutputNCPDlg.h"
#include "kxwWindowState.h"

namespace PKTOOL {

namespace {

// The detail fields the print-shop dialog shows and keeps.
void TakeOrderDetails(PKOutputDetails& to, const PKOutputDetails& from) {
  // Field by field, so that the rest of the target, such as Resolution, keeps its value. The same
  // helper brings the defaults in, takes the dialog's answer out and stores it again.
  to.OutputTone = from.OutputTone;
  to.OutputText = from.OutputText;
  to.OutputNombre = from.OutputNombre;
  to.MonoTraceType = from.MonoTraceType;
  to.MonoTraceThreshold = from.MonoTraceThreshold;
  to.ToneRevisionBlack = from.ToneRevisionBlack;
  to.ToneBlackValue = from.ToneBlackValue;
  to.ToneRevisionWhite = from.ToneRevisionWhite;
  to.ToneWhiteValue = from.ToneWhiteValue;
  to.ToneViewType = from.ToneViewType;
  to.ToneLineType = from.ToneLineType;
}

}  // namespace

PKAppStoryHost::PKAppStoryHost() : PKMaterialStoryHost(&pkPageTemplateState()) {}

PKAppStoryHost::~PKAppStoryHost() = default;

// Without an application object the caller's own order and details are the starting values, and
// nothing is stored afterwards.
int PKAppStoryHost::RunPrintShopDialog(PKOutputSettings& settings, PKPrintOrderSettings& order, int totalPages) {
  PKWApp* app = pkGetApp();
  if (app) {
    const PKPrintOrderDefaults& defaults = app->GetSettings().PrintOrder;
    order = defaults.Order;
    TakeOrderDetails(settings.Details, defaults.Details);
  }
  // The order may just have been replaced by the defaults, so this tests the stored sample; only
  // the custom one gets a preset size here.
  if (order.Sample == PKWOutputNCPDlg::kCustom) {
    settings.Width = KxLength(18.2, KxLength::kUnitCentimeter, settings.DstResolution);
    settings.Height = KxLength(25.7, KxLength::kUnitCentimeter, settings.DstResolution);
  }
  PKWOutputNCPDlg dialog(settings, order, 1, totalPages);
  if (app) {
    dialog.m_pManager = &app->GetFPIManager();
    dialog.m_nFilterIndex = app->GetFilterIndex(PKWFPIDialog::kSaveFilterKind);
    app->GetFolderPath(&dialog.m_defaultFolder, PKWFPIDialog::kSaveFolder);
  }
  if (dialog.DoModal(kxwGetMainWnd()) != IDOK) return kIdCancel;
  // The dialog's sizes are centimetres; both lengths are built with the chosen resolution so that
  // size and resolution agree. Details.Resolution is set separately because TakeOrderDetails does
  // not copy it.
  settings.DstResolution = dialog.m_resolution;
  settings.Width = KxLength(dialog.m_width, KxLength::kUnitCentimeter, dialog.m_resolution);
  settings.Height = KxLength(dialog.m_height, KxLength::kUnitCentimeter, dialog.m_resolution);
  TakeOrderDetails(settings.Details, dialog.m_details);
  settings.Details.Resolution = dialog.m_resolution;
  order = dialog.m_order;
  if (app) {
    PKPrintOrderDefaults& defaults = app->GetSettings().PrintOrder;
    defaults.Order = order;
    // Emptied in the stored copy only: the caller's order keeps its comment, while the next dialog
    // starts without one.
    defaults.Order.Comment.Empty();
    TakeOrderDetails(defaults.Details, dialog.m_details);
    if (order.CheckOther) app->SetFilterIndex(dialog.m_nFilterIndex, PKWFPIDialog::kSaveFilterKind);
  }
  return kIdOk;
}

int PKAppStoryHost::ExportForFrameEditor(PKStoryDocument& story, PKOutputSettings& settings, PKOutputTarget& target) {
  // The qualifier is needed: inside the class the plain name finds this method, which takes the
  // story by reference, not the free function.
  return PKTOOL::ExportForFrameEditor(&story, settings, target);
}

int PKAppStoryHost::ExportPrintOrderData(PKStoryDocument& story, PKOutputSettings& settings,
                                         PKPrintOrderSettings& order, std::vector<KxFilePath>& pageImages) {
  return WritePrintOrderPackage(&story, settings, order, pageImages);
}

void pkWireAppStoryHost(PKServices& services) {
  // Static because the registry keeps only the address; a second call enters the same object
  // again.
  static PKAppStoryHost host;
  services.storyHost = &host;
}

}  // namespace PKTOOL
