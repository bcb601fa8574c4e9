// The modeless progress windows of long page and story operations (printing,
// export), with the note on Esc that the users hide when the operation cannot
// be interrupted. The users fill the items themselves; the progress
// interface's operations do nothing, and the users close the window with
// DestroyWindow.
#pragma once

#include "PKWConvertProgressDlg.h"
#include "PKWModelessDlgBase.h"

namespace PKTOOL {

class PKWProgressWindowBase : public PKWModelessDlgBase, public PKWConvertProgressBarPart {
 public:
  using PKWModelessDlgBase::Destroy;
  enum : int { kEscNoteId = -1 };

  ~PKWProgressWindowBase() override;

  UINT GetTemplateId() override { return m_nTemplateId; }
  const PkDialogTemplate* GetTemplate() override;

  int Create(int maximum, const char* text) override { return 1; }
  int Create(HWND owner = nullptr, LPARAM param = 0) override { return PKWModelessDlgBase::Create(owner, param); }
  void Step() override {}
  void DestroyProgress() override {}

 protected:
  explicit PKWProgressWindowBase(UINT templateId) : m_nTemplateId(templateId) {}

 private:
  UINT m_nTemplateId;
};

}  // namespace PKTOOL
