// The setting-name dialog: asks for the name of a new setting or a new name
// of an existing one. The caller sets the title and the proposed name, runs
// it modally and reads the entered name after OK; nothing is checked here.
#pragma once

#include "KxString.h"
#include "KxWDialogImplT.h"
#include "KxWindow.h"

namespace PKTOOL {

class PKWGetVariantDlg : public KxWDialogImplT<KxWindow> {
public:
  enum { kTemplateId = 222, kNameId = 1008 };

  PKWGetVariantDlg() = default;

  UINT GetTemplateId() override { return m_templateId; }
  // The templates are in the commands library's own resources.
  const PkDialogTemplate* GetTemplate() override;
  int OnInitDialog() override;
  int OnOK() override;

  KxString name;   // the proposed name in, the entered name out
  KxString title;  // the window title

protected:
  explicit PKWGetVariantDlg(UINT templateId) : m_templateId(templateId) {}

private:
  UINT m_templateId = kTemplateId;
};

}  // namespace PKTOOL
