#include "PKWFilterAdjustDlg.h"

#include "PKDialogsModule.h"
#include "PKWModelessHost.h"
#include "win32/user.h"

namespace PKTOOL {

HWND PKWFilterAdjustDlg::AttachedPaletteWindow() {
  PKWModelessHost* host = pkGetModelessHost();
  if (!host) return nullptr;
  if (HWND transform = host->GetVisibleTransformPalette()) return transform;
  return host->GetVisiblePropertyPalette();
}

int PKWFilterAdjustDlg::OnInitDialog() {
  if (!m_pAttachment) return BeginLoop();
  // Attached: the program stays enabled but for the palette that opened the
  // dialog; no modal bracket is taken.
  SetRunningModelessDialog(m_hWnd);
  if (HWND palette = AttachedPaletteWindow()) ::EnableWindow(palette, FALSE);
  return 1;
}

void PKWFilterAdjustDlg::OnDestroy() {
  if (m_pAttachment) {
    KeepWindowRect();
    if (HWND palette = AttachedPaletteWindow()) ::EnableWindow(palette, TRUE);
    SetRunningModelessDialog(nullptr);
    m_hLoopOwner = nullptr;
  } else {
    FinishLoop();
  }
  // The next showing runs for the command unless a filter page attaches it again.
  m_pAttachment = nullptr;
}

int PKWFilterAdjustDlg::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                             DWORD mapId) {
  if (mapId == 0 && message == WM_DESTROY) return RunMapEntry(result, [this] { OnDestroy(); });
  return PKWModelessDlg::ProcessWindowMessage(hwnd, message, wParam, lParam, result, mapId);
}

const PkDialogTemplate* PKWLevelFilterDlg::GetTemplate() { return LoadDialogsTemplate(kTemplateId); }
const PkDialogTemplate* PKWPosterizeDlg::GetTemplate() { return LoadDialogsTemplate(kTemplateId); }

}  // namespace PKTOOL
