// The base of the preferences dialog's pages: a child dialog that edits its
// own section of the dialog's working preference record. A page deletes
// itself when its window is destroyed with the dialog.
#pragma once

#include <memory>

#include "KxWDialogImplT.h"
#include "KxWindow.h"

namespace PKTOOL {

class PKAppPreferences;

class PKWPrefChildDlg : public KxWDialogImplT<KxWindow> {
public:
  explicit PKWPrefChildDlg(PKAppPreferences* preferences) : m_pPreferences(preferences) {}
  ~PKWPrefChildDlg() override = default;

  const PkDialogTemplate* GetTemplate() override;
  void OnFinalMessage(HWND hwnd) override;

  virtual int GetPageID() = 0;
  virtual int GetCaptionID() = 0;
  // This page's section of the source into the edited record.
  virtual void CopySection(const PKAppPreferences& source) = 0;
  // The controls into the edited record; 0 keeps the page shown.
  virtual int SaveControls() { return 1; }
  // The edited record's values into the controls.
  virtual void LoadControls() {}

protected:
  PKAppPreferences* m_pPreferences;

private:
  std::unique_ptr<PkDialogTemplate> m_template;
};

}  // namespace PKTOOL
