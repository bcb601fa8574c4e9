// The dialog of a reset at start: ten groups of settings in a list with check
// boxes, of which the checked ones are cleared before the program reads them.
// It edits the caller's ten choices (1 chosen, 0 not) only on OK.
#pragma once

#include <cstdint>

#include "KxWDialogImplT.h"
#include "KxWListViewCtrl.h"
#include "KxWindow.h"

namespace PKTOOL {

class PKWInitStartDlg : public KxWDialogImplT<KxWindow> {
public:
  enum : int { kTemplateId = 993, kListId = 1571, kCheckAllId = 1004, kClearAllId = 1006 };
  static constexpr int kChoiceCount = 10;

  explicit PKWInitStartDlg(int32_t* choices);
  ~PKWInitStartDlg() override;

  UINT GetTemplateId() override { return kTemplateId; }
  const PkDialogTemplate* GetTemplate() override;
  void BindControls() override;
  int OnInitDialog() override;
  int OnOK() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  void CheckAll(int checked);

private:
  KxWListViewCtrl m_list;
  int32_t* m_choices;
};

}  // namespace PKTOOL
