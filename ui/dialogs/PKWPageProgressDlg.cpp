#include "PKWPageProgressDlg.h"

#include "PKDialogsModule.h"

namespace PKTOOL {

PKWPageProgressDlg::PKWPageProgressDlg() = default;

PKWPageProgressDlg::~PKWPageProgressDlg() = default;

const PkDialogTemplate* PKWPageProgressDlg::GetTemplate() { return LoadDialogsTemplate(kTemplateId); }

void PKWPageProgressDlg::BindControls() {
  RegisterControl(&m_phaseText, 1185);
  RegisterControl(&m_phaseBar, 1184);
}

}  // namespace PKTOOL
