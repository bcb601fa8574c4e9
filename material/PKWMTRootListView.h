// The view of a top-level item of the material palette's tree: one column of
// the item's children (folders, boxes, lists, pages) with their small icons.
// A double click or the forward command opens a row in the tree; the
// remove-folder command takes folders the user added off the palette (the
// folders stay on disk). Each row owns a copy of its item; its text and image
// are given on request. User-interface thread only.
#pragma once

#include <memory>

#include "KxWListViewCtrl.h"
#include "PKWMaterialPalette.h"

namespace PKTOOL {

class PKWMTRootListView : public KxWListViewCtrl, public PKWMaterialView {
public:
  enum : int { kCmdRemoveFolder = 44012 };
  // A row: its copy of the tree item and its image's index.
  struct _ENTRY {
    std::unique_ptr<PKWMTItem> item;
    int image = -1;
  };

  explicit PKWMTRootListView(PKWMaterialPalette* palette) : m_palette(palette) {}
  ~PKWMTRootListView() override;

  void OnAttach() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  // ---- PKWMaterialView ----
  HWND GetWindow() override { return m_hWnd; }
  void UpdateCommandUI(PKCmdUI* ui, int group) override;
  int ExecuteCommand(int id) override;
  void Refresh() override { Fill(); }
  void ShowItem(PKWMTItem* item) override;
  int HasViewModes() override { return 0; }
  void ShowContextMenu(int x, int y) override;

  // Drops rows of user folders taken off the palette and lists the children
  // not listed yet.
  void Fill();
  // Selects the row's item in the tree (below the current node).
  void OpenInTree(int row);
  // The list's notifications: a row going frees its item; a double click on a
  // row opens it in the tree.
  void OnDeleteItem(NMLISTVIEW* view);
  void OnDblClk();
  // A row's image index, and its item's text for column 0.
  void OnGetDispInfo(NMLVDISPINFOA* info);
  PKWMTItem* ItemOf(int row) const;

private:
  int CountSelected() const;
  bool IsListedUserFolder(const PKWMTItem* item) const;
  _ENTRY* EntryOf(int row) const;
  void ForgetRows();
  // Deletes the row and its item.
  void DropRow(int row);
  PKWMaterialPalette* m_palette;  // not owned
  PKWMTItem* m_shown = nullptr;   // the tree's, not owned
  HIMAGELIST m_images = nullptr;
};

}  // namespace PKTOOL
