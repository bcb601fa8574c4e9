// Tool bar: a row (or wrapped rows) of buttons with images from the bar's image
// lists or from bitmaps added to it, separators, check buttons and check
// groups, drop-down buttons (TBN_DROPDOWN), hot tracking on flat bars
// (TBN_HOTITEMCHANGE) and a tooltip window whose texts the parent gives.
// A click sends WM_COMMAND with the button's command to the parent.
#pragma once

#include <string>
#include <vector>

#include "CommonControl.h"

namespace pkcomctl {

class ToolBar : public CommonControl {
 public:
  using CommonControl::CommonControl;

 private:
  LRESULT ControlMessage(UINT m, WPARAM w, LPARAM l) override;
  LRESULT OnCreate() override;
  LRESULT OnSize() override;
  LRESULT OnNotify(NMHDR* hdr) override;
  LRESULT OnMouseMove(POINT at) override;
  LRESULT OnButtonDown(POINT at, bool right, bool doubleClick) override;
  LRESULT OnButtonUp(POINT at, bool right) override;
  LRESULT OnDialogCode() override;
  bool OnKeyDown(UINT vk) override;
  LRESULT OnFocusChanged(bool gained) override;
  LRESULT OnMouseLeave() override;
  LRESULT OnCaptureChanged() override;
  LRESULT OnNcDestroy() override;
  LRESULT OnPaint() override;

  // The tool bar's own messages, decoded; buttons named by command or by index as
  // the message names them.
  BOOL SetStateBit(int cmd, BYTE bit, bool on);
  int HasStateBit(int cmd, BYTE bit) const;  // -1 for an unknown command
  int StateOf(int cmd) const;
  BOOL SetStateOf(int cmd, BYTE state);
  BOOL AddButtons(int count, const TBBUTTON* buttons);
  BOOL InsertButton(int at, const TBBUTTON* button);  // at the end when `at` is out of range
  BOOL DeleteButton(int i);
  BOOL GetButton(int i, TBBUTTON* out) const;
  BOOL SetCommand(int i, int cmd);
  int BitmapOf(int cmd) const;
  BOOL SetBitmapSize(int cx, int cy);
  BOOL SetButtonSize(int cx, int cy);
  BOOL GetButtonRect(int i, RECT* out);  // i < 0: none
  HIMAGELIST SetImageList(HIMAGELIST& slot, HIMAGELIST list);  // answers the old list
  int SetHotItem(int i);
  DWORD SetExtendedStyle(DWORD style);
  // The mouse message being handled, relayed to the tooltip for its timing.
  void RelayToTips() const;
  bool Enabled(int i) const;  // a button that takes clicks

  struct Button {
    TBBUTTON b;
    std::string text;
    RECT rc{};
  };
  int Count() const { return (int)m_buttons.size(); }
  bool Valid(int i) const { return i >= 0 && i < Count(); }
  int Index(int cmd) const;
  void Layout();
  int ButtonWidth(const Button& b) const;
  bool HasArrow(const Button& b) const;
  int HitTest(POINT pt) const;
  bool Insert(int at, const TBBUTTON& b);
  int AddBitmap(int count, const TBADDBITMAP* add);
  void SetState(int i, BYTE state);
  void Click(int i);
  void SetHot(int i, DWORD flags);
  void DropDown(int i);
  bool Selectable(int i) const;
  bool KeyDown(UINT key);
  void SyncTools();
  void AutoSize();
  void Paint();

  std::vector<Button> m_buttons;
  HIMAGELIST m_images = nullptr, m_hotImages = nullptr, m_disabledImages = nullptr;
  HIMAGELIST m_own = nullptr;  // holds bitmaps added with TB_ADDBITMAP
  SIZE m_bitmap{16, 15}, m_button{0, 0};
  int m_rows = 1;
  int m_hot = -1, m_pressed = -1;
  bool m_pressedArrow = false;
  bool m_keyboardHot = false;  // the hot item came from the arrow keys
  DWORD m_exStyle = 0;
  HWND m_tips = nullptr;
};

}  // namespace pkcomctl
