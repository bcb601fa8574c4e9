#include "PKDialogPageFileServices.h"

#include "PKPageTemplateRoots.h"
#include "PKServices.h"
#include "PKWDocSaveAsDlg.h"
#include "PKWNewPageDlg.h"
#include "kxwWindowState.h"
#include "win32/user.h"

namespace PKTOOL {

PKDialogPageFileServices::PKDialogPageFileServices(PKPageTemplateState* templateState)
    : m_pTemplateState(templateState) {}

PKDialogPageFileServices::~PKDialogPageFileServices() = default;

int PKDialogPageFileServices::RunNewPageDialog(PKPageInfo& info, int& singlePage, KxString& templatePath) {
  const KxFilePath previous(templatePath.GetStr());
  PKWNewPageDlg dialog(info, singlePage, templatePath.IsEmpty() ? nullptr : &previous);
  dialog.m_pTemplateState = m_pTemplateState;
  if (const PKPageTemplateRoots* roots = pkServices().pageTemplateRoots) dialog.m_roots = *roots;
  if (dialog.DoModal(kxwGetMainWnd()) != 1) return IDCANCEL;
  info = dialog.m_pageInfo;
  singlePage = dialog.m_nStructure;
  templatePath = dialog.GetTemplatePath().GetPathString();
  return IDOK;
}

}  // namespace PKTOOL

namespace PKTOOL {

int PKDialogPageFileServices::RunSaveAsDialog(int flags, double resolution, KxString& name, KxFilePath& folder,
                                              int& saveAsCopy, int& olderFormat) {
  PKWDocSaveAsDlg dialog(static_cast<uint16_t>(flags), resolution);
  dialog.m_folder = folder;
  dialog.m_strName = name;
  dialog.m_bCopy = saveAsCopy;
  if (dialog.DoModal(kxwGetMainWnd()) != 1) return IDCANCEL;
  folder = dialog.m_folder;
  name = dialog.m_strName;
  if (flags & PKWDocSaveAsDlg::kWithOptions) {
    saveAsCopy = dialog.m_bCopy;
    olderFormat = dialog.m_bCopy ? dialog.m_bVer2 : 0;
  }
  return IDOK;
}

}  // namespace PKTOOL
