/*
 * Builds and frees the page tree by recursion; a new node is linked into its parent's list at
 * once, and deleting a node deletes its whole branch.
 */
#include "PKWPrefAlignMap.h"

namespace PKTOOL {

PKWPrefAlignMap* PKWPrefAlignMap::Add(int childId, PKWPrefChildDlg* childPage) {
  auto* node = new PKWPrefAlignMap(childId, childPage);
  children.Add(node);
  return node;
}

PKWPrefAlignMap* PKWPrefAlignMap::AddTo(int parentId, int childId, PKWPrefChildDlg* childPage) {
  if (id == parentId) return Add(childId, childPage);
  // Stopping at the first match puts the new node in one place only.
  for (int i = 0; i < children.GetCount(); ++i)
    if (PKWPrefAlignMap* node = children[i]->AddTo(parentId, childId, childPage)) return node;
  return nullptr;
}

void PKWPrefAlignMap::Clear() {
  for (int i = 0; i < children.GetCount(); ++i) delete children[i];
  children.RemoveAll();
  id = 0;
  page = nullptr;
}

}  // namespace PKTOOL
