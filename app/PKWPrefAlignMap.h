// A node of the preferences dialog's page tree: a page id, the page (not
// owned: a page deletes itself with its window) and the owned child nodes in
// display order. The root has id 0 and no page.
#pragma once

#include "KxTArray.h"

namespace PKTOOL {

class PKWPrefChildDlg;

class PKWPrefAlignMap {
public:
  PKWPrefAlignMap() = default;
  PKWPrefAlignMap(int id, PKWPrefChildDlg* page) : id(id), page(page) {}
  ~PKWPrefAlignMap() { Clear(); }
  PKWPrefAlignMap(const PKWPrefAlignMap&) = delete;
  PKWPrefAlignMap& operator=(const PKWPrefAlignMap&) = delete;

  PKWPrefAlignMap* Add(int childId, PKWPrefChildDlg* childPage);
  // Appends to the first node, depth-first and this one first, whose id is
  // parentId; null when there is none.
  PKWPrefAlignMap* AddTo(int parentId, int childId, PKWPrefChildDlg* childPage);
  // Deletes the children recursively; id and page back to none.
  void Clear();

  int id = 0;
  PKWPrefChildDlg* page = nullptr;
  KxTArray<PKWPrefAlignMap*> children;
};

}  // namespace PKTOOL
