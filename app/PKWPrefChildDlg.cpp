/*
 * Loads a page's dialog template on first use and keeps it; a failed load is tried again next
 * call.
 */
#include "PKWPrefChildDlg.h"

#include "PKApp.h"

namespace PKTOOL {

const PkDialogTemplate* PKWPrefChildDlg::GetTemplate() {
  if (!m_template) {
    m_template = std::make_unique<PkDialogTemplate>();
    if (!pkLoadDialogTemplate(pkAppModule(), GetTemplateId(), *m_template)) m_template.reset();
  }
  return m_template.get();
}

void PKWPrefChildDlg::OnFinalMessage(HWND) { delete this; }

}  // namespace PKTOOL
