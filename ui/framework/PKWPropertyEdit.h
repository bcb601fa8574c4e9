// The edits of the property palette's pages: Enter commits the edited value
// through the page (or the panel) that owns the edit. The layer-name edit also
// keeps every key, shortcuts included, while it has the focus.
#pragma once

#include "KxWEdit.h"

class PKWPropertyChildDlg;

// A panel that takes Enter from the edits of its pages.
class PKWPropertyEditOwner {
 public:
  virtual void OnEditReturn(HWND edit) = 0;

 protected:
  ~PKWPropertyEditOwner() = default;
};

class PKWPropertyEdit : public KxWEdit {
 public:
  explicit PKWPropertyEdit(HWND hwnd = nullptr) : KxWEdit(hwnd) {}
  // Clears both owners and subclasses the dialog's control.
  PKWPropertyEdit& Attach(HWND hwnd);
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;
  // Enter (down and up): the owner view's edit return, else the owner page's.
  void OnKey(HWND hwnd, UINT vk, int down, int repeat, UINT flags);

  void SetOwnerView(PKWPropertyEditOwner* view) { m_pOwnerView = view; }
  void SetOwnerPage(PKWPropertyChildDlg* page) { m_pOwnerPage = page; }

 protected:
  PKWPropertyEditOwner* m_pOwnerView = nullptr;
  PKWPropertyChildDlg* m_pOwnerPage = nullptr;
};

class PKWPropertyLayerNameEdit : public PKWPropertyEdit {
 public:
  using PKWPropertyEdit::PKWPropertyEdit;
  // While it has the focus it is the application's text-entry edit.
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;
};
