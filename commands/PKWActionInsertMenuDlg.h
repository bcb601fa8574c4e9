// The insert-menu dialog: while it runs its own message loop the program
// does not execute the menu commands the user picks but hands them here
// (AddCommand), and the list shows them in the order picked. The delete
// button removes the selected entries. After OK the action palette records
// the numbers left, in list order.
#pragma once

#include <cstdint>

#include "KxTArray.h"
#include "PKWModelessDlg.h"

namespace PKTOOL {

class PKWActionInsertMenuDlg : public PKWModelessDlg {
public:
  enum { kTemplateId = 962, kListId = 1524, kDeleteId = 1249 };

  PKWActionInsertMenuDlg() = default;

  UINT GetTemplateId() override { return kTemplateId; }
  const PkDialogTemplate* GetTemplate() override;
  int OnInitDialog() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  // Appends a picked menu command: its number and the text shown for it.
  void AddCommand(int32_t number, const char* text);
  // Removes every selected entry of the list with its number.
  void DeleteSelected();

  KxTArray<int32_t> numbers;  // the command number of every list entry, in list order
};

}  // namespace PKTOOL
