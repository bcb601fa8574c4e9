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
  // What tells the pages apart besides their controls: the dialog template,
  // the page's number in the preferences tree and the string of its caption.
  struct PageIds {
    UINT templateId;
    int pageId;
    int captionId;
  };

  PKWPrefChildDlg(PKAppPreferences* preferences, const PageIds& ids) : m_pPreferences(preferences), m_ids(ids) {}
  ~PKWPrefChildDlg() override = default;

  UINT GetTemplateId() override { return m_ids.templateId; }
  const PkDialogTemplate* GetTemplate() override;
  void OnFinalMessage(HWND hwnd) override;

  int GetPageID() const { return m_ids.pageId; }
  int GetCaptionID() const { return m_ids.captionId; }
  // This page's section of the source into the edited record.
  virtual void CopySection(const PKAppPreferences& source) = 0;
  // The controls into the edited record; 0 keeps the page shown.
  virtual int SaveControls() { return 1; }
  // The edited record's values into the controls.
  virtual void LoadControls() {}

protected:
  PKAppPreferences* m_pPreferences;

private:
  PageIds m_ids;
  std::unique_ptr<PkDialogTemplate> m_template;
};

}  // namespace PKTOOL
