#include "PKWFilterAdjustDlg.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "KxString.h"
#include "KxWEdit.h"
#include "KxWaitCursor.h"
#include "PKCaughtException.h"
#include "PKPageWindow.h"
#include "PKCurrentLayerFilters.h"
#include "PKWModelessHost.h"
#include "win32/user.h"

namespace PKTOOL {

HWND PKWFilterAdjustDlg::AttachedPaletteWindow() {
  PKWModelessHost* host = pkGetModelessHost();
  if (!host) return nullptr;
  if (HWND transform = host->GetVisibleTransformPalette()) return transform;
  return host->GetVisiblePropertyPalette();
}

int PKWFilterAdjustDlg::ReadEditInt(KxWEdit& edit, int minimum, int maximum, int fallback, int* value) {
  *value = fallback;
  if (!edit.GetHandle()) return 0;
  KxString text;
  edit.GetTextWithoutUnit(text);
  const char* s = text.GetStr();
  char* end = nullptr;
  errno = 0;
  const long parsed = std::strtol(s, &end, 10);
  while (end && *end == ' ') ++end;
  if (end == s || (end && *end) || errno == ERANGE) return 0;
  *value = static_cast<int>(std::clamp<long>(parsed, minimum, maximum));
  return parsed >= minimum && parsed <= maximum;
}

PKPageDocument* PKWFilterAdjustDlg::GetPage() { return GetActivePageDocument(); }

void PKWFilterAdjustDlg::ShowFailure() { pkAlertCaughtException(m_hWnd); }

int PKWFilterAdjustDlg::OnInitDialog() {
  m_bPreview = 0;
  m_bClosing = 0;
  ::CheckDlgButton(m_hWnd, kPreviewId, BST_UNCHECKED);
  ::EnableWindow(::GetDlgItem(m_hWnd, kPreviewId), GetPage() ? TRUE : FALSE);
  {
    KxWaitCursor wait;
    Guarded([this] { InitValues(); });
  }
  if (!m_pClient) return BeginLoop();
  // Attached: the program stays enabled but for the palette that opened the
  // dialog; no modal bracket is taken.
  SetRunningModelessDialog(m_hWnd);
  if (HWND palette = AttachedPaletteWindow()) ::EnableWindow(palette, FALSE);
  return 1;
}

void PKWFilterAdjustDlg::PreviewIfOn() {
  if (m_bPreview && !m_bClosing) Guarded([this] { Preview(); });
}

void PKWFilterAdjustDlg::RestorePage() {
  // A failure to restore is dropped: the dialog still closes.
  try {
    if (PKPageDocument* page = GetPage()) RestoreCurrentLayerFromBackup(page);
  } catch (...) {
  }
}

void PKWFilterAdjustDlg::OnPreviewBox() {
  m_bPreview = ::IsDlgButtonChecked(m_hWnd, kPreviewId) == BST_CHECKED ? 1 : 0;
  if (m_bPreview) {
    Guarded([this] { Preview(); });
  } else if (m_pClient) {
    m_pClient->StepSettingsChanged(nullptr, 0);
  } else {
    RestorePage();
  }
}

void PKWFilterAdjustDlg::ClientOk() {
  if (!m_bPreview) Preview();
  m_pClient->StepSettingsChanged(ClientBlock(), 0);
}

int PKWFilterAdjustDlg::OnOK() {
  const bool done = Guarded([this] {
    if (m_pClient) {
      ClientOk();
      return;
    }
    ReadControls();
    if (m_bSettingsOnly) RestorePage();
    else ApplyOk(GetPage());
  });
  if (!done) return 0;
  m_bClosing = 1;
  return EndOk();
}

int PKWFilterAdjustDlg::OnCancel() {
  m_bClosing = 1;
  if (m_pClient) m_pClient->StepSettingsChanged(nullptr, 0);
  else RestorePage();
  return EndCancel();
}

void PKWFilterAdjustDlg::OnDestroy() {
  if (m_pClient) {
    KeepWindowRect();
    if (HWND palette = AttachedPaletteWindow()) ::EnableWindow(palette, TRUE);
    SetRunningModelessDialog(nullptr);
    m_hLoopOwner = nullptr;
  } else {
    FinishLoop();
  }
  // The next showing runs for the command unless a client attaches it again.
  m_pClient = nullptr;
  OnClosed();
}

int PKWFilterAdjustDlg::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                             LRESULT* result, DWORD mapId) {
  if (mapId != 0) return 0;
  if (message == WM_DESTROY) return RunMapEntry(result, [this] { OnDestroy(); });
  if (message == WM_COMMAND && LOWORD(wParam) == kPreviewId && HIWORD(wParam) == BN_CLICKED)
    return RunMapEntry(result, [this] { OnPreviewBox(); });
  if (OnFilterMessage(message, wParam, lParam, result)) return 1;
  return PKWModelessDlg::ProcessWindowMessage(hwnd, message, wParam, lParam, result, mapId);
}

}  // namespace PKTOOL
