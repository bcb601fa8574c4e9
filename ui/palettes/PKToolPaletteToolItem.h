// A tool button of a tool palette: the tools it holds (owned by the tool
// manager), the one it shows and selects, and whether the tools are the
// settings of one tool kind.
#pragma once

#include "PKToolCategory.h"
#include "PKToolPaletteItem.h"

namespace PKTOOL {

class PKTool;

class PKToolPaletteToolItem : public PKToolPaletteItem {
public:
  enum { kWidth = 24, kHeight = 22 };

  PKToolPaletteToolItem();
  ~PKToolPaletteToolItem() override;

  // A button whose current tool has a setting shows that setting's picture
  // as its only image; otherwise as every item.
  void SetButtonState(int checked, int index) override;
  void CopyFrom(const PKToolPaletteItem& other) override;
  PKToolCategory* GetToolList() override { return &tools; }
  void SetToolList(const PKToolCategory& list);
  // Whether the tool's parameter record keeps a tool setting.
  static bool HasSetting(const PKTool* tool);
  bool CurrentHasSetting() const { return HasSetting(tools.GetCurrentTool()); }

  PKToolCategory tools;
};

}  // namespace PKTOOL
