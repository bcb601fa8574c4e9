// A report-style list view whose value cells are edited in place with a number
// edit. The owner decides, when the list asks to begin a label edit, whether a
// cell is edited (HitTestSubItem, SetEditFormat, BeginEdit); Enter or losing the
// focus reports the value to the list's parent as the standard end-of-label-edit
// notification, Escape drops it.
#pragma once

#include "KxWEdit.h"
#include "KxWListViewCtrl.h"
#include "win32/commctrl.h"

namespace PKTOOL {

// The in-place edit: wants every key, hands Enter and Escape to the list and
// swallows every key-down (typed characters still arrive, unfiltered).
class CEditInplace : public KxWEdit {
 public:
  CEditInplace() = default;
  ~CEditInplace() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;
};

class CListCtrlEdit : public KxWListViewCtrl {
 public:
  enum { kEditId = 51432 };

  CListCtrlEdit() = default;
  ~CListCtrlEdit() override;

  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  // A non-zero step gives a real-number mode, a zero step a whole-number mode.
  void SetEditFormat(double step, double maximum, double minimum, double fallback, int decimals,
                     const char* format);
  // The sub-item under the mouse cursor when it lies on info's item: written to
  // info's sub-item, answer 1; 0 otherwise.
  int HitTestSubItem(NMLVDISPINFOA* info);
  // Opens the edit on info's cell; *result 1 when opened (the caller refuses
  // the list's own label edit with it), 0 for sub-item 0.
  void BeginEdit(NMLVDISPINFOA* info, int* result);
  void EndEdit();
  void CommitEdit();

  int m_editing = 0;
  DWORD m_savedStyle = 0;
  CEditInplace m_edit;
  int m_item = 0;
  int m_subItem = 0;

 private:
  RECT CellRect() const;
  // The edit's value as the text reported: the value (clamped into the edit's
  // range) or the fallback for a text that is no number.
  KxString EditedText();
  void FocusItem();
};

}  // namespace PKTOOL
