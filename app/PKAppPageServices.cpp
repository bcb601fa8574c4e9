/*
 * Answers the requests of page documents and image imports by passing them to the application
 * object, the command host, the page views or the tool host. The nested import host looks up the
 * scanning object or the played command afresh at each call; without one, the base class answers
 * or the caller's values stand. The command host's busy flag is shared state: action waits and
 * pending imports raise it, and ClearActionWait lowers it. The two ruler dialogs live as long as
 * the service and go through prepare, run and release on each request.
 */
#include "PKAppPageServices.h"

#include "PKActionPalette.h"
#include "PKApp.h"
#include "PKHistoryLink.h"
#include "PKPageViewUpdates.h"
#include "PKPaletteHost.h"
#include "PKPaletteSet.h"
#include "PKPaletteWindow.h"
#include "PKAppGeneralSettings.h"
#include "PKAppPreferences.h"
#include "PKLayerKindTable.h"
#include "PKAppScanning.h"
#include "PKAutoScan.h"
#include "PKCommandHost.h"
#include "PKCommandBase.h"
#include "PKCommandFactory.h"
#include "PKCommandSettingsData2DRX.h"
#include "PKCommandSettingsDataImport.h"
#include "PKPageDocument.h"
#include "PKImageTransformer.h"
#include "PKLayerProperties.h"
#include "PKToolHost.h"
#include "PKPageEditView.h"
#include "PKPageView.h"
#include "PKPageWindow.h"
#include "PKViewHost.h"
#include "PKPageWindowHost.h"
#include "PKTool.h"
#include "PKWRulerParallelDlg.h"
#include "PKWRulerSideDlg.h"
#include "PKWGroupLayerDlg.h"
#include "PKPageInfo.h"
#include "kxwWindowState.h"

namespace PKTOOL {

namespace {

// The specified spacing the parallel dialog starts from.
constexpr double kParallelSpacing = 5.0;

}  // namespace

PKAppPageServices::PKAppPageServices(PKApp& app)
    : m_app(app),
      m_import(app),
      m_parallelDialog(std::make_unique<PKWRulerParallelDlg>()),
      m_sideDialog(std::make_unique<PKWRulerSideDlg>()) {}

// Defaulted here and not in the header, where the dialog classes are only declared: unique_ptr
// needs the complete types to delete them.
PKAppPageServices::~PKAppPageServices() = default;

int PKAppPageServices::RunRulerAlignDialog(int parallel, const KxTArray<PKLayer*>& layers,
                                           const KxTArray<PKRulerObject*>& objects, const KxTArray<int>& indices,
                                           PKPageEditViewBase* view) {
  // One run at a time: a second request while a dialog is shown is refused.
  if (m_parallelDialog->GetHandle() || m_sideDialog->GetHandle()) return 0;
  int answer = 0;
  if (parallel) {
    const PKAppPreferences& prefs = m_app.GetPreferences();
    m_parallelDialog->Prepare(layers, objects, indices, view, prefs.RulerHorzGap, prefs.RulerVertGap,
                              kParallelSpacing);
    // A dialog runs only with at least two entries. With one or none the answer stays 0, which the
    // playback test below treats just like a cancel.
    if (m_parallelDialog->GetEntryCount() > 1) answer = m_parallelDialog->RunLoop(kxwGetMainWnd(), 0);
    // Only an answer of 1 stores the spacing in the settings; after a cancel the earlier value
    // stays.
    if (answer == 1) m_app.GetSettings().UserParallelDitch = m_parallelDialog->GetSpecifiedSpacing();
  } else {
    m_sideDialog->Prepare(layers, objects, indices, view);
    if (m_sideDialog->GetEntryCount() > 1) answer = m_sideDialog->RunLoop(kxwGetMainWnd(), 0);
  }
  // The dialogs live on; the rulers they were handed belong to a page that may close.
  m_parallelDialog->Release();
  // Both dialogs are released whichever of them ran, so neither keeps rulers from this request.
  m_sideDialog->Release();
  if (answer != 1 && PKActionPalette::IsPlaying()) pkGetCommandHost()->SetStopRequested(1);
  return answer;
}

void PKAppPageServices::NotifyLayerListChanged(PKPageDocument* doc, int flag) {
  PKTOOL::NotifyLayerListChanged(doc, flag);
}

void PKAppPageServices::UpdatePageViews(PKPageDocument* doc, PageViewUpdate update) {
  PKTOOL::UpdatePageViews(doc, update);
}

void PKAppPageServices::UpdatePageViewsExcept(PKPageDocument* doc, PageViewUpdate update, PKPageEditViewBase* except) {
  // Only the Invalidate and Relayout bits go on to the views; other bits of the update are dropped
  // here. The cast below yields null when except is null or is not a PKPageEditView.
  const PageViewUpdate views = update & (PageViewUpdate::Invalidate | PageViewUpdate::Relayout);
  PKTOOL::UpdatePageViewsExcept(doc, views, dynamic_cast<PKPageEditView*>(except));
}

void PKAppPageServices::SetSelectionDisplayMode(PKPageDocument* doc, int value, int restartTimer) {
  PKTOOL::SetSelectionDisplayMode(doc, value, restartTimer);
}

uint32_t PKAppPageServices::GetQuickMaskColor() { return m_app.GetPreferences().PageQuickMaskColor; }

void PKAppPageServices::SetActionWait() { pkGetCommandHost()->SetBusy(1); }

void PKAppPageServices::RecordCommand(int32_t number) {
  if (m_app.IsRecordingAction()) CreateAndRecordCommand(number);
}
void PKAppPageServices::ClearActionWait() { pkGetCommandHost()->SetBusy(0); }

void PKAppPageServices::UpdateDigitizingMode() {
  PKPageWindowHost* host = pkGetPageWindowHost();
  // With no tool selected the digitizing mode stays as it was last set.
  if (PKTool* selected = host->GetSelectedTool()) host->SetDigitizingMode(IsDigitizingToolKind(selected->kind) ? 1 : 0);
}

void PKAppPageServices::ImportHost::GetAutoScanTransformStep(int index, int& mode, _ADJUSTPARAM& record) {
  PKAppScanning* scanning = m_app.GetScanning();
  if (!scanning) {
    PKImageImportHost::GetAutoScanTransformStep(index, mode, record);
    return;
  }
  const PKAutoScan& scan = scanning->GetAutoScan();
  // The record and the mode are read with the same index, so they describe the same step of the
  // scan.
  scan.GetTransformStep(index, record);
  mode = scan.GetSlotMode(index);
}

PKOutputDefaults& PKAppPageServices::GetOutputDefaults() { return m_app.GetSettings().Output; }

PKPageEditViewBase* PKAppPageServices::GetActivePageEditView() { return PKTOOL::GetActivePageEditView(); }

void PKAppPageServices::ImportHost::GetImportDefaults(_IMPORTSETTINGS& out) {
  const PKAppGeneralSettings& s = m_app.GetSettings();
  // The braces fill the record by position, so this order must follow the order of its members.
  // The trace type is unsigned in the settings and needs the cast, because a braced list refuses a
  // narrowing conversion.
  out = _IMPORTSETTINGS{s.ImportImageLayerKind, s.ImportImageResolution, s.ImportImageBitCount,
                        s.ImportImageDraft, static_cast<int32_t>(s.ImportImageMonoTraceType),
                        s.ImportImageThreshold, s.ImportImageWhiteTrans};
}

void PKAppPageServices::ImportHost::GetPlaybackStep(int& showsDialog, int& commandWantsDialog) {
  // Outside playback there is no played command, and the base class gives both answers.
  PKCommandBase* command = m_app.GetPlayedCommand();
  if (!command) {
    PKImageImportHost::GetPlaybackStep(showsDialog, commandWantsDialog);
    return;
  }
  showsDialog = command->GetDialogFlag();
  commandWantsDialog = command->HasDialog();
}

void PKAppPageServices::ImportHost::GetRecordedImportSettings(_IMPORTSETTINGS& out) {
  PKCommandBase* command = m_app.GetPlayedCommand();
  // The cast also checks the kind of the step: if the played command holds other settings, or
  // none, out keeps what the caller put in.
  if (const auto* record =
          command ? dynamic_cast<const PKCommandSettingsDataImportImageFile*>(command->GetSettings()) : nullptr)
    record->GetWords(out);
}

void PKAppPageServices::ImportHost::GetRecorded2DRXSettings(PK2DRXInfo& out) {
  PKCommandBase* command = m_app.GetPlayedCommand();
  if (const auto* record = command ? dynamic_cast<const PKCommandSettingsData2DRX*>(command->GetSettings()) : nullptr) {
    // The record's settings only: the images stay out's.
    KxVOffscreen* first = out.firstImage;
    // Both image pointers are read before Assign and written back after it, so out ends with its
    // own images whatever Assign does to those two members.
    KxVOffscreen* source = out.sourceImage;
    out.Assign(record->info);
    out.firstImage = first;
    out.sourceImage = source;
  }
}

void PKAppPageServices::ImportHost::GetRecordedTransformStep(int index, int& mode, _ADJUSTPARAM& record) {
  // The base answer comes first as the default; a recorded import step is then asked for its slot,
  // so the order of the two must stay.
  PKImageImportHost::GetRecordedTransformStep(index, mode, record);
  PKCommandBase* command = m_app.GetPlayedCommand();
  if (const auto* recorded =
          command ? dynamic_cast<const PKCommandSettingsDataImport*>(command->GetSettings()) : nullptr)
    recorded->GetSlot(index, mode, record);
}

void PKAppPageServices::ImportHost::SetPendingImport() {
  // The playback waits until the free transform ends the placement; the
  // automatic scan keeps its own pace.
  if (PKActionPalette::IsPlaying()) pkGetCommandHost()->SetBusy(1);
}

int PKAppPageServices::ImportHost::IsScannerImport() {
  PKAppScanning* scanning = m_app.GetScanning();
  return scanning ? scanning->GetScanFlags().scannedImage : 0;
}

void PKAppPageServices::ImportHost::EndScannerImport() {
  // Once the flag is cleared, IsScannerImport answers 0 until the flag is set again.
  if (PKAppScanning* scanning = m_app.GetScanning()) scanning->GetScanFlags().scannedImage = 0;
}

// Finds the active page's transform job, converts it first if its kind asks for that, then lets
// the tool commit it. Returns 1 only if the page has no transformer left afterwards; 0 means there
// was nothing to commit or the job is still there.
int PKAppPageServices::ImportHost::CommitPlacement() {
  PKPageEditView* view = PKTOOL::GetActivePageEditView();
  PKPageDocument* page = view ? view->GetDocument() : nullptr;
  PKImageTransformer* job = page ? page->GetTransformer() : nullptr;
  PKToolHost* tools = pkGetToolHost();
  if (!job || !tools) return 0;
  // A job that is neither converted nor being placed has nothing to commit.
  if (!job->converted && !job->IsPlacing()) return 0;
  // Kinds 1 and 2 must be converted before the commit. For example, a job of kind 1 with converted
  // at 0 goes through Execute and then the tool; with converted already set it goes straight to
  // the tool, so it is not converted twice.
  if ((job->kind == 1 || job->kind == 2) && !job->converted) {
    // Without the line-and-tone page the group takes what the page would
    // have proposed: the stored name, display colour and preview resolution
    // of new line-and-tone groups; nothing is asked.
    PKLayerKindDefault group;
    m_app.GetPreferences().GetLayerKindDefaults(group, kUiKindGroup);
    // The stored depth and resolution are not used directly: the pick functions settle the final
    // values for the group kind, the resolution also from the page's standard one.
    const int colour = PickLayerKindDepth(kUiKindGroup, group.properties.bitDepth);
    const int resolution =
        PickLayerKindResolution(kUiKindGroup, m_app.GetPageResolutionStandard(), group.properties.resolution);
    job->Execute(0, colour, resolution, group.properties.name.GetStr());
  }
  // The commit can end the job, so job must not be used after this call; the page is asked for its
  // transformer again instead.
  tools->ApplyToolTransform(1);
  // The free transform ends the job with its commit.
  return page->GetTransformer() ? 0 : 1;
}

void PKAppPageServices::RefreshHistoryPalette() {
  PKPaletteSet* set = &m_app.GetPaletteSet();
  // An empty slot, or a palette that is not a history link, gives null and the refresh is skipped.
  if (auto* history = set ? dynamic_cast<PKHistoryLink*>(set->GetSlot(PKPaletteHost::kHistory)) : nullptr)
    history->RefreshHistory();
}

void PKAppPageServices::RedrawNavigator(PKPageDocument* doc, const KxRect& pageRect) {
  PKViewHost* host = pkGetViewHost();
  if (!doc || !host || !host->IsNavigatorShowingPage()) return;
  KxRect r = pageRect;
  // An empty rectangle stands for the whole page. On a page of 2000 by 3000 pixels it becomes 0,
  // 0, 2000, 3000; a rectangle with an area is passed on as it is.
  if (r.IsRectEmpty()) {
    const PKPageInfo* info = doc->GetPageInfo();
    if (!info) return;
    r = KxRect(0, 0, info->GetPagePixelWidth(), info->GetPagePixelHeight());
  }
  host->RedrawNavigatorPageRect(r);
}

int PKAppPageServices::AskLineToneGroup(PKPageDocument* page, KxString& name, double& resolution,
                                         int32_t& compression) {
  PKGroupLayerRecord record;
  record.width = page->GetPageInfo()->GetPageWidth();
  record.height = page->GetPageInfo()->GetPageHeight();
  record.compressedDefault = 1;
  record.frameAllowed = 0;
  record.options = 1;
  PKWGroupLayerDlg dialog(record);
  dialog.SetName(name);
  // The three reference arguments are written only after IDOK, so a caller that gets 0 still has
  // its own name, resolution and compression.
  if (dialog.DoModal(kxwGetMainWnd()) != IDOK) return 0;
  name = dialog.GetName();
  resolution = dialog.m_nResolution;
  compression = dialog.m_nDepth;
  return 1;
}

}  // namespace PKTOOL
