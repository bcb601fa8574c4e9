#include "PKWStoryProgressDlg.h"

#include "PKDialogsModule.h"

namespace PKTOOL {

PKWStoryProgressDlg::PKWStoryProgressDlg() = default;

PKWStoryProgressDlg::~PKWStoryProgressDlg() = default;

const PkDialogTemplate* PKWStoryProgressDlg::GetTemplate() { return LoadDialogsTemplate(kTemplateId); }

void PKWStoryProgressDlg::BindControls() {
  RegisterControl(&m_pageText, 1194);
  RegisterControl(&m_pageBar, 1184);
  RegisterControl(&m_phaseText, 1187);
  RegisterControl(&m_phaseBar, 1186);
  RegisterControl(&m_estimateText, 1188);
}

}  // namespace PKTOOL
