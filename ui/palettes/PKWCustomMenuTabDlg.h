// The menu page of the customise dialog: the main menus as categories and
// each one's commands (and separator rows) as what can be added.
#pragma once

#include <vector>

#include "PKMapResource.h"
#include "PKWCustomTabBaseDlg.h"

namespace PKTOOL {

class PKWCustomMenuTabDlg : public PKWCustomTabBaseDlg {
public:
  enum : UINT { kTemplate = 672 };

  explicit PKWCustomMenuTabDlg(PKWCustomizeDlg& owner);
  ~PKWCustomMenuTabDlg() override;

  void FillCategories() override;
  void OnCategoryChosen(int row) override;
  // The menu resource of the chosen category (0: none).
  int SelectedMenu() const;

private:
  PKMapResource m_map;
  std::vector<int> m_menus;  // the categories' menus that could be loaded
};

}  // namespace PKTOOL
