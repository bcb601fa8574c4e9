/*
 * Copies the text record's folder flag into the check box on refresh and back on a click, doing
 * nothing to the record when the tool is of another kind.
 */
#include "PKWTextOptionView.h"

#include "PKTextParam.h"
#include "PKTool.h"
#include "PKToolKinds.h"
#include "win32/user.h"
#include "win32/user_dlg.h"

namespace PKTOOL {

namespace {

PKTextParam* TextParam(PKTool* tool) {
  // The kind test must come first, because static_cast checks nothing itself.
  return tool && tool->kind == kToolKindText ? static_cast<PKTextParam*>(tool->GetParam()) : nullptr;
}

}  // namespace

void PKWTextOptionView::Refresh() {
  if (PKTextParam* param = TextParam(tool)) m_folder.SetCheck(param->textFolder);
}

int PKWTextOptionView::OnViewMessage(UINT message, WPARAM wParam, LPARAM, LRESULT* result) {
  if (message != WM_COMMAND || LOWORD(wParam) != kFolderCheck || HIWORD(wParam) != BN_CLICKED) return 0;
  if (PKTextParam* param = TextParam(tool)) param->textFolder = m_folder.GetCheck();
  *result = 0;
  return 1;
}

}  // namespace PKTOOL
