// The other page of the shortcut dialog: the single-key operations of the
// drawing, selection and ruler tools, from their own menus, given keys like
// menu commands.
#pragma once

#include "PKCommandTable.h"
#include "PKWCustomShortcutMenuTabDlg.h"

namespace PKTOOL {

class PKWCustomShortcutOtherTabDlg : public PKWCustomShortcutMenuTabDlg {
public:
  enum : UINT { kTemplate = 1002 };

  PKWCustomShortcutOtherTabDlg() : PKWCustomShortcutMenuTabDlg(kTemplate) {}
  // The tool, selection and ruler operation menus.
  std::vector<int> GetCategoryMenus() const override {
    return {pkcmd::kCategoryToolAccel, pkcmd::kCategorySelectAccel, pkcmd::kCategoryRulerAccel};
  }
};

}  // namespace PKTOOL
