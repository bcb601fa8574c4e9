/*
 * Edits the custom palettes' settings through a combo box of settings, a list of the chosen
 * setting's buttons and two pages of things to add. The row numbers of the combo box and the list
 * double as indices into m_settings, so each operation changes m_settings first and then brings
 * the controls into line, mostly through ShowSetting and SelectButtonRow. Buttons, keys and
 * notifications all end in the same operations, which check for themselves whether they apply. Run
 * seeds the result with the palette's current setting, shows the dialog and, after OK, hands the
 * choice back to the palette.
 */
#include "PKWCustomizeDlg.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "KxAlert.h"
#include "PKCustomToolPalette.h"
#include "PKPalettesTemplates.h"
#include "PKTool.h"
#include "PKToolCategory.h"
#include "PKToolManager.h"
#include "PKToolPaletteColorItem.h"
#include "PKToolPaletteItem.h"
#include "PKToolPaletteMenuItem.h"
#include "PKToolPaletteToolItem.h"
#include "PKToolButtonPictures.h"
#include "PKToolPaletteWindows.h"
#include "PKToolService.h"
#include "PKWGetVariantDlg.h"
#include "win32/commctrl.h"
#include "win32/user.h"
#include "win32/user_ctl.h"

namespace PKTOOL {

namespace {

constexpr int kButtonSeparatorDashes = 22;
constexpr COLORREF kTransparentKey = RGB(0xFF, 0x00, 0xFF);
// AddItem compares the selected tab with this, so OnInitDialog must insert the menu page before
// the tool page.
constexpr int kToolTab = 1;  // the menu page is tab 0

KxString PalettesString(uint32_t id) {
  KxString text;
  LoadPalettesString(text, id);
  return text;
}

}  // namespace

PKWCustomizeDlg::PKWCustomizeDlg(const KxFilePath& folder, PKToolManager& tools)
    : m_menuPage(*this), m_toolPage(*this), m_folder(folder), m_tools(tools) {}

PKWCustomizeDlg::~PKWCustomizeDlg() = default;

const PkDialogTemplate* PKWCustomizeDlg::GetTemplate() { return LoadPalettesTemplate(kTemplate); }

void PKWCustomizeDlg::BindControls() {
  RegisterControls({{&m_tab, kTab}, {&m_up, kUp}, {&m_down, kDown}, {&m_combo, kSettings}, {&m_buttonList, kButtons}});
  m_buttonList.handler = [this](WPARAM key) { return OnListKey(key, true); };
}

// With dashes 3 and the word "Separator" this gives "---<Separator>---".
KxString PKWCustomizeDlg::SeparatorRowText(int dashes) {
  const std::string line(static_cast<size_t>(dashes), '-');
  KxString text((line + "<").c_str());
  text += PalettesString(kStringSeparator);
  text += (">" + line).c_str();
  return text;
}

// Kinds without a case, and a tool button whose list has no current tool, give an empty text. The
// button still gets its list row then, so that rows and button indices stay equal.
KxString PKWCustomizeDlg::ButtonRowText(PKToolPaletteItem& item) {
  KxString text;
  switch (item.kind) {
    case PKToolPaletteItem::kSeparator: return SeparatorRowText(kButtonSeparatorDashes);
    case PKToolPaletteItem::kColor: static_cast<PKToolPaletteColorItem&>(item).GetDisplayName(text); break;
    case PKToolPaletteItem::kTool:
      if (PKTool* tool = item.GetToolList()->GetCurrentTool()) tool->GetDisplayName(text, 1);
      break;
    case PKToolPaletteItem::kMenu: text = static_cast<PKToolPaletteMenuItem&>(item).text; break;
    default: break;
  }
  return text;
}

int PKWCustomizeDlg::OnInitDialog() {
  const struct {
    KxWFlatButton* button;
    uint16_t bitmap;
    uint32_t hint;
  } moves[] = {{&m_up, kBitmapUp, kStringUp}, {&m_down, kBitmapDown, kStringDown}};
  for (const auto& move : moves) {
    ::SendMessageA(move.button->GetHandle(), WM_SETFONT, ::SendMessageA(m_hWnd, WM_GETFONT, 0, 0), 0);
    if (HBITMAP picture =
            ::LoadBitmapA(static_cast<HMODULE>(pkPalettesModule()), MAKEINTRESOURCEA(move.bitmap))) {
      move.button->SetBitmap(picture, 0, 0, 0, 0, kTransparentKey);
      ::DeleteObject(picture);
    }
    move.button->SetItemHint(PalettesString(move.hint).GetStr(), 0, move.button->GetHintWindow(), 1);
  }
  const struct {
    PKWCustomTabBaseDlg* page;
    uint32_t title;
  } pages[] = {{&m_menuPage, kStringMenuTab}, {&m_toolPage, kStringToolTab}};
  int index = 0;
  for (const auto& entry : pages) {
    // A page that can't be created gets no tab, and index advances only for pages that were
    // inserted.
    if (!entry.page->Create(m_hWnd)) continue;
    m_tab.InsertPage(index++, PalettesString(entry.title).GetStr(), entry.page->GetHandle());
  }
  m_tab.SelectPage(0);

  // An unreadable button of a stored setting is left out by the reader.
  const int current = m_settings.Load(m_folder, m_result.path, m_tools, m_commands, nullptr);
  // The names go in by index because CurrentSetting takes the combo row as the index of the
  // setting.
  for (int i = 0; i < m_settings.GetCount(); ++i)
    ::SendMessageA(m_combo.GetHandle(), CB_ADDSTRING, 0, (LPARAM)m_settings.GetSetting(i).name.GetStr());
  m_combo.SetCurSel(current);
  ShowSetting();
  return 1;
}

// CB_GETCURSEL answers -1 when nothing is selected. That, and a row beyond the settings, both come
// back as -1, which the callers treat as no setting.
int PKWCustomizeDlg::CurrentSetting() const {
  const int index = static_cast<int>(::SendMessageA(m_combo.GetHandle(), CB_GETCURSEL, 0, 0));
  return index >= 0 && index < m_settings.GetCount() ? index : -1;
}

// This can be the last "..." row, whose number equals the count of buttons, or -1 when nothing is
// selected. Callers that insert turn -1 into 0.
int PKWCustomizeDlg::SelectedButtonRow() const {
  return static_cast<int>(::SendMessageA(m_buttonList.GetHandle(), LB_GETCURSEL, 0, 0));
}

void PKWCustomizeDlg::SelectButtonRow(int row) {
  ::SendMessageA(m_buttonList.GetHandle(), LB_SETCURSEL, static_cast<WPARAM>(row < 0 ? 0 : row), 0);
  // LB_SETCURSEL sends no LBN_SELCHANGE, so the push buttons have to be updated here.
  UpdateButtons();
}

// Rebuilds the whole list and puts the selection on row 0. A caller that wants another row
// selected must call SelectButtonRow afterwards. Without a setting the list holds just the "..."
// row.
void PKWCustomizeDlg::ShowSetting() {
  HWND list = m_buttonList.GetHandle();
  ::SendMessageA(list, LB_RESETCONTENT, 0, 0);
  const int setting = CurrentSetting();
  if (setting >= 0)
    for (auto& button : m_settings.GetSetting(setting).buttons)
      ::SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)ButtonRowText(*button).GetStr());
  // The end of the palette: a button added here is appended.
  ::SendMessageA(list, LB_ADDSTRING, 0, (LPARAM) "...");
  SelectButtonRow(0);
}

void PKWCustomizeDlg::UpdateButtons() {
  const int setting = CurrentSetting();
  // These values stand when there is no setting, so delete, up and down are all disabled.
  PKCustomizeSettings::ButtonStates states{false, false, false};
  if (setting >= 0) states = m_settings.GetButtonStates(setting, SelectedButtonRow());
  ::EnableWindow(::GetDlgItem(m_hWnd, kDelete), states.canDelete);
  ::EnableWindow(m_up.GetHandle(), states.canMoveUp);
  ::EnableWindow(m_down.GetHandle(), states.canMoveDown);
}

int PKWCustomizeDlg::Ask(uint32_t alertId, const KxString& text) {
  KxAlert alert;
  alert.SetAlertID(alertId, 0, text.GetStr());
  return alert.doAlert(m_hWnd) == IDYES ? 1 : 0;
}

void PKWCustomizeDlg::Tell(const KxString& text) {
  ::MessageBoxA(m_hWnd, text.GetStr(), "", MB_OK | MB_ICONEXCLAMATION);
}

int PKWCustomizeDlg::AskName(uint32_t titleId, KxString& name) {
  PKWGetVariantDlg dialog;
  dialog.title = PalettesString(titleId);
  dialog.name = name;
  // After a cancel the caller's name is left as it was.
  if (dialog.DoModal(m_hWnd) != IDOK) return 0;
  name = dialog.name;
  return 1;
}

// The caller must have checked that a setting is chosen, since the index is used here unchecked.
void PKWCustomizeDlg::PlaceItem(PKToolPaletteItem* item, int row, const KxString& name) {
  // The item is released only when it is inserted. If the user declines, or the button already
  // there is moved instead, the new item is destroyed on return.
  std::unique_ptr<PKToolPaletteItem> owned(item);
  const int setting = CurrentSetting();
  const int existing = m_settings.FindDuplicate(setting, *item);
  if (existing >= 0) {
    if (!Ask(kAlertReplace, name)) return;
    m_settings.MoveDuplicate(setting, existing, row);
  } else {
    m_settings.InsertButton(setting, row, owned.release());
  }
}

void PKWCustomizeDlg::AddItem() {
  // With no settings at all, adding first asks for a new one, and cancelling that question cancels
  // the add.
  if (m_settings.GetCount() == 0 && !NewSetting()) return;
  const int setting = CurrentSetting();
  if (setting < 0) return;
  const int row = std::max(0, SelectedButtonRow());
  if (m_tab.GetCurSel() == kToolTab) {
    // The page keeps a pointer to its own button as the row's data. It serves only as a pattern
    // here: a new item is built from it, and the page keeps its copy.
    auto* button = reinterpret_cast<PKToolPaletteItem*>(
        m_toolPage.RowData(PKWCustomTabBaseDlg::kCategories, m_toolPage.SelectedRow(PKWCustomTabBaseDlg::kCategories)));
    if (!button) return;
    if (button->kind == PKToolPaletteItem::kSeparator) {
      // Separators bypass PlaceItem and its duplicate question, so a setting can hold several of
      // them.
      m_settings.InsertButton(setting, row, new PKToolPaletteItem(PKToolPaletteItem::kSeparator));
    } else if (button->kind == PKToolPaletteItem::kColor) {
      const int colorKind = static_cast<PKToolPaletteColorItem*>(button)->colorKind;
      KxString name;
      static_cast<PKToolPaletteColorItem*>(button)->GetDisplayName(name);
      PlaceItem(new PKToolPaletteColorItem(colorKind), row, name);
    } else if (button->kind == PKToolPaletteItem::kTool) {
      auto* tool = reinterpret_cast<PKTool*>(
          m_toolPage.RowData(PKWCustomTabBaseDlg::kItems, m_toolPage.SelectedRow(PKWCustomTabBaseDlg::kItems)));
      if (!tool) return;
      auto* added = new PKToolPaletteToolItem;
      // The new button starts with a list of one tool, the one selected on the page.
      added->tools.AddTool(tool);
      KxString name;
      tool->GetDisplayName(name, 1);
      PlaceItem(added, row, name);
    }
  } else {
    const int category = m_menuPage.SelectedRow(PKWCustomTabBaseDlg::kCategories);
    const int commandRow = m_menuPage.SelectedRow(PKWCustomTabBaseDlg::kItems);
    if (category < 0 || commandRow < 0) return;
    const auto command = static_cast<int32_t>(m_menuPage.RowData(PKWCustomTabBaseDlg::kItems, commandRow));
    // Command 0 marks a separator row in the menu page's list.
    if (command == 0) {
      m_settings.InsertButton(setting, row, new PKToolPaletteItem(PKToolPaletteItem::kSeparator));
    } else {
      // LB_GETTEXTLEN doesn't count the terminating null, so a text of up to 511 characters fits
      // and a longer one leaves the buffer empty. The size is cast to LRESULT to keep the
      // comparison signed, as the call can answer -1.
      char text[512] = "";
      if (::SendDlgItemMessageA(m_menuPage.GetHandle(), PKWCustomTabBaseDlg::kItems, LB_GETTEXTLEN,
                                static_cast<WPARAM>(commandRow), 0) < (LRESULT)sizeof text)
        ::SendDlgItemMessageA(m_menuPage.GetHandle(), PKWCustomTabBaseDlg::kItems, LB_GETTEXT,
                              static_cast<WPARAM>(commandRow), (LPARAM)text);
      auto* added = new PKToolPaletteMenuItem;
      added->menuGroup = m_menuPage.SelectedMenu();
      added->commandId = command;
      added->text = text;
      PlaceItem(added, row, KxString(text));
    }
  }
  ShowSetting();
  // An inserted button now stands at this row, so the selection lands on it.
  SelectButtonRow(row);
}

void PKWCustomizeDlg::AddSeparator() {
  const int setting = CurrentSetting();
  if (setting < 0) return;
  const int row = std::max(0, SelectedButtonRow());
  m_settings.InsertButton(setting, row, new PKToolPaletteItem(PKToolPaletteItem::kSeparator));
  ShowSetting();
  // The selection stays on the button that was selected before. With row 2 selected the separator
  // becomes row 2, and the old button, now row 3, is selected again. Separators added one after
  // another therefore go in front of the same button.
  SelectButtonRow(row + 1);
}

void PKWCustomizeDlg::DeleteItem() {
  const int setting = CurrentSetting();
  const int row = SelectedButtonRow();
  // The Delete key gets here even while the push button is disabled, so the state is checked
  // again.
  if (setting < 0 || !m_settings.GetButtonStates(setting, row).canDelete) return;
  m_settings.DeleteButton(setting, row);
  ShowSetting();
  // The row now holds the next button. After deleting the last of three, at row 2, it is the "..."
  // row, so the row number is still valid.
  SelectButtonRow(row);
}

void PKWCustomizeDlg::MoveItemUp() { MoveItem(-1); }

void PKWCustomizeDlg::MoveItemDown() { MoveItem(1); }

void PKWCustomizeDlg::MoveItem(int step) {
  const int setting = CurrentSetting();
  const int row = SelectedButtonRow();
  if (setting < 0) return;
  const PKCustomizeSettings::ButtonStates states = m_settings.GetButtonStates(setting, row);
  // Ctrl with an arrow key also leads here, past the disabled buttons, so the limits at both ends
  // are checked again.
  if (!(step < 0 ? states.canMoveUp : states.canMoveDown)) return;
  step < 0 ? m_settings.MoveUp(setting, row) : m_settings.MoveDown(setting, row);
  ShowSetting();
  SelectButtonRow(row + step);
}

// The name is appended to the combo box, and the index from m_settings is then selected. The two
// agree as long as a new setting is the last one.
int PKWCustomizeDlg::NewSetting() {
  KxString name = PalettesString(kStringNewName);
  if (!AskName(kStringNewTitle, name)) return 0;
  const int index = m_settings.NewSetting(name);
  ::SendMessageA(m_combo.GetHandle(), CB_ADDSTRING, 0, (LPARAM)name.GetStr());
  m_combo.SetCurSel(index);
  ShowSetting();
  return 1;
}

void PKWCustomizeDlg::RenameSetting() {
  const int setting = CurrentSetting();
  if (setting < 0) return;
  KxString name = m_settings.GetSetting(setting).name;
  if (!AskName(kStringRenameTitle, name)) return;
  m_settings.RenameSetting(setting, name);
  // A combo box can't change a row's text, so the row is deleted and inserted at the same index,
  // which keeps rows and settings aligned. Deleting the selected row clears the selection, so it
  // is set again afterwards.
  HWND combo = m_combo.GetHandle();
  ::SendMessageA(combo, CB_DELETESTRING, static_cast<WPARAM>(setting), 0);
  ::SendMessageA(combo, CB_INSERTSTRING, static_cast<WPARAM>(setting), (LPARAM)name.GetStr());
  m_combo.SetCurSel(setting);
}

void PKWCustomizeDlg::DeleteSetting() {
  const int setting = CurrentSetting();
  if (setting < 0 || !Ask(kAlertDeleteSetting, m_settings.GetSetting(setting).name)) return;
  m_settings.DeleteSetting(setting);
  ::SendMessageA(m_combo.GetHandle(), CB_DELETESTRING, static_cast<WPARAM>(setting), 0);
  // The setting before the deleted one is chosen: deleting 2 selects 1, and deleting 0 selects the
  // new 0. When none is left CurrentSetting gives -1, and ShowSetting then shows only the "..."
  // row.
  m_combo.SetCurSel(setting > 0 ? setting - 1 : 0);
  ShowSetting();
}

// The key is a virtual key code, for which letters equal their capitals. A and S count only
// without Ctrl, while the arrows count only with it, so a plain arrow is reported as not handled.
bool PKWCustomizeDlg::OnListKey(WPARAM key, bool buttonList) {
  const bool control = ::GetKeyState(VK_CONTROL) < 0;
  if (key == 'A' && !control) {
    AddItem();
  } else if (key == 'S' && !control) {
    AddSeparator();
  } else if (!buttonList) {
    return false;
  } else if (key == VK_DELETE) {
    DeleteItem();
  } else if ((key == VK_UP || key == VK_DOWN) && control) {
    key == VK_UP ? MoveItemUp() : MoveItemDown();
  } else {
    return false;
  }
  return true;
}

int PKWCustomizeDlg::OnOK() {
  m_commitResult = m_settings.Commit(m_folder, m_commands);
  // A setting without a free file name is said, and the dialog stays open.
  if (m_commitResult == PKCustomizeSettings::kNoFreeName) {
    Tell(PalettesString(kStringNoFreeName));
    return 0;
  }
  const int setting = CurrentSetting();
  // With no setting chosen the result keeps the values it had before the dialog opened.
  if (setting >= 0) {
    const auto& chosen = m_settings.GetSetting(setting);
    m_result.name = chosen.name;
    m_result.path = chosen.path;
    m_result.option = chosen.option;
  }
  return 1;
}

int PKWCustomizeDlg::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                          DWORD mapId) {
  if (mapId != 0) return 0;
  if (message == WM_NOTIFY) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (!header || header->idFrom != static_cast<UINT_PTR>(kTab) ||
        header->code != static_cast<UINT>(TCN_SELCHANGE))
      return 0;
    // The tab control has already changed its selection when TCN_SELCHANGE arrives, so this brings
    // the page into line with it.
    m_tab.SelectPage(m_tab.GetCurSel());
    *result = 0;
    return 1;
  }
  if (message != WM_COMMAND) return 0;
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  // LBN_SELCHANGE and CBN_SELCHANGE have the same value, so the id has to be tested with the code.
  if (id == kButtons && code == LBN_SELCHANGE) {
    UpdateButtons();
  } else if (id == kSettings && code == CBN_SELCHANGE) {
    ShowSetting();
  } else if (code == BN_CLICKED) {
    switch (id) {
      case kAdd: AddItem(); break;
      case kSeparator: AddSeparator(); break;
      case kDelete: DeleteItem(); break;
      case kUp: MoveItemUp(); break;
      case kDown: MoveItemDown(); break;
      case kRename: RenameSetting(); break;
      case kNew: NewSetting(); break;
      case kDeleteSetting: DeleteSetting(); break;
      default: return 0;
    }
  } else {
    return 0;
  }
  *result = 0;
  return 1;
}

void PKWCustomizeDlg::ApplyToPalette(PKCustomToolPalette& palette, const CustomPaletteSetting& result) {
  // ReloadSettings gets a local copy, because the result is const here. The index is read only
  // after the reload, which may change it.
  CustomPaletteSetting chosen = result;
  palette.ReloadSettings(chosen);
  palette.ChooseSetting(palette.GetCurrentIndex());
}

int PKWCustomizeDlg::Run(HWND owner) {
  PKToolManager* tools = pkGetToolManager();
  PKCustomToolPalette* palette = nullptr;
  // When no palette matches, the last failed cast leaves palette null, which the test below
  // catches.
  for (PKToolPaletteBase* candidate : PKToolPaletteBase::AllPalettes())
    if ((palette = dynamic_cast<PKCustomToolPalette*>(candidate))) break;
  if (!tools || !palette) return 0;
  PKWCustomizeDlg dialog(palette->GetCustomDataFolder(), *tools);
  // This must come before DoModal, because OnInitDialog uses the path to find the setting to
  // select.
  palette->GetCurrentSetting(dialog.m_result);
  if (dialog.DoModal(owner) != IDOK) return 0;
  ApplyToPalette(*palette, dialog.m_result);
  RefreshOtherToolPalettes(nullptr);
  return 1;
}

}  // namespace PKTOOL
