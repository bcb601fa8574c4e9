// The popup that lists a flat button's items as a column (or a row) of check
// flat buttons, the owner's current item checked and laid exactly over the
// owner. A click on one makes it the owner's current item, tells the owner's
// parent (WM_COMMAND, code KxWFlatButton::kItemChosen) and closes the list;
// losing the focus to any other window closes it too.
#pragma once

#include <cstdint>

#include "KxTArray.h"
#include "KxWWindowImplT.h"
#include "KxWindow.h"

class KxWFlatButton;

class KxWButtonPopupList : public KxWWindowImplT<KxWindow> {
 public:
  enum : uint32_t { kHintCaptions = 0x1, kRow = 0x2 };

  KxWButtonPopupList();
  ~KxWButtonPopupList() override;
  KxWButtonPopupList(const KxWButtonPopupList&) = delete;
  KxWButtonPopupList& operator=(const KxWButtonPopupList&) = delete;
  void GetWndClassName(KxString* out) override;
  void OnFinalMessage(HWND hwnd) override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  int GetChildCount() const { return m_children.GetCount(); }
  KxWFlatButton* GetChild(int index) const;

  KxWFlatButton* m_pOwner = nullptr;
  KxTArray<KxWFlatButton*> m_children;
  HFONT m_hFont = nullptr;
  uint32_t m_dwListFlags = kHintCaptions;

 private:
  int OnCreate();
  void FreeChildren();
  bool IsOurs(HWND window) const;
  void Close();
};
