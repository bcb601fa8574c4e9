// A standard control whose window procedure is replaced by the framework's
// control procedure, so the wrapper's message map sees the control's messages
// first. Wrappers are members of their owners: no final message is called.
#pragma once

#include "KxWWindowImplRootT.h"
#include "win32/user_msg.h"

class KxWControl : public KxWWindowImplRootT<KxWindow> {
 public:
  explicit KxWControl(HWND hwnd = nullptr);
  ~KxWControl() override;

  virtual int CreateInRect(HWND parent, const RECT* rect, DWORD style, DWORD exStyle, UINT id, const char* text);
  virtual int Create(HWND parent, DWORD style, DWORD exStyle, UINT id, const char* text, int x, int y, int width,
                     int height);
  // Non-zero when the control's content is acceptable (OK checks it).
  virtual int Validate() { return 1; }

  void SubclassWindow(HWND hwnd);
  void UnsubclassWindow();
  int IsSubclassed() const;
  // Adds the strings first to last (loaded from module, the framework's
  // when null) to the combo box and selects the item at index.
  void FillComboFromStrings(unsigned firstId, unsigned lastId, int index, HMODULE module = nullptr);
  LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;

  WNDPROC m_pfnSuperWindowProc = nullptr;

 private:
  void InstallControlProc();
};

LRESULT KxWControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
