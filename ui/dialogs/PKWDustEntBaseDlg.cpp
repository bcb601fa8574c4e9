/*
 * Runs the dust filter on the current layer with the dialog's size and colour codes. RunPreview
 * shows the result, RestorePage takes it off again, and OnOK applies it with undo. m_bPreview
 * tells the apply step whether a preview is on, and m_bClosing keeps late focus messages from
 * starting another one. A derived dialog settles its colours before calling OnInitDialog here,
 * because that call ends by starting the loop.
 */
#include "PKWDustEntBaseDlg.h"

#include "KxWaitCursor.h"
#include "PKCaughtException.h"
#include "PKDialogReflect.h"
#include "PKCurrentLayerFilters.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerTypes.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKPageServices.h"
#include "PKPageWindow.h"
#include "win32/user.h"

namespace PKTOOL {

PKWDustEntBaseDlg::PKWDustEntBaseDlg() = default;

PKWDustEntBaseDlg::~PKWDustEntBaseDlg() = default;

void PKWDustEntBaseDlg::BindControls() {
  RegisterControl(&m_sizeEdit, kSizeId);
  RegisterControl(&m_sizeButton, kSizeButtonId);
}

PKPageDocument* PKWDustEntBaseDlg::GetPage() { return GetActivePageDocument(); }

void PKWDustEntBaseDlg::ShowFailure() { pkAlertCaughtException(m_hWnd); }

bool PKWDustEntBaseDlg::CurrentLayerIsVector() {
  PKPageDocument* page = GetPage();
  if (!page) return false;
  PKPageEditViewBase* view = PKPageDocument::FindPageEditView(page);
  PKLayerArray* list = view && view->GetLayerArray() ? view->GetLayerArray() : page->GetActiveLayerArray();
  const PKLayer* layer = list ? list->GetCurrentLayer() : nullptr;
  return layer && layer->GetTypeCode() == kLayerVector;
}

int PKWDustEntBaseDlg::OnInitDialog() {
  m_bPreview = 0;
  m_bClosing = 0;
  ::CheckDlgButton(m_hWnd, kPreviewId, BST_UNCHECKED);
  if (!GetPage()) ::EnableWindow(::GetDlgItem(m_hWnd, kPreviewId), FALSE);
  m_dSize = s_lastSize;
  // The size runs from 0.0 to 2.0 mm with one decimal, and the fallback is 0.0.
  m_sizeEdit.SetRealFormat(1.0, 2.0, 0.0, 0.0, 0, "%.1f");
  m_sizeEdit.SetUnitText("mm");
  m_sizeEdit.SetReal(m_dSize, nullptr);
  m_sizeSlider.BindEdit(&m_sizeEdit, 1);
  m_sizeButton.SetStyle(KxWFlatButton::kPopup, 0);
  m_sizeButton.SetPopup(&m_sizeSlider);
  return BeginLoop();
}

void PKWDustEntBaseDlg::ReadSize() {
  double size = m_dSize;
  // A text that does not read is replaced by the fallback (with a beep), which is then taken.
  m_sizeEdit.GetReal(&size, 1);
  m_dSize = size;
}

void PKWDustEntBaseDlg::RunPreview() {
  ReadSize();
  // Without a page the size is still read, but nothing is drawn.
  if (PKPageDocument* page = GetPage()) RunDustFilterOnCurrentLayer(page, m_dSize, m_dustColour, m_drawColour);
}

void PKWDustEntBaseDlg::PreviewIfOn() {
  // Closing can take the focus from the size edit. Without the closing test, that message could
  // draw the preview again after RestorePage had removed it.
  if (m_bPreview && !m_bClosing) Guarded([this] { RunPreview(); });
}

void PKWDustEntBaseDlg::RestorePage() {
  // A failure to restore is dropped: the dialog still closes.
  try {
    PKPageDocument* page = GetPage();
    if (page && !CurrentLayerIsVector()) RestoreCurrentLayerFromBackup(page);
  } catch (...) {
  }
}

int PKWDustEntBaseDlg::OnOK() {
  // If reading or applying throws, Guarded shows the failure and OnOK returns 0. The dialog stays
  // open, and neither the remembered size nor the closing mark has changed.
  const bool done = Guarded([this] {
    ReadSize();
    // The page must not keep a preview when just the settings are wanted, so the backup goes back.
    if (m_bSettingsOnly) RestorePage();
    else ApplyDustFilterWithUndo(GetPage(), m_dSize, m_dustColour, m_drawColour, m_bPreview);
  });
  if (!done) return 0;
  s_lastSize = m_dSize;
  m_bClosing = 1;
  return EndOk();
}

int PKWDustEntBaseDlg::OnCancel() {
  // Set before the restore, so that a focus change from here on starts no preview.
  m_bClosing = 1;
  {
    KxWaitCursor wait;
    RestorePage();
  }
  return EndCancel();
}

int PKWDustEntBaseDlg::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                            DWORD mapId) {
  if (mapId != 0) return 0;
  if (message == WM_COMMAND && LOWORD(wParam) == kPreviewId && HIWORD(wParam) == BN_CLICKED) {
    return RunMapEntry(result, [this] {
      m_bPreview = ::IsDlgButtonChecked(m_hWnd, kPreviewId) == BST_CHECKED ? 1 : 0;
      if (m_bPreview) Guarded([this] { RunPreview(); });
      else RestorePage();
    });
  }
  // The size's popup slider let go, or the edit left with a new value.
  if ((message == KxWPopupSlider::kNotify && HIWORD(wParam) == HIWORD(KxWPopupSlider::kFinished)) ||
      (message == WM_COMMAND && LOWORD(wParam) == kSizeId && HIWORD(wParam) == EN_KILLFOCUS))
    return RunMapEntry(result, [this] { PreviewIfOn(); });
  if (PKWModelessDlg::ProcessWindowMessage(hwnd, message, wParam, lParam, result, mapId)) return 1;
  // The flat buttons draw themselves and open the size's slider on their own notifications.
  return pkReflectToFrameworkControl(hwnd, message, wParam, lParam, result);
}

}  // namespace PKTOOL
