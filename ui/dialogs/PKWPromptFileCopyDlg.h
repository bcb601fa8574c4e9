// Asks whether to copy a file: yes, yes to all, no or no to all. The caller
// sets the message and reads the answer (the id of the button pressed; "no"
// when the dialog was closed without one).
#pragma once

#include <cstdint>

#include "KxString.h"
#include "KxWDialogImplT.h"
#include "KxWindow.h"

namespace PKTOOL {

class PKWPromptFileCopyDlg : public KxWDialogImplT<KxWindow> {
 public:
  enum : int { kTemplateId = 1015, kIconId = 1122, kTextId = 1221,
               kYes = 1609, kNo = 1610, kYesToAll = 1611, kNoToAll = 1612 };

  PKWPromptFileCopyDlg();
  ~PKWPromptFileCopyDlg() override;

  UINT GetTemplateId() override { return kTemplateId; }
  const PkDialogTemplate* GetTemplate() override;
  int OnInitDialog() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;
  void OnButton(int id);

  KxString m_strMessage;
  int32_t m_nAnswer = kNo;

 private:
  HICON m_icon = nullptr;  // owned
};

}  // namespace PKTOOL
