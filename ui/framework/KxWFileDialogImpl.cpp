#include "KxWFileDialogImpl.h"

#include "kxwWindowState.h"
#include "win32/user.h"

KxWFileDialogImpl::KxWFileDialogImpl() { ofn.lStructSize = 88; }

KxWFileDialogImpl::KxWFileDialogImpl(int open, unsigned filterStringId, uint32_t flags, const char* path,
                                     int filterIndex, HWND owner, uint32_t structSize) {
  this->open = open;
  Setup(open, filterStringId, flags, path, filterIndex, owner);
  ofn.lStructSize = structSize;
}

KxWFileDialogImpl::~KxWFileDialogImpl() = default;

void KxWFileDialogImpl::SetTemplate(uint16_t dialogId) {
  ofn.hInstance = kxwGetInstanceHandle();
  ofn.lpTemplateName = MAKEINTRESOURCEA(dialogId);
  ofn.Flags |= OFN_ENABLETEMPLATE;
}

int KxWFileDialogImpl::RunOpen() {
  ofn.Flags |= OFN_EXPLORER | OFN_ENABLEHOOK | OFN_NOCHANGEDIR;
  ofn.lpfnHook = &KxWFileDialogImpl::ObjectHook;
  ofn.lCustData = (LPARAM)this;
  return GetOpenFileNameA(&ofn);
}

int KxWFileDialogImpl::RunSave() {
  ofn.Flags |= OFN_EXPLORER | OFN_ENABLEHOOK | OFN_NOCHANGEDIR | OFN_OVERWRITEPROMPT;
  ofn.lpfnHook = &KxWFileDialogImpl::ObjectHook;
  ofn.lCustData = (LPARAM)this;
  return GetSaveFileNameA(&ofn);
}

UINT_PTR KxWFileDialogImpl::OnNotification(HWND hook, UINT code) {
  HWND dialog = GetParent(hook);
  switch (code) {
    case CDN_INITDONE:
      kxwCenterDialog(dialog);
      OnInitDone();
      return 0;
    case CDN_SELCHANGE: OnSelChange(); return 0;
    case CDN_FOLDERCHANGE: OnFolderChange(); return 0;
    case CDN_TYPECHANGE:
      if (open == 0) ApplyExtensionRule(hook, CDN_TYPECHANGE);
      OnTypeChange();
      return 0;
    case CDN_FILEOK:
      if (open == 0 && ApplyExtensionRule(hook, CDN_FILEOK) == 1) return 1;
      if (OnFileOK()) {
        SetWindowLongPtrA(hook, DWLP_MSGRESULT, 1);
        return 1;
      }
      RecordFileType(dialog);
      return 0;
  }
  return 0;
}

UINT_PTR KxWFileDialogImpl::ObjectHook(HWND hook, UINT message, WPARAM wParam, LPARAM lParam) {
  KxWFileDialogImpl* self;
  if (message == WM_INITDIALOG) {
    auto* record = (OPENFILENAMEA*)lParam;
    self = record ? (KxWFileDialogImpl*)record->lCustData : nullptr;
    if (!self) return 0;
    self->BindHandle(hook);
    SetWindowLongPtrA(hook, GWLP_USERDATA, (LONG_PTR)self);
  } else {
    self = (KxWFileDialogImpl*)GetWindowLongPtrA(hook, GWLP_USERDATA);
    if (!self) return 0;
  }
  if (message == WM_NOTIFY && lParam && ((NMHDR*)lParam)->hwndFrom == GetParent(hook)) {
    UINT code = ((NMHDR*)lParam)->code;
    if (code == CDN_INITDONE || code == CDN_SELCHANGE || code == CDN_FOLDERCHANGE || code == CDN_TYPECHANGE ||
        code == CDN_FILEOK)
      return self->OnNotification(hook, code);
  }
  LRESULT result = 0;
  int handled = self->ProcessWindowMessage(hook, message, wParam, lParam, &result, 0);
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrA(hook, GWLP_USERDATA, 0);
    self->BindHandle(nullptr);
  }
  if (!handled) return 0;
  bool direct = message == WM_VKEYTOITEM || message == WM_CHARTOITEM || message == WM_QUERYDRAGICON ||
                message == WM_COMPAREITEM || message == WM_INITDIALOG ||
                (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC);
  if (direct) return (UINT_PTR)result;
  SetWindowLongPtrA(hook, DWLP_MSGRESULT, result);
  return 1;
}
