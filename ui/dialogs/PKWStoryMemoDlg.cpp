#include "PKWStoryMemoDlg.h"

#include <string>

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
  const int length = ::GetWindowTextLengthA(m_memo.GetHandle());
  std::string text(static_cast<size_t>(length) + 1, '\0');
  ::GetWindowTextA(m_memo.GetHandle(), text.data(), length + 1);
  m_strMemo = text.c_str();
  return 1;
}

}  // namespace PKTOOL
