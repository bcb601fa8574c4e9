// The question a story asks before it clears or deletes its selected pages:
// the alert's text, an information icon and the choice of keeping a copy of
// the pages in the material palette. Runs modally on template 1011 and ends
// with 6 (OK) or 7 (Cancel); the choice can be read back afterwards.
#pragma once

#include <cstdint>

#include "KxWDialogImplT.h"
#include "KxWindow.h"

namespace PKTOOL {

class PKWStoryPageBackupDlg : public KxWDialogImplT<KxWindow> {
 public:
  enum : int { kTemplateId = 1011, kIconId = 1122, kTextId = 1598, kBackupId = 1599, kOk = 6, kCancel = 7 };

  // Only the low 16 bits of the alert id are used: the string of the question.
  PKWStoryPageBackupDlg(uint32_t alertId, int backup);
  ~PKWStoryPageBackupDlg() override;

  UINT GetTemplateId() override { return kTemplateId; }
  const PkDialogTemplate* GetTemplate() override;
  int OnInitDialog() override;
  int OnCancel() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  int GetBackup() const { return m_backup; }

 private:
  uint32_t m_alertId;
  int32_t m_backup;
  HICON m_icon = nullptr;  // held by the dialog, destroyed with it
};

}  // namespace PKTOOL
