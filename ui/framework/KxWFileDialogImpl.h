// A file dialog with a window part bound to the dialog's hook window, so that
// derived dialogs can add controls from a child template of their own and
// follow the dialog's notifications through virtual handlers and a message map.
#pragma once

#include "KxWFileDialog.h"
#include "KxWWindowImplRootT.h"

class KxWFileDialogImpl : public KxWFileDialog, public KxWWindowImplRootT<KxWindow> {
 public:
  KxWFileDialogImpl();
  KxWFileDialogImpl(int open, unsigned filterStringId, uint32_t flags, const char* path, int filterIndex, HWND owner,
                    uint32_t structSize = 88);
  ~KxWFileDialogImpl() override;

  int RunOpen() override;
  int RunSave() override;

  virtual void OnInitDone() {}
  virtual void OnSelChange() {}
  // Non-zero refuses the OK.
  virtual int OnFileOK() { return 0; }
  virtual void OnFolderChange() {}
  virtual void OnTypeChange() {}

  // The child template comes from the program's resource module.
  void SetTemplate(uint16_t dialogId);

  // The hook of the dialogs of this class: the object rides in lCustData.
  static UINT_PTR ObjectHook(HWND hook, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  UINT_PTR OnNotification(HWND hook, UINT code);
};
