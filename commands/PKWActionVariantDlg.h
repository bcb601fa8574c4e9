// The action name dialog: asks for the name of a new action, or a new name of
// an existing one (at most 256 bytes). The caller sets the mode and the
// proposed name, runs it modally and reads the entered name after OK; the
// name is not checked here.
#pragma once

#include "KxString.h"
#include "KxWDialogImplT.h"
#include "KxWindow.h"

namespace PKTOOL {

class PKWActionVariantDlg : public KxWDialogImplT<KxWindow> {
public:
  enum { kTemplateId = 931, kNameId = 1013, kNameLimit = 256 };
  enum { kNewTitleId = 18007, kRenameTitleId = 18008 };

  explicit PKWActionVariantDlg(int rename = 0) : m_rename(rename) {}

  UINT GetTemplateId() override { return kTemplateId; }
  const PkDialogTemplate* GetTemplate() override;
  int OnInitDialog() override;
  int OnOK() override;

  KxString name;  // the proposed name in, the entered name out

private:
  int m_rename;
};

}  // namespace PKTOOL
