// A tree view of disk folders below one or more roots, with the shell's small
// folder icons. Each item carries its folder's path; sub-folders are read when
// an item is first expanded, and the tree can be brought in line with the disk
// or opened down to a folder. Hidden folders are not shown.
//
// The owner reflects the tree's notifications back to it (ReflectToChildControl),
// so the tree reads folders on expansion and frees its paths on deletion.
#pragma once

#include "KxFilePath.h"
#include "KxTArray.h"
#include "KxWTreeViewCtrl.h"

class KxWExplorerTreeView : public KxWTreeViewCtrl {
 public:
  KxWExplorerTreeView() = default;
  ~KxWExplorerTreeView() override;

  void OnAttach() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  // 1 on success; 0 (tree unchanged) when the folder does not exist or the
  // item cannot be inserted.
  int AddRoot(const KxFilePath& path, const char* text);
  HTREEITEM InsertFolder(const KxFilePath& path, HTREEITEM parent, HTREEITEM insertAfter, const char* text);
  // The item whose folder equals path, from start along its siblings (TVI_ROOT:
  // the first root) and, with recurse, through each one's children.
  HTREEITEM FindItemByPath(const KxFilePath& path, HTREEITEM start, int recurse) const;
  int GetSelectedPath(KxFilePath& out) const;
  KxFilePath* GetSelectedItemPath() const;
  // Brings start, its following siblings and their read descendants in line
  // with the disk.
  void Refresh(HTREEITEM start);
  int ExpandPath(const KxFilePath& path);

  KxTArray<KxFilePath*> roots;

 private:
  KxFilePath* PathOf(HTREEITEM item) const { return (KxFilePath*)GetItemData(item); }
  void FillItem(HTREEITEM item);
  void SetChildCount(HTREEITEM item, int count);
  void ForgetPaths(HTREEITEM item);
};
