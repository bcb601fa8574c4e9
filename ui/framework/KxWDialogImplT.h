// A dialog on a resource template over a logic class T (KxWindow in practice):
// keeps the wrappers of its controls, validates them on OK, and runs modal (its
// own loop, the owner disabled, the library's modal bracket) or modeless.
#pragma once

#include <initializer_list>

#include "KxTArray.h"
#include "KxWControl.h"
#include "KxWDialogSteps.h"
#include "KxWWindowImplRootT.h"
#include "kxwWindowState.h"
#include "win32/user.h"

template <class T>
class KxWDialogImplT : public KxWWindowImplRootT<T>, public KxWDialogSteps {
 public:
  struct _SUBCLASSINFO {
    UINT id;
    WNDPROC proc;
  };

  KxWDialogImplT() = default;
  ~KxWDialogImplT() override = default;

  // 1 when every registered control, in order, accepts its content.
  virtual int ValidateControls() {
    for (int i = 0; i < m_controls.GetCount(); ++i)
      if (!m_controls[i]->Validate()) return 0;
    return 1;
  }
  virtual UINT GetTemplateId() { return 0; }
  // A template built in memory, used instead of the resource when not null.
  virtual const PkDialogTemplate* GetTemplate() { return nullptr; }
  virtual INT_PTR DoModal(HWND owner = nullptr, LPARAM param = 0) {
    m_lInitParam = (int32_t)param;
    m_bModal = 1;
    if (!owner) owner = kxwGetMainWnd();
    LPARAM self = (LPARAM) static_cast<KxWDialogSteps*>(this);
    if (const PkDialogTemplate* t = GetTemplate())
      return pkDialogBoxIndirect(kxwGetInstanceHandle(), t, owner, KxWDialogProc, self);
    return DialogBoxParamA(kxwGetInstanceHandle(), MAKEINTRESOURCEA(GetTemplateId()), owner, KxWDialogProc, self);
  }
  virtual int Create(HWND owner = nullptr, LPARAM param = 0) {
    m_lInitParam = (int32_t)param;
    m_bModal = 0;
    return CreateModeless(owner) ? 1 : 0;
  }
  virtual int EndDialog(int code) {
    if (!this->m_hWnd || !IsWindow(this->m_hWnd)) return 0;
    UnsubclassControl(0);
    return ::EndDialog(this->m_hWnd, code);
  }
  virtual int OnInitDialog() { return 1; }
  virtual int OnOK() { return 1; }
  virtual int OnCancel() { return 1; }
  void OnFinalMessage(HWND) override {}
  virtual void BindControls() {}

  void Destroy() override {
    if (!this->m_hWnd || !IsWindow(this->m_hWnd)) return;
    UnsubclassControl(0);
    ::DestroyWindow(this->m_hWnd);
  }

  // Subclasses the dialog item with the wrapper and registers it for validation.
  void RegisterControl(KxWControl* control, int id) {
    control->SubclassWindow(GetDlgItem(this->m_hWnd, id));
    m_controls.Add(control);
  }
  // A wrapper and the id of the item it takes over.
  struct ControlBinding {
    KxWControl* control;
    int id;
  };
  // RegisterControl for each binding, in the order given.
  void RegisterControls(std::initializer_list<ControlBinding> bindings) {
    for (const ControlBinding& binding : bindings) RegisterControl(binding.control, binding.id);
  }
  // Puts back the saved procedure of one subclassed item (0: of all of them).
  void UnsubclassControl(UINT id) {
    for (int i = m_subclasses.GetCount(); i-- > 0;) {
      _SUBCLASSINFO info = m_subclasses[i];
      if (id && info.id != id) continue;
      if (HWND item = GetDlgItem(this->m_hWnd, (int)info.id))
        SetWindowLongPtrA(item, GWLP_WNDPROC, (LONG_PTR)info.proc);
      m_subclasses.RemoveAt(i);
    }
  }
  void CenterWindow(HWND reference = nullptr) { kxwCenterDialog(this->m_hWnd, reference); }

  // Steps called by KxWDialogProc.
  INT_PTR OnDialogInit(HWND dialog, WPARAM, LPARAM object) override {
    this->Attach(dialog);
    SetWindowLongPtrA(dialog, DWLP_USER, object);
    if (m_bModal) kxwModalDlgInitialize(dialog, object);
    BindControls();
    return OnInitDialog();
  }
  void OnDialogCommand(HWND dialog, UINT id, HWND control, UINT code) override {
    if (code == 0 && id == IDOK) {
      if (ValidateControls() && OnOK()) Close(1);
      return;
    }
    if (code == 0 && id == IDCANCEL) {
      if (OnCancel()) Close(2);
      return;
    }
    LRESULT r = 0;
    this->ProcessWindowMessage(dialog, WM_COMMAND, MAKELONG(id, code), (LPARAM)control, &r, 0);
  }
  void OnDialogFinal(HWND dialog) override {
    m_controls.SetSize(0);
    if (m_bModal) kxwModalDlgDestroy(dialog);
    SetWindowLongPtrA(dialog, DWLP_USER, 0);
    this->Detach();
    OnFinalMessage(dialog);
  }
  int ProcessDialogMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
    return this->ProcessWindowMessage(dialog, message, wParam, lParam, result, 0);
  }

  int32_t m_bModal = 0;
  int32_t m_lInitParam = 0;
  KxTArray<KxWControl*> m_controls;
  KxTArray<_SUBCLASSINFO> m_subclasses;

 protected:
  HWND CreateModeless(HWND owner) {
    if (!owner) owner = kxwGetMainWnd();
    LPARAM self = (LPARAM) static_cast<KxWDialogSteps*>(this);
    if (const PkDialogTemplate* t = GetTemplate())
      return pkCreateDialogIndirect(kxwGetInstanceHandle(), t, owner, KxWDialogProc, self);
    return CreateDialogParamA(kxwGetInstanceHandle(), MAKEINTRESOURCEA(GetTemplateId()), owner, KxWDialogProc, self);
  }

 private:
  void Close(int code) {
    if (m_bModal) EndDialog(code);
    else Destroy();
  }
};
