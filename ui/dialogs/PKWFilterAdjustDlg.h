// A long-lived filter adjustment dialog (level correction, posterize) that
// runs in one of two ways: for its own command as a looped modeless dialog
// that disables the rest of the program while it is shown, or attached to a
// filter row of the transform palette's filter options page, which records
// itself as the attachment before it creates the window. An attached dialog
// marks itself as the running modeless dialog and disables only the palette
// that opened it (the transform palette when visible, else the property
// palette); closing undoes whichever of the two was done.
#pragma once

#include "PKWModelessDlg.h"

class PKWFilterOptionsPage;

namespace PKTOOL {

class PKWFilterAdjustDlg : public PKWModelessDlg {
 public:
  // The filter page that attached the dialog; null when it runs for its command.
  void SetAttachment(PKWFilterOptionsPage* page) { m_pAttachment = page; }
  PKWFilterOptionsPage* GetAttachment() const { return m_pAttachment; }

  int OnInitDialog() override;
  // The closing step, run on WM_DESTROY.
  void OnDestroy();
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

 private:
  // The palette window an attached dialog disables and enables again: the
  // transform palette's when it is visible, else the property palette's.
  static HWND AttachedPaletteWindow();

  PKWFilterOptionsPage* m_pAttachment = nullptr;
};

class PKWLevelFilterDlg : public PKWFilterAdjustDlg {
 public:
  enum { kTemplateId = 642 };
  UINT GetTemplateId() override { return kTemplateId; }
  const PkDialogTemplate* GetTemplate() override;
};

class PKWPosterizeDlg : public PKWFilterAdjustDlg {
 public:
  enum { kTemplateId = 846 };
  UINT GetTemplateId() override { return kTemplateId; }
  const PkDialogTemplate* GetTemplate() override;
};

}  // namespace PKTOOL
