/*
 * Shows m_strMemo in a single edit field when the dialog opens and copies the field's text back in
 * OnOK alone, so closing it any other way leaves the caller's string as it was.
 */
#include "PKWStoryMemoDlg.h"

#include "KxControl.h"
#include "PKDialogsModule.h"
#include "win32/user.h"

namespace PKTOOL {

PKWStoryMemoDlg::PKWStoryMemoDlg() = default;

PKWStoryMemoDlg::~PKWStoryMemoDlg() = default;

const PkDialogTemplate* PKWStoryMemoDlg::GetTemplate() { return LoadDialogsTemplate(kTemplateId); }

void PKWStoryMemoDlg::BindControls() {
  RegisterControl(&m_memo, kMemoId);
  m_memo.m_bValidateEnabled = 0;  // an empty memo is a memo too
}

int PKWStoryMemoDlg::OnInitDialog() {
  ::SetWindowTextA(m_memo.GetHandle(), m_strMemo.GetStr());
  CenterWindow(nullptr);
  return 1;
}

int PKWStoryMemoDlg::OnOK() {
  KxControl(m_memo.GetHandle()).GetText(m_strMemo);
  return 1;
}

}  // namespace PKTOOL
