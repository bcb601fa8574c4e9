// ComboBoxEx: a combo box whose items carry images, selected images, indents
// and item data. The window holds a standard combo box child that keeps the
// texts, the selection and the drop-down state (CB_* messages go to it), and
// for CBS_DROPDOWN an edit child for typed text; the child's face is drawn by
// this control so the item's image shows beside its text.
#pragma once

#include <string>
#include <vector>

#include "CommonControl.h"

namespace pkcomctl {

class ComboBoxEx : public CommonControl {
 public:
  using CommonControl::CommonControl;
  LRESULT ControlMessage(UINT m, WPARAM w, LPARAM l) override;

 private:
  struct Item {
    int image = -1, selImage = -1, overlay = -1, indent = 0;
    LPARAM data = 0;
  };
  int Count() const { return (int)m_items.size(); }
  bool Valid(int i) const { return i >= 0 && i < Count(); }
  int Insert(const COMBOBOXEXITEMA& item);
  bool SetItem(const COMBOBOXEXITEMA& item);
  bool GetItem(COMBOBOXEXITEMA* item) const;
  void Create();
  void PlaceEdit();
  void FollowCombo();
  void PaintCombo(HWND combo);
  static LRESULT ChildProc(HWND h, UINT m, WPARAM w, LPARAM l);

  std::vector<Item> m_items;
  HWND m_combo = nullptr, m_edit = nullptr;
  WNDPROC m_comboOld = nullptr;
  HIMAGELIST m_images = nullptr;
};

}  // namespace pkcomctl
