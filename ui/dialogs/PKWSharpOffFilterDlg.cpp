#include "PKWSharpOffFilterDlg.h"

#include <cmath>

#include "KxString.h"
#include "KxVOffscreen.h"
#include "KxWaitCursor.h"
#include "PKBitmapLayerBackup.h"
#include "PKCaughtException.h"
#include "PKConvertLayerInfo.h"
#include "PKDialogsModule.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerKindTable.h"
#include "PKLayerTypes.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKPageInfo.h"
#include "PKPageServices.h"
#include "PKPageWindow.h"
#include "PKRasterChangeStep.h"
#include "PKRasterV3Layer.h"
#include "win32/kernel.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

constexpr uint32_t kFilterHistoryName = 17001;  // "滤镜"
constexpr UINT kTimerPeriod = 100;              // ms between ticks
constexpr DWORD kTimeSlice = 300;               // ms of work per tick
constexpr int kLowPrecision = 0;

// The layers the blur works on: raster, raster V3 and grey tone layers.
bool Blurrable(const PKLayer* layer) {
  if (!layer || !layer->GetImage()) return false;
  const uint32_t type = layer->GetTypeCode();
  return LayerTypeHas(type, kColPlainRaster) || (type == kLayerTone && layer->GetToneType() == 7);
}

}  // namespace

void PKWSharpOffFilterDlg::ImageDeleter::operator()(KxVOffscreen* image) const { KxVOffscreen::DeleteOffscreen(image); }

PKWSharpOffFilterDlg::PKWSharpOffFilterDlg() = default;

PKWSharpOffFilterDlg::~PKWSharpOffFilterDlg() {
  // A dialog dropped while its reduced layer still lives in the page takes it out.
  try {
    ReleaseBuffers(1);
  } catch (...) {
  }
}

const PkDialogTemplate* PKWSharpOffFilterDlg::GetTemplate() { return LoadDialogsTemplate(kTemplateId); }

void PKWSharpOffFilterDlg::BindControls() {
  RegisterControl(&m_rangeEdit, kRangeId);
  RegisterControl(&m_rangeButton, kRangeButtonId);
  RegisterControl(&m_precision, kPrecisionId);
}

PKPageDocument* PKWSharpOffFilterDlg::ActivePage() { return GetActivePageDocument(); }

PKLayer* PKWSharpOffFilterDlg::WorkLayer() const { return m_pReduced && m_bUseReduced ? m_pReduced : m_pTarget; }

// ---- Work buffers --------------------------------------------------------------

int PKWSharpOffFilterDlg::PrepareBuffers(PKLayer* layer) {
  m_blur.SetPage(m_pPage);
  m_blur.boxMode = m_bBoxMode;
  m_blur.blurRange = m_dBlurRange;
  m_dPreviewRange = -1.0;
  return m_blur.PrepareBuffers(layer);
}

int PKWSharpOffFilterDlg::RunBlur(int preview, int boxSize) {
  if (!m_pPage || !m_blur.HasWork() || m_blur.GetArea().IsRectEmpty() || !WorkLayer()) return 0;
  m_blur.boxMode = m_bBoxMode;
  m_blur.blurRange = m_dBlurRange;
  if (!preview) {
    StopTimer();
    m_dPreviewRange = -1.0;
    return m_blur.RunBlur(boxSize);
  }
  StopTimer();
  if (!m_blur.StartPreview(boxSize)) return 0;
  m_dPreviewRange = m_dBlurRange;
  Repaint();
  if (m_hWnd) ::SetTimer(m_hWnd, kTimerId, kTimerPeriod, nullptr);
  return 1;
}

void PKWSharpOffFilterDlg::WriteBack(KxVOffscreen* target, KxVOffscreen* converted, PKLayer* layer,
                                     const KxRect& rect) {
  m_blur.WriteBack(target, converted, layer ? layer : WorkLayer(), rect);
}

void PKWSharpOffFilterDlg::ReleaseBuffers(int showTarget) {
  StopTimer();
  m_blur.ReleaseBuffers();
  m_savedReduced.reset();
  if (PKLayer* reduced = m_pReduced) {
    m_pReduced = nullptr;
    // A reduced layer the page no longer lists is ours alone.
    if (!m_pPage || !m_pPage->RemoveLayer(reduced, 1)) delete reduced;
  }
  if (showTarget && m_pTarget) m_pTarget->SetVisible(1);
}

void PKWSharpOffFilterDlg::StopTimer() {
  if (m_hWnd) ::KillTimer(m_hWnd, kTimerId);
}

void PKWSharpOffFilterDlg::DropPage() {
  StopTimer();
  m_blur.ReleaseBuffers();
  m_blur.SetPage(nullptr);
  m_pTarget = nullptr;
  m_pPage = nullptr;
}

void PKWSharpOffFilterDlg::ForgetPage(PKPageDocument* page) {
  if (page && page != m_pPage) return;
  // The reduced layer still lives in the page, which deletes it with its layers.
  if (m_pReduced && m_pPage && m_pPage->GetActiveLayerArray() && m_pPage->GetActiveLayerArray()->Contains(m_pReduced))
    m_pReduced = nullptr;
  ReleaseBuffers(0);
  DropPage();
}

// ---- The reduced layer ---------------------------------------------------------

void PKWSharpOffFilterDlg::MakeReducedLayer() {
  const int lowest = int(m_pPage->GetPageInfo()->GetReducedResolution(3));
  if (!(lowest > 0) || lowest >= int(m_pTarget->GetResolution())) return;
  KxVOffscreen* image = m_pTarget->GetImage();
  const int depth = image->GetBitCount();
  std::unique_ptr<PKLayer> made;
  if (depth == 1) {
    made.reset(m_pTarget->Duplicate(1, lowest, nullptr, ""));
  } else {
    _CONVERTLAYERINFO info;
    info.source = m_pTarget;
    info.type = m_pTarget->GetTypeCode();
    info.mode = 7;
    info.depth = depth;
    info.resolution = lowest;
    info.rasterFlag = m_pTarget->GetOutputAttribute() == 2 ? 1 : 0;
    made.reset(m_pPage->ConvertLayer(info));
  }
  if (!made || !made->GetImage()) return;
  made->SetOpacity(m_pTarget->GetOpacity());
  made->SetMainColor(m_pTarget->GetMainColor());
  made->SetSubColor(m_pTarget->GetSubColor());
  auto* fromV3 = dynamic_cast<PKRasterV3Layer*>(m_pTarget);
  auto* toV3 = dynamic_cast<PKRasterV3Layer*>(made.get());
  if (fromV3 && toV3 && depth == 8 && made->GetImage()->GetBitCount() == 8)
    toV3->SetReductionMethod(fromV3->GetSubtractiveMethod(), fromV3->GetThreshold());
  m_savedReduced.reset(made->GetImage()->CreateAndCopyAll());
  made->SetVisible(0);
  m_pPage->InsertLayer(made.get(), m_pPage->PlaceLayerAboveCurrent(made.get()), 0);
  m_pReduced = made.release();
  m_pTarget->SetVisible(1);
}

void PKWSharpOffFilterDlg::ShowReduced(bool reduced) {
  if (m_pReduced) m_pReduced->SetVisible(reduced ? 1 : 0);
  if (m_pTarget) m_pTarget->SetVisible(reduced && m_pReduced ? 0 : 1);
}

void PKWSharpOffFilterDlg::RestoreTarget() {
  if (!m_pPage || !m_pTarget || !m_pTarget->GetImage()) return;
  PKBitmapLayerBackup* backup = m_pPage->GetLayerBackup();
  const KxVOffscreen* saved = backup && backup->GetLayerId() == m_pTarget->GetId() ? backup->GetImage() : nullptr;
  KxVOffscreen* image = m_pTarget->GetImage();
  if (!saved || saved->GetResolution() != image->GetResolution() || saved->GetWidth() != image->GetWidth() ||
      saved->GetHeight() != image->GetHeight() || saved->GetBitCount() != image->GetBitCount())
    return;
  image->CopyAll(const_cast<KxVOffscreen*>(saved));
  image->Optimize();
}

void PKWSharpOffFilterDlg::RestoreReduced() {
  if (m_pReduced && m_savedReduced && m_pReduced->GetImage()) m_pReduced->GetImage()->CopyAll(m_savedReduced.get());
}

void PKWSharpOffFilterDlg::Repaint() {
  // The reduced layer is drawn from the views' copies of it, which follow its changes.
  if (m_pReduced) m_pReduced->MarkModified();
  if (m_pPage) pkGetPageServices()->UpdatePageViews(m_pPage, PageViewUpdate::Invalidate);
}

// ---- Dialog ---------------------------------------------------------------------

int PKWSharpOffFilterDlg::OnInitDialog() {
  m_bUseReduced = 1;
  m_bPreview = 0;
  m_dPreviewRange = -1.0;
  m_pReduced = nullptr;
  m_pTarget = nullptr;
  ::SendMessageA(m_precision.GetHandle(), CB_RESETCONTENT, 0, 0);
  for (uint32_t id : {kLowPrecisionString, kHighPrecisionString}) {
    KxString text;
    LoadDialogsString(text, id);
    ::SendMessageA(m_precision.GetHandle(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.GetStr()));
  }
  m_precision.SetCurSel(kLowPrecision);
  ::CheckDlgButton(m_hWnd, kPreviewId, BST_UNCHECKED);
  ::EnableWindow(::GetDlgItem(m_hWnd, kPreviewId), ActivePage() ? TRUE : FALSE);
  m_rangeEdit.SetRealFormat(1.0, 10.0, 0.1, 0.1, 0, "%.1f");
  m_rangeEdit.SetUnitText("mm");
  m_rangeEdit.SetReal(m_dBlurRange, nullptr);
  m_rangeSlider.BindEdit(&m_rangeEdit, 1);
  m_rangeSlider.m_nPageStep = 10;
  m_rangeButton.SetStyle(KxWFlatButton::kPopup, 0);
  m_rangeButton.SetPopup(&m_rangeSlider);
  if (!m_pPage) m_pPage = ActivePage();
  m_blur.SetPage(m_pPage);
  try {
    KxWaitCursor wait;
    PKLayer* current = m_pPage ? m_pPage->GetCurrentLayer() : nullptr;
    if (Blurrable(current)) {
      m_pTarget = current;
      // Cancel and the runs on the layer itself start from this copy.
      PKBitmapLayerBackup* backup = m_pPage->GetLayerBackup();
      if (!backup || backup->GetLayerId() != current->GetId() || !backup->GetImage()) m_pPage->BackupLayer(current);
      MakeReducedLayer();
      if (m_pReduced) {
        PrepareBuffers(m_pReduced);
      } else {
        m_bUseReduced = 0;
        ::EnableWindow(m_precision.GetHandle(), FALSE);
        PrepareBuffers(m_pTarget);
      }
    } else {
      m_bUseReduced = 0;
      ::EnableWindow(m_precision.GetHandle(), FALSE);
    }
  } catch (...) {
    pkAlertCaughtException(m_hWnd);
  }
  return BeginLoop();
}

void PKWSharpOffFilterDlg::ReadRange() {
  if (!m_rangeEdit.GetHandle()) return;
  // Out of range the nearest bound, empty the fallback (0.1 mm).
  double value = m_dBlurRange;
  m_rangeEdit.GetReal(&value, 1);
  if (value > 0.0) m_dBlurRange = value;
}

void PKWSharpOffFilterDlg::OnPreviewBox() {
  m_bPreview = ::IsDlgButtonChecked(m_hWnd, kPreviewId) == BST_CHECKED ? 1 : 0;
  if (m_bPreview) {
    ReadRange();
    if (m_pReduced && m_precision.GetCurSel() == kLowPrecision) {
      m_bUseReduced = 1;
      ShowReduced(true);
    } else {
      m_bUseReduced = 0;
      ShowReduced(false);
    }
    RunBlur(1, -1);
    return;
  }
  StopTimer();
  m_blur.StopPreview();
  m_dPreviewRange = -1.0;
  RestoreTarget();
  ShowReduced(false);
  Repaint();
}

void PKWSharpOffFilterDlg::OnPrecisionChange() {
  if (!m_pReduced) return;
  StopTimer();
  if (m_precision.GetCurSel() != kLowPrecision) {
    m_bUseReduced = 0;
    ShowReduced(false);
    RestoreTarget();
    PrepareBuffers(m_pTarget);
  } else {
    m_bUseReduced = 1;
    ShowReduced(true);
    RestoreReduced();
    PrepareBuffers(m_pReduced);
  }
  if (m_bPreview) RunBlur(1, -1);
  else Repaint();
}

void PKWSharpOffFilterDlg::OnRangeChanged() {
  ReadRange();
  if (m_bPreview && m_dBlurRange != m_dPreviewRange) RunBlur(1, -1);
}

void PKWSharpOffFilterDlg::OnTimer() {
  StopTimer();
  if (!m_blur.HasWork() || !m_pPage) return;
  const DWORD start = ::timeGetTime();
  do {
    if (!m_blur.PreviewNextBlock()) {
      Repaint();
      return;
    }
  } while (::timeGetTime() - start < kTimeSlice);
  Repaint();
  ::SetTimer(m_hWnd, kTimerId, kTimerPeriod, nullptr);
}

int PKWSharpOffFilterDlg::StoreUndoStep() {
  if (!m_pPage || !m_pTarget || !m_pTarget->GetImage()) return 0;
  try {
    KxString name;
    LoadDialogsString(name, kHistoryName);
    KxVOffscreen* image = m_pTarget->GetImage();
    PKRasterChangeStep step(m_pPage, m_pTarget, kFilterHistoryName, name.GetStr());
    const int stored = step.Commit(KxRect(0, 0, image->GetWidth(), image->GetHeight()),
                                   PKPageDocument::FindPageEditView(m_pPage));
    if (stored) m_pTarget->MarkModified();
    return stored;
  } catch (...) {
    // The blurred layer stays as it is, without a step.
    return 0;
  }
}

int PKWSharpOffFilterDlg::OnOK() {
  ReadRange();
  StopTimer();
  if (m_bSettingsOnly) {
    RestoreTarget();
    ReleaseBuffers(1);
    Repaint();
    DropPage();
    return EndOk();
  }
  if (m_pTarget) {
    try {
      const bool previewedOnTarget = m_bPreview && !(m_pReduced && m_bUseReduced) && m_blur.HasWork() &&
                                     m_dPreviewRange == m_dBlurRange;
      if (previewedOnTarget) {
        m_blur.FinishPreview();
      } else {
        RestoreTarget();
        if (PrepareBuffers(m_pTarget)) {
          m_bUseReduced = 0;
          RunBlur(0, -1);
        }
      }
    } catch (...) {
      pkAlertCaughtException(m_hWnd);
    }
    StoreUndoStep();
  }
  ReleaseBuffers(1);
  Repaint();
  DropPage();
  return EndOk();
}

int PKWSharpOffFilterDlg::OnCancel() {
  StopTimer();
  RestoreTarget();
  ReleaseBuffers(1);
  Repaint();
  DropPage();
  return EndCancel();
}

int PKWSharpOffFilterDlg::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                               LRESULT* result, DWORD mapId) {
  if (mapId != 0) return 0;
  switch (message) {
    case WM_DESTROY:
      return RunMapEntry(result, [this] {
        StopTimer();
        // Closed by other means than OK or Cancel: the layer goes back as it was.
        if (m_pReduced || m_blur.HasWork()) {
          RestoreTarget();
          ReleaseBuffers(1);
          Repaint();
        }
        DropPage();
        FinishLoop();
      });
    case WM_TIMER:
      if (wParam != kTimerId) break;
      return RunMapEntry(result, [this] { OnTimer(); });
    case KxWPopupSlider::kNotify:
      if (HIWORD(wParam) != HIWORD(KxWPopupSlider::kFinished)) break;
      return RunMapEntry(result, [this] { OnRangeChanged(); });
    case WM_COMMAND: {
      const int id = LOWORD(wParam), code = HIWORD(wParam);
      if (id == kPreviewId && code == BN_CLICKED) return RunMapEntry(result, [this] { OnPreviewBox(); });
      if (id == kPrecisionId && code == CBN_SELCHANGE) return RunMapEntry(result, [this] { OnPrecisionChange(); });
      if (id == kRangeId && code == EN_KILLFOCUS) return RunMapEntry(result, [this] { OnRangeChanged(); });
      break;
    }
    default:
      break;
  }
  return PKWModelessDlg::ProcessWindowMessage(hwnd, message, wParam, lParam, result, mapId);
}

// ---- Without the dialog ----------------------------------------------------------

int PKWSharpOffFilterDlg::BlurCurrentLayer(PKPageDocument* page) {
  m_pPage = page;
  m_bSettingsOnly = 0;
  m_pTarget = page ? page->GetCurrentLayer() : nullptr;
  if (!Blurrable(m_pTarget)) {
    m_pTarget = nullptr;
    return 0;
  }
  int stored = 0;
  try {
    ReleaseBuffers(1);
    PKBitmapLayerBackup* backup = page->GetLayerBackup();
    if (!backup || backup->GetLayerId() != m_pTarget->GetId() || !backup->GetImage()) page->BackupLayer(m_pTarget);
    if (PrepareBuffers(m_pTarget)) {
      m_bUseReduced = 0;
      if (RunBlur(0, -1)) stored = StoreUndoStep();
    }
  } catch (...) {
    ReleaseBuffers(1);
    Repaint();
    DropPage();
    throw;
  }
  ReleaseBuffers(1);
  Repaint();
  DropPage();
  return stored;
}

}  // namespace PKTOOL
