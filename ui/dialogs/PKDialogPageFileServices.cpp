#include "PKDialogPageFileServices.h"

#include "PKPageTemplateRoots.h"
#include "PKWNewPageDlg.h"
#include "kxwWindowState.h"
#include "win32/user.h"

namespace PKTOOL {

PKDialogPageFileServices::PKDialogPageFileServices(PKPageTemplateState* templateState,
                                                   const PKPageTemplateRoots* roots)
    : m_pTemplateState(templateState), m_pRoots(roots) {}

PKDialogPageFileServices::~PKDialogPageFileServices() = default;

int PKDialogPageFileServices::RunNewPageDialog(PKPageInfo& info, int& singlePage, KxString& templatePath) {
  const KxFilePath previous(templatePath.GetStr());
  PKWNewPageDlg dialog(info, singlePage, templatePath.IsEmpty() ? nullptr : &previous);
  dialog.m_pTemplateState = m_pTemplateState;
  if (m_pRoots) dialog.m_roots = *m_pRoots;
  if (dialog.DoModal(kxwGetMainWnd()) != 1) return IDCANCEL;
  info = dialog.m_pageInfo;
  singlePage = dialog.m_nStructure;
  templatePath = dialog.m_templateFile.GetPathString();
  return IDOK;
}

}  // namespace PKTOOL
