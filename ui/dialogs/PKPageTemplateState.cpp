/*
 * Stores the record as twelve preference keys and reads them back all or nothing. Both directions
 * walk kRectKeys in the same order, so a change to the table or to one of the loops must keep the
 * two in step. ReadPreferences gathers everything in a fresh record and copies it over this one
 * only at the end.
 */
#include "PKPageTemplateState.h"

#include "KxPreferenceFile.h"
#include "KxString.h"

namespace PKTOOL {

namespace {
// Row 0 is the list and row 1 the tree, each as left, top, right, bottom; the rects arrays below
// rely on this order.
const char* const kRectKeys[2][4] = {
    {"PageSettingDlg_ListView_Left", "PageSettingDlg_ListView_Top", "PageSettingDlg_ListView_Right",
     "PageSettingDlg_ListView_Bottom"},
    {"PageSettingDlg_TreeView_Left", "PageSettingDlg_TreeView_Top", "PageSettingDlg_TreeView_Right",
     "PageSettingDlg_TreeView_Bottom"},
};
}  // namespace

void PKPageTemplateState::WritePreferences(KxPreferenceFile& file) const {
  file.SetPreferenceFile("PageSettingDlg_TabIndex", int(tabIndex));
  file.SetPreferenceFile("PageSettingDlg_CurrentFolderPath", currentFolder.GetPathString().GetStr());
  file.SetPreferenceFile("PageSettingDlg_SelectedFolderPath", selectedTemplate.GetPathString().GetStr());
  const KxRect* rects[2] = {&listRect, &treeRect};
  for (int r = 0; r < 2; ++r) {
    const int values[4] = {rects[r]->left, rects[r]->top, rects[r]->right, rects[r]->bottom};
    for (int i = 0; i < 4; ++i) file.SetPreferenceFile(kRectKeys[r][i], values[i]);
  }
  file.SetPreferenceFile("PageSettingDlg_AddV2Path", int(showOlderVersion));
}

int PKPageTemplateState::ReadPreferences(KxPreferenceFile& file) {
  PKPageTemplateState read;
  int tab = 0, show = 0;
  KxString current, selected;
  // The first missing key ends the chain, and ok then keeps the loops and the last read from
  // running.
  bool ok = file.GetPreferenceFile("PageSettingDlg_TabIndex", tab) &&
            file.GetPreferenceFile("PageSettingDlg_CurrentFolderPath", current) &&
            file.GetPreferenceFile("PageSettingDlg_SelectedFolderPath", selected);
  KxRect* rects[2] = {&read.listRect, &read.treeRect};
  for (int r = 0; r < 2 && ok; ++r) {
    int values[4] = {};
    for (int i = 0; i < 4 && ok; ++i) ok = file.GetPreferenceFile(kRectKeys[r][i], values[i]);
    *rects[r] = KxRect(values[0], values[1], values[2], values[3]);
  }
  ok = ok && file.GetPreferenceFile("PageSettingDlg_AddV2Path", show);
  if (!ok) {
    *this = PKPageTemplateState();
    return 0;
  }
  read.tabIndex = tab;
  read.currentFolder = current;
  read.selectedTemplate = selected;
  read.showOlderVersion = show;
  *this = read;
  return 1;
}

}  // namespace PKTOOL
