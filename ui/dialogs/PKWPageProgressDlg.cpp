/*
 * Binds the phase text and the progress bar to their control ids in dialog template 475.
 */
#include "PKWPageProgressDlg.h"

namespace PKTOOL {

PKWPageProgressDlg::PKWPageProgressDlg() : PKWProgressWindowBase(kTemplateId) {}

PKWPageProgressDlg::~PKWPageProgressDlg() = default;

void PKWPageProgressDlg::BindControls() {
  RegisterControl(&m_phaseText, 1185);
  RegisterControl(&m_phaseBar, 1184);
}

}  // namespace PKTOOL
