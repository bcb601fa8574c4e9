/*
 * Offers the main palette's buttons as categories and the tools of the chosen button as items. It
 * works on copies of the palette items: m_buttons owns them, while the category rows hold plain
 * pointers to them as item data. Copies and rows must therefore be replaced together, as
 * FillCategories does.
 */
#include "PKWCustomToolTabDlg.h"

#include "PKPalettesTemplates.h"
#include "PKTool.h"
#include "PKToolCategory.h"
#include "PKToolParam.h"
#include "PKToolPaletteBase.h"
#include "PKToolPaletteColorItem.h"
#include "PKToolPaletteItem.h"
#include "PKToolPaletteWindows.h"
#include "PKWCustomizeDlg.h"
#include "win32/user.h"
#include "win32/user_ctl.h"

namespace PKTOOL {

namespace {
constexpr int kSeparatorDashes = 8;
}

PKWCustomToolTabDlg::PKWCustomToolTabDlg(PKWCustomizeDlg& owner) : PKWCustomTabBaseDlg(kTemplate, owner) {}

PKWCustomToolTabDlg::~PKWCustomToolTabDlg() = default;

// The caller takes ownership of the returned copies; without a main palette there are none.
std::vector<PKToolPaletteItem*> PKWCustomToolTabDlg::CopyMainPaletteItems() const {
  std::vector<PKToolPaletteItem*> copies;
  if (PKToolPaletteBase* main = PKToolPaletteWindows::MainPalette()) main->CopyItemsForEditing(copies, 1);
  return copies;
}

void PKWCustomToolTabDlg::FillCategories() {
  ::SendDlgItemMessageA(m_hWnd, kCategories, LB_RESETCONTENT, 0, 0);
  m_buttons.clear();
  for (PKToolPaletteItem* copy : CopyMainPaletteItems()) {
    // Owned from the start, so a copy skipped by the default case is deleted when the loop moves
    // on.
    std::unique_ptr<PKToolPaletteItem> owned(copy);
    KxString text;
    switch (copy->kind) {
      case PKToolPaletteItem::kSeparator: text = PKWCustomizeDlg::SeparatorRowText(kSeparatorDashes); break;
      case PKToolPaletteItem::kColor: static_cast<PKToolPaletteColorItem*>(copy)->GetDisplayName(text); break;
      case PKToolPaletteItem::kTool:
        if (PKTool* tool = copy->GetToolList()->GetCurrentTool()) tool->GetName(text, 1);
        break;
      default: continue;  // menu commands come from the menu page
    }
    AddRow(kCategories, text.GetStr(), (LPARAM)copy);
    // Moving the unique_ptr leaves the object where it is, so the pointer stored in the row stays
    // valid.
    m_buttons.push_back(std::move(owned));
  }
  ::SendDlgItemMessageA(m_hWnd, kCategories, LB_SETCURSEL, 0, 0);
  // Setting the selection from code sends no notification, so the item list is filled by hand.
  OnCategoryChosen(0);
}

void PKWCustomToolTabDlg::OnCategoryChosen(int row) {
  ::SendDlgItemMessageA(m_hWnd, kItems, LB_RESETCONTENT, 0, 0);
  // With no row selected the data is 0 and button is null, which leads to the no-items text.
  auto* button = reinterpret_cast<PKToolPaletteItem*>(RowData(kCategories, row));
  PKToolCategory* tools = button ? button->GetToolList() : nullptr;
  if (tools && tools->GetCount() > 0) {
    for (int i = 0; i < tools->GetCount(); ++i) {
      PKTool* tool = tools->GetToolAt(i);
      PKToolParam* param = tool ? tool->GetParam() : nullptr;
      // Each row has the same index as its tool, even when the tool or its parameters are null and
      // the text is empty, so GetCurrentIndex can select the row directly.
      AddRow(kItems, param ? param->GetSettingName().GetStr() : "", (LPARAM)tool);
    }
    ::SendDlgItemMessageA(m_hWnd, kItems, LB_SETCURSEL, static_cast<WPARAM>(tools->GetCurrentIndex()), 0);
  } else {
    KxString none;
    LoadPalettesString(none, PKWCustomizeDlg::kStringNoItems);
    // This row is only a notice: its data is 0, and the list is disabled below.
    AddRow(kItems, none.GetStr(), 0);
  }
  ::EnableWindow(m_items.GetHandle(), tools && tools->GetCount() > 0);
}

}  // namespace PKTOOL
