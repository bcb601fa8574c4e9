// The base of every page of the property palette (the layer page and its
// editors, the tone designers, the error page) and of the modeless setting
// dialogs built like them: a modeless dialog on a resource template that sees
// the message loop's messages while its window exists (keyboard navigation
// without a modal loop; Escape and Enter press the owner's Cancel (1458) and
// OK (1457) while a modal edit has disabled the rest of the program), answers
// its owners through one fixed set of operations, and deletes itself when it
// is closed through Close. User-interface thread only.
//
// Ownership: the owner makes a page with new and keeps it. A page closed
// through Close deletes itself when its window is destroyed, and the owner
// forgets it then; a page never closed is deleted by its owner.
#pragma once

#include <cstdint>

#include "KxWDialogImplT.h"
#include "KxWMessageFilter.h"
#include "KxWindow.h"

namespace PKTOOL {
class PKLayer;
}

class PKWPropertyChildDlg : public KxWDialogImplT<KxWindow>, public KxWMessageFilter {
 public:
  // The page kinds its owners ask by (GetKind, FindByKind).
  enum : int32_t {
    kKindOther = 0,
    kKindTransform = 1,
    kKindImport2DRX = 2,
    kKindTransformLayer = 3,
    kKindToneDesigner = 4,
    kKindText = 5,
    kKindVanishingPoint = 6,
    kKindLayer = 7,
    kKindError = 8,
  };
  // The owner's buttons the message filter presses.
  enum : int { kDecideButton = 1457, kCancelButton = 1458 };
  // Pages are never narrower than this.
  enum : int { kMinWidth = 140 };

  PKWPropertyChildDlg() = default;
  ~PKWPropertyChildDlg() override;

  UINT GetTemplateId() override = 0;
  // A null parent means the main window. 1 when the window was made; its
  // filter is then registered with the application's message loop. 0 leaves
  // the object to the caller.
  int Create(HWND parent = nullptr, LPARAM init = 0) override;
  int OnInitDialog() override { return 0; }
  // IDOK and IDCANCEL never close a page.
  int OnOK() override { return 0; }
  int OnCancel() override { return 0; }
  void OnFinalMessage(HWND hwnd) override;

  // The message loop's filter.
  int PreTranslateMessage(MSG* msg) override;

  // ---- What the owners ask ----
  // Sizes the page to its visible descendants (at least kMinWidth wide).
  virtual void FitToChildren(int* arg);
  virtual PKTOOL::PKLayer* GetTargetLayer() { return nullptr; }
  virtual void OnTabChanged(int /*newIndex*/, int /*previousIndex*/, int /*answer*/) {}
  virtual int GetCurrentTab() { return 0; }
  virtual int GetPreviousTab() { return 0; }
  // IDYES: the owner may switch away; IDNO: the input is not acceptable;
  // IDCANCEL: the switch is cancelled.
  virtual int QueryLeaveTab() { return IDYES; }
  virtual int IsModified() { return 1; }
  virtual int IsErrorPage() { return 0; }
  // Hides first with hide 1; OnClose(1 decide, 2 cancel); when that answers
  // 1 the window goes and the object deletes itself. Answers OnClose's answer.
  virtual int Close(int decide, int hide);
  virtual void SetAutoDelete(int flag) { m_bAutoDelete = flag; }
  // result 1 decides, 2 cancels; 1 when the page may close, 0 to stay open.
  virtual int OnClose(int result) = 0;
  // Enter in one of the page's edits (PKWPropertyEdit): commit its value.
  virtual void OnEditReturn(HWND /*edit*/) {}
  virtual int GetKind() { return m_nKind; }
  virtual void Decide() {}
  virtual void Cancel() {}
  // This page for its own kind; container pages then search their pages.
  virtual PKWPropertyChildDlg* FindByKind(int kind, int /*currentTabOnly*/) {
    return kind == m_nKind ? this : nullptr;
  }

  int GetAutoDelete() const { return m_bAutoDelete; }
  int GetCloseCount() const { return m_nCloseCount; }

 protected:
  // Destroys the page's window now, without a second delete. A page holding
  // child windows as members calls it from its own destructor, so that those
  // children go while their objects still exist.
  void DestroyWindowNow();

  int32_t m_bAutoDelete = 0;
  int32_t m_nCloseCount = 0;
  int32_t m_nKind = kKindOther;

 private:
  int32_t m_bFilterRegistered = 0;
};
