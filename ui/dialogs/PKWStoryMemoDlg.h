// Edits one memo text of a story's page entry; the caller sets m_strMemo
// before the dialog runs and reads it after OK.
#pragma once

#include "KxString.h"
#include "KxWDialogImplT.h"
#include "KxWEdit.h"
#include "KxWindow.h"

namespace PKTOOL {

class PKWStoryMemoDlg : public KxWDialogImplT<KxWindow> {
 public:
  enum : int { kTemplateId = 331, kMemoId = 1036 };

  PKWStoryMemoDlg();
  ~PKWStoryMemoDlg() override;

  UINT GetTemplateId() override { return kTemplateId; }
  const PkDialogTemplate* GetTemplate() override;
  void BindControls() override;
  int OnInitDialog() override;
  int OnOK() override;

  KxString m_strMemo;

 private:
  KxWEdit m_memo;
};

}  // namespace PKTOOL
