// The thumbnail list of the tools of one kind (the tool-setting popup's
// list): each entry a tool, named by its setting, pictured by its tool icon
// (the setting's icon file, else the kind's picture) with its size label
// under it, hinted with its setting file's date and name. The owner may let
// the user switch the picture kind.
// User-interface thread only.
#pragma once

#include <vector>

#include "KxTArray.h"
#include "PKThumbnailListCtrl.h"

namespace PKTOOL {

class PKTool;

class PKToolListCtrl : public PKThumbnailListCtrl {
public:
  static constexpr const char* kWndClassName = "PKToolListCtrl";
  // The window class of the list: "PKToolListCtrl".
  void GetClassName(KxString* out) const override { *out = kWndClassName; }
  enum : UINT { kMenu = 1018 };
  enum : int32_t { kImageBrushShape = 1, kImageToolIcon = 2 };

  struct ToolListItem {
    PKTool* tool = nullptr;  // not owned
    HBITMAP image = nullptr;  // the cached picture, owned
    int32_t imageMode = 0;
    int32_t imageKind = 0;
    int64_t created = -1;  // local seconds; -1 until needed
  };

  PKToolListCtrl() = default;
  ~PKToolListCtrl() override;
  PKToolListCtrl(const PKToolListCtrl&) = delete;
  PKToolListCtrl& operator=(const PKToolListCtrl&) = delete;

  // The list becomes the tools, in order, without pictures or dates.
  void SetTools(const KxTArray<PKTool*>& tools);
  void ClearItems();
  void SetImageKind(int32_t kind, int redraw);
  PKTool* GetSelectedTool() const;
  // Selects the tool's entry (-1 when it is not listed).
  void SelectTool(const PKTool* tool);

  int GetItemCount() const override { return static_cast<int>(items.size()); }
  KxString GetItemName(int index) override;
  bool GetItemHint(KxString& out, int index) override;
  void SortItems() override;
  bool DrawItemImage(HDC dc, const RECT& box, int index) override;
  bool OnCommand(int id) override;
  UINT GetMenuId() const override { return kMenu; }
  void PrepareMenu(HMENU popup) override;
  int GetShapeMode() const override { return kindChoice ? imageKind : 0; }

  std::vector<ToolListItem> items;
  int32_t kindChoice = 0;
  int32_t imageKind = kImageToolIcon;

private:
  void LoadTime(ToolListItem& item);
};

}  // namespace PKTOOL
