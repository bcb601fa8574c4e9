/*
 * Passes its template id to the progress base and ties the window's texts and bars to public
 * members by control id.
 */
#include "PKWStoryProgressDlg.h"

namespace PKTOOL {

PKWStoryProgressDlg::PKWStoryProgressDlg() : PKWProgressWindowBase(kTemplateId) {}

PKWStoryProgressDlg::~PKWStoryProgressDlg() = default;

void PKWStoryProgressDlg::BindControls() {
  RegisterControl(&m_pageText, 1194);
  RegisterControl(&m_pageBar, 1184);
  RegisterControl(&m_phaseText, 1187);
  RegisterControl(&m_phaseBar, 1186);
  RegisterControl(&m_estimateText, 1188);
}

}  // namespace PKTOOL
