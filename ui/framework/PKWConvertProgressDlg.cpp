/*
 * Fills the page line and drives the progress bar of the conversion dialog. The window must exist
 * before SetCurrentPage, Step or the Create that takes a maximum, since these work on control
 * handles.
 */
#include "PKWConvertProgressDlg.h"

#include "KxString.h"
#include "PKWFrameworkModule.h"
#include "win32/commctrl.h"
#include "win32/restemplates.h"
#include "win32/user.h"

const PkDialogTemplate* PKWConvertProgressDlg::GetTemplate() {
  static PkDialogTemplate tpl;
  // Loaded once, on the first call; a failure is remembered too, and later calls return null
  // again.
  static bool loaded = pkLoadDialogTemplate(pkFrameworkModule(), kTemplateId, tpl);
  return loaded ? &tpl : nullptr;
}

void PKWConvertProgressDlg::BindControls() {
  RegisterControl(&m_progress, kProgressId);
  RegisterControl(&m_text, kTextId);
}

int PKWConvertProgressDlg::OnInitDialog() {
  if (!m_bShowBar) ::ShowWindow(m_progress.GetHandle(), SW_HIDE);
  CenterWindow(nullptr);
  return 1;
}

void PKWConvertProgressDlg::SetCurrentPage(int page) {
  m_nCurrentPage = page;
  KxString format = pkFrameworkString(kPageTextString);
  KxString text;
  // m_nTotalPages must be set beforehand, or the total reads 0.
  text.Format(format, m_nCurrentPage, m_nTotalPages);
  ::SetWindowTextA(m_text.GetHandle(), text);
}

int PKWConvertProgressDlg::Create(int maximum, const char*) {
  // Creates no window; it resets the bar to run from 0 to maximum in steps of one.
  HWND bar = m_progress.GetHandle();
  SendMessageA(bar, PBM_SETPOS, 0, 0);
  SendMessageA(bar, PBM_SETRANGE32, 0, (LPARAM)maximum);
  SendMessageA(bar, PBM_SETSTEP, 1, 0);
  return 1;
}

void PKWConvertProgressDlg::Step() { SendMessageA(m_progress.GetHandle(), PBM_STEPIT, 0, 0); }

void PKWConvertProgressDlg::DestroyProgress() { m_progress.SetPos(0); }
