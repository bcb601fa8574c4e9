// The tool page of the customise dialog: copies of the main tool palette's
// separators, colour and tool buttons as categories; for a tool button its
// tools, listed by their settings' names.
#pragma once

#include <memory>
#include <vector>

#include "PKWCustomTabBaseDlg.h"

namespace PKTOOL {

class PKToolPaletteItem;

class PKWCustomToolTabDlg : public PKWCustomTabBaseDlg {
public:
  enum : UINT { kTemplate = 673 };

  explicit PKWCustomToolTabDlg(PKWCustomizeDlg& owner);
  ~PKWCustomToolTabDlg() override;

  void FillCategories() override;
  void OnCategoryChosen(int row) override;
  // The copies the categories list (menu-command buttons left out).
  virtual std::vector<PKToolPaletteItem*> CopyMainPaletteItems() const;

private:
  std::vector<std::unique_ptr<PKToolPaletteItem>> m_buttons;
};

}  // namespace PKTOOL
