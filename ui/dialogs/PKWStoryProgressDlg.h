// The modeless progress window of long story operations (printing, export): the
// current page over the pages done, the phase text over the progress within the
// page, and the time estimate, with the note on Esc that the users hide when
// the operation cannot be interrupted. The users fill the items themselves; the
// progress interface's operations do nothing, and the users close the window
// with DestroyWindow.
#pragma once

#include "KxWProgressBarCtrl.h"
#include "KxWStatic.h"
#include "PKWConvertProgressDlg.h"
#include "PKWModelessDlgBase.h"

namespace PKTOOL {

class PKWStoryProgressDlg : public PKWModelessDlgBase, public PKWConvertProgressBarPart {
 public:
  using PKWModelessDlgBase::Destroy;
  enum : int { kTemplateId = 476, kEscNoteId = -1 };

  PKWStoryProgressDlg();
  ~PKWStoryProgressDlg() override;

  UINT GetTemplateId() override { return kTemplateId; }
  const PkDialogTemplate* GetTemplate() override;
  void BindControls() override;

  int Create(int maximum, const char* text) override { return 1; }
  int Create(HWND owner = nullptr, LPARAM param = 0) override { return PKWModelessDlgBase::Create(owner, param); }
  void Step() override {}
  void DestroyProgress() override {}

  KxWStatic m_pageText;         // 1194
  KxWProgressBarCtrl m_pageBar;   // 1184
  KxWStatic m_phaseText;        // 1187
  KxWProgressBarCtrl m_phaseBar;  // 1186
  KxWStatic m_estimateText;     // 1188
};

}  // namespace PKTOOL
