// The modeless progress window of long page operations (printing, export): the
// phase text over the phase's progress bar, with the note on Esc that the users
// hide when the operation cannot be interrupted. The users fill the items
// themselves; the progress interface's operations do nothing, and the users
// close the window with DestroyWindow.
#pragma once

#include "KxWProgressBarCtrl.h"
#include "KxWStatic.h"
#include "PKWConvertProgressDlg.h"
#include "PKWModelessDlgBase.h"

namespace PKTOOL {

class PKWPageProgressDlg : public PKWModelessDlgBase, public PKWConvertProgressBarPart {
 public:
  using PKWModelessDlgBase::Destroy;
  enum : int { kTemplateId = 475, kEscNoteId = -1 };

  PKWPageProgressDlg();
  ~PKWPageProgressDlg() override;

  UINT GetTemplateId() override { return kTemplateId; }
  const PkDialogTemplate* GetTemplate() override;
  void BindControls() override;

  int Create(int maximum, const char* text) override { return 1; }
  int Create(HWND owner = nullptr, LPARAM param = 0) override { return PKWModelessDlgBase::Create(owner, param); }
  void Step() override {}
  void DestroyProgress() override {}

  KxWStatic m_phaseText;       // 1185
  KxWProgressBarCtrl m_phaseBar;  // 1184
};

}  // namespace PKTOOL
