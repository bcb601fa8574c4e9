// The base of the material palette's list views: a list-view control whose
// rows each own a record (a material or a material folder in the folder list
// and the send and upload boxes; a transfer record in the exchange's lists),
// with the palette's menu on a right click. User-interface thread only.
#pragma once

#include <memory>
#include <vector>

#include "KxFilePath.h"
#include "KxWListViewCtrl.h"
#include "PKMaterial.h"
#include "PKWMaterialPalette.h"

namespace PKTOOL {

// What a row of a material list holds: exactly one of a material and a
// material folder, the path of its folder and its image index (-1 until set).
struct PKWMaterialListRow {
  KxFilePath path;
  std::unique_ptr<PKMaterial> material;
  std::unique_ptr<PKMaterialFolder> folder;
  int image = -1;
};

// Destroys the icon the holder keeps (when there is one) and clears the
// holder; DestroyIcon's answer, or 0 without an icon.
int DestroyIconHandle(HICON* holder);

class PKWMaterialListView : public KxWListViewCtrl, public PKWMaterialView {
public:
  explicit PKWMaterialListView(PKWMaterialPalette* palette) : m_palette(palette) {}

  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  // ---- PKWMaterialView ----
  HWND GetWindow() override { return m_hWnd; }
  void UpdateCommandUI(PKCmdUI*, int) override {}
  int ExecuteCommand(int) override { return 0; }
  void Refresh() override {}
  void ShowItem(PKWMTItem*) override {}
  int HasViewModes() override { return 0; }
  // The palette's menu at the screen point.
  void ShowContextMenu(int x, int y) override;

  // The row's record as the list keeps it, or null.
  void* RowData(int row) const;
  // The rows' indices in order, selected ones only when selected is set.
  std::vector<int> Rows(bool selected) const;
  // The row's material or folder record (lists of such rows), or null.
  PKWMaterialListRow* GetItemData(int row) const;
  int IsFolderRow(int row) const;
  int IsMaterialRow(int row) const;
  // The folder the list shows (empty for lists of no folder).
  virtual KxFilePath GetFolderPath() const { return KxFilePath(); }

  PKWMaterialPalette* GetPalette() const { return m_palette; }

protected:
  PKWMaterialPalette* m_palette;  // not owned
};

}  // namespace PKTOOL
