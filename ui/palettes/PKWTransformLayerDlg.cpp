/*
 * Keeps the embedded layer panel and the import job in step while an image is being placed. SetJob
 * must run before the window is created, because OnInitDialog fills both the panel and the job
 * from the starting settings. After that, the panel's notifications and the check box arrive in
 * ProcessWindowMessage, which picks a handler; the handler reads the controls, updates the job and
 * renders it again. OnClose with result 1 writes the final values through ApplyToJob. Without a
 * job the handlers still read the panel and set modified, but nothing is rendered.
 */
#include "PKWTransformLayerDlg.h"

#include "KxString.h"
#include "PKImageImportHost.h"
#include "PKImageTransformer.h"
#include "PKLayerTypes.h"
#include "PKPageDocument.h"
#include "PKPageServices.h"
#include "PKPageView.h"
#include "PKPageWindow.h"
#include "PKPalettesTemplates.h"
#include "win32/user.h"
#include "win32/user_ctl.h"

namespace PKTOOL {

namespace {

constexpr int kProcessThreshold = 0, kProcessFiltered = 1, kProcessTemplate = 2;
// Lifts a reduction method to the numbering of the binarisation codes: method 1 becomes 100, the
// code that also stands for plain thresholding at the other depths, and method 2 becomes 101.
constexpr int kReductionBase = 99;  // an 8-bit method code: the reduction method + 99

}  // namespace

PKWTransformLayerDlg::PKWTransformLayerDlg() { m_nKind = kKindTransformLayer; }

PKWTransformLayerDlg::~PKWTransformLayerDlg() = default;

const PkDialogTemplate* PKWTransformLayerDlg::GetTemplate() { return LoadPalettesTemplate(kTemplate); }

void PKWTransformLayerDlg::BindControls() { RegisterControl(&whiteTransparent, kWhiteTransparent); }

void PKWTransformLayerDlg::SetJob(PKImageTransformer* placing, const KxLength& width, const KxLength& height,
                                  int32_t resolution) {
  job = placing;
  // Mode 1: a raster layer (the first kind) or a template layer.
  panel.Setup(width, height, resolution, 1, 0);
}

void PKWTransformLayerDlg::StartingSettings(_IMPORTSETTINGS& out) const {
  PKImageImportHost& host = pkGetPageServices()->GetImageImportHost();
  // During playback the settings come from the job, so a replayed action does not depend on the
  // user's current defaults.
  if (job && host.IsPlayingActions())
    job->GetSlotStates(&out);
  else
    host.GetImportDefaults(out);
}

int PKWTransformLayerDlg::OnInitDialog() {
  _IMPORTSETTINGS s;
  if (job) {
    StartingSettings(s);
    // The panel starts from these settings, not from the kind's stored ones.
    panel.m_nDepth = s.depth;
    panel.m_nResolution = s.resolution;
    panel.m_bDraft = s.rasterKind;
    panel.m_nThreshold = s.threshold;
    panel.m_nKind = s.kind == kTemplateItem ? kTemplateItem : kRasterItem;
    panel.m_nTypeCode = PKWNewLayerCtrl::LayerTypeFromItem(panel.m_nKind);
    // The meaning of s.binarisation depends on the depth. Thresholding is 1 as a reduction and 100
    // as a binarisation, so when one is set the other is set with it and the panel starts on
    // thresholding in both numberings.
    if (s.depth == 8) {
      panel.m_nReduction = s.binarisation;
      if (s.binarisation == 1) panel.m_nBinarize = 100;
    } else {
      panel.m_nBinarize = s.binarisation;
      if (s.binarisation == 100) panel.m_nReduction = 1;
    }
    panel.m_bUsePreset = 1;
  }
  // The panel lies over the hidden group box.
  RECT place{};
  ::GetWindowRect(::GetDlgItem(m_hWnd, kPanelPlace), &place);
  ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&place), 2);
  // A failed Create skips the placement and the name; the job is still filled from the settings
  // further down.
  if (panel.Create(m_hWnd)) {
    ::SetWindowLongPtrA(panel.GetHandle(), GWLP_ID, kPanelId);
    ::SetWindowPos(panel.GetHandle(), nullptr, place.left, place.top, place.right - place.left,
                   place.bottom - place.top, SWP_NOZORDER | SWP_NOACTIVATE);
    ::ShowWindow(panel.GetHandle(), SW_SHOW);
    // The placed image's own name, as it is (the floating preview bears it
    // already, so it is not made unique against the page).
    if (job && !job->name.IsEmpty()) ::SetDlgItemTextA(panel.GetHandle(), PKWNewLayerCtrl::kNameId, job->name.GetStr());
  }
  if (job) {
    const bool isTemplate = IsTemplate();
    ::EnableWindow(whiteTransparent.GetHandle(), s.depth == 2 && !isTemplate ? TRUE : FALSE);
    // The job gets the settings the panel was given, without a render here. At depth 8, reduction
    // 1 gives 1 + 99 = 100 and kProcessThreshold, while reduction 3 gives 102 and
    // kProcessFiltered. A template layer leaves the job's binarisation as it was.
    if (!isTemplate) {
      job->resultType = kLayerRasterV3;
      if (s.depth == 8) {
        job->binarisation = panel.m_nReduction + kReductionBase;
        job->mode = job->binarisation != 100 ? kProcessFiltered : kProcessThreshold;
      } else {
        job->binarisation = panel.m_nBinarize;
        job->mode = kProcessThreshold;
      }
    } else {
      job->resultType = kLayerTemplate;
      job->mode = kProcessTemplate;
    }
    job->resultDepth = s.depth;
    job->resultResolution = s.resolution;
    job->rasterKind = s.rasterKind;
    job->threshold = s.threshold;
    job->whiteTransparent = s.whiteTransparent;
    whiteTransparent.SetCheck(s.whiteTransparent ? 1 : 0);
  }
  // Cleared last, so that filling the controls above does not count as a change.
  modified = 0;
  return 0;
}

// The job renders before the view updates, or the view would paint the previous result. A job
// without a page falls back to the active document; if no edit view is found, the repaint is
// dropped but the render has still happened.
void PKWTransformLayerDlg::Render(int relayout) {
  if (!job) return;
  job->Render(1);
  PKPageDocument* page = job->page ? job->page : GetActivePageDocument();
  if (auto* view = page ? dynamic_cast<PKPageView*>(PKPageDocument::FindPageEditView(page)) : nullptr)
    view->Update(1, relayout);
}

void PKWTransformLayerDlg::OnSettingsChanged() {
  panel.ReadControls();
  modified = 1;
  if (!job) return;
  HWND check = whiteTransparent.GetHandle();
  if (IsTemplate()) {
    job->mode = kProcessTemplate;
    ::EnableWindow(check, FALSE);
  } else if (panel.m_nDepth == 8) {
    job->whiteTransparent = 1;
    job->binarisation = panel.m_nReduction + kReductionBase;
    job->mode = panel.m_nReduction != 1 ? kProcessFiltered : kProcessThreshold;
    ::EnableWindow(check, FALSE);
  } else {
    // White is a choice at depth 2 alone; at other raster depths the flag is forced to 1 and the
    // box is disabled.
    job->whiteTransparent = panel.m_nDepth == 2 ? whiteTransparent.GetCheck() : 1;
    job->binarisation = panel.m_nBinarize;
    job->mode = panel.m_nBinarize != 100 ? kProcessFiltered : kProcessThreshold;
    ::EnableWindow(check, panel.m_nDepth == 2 ? TRUE : FALSE);
  }
  Render(0);
}

// Changes neither the mode nor the method, and unlike the other handlers asks the view for a new
// layout too.
void PKWTransformLayerDlg::OnThresholdChanged() {
  panel.ReadControls();
  modified = 1;
  if (!job) return;
  job->threshold = panel.m_nThreshold;
  Render(1);
}

void PKWTransformLayerDlg::OnClickedWhiteTransparent() {
  panel.ReadControls();
  modified = 1;
  if (!job) return;
  if (IsTemplate())
    job->whiteTransparent = 0;
  else if (panel.m_nDepth != 2)
    job->whiteTransparent = 1;
  else
    job->whiteTransparent = whiteTransparent.GetCheck();
  Render(0);
}

void PKWTransformLayerDlg::ApplyToJob() {
  if (!job) return;
  // Validation comes first, so the values read back are those the panel holds after it.
  panel.Validate(1);
  panel.ReadControls();
  const bool isTemplate = IsTemplate();
  job->resultType = isTemplate ? kLayerTemplate : kLayerRasterV3;
  // An empty name field keeps the name the job already has.
  if (!panel.m_strName.IsEmpty()) job->name = panel.m_strName;
  job->resultResolution = panel.m_nResolution;
  job->resultDepth = panel.m_nDepth;
  job->rasterKind = panel.m_bDraft;
  job->threshold = panel.m_nThreshold;
  job->whiteTransparent = whiteTransparent.GetCheck();
  // The placed layer takes the raw method: an 8-bit layer its reduction
  // method, any other its binarisation.
  const int32_t method = panel.m_nDepth == 8 ? panel.m_nReduction : panel.m_nBinarize;
  // Replaces the preview code: reduction 2 stood in the job as 101 while the page was open and
  // becomes 2 here. The mode stays as it was last set.
  job->binarisation = method;
  job->SetSlotStates(isTemplate ? kTemplateItem : kRasterItem, panel.m_nResolution, panel.m_nDepth, panel.m_bDraft,
                     method, panel.m_nThreshold, whiteTransparent.GetCheck());
}

int PKWTransformLayerDlg::OnClose(int result) {
  // A repeated close reports success without writing to the job again, even with result 1.
  if (closed) return 1;
  closed = 1;
  if (result == 1) ApplyToJob();
  return 1;
}

// Taking the focus away and giving it back makes the edit send its kill-focus notification, as if
// the user had left the field, while the caret ends up where it was.
void PKWTransformLayerDlg::OnEditReturn(HWND edit) {
  ::SetFocus(m_hWnd);
  ::SetFocus(edit);
}

int PKWTransformLayerDlg::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                               LRESULT* result, DWORD mapId) {
  if (message == WM_COMMAND) {
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    // The panel reports as a single control: lParam is its window and the high word says what
    // changed. A new resolution is consumed without a render, since the job takes it in
    // ApplyToJob.
    if (panel.GetHandle() && (HWND)lParam == panel.GetHandle()) {
      switch (code) {
        case PKWNewLayerCtrl::kChangedKind:
        case PKWNewLayerCtrl::kChangedDepth:
        case PKWNewLayerCtrl::kChangedReduction:
        case PKWNewLayerCtrl::kChangedBinarize: OnSettingsChanged(); break;
        case PKWNewLayerCtrl::kChangedThreshold: OnThresholdChanged(); break;
        case PKWNewLayerCtrl::kChangedResolution:
        case 7: break;
        default: return PKWPropertyChildDlg::ProcessWindowMessage(hwnd, message, wParam, lParam, result, mapId);
      }
      *result = 0;
      return 1;
    }
    if (id == kWhiteTransparent && code == BN_CLICKED) {
      OnClickedWhiteTransparent();
      *result = 0;
      return 1;
    }
  }
  return PKWPropertyChildDlg::ProcessWindowMessage(hwnd, message, wParam, lParam, result, mapId);
}

}  // namespace PKTOOL
