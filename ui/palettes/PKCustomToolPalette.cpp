/*
 * Shows one palette setting as buttons and keeps its file in step with them. The setting exists
 * twice: current is what BuildItems reads from disk, while settings and currentIndex say which
 * file is saved and remembered. ReadPreferences fills only current, so ReloadSettings has to run
 * before SaveCurrentSetting or WritePreferences can find an entry. Changes to a tool button go
 * through the base class first and are then written to the current entry's file.
 */
#include "PKCustomToolPalette.h"

#include "KxAlert.h"
#include "KxPreferenceFile.h"
#include "PKCustomToolBarItem.h"
#include "PKAppHost.h"
#include "PKCommandTable.h"
#include "PKDocWindow.h"
#include "PKMapResource.h"
#include "PKMenuCmdUI.h"
#include "PKToolAppHost.h"
#include "PKToolManager.h"
#include "PKToolPaletteItem.h"
#include "PKToolPaletteMenuItem.h"
#include "PKViewPaletteHost.h"
#include "win32/user_menu.h"

namespace PKTOOL {

namespace {

constexpr int kCustomDataFolderKind = 20;
constexpr const char* kNameKey = "CurrentToolSettingName";
constexpr const char* kPathKey = "CurrentToolSettingPath";

}  // namespace

PKCustomToolPalette::PKCustomToolPalette() : PKToolPaletteBase(kStyleCustomPalette) {}

PKCustomToolPalette::~PKCustomToolPalette() = default;

KxFilePath PKCustomToolPalette::GetCustomDataFolder() const {
  KxFilePath folder;
  pkGetToolAppHost()->GetDataFolderPath(folder, kCustomDataFolderKind);
  return folder;
}

const PKMapResource& PKCustomToolPalette::GetCommandMap() const {
  return pkGetToolAppHost()->GetCommandMap();
}

void PKCustomToolPalette::ShowAlert(uint32_t alertId, const KxString& text1, const KxString& text2) {
  KxAlert alert;
  alert.SetAlertID(alertId, 0, text1.GetStr(), text2.GetStr());
  alert.doAlert(nullptr);
}

// The argument is ignored; current decides what is read. The selector and separator are added
// before the file is opened, so they remain when reading fails and the user can still pick another
// setting.
int PKCustomToolPalette::BuildItems(const char*) {
  if (flags & kFlagSelector) {
    AddItem(new PKCustomToolBarItem);
    auto* separator = new PKToolPaletteItem(PKToolPaletteItem::kSeparator);
    separator->fixed = 1;
    AddItem(separator);
  }
  PKToolManager* tools = GetToolManager();
  if (!tools) return 0;
  std::vector<PKToolPaletteItem*> read;
  // Reading also refreshes current.name from the file and may write the file again.
  if (!PKCustomPaletteFile::Read(current.path, current.name, read, &current.option, *tools, GetCommandMap(),
                                 [this](uint32_t id, const KxString& a, const KxString& b) { ShowAlert(id, a, b); }))
    return 0;
  ReplaceEditableItems(read, 1);
  return 1;
}

// An index of -1, or 0 with an empty list, falls through to the empty result, so callers test the
// path rather than the index.
void PKCustomToolPalette::GetCurrentSetting(CustomPaletteSetting& out) const {
  if (currentIndex >= 0 && currentIndex < static_cast<int>(settings.size())) {
    out = settings[static_cast<size_t>(currentIndex)];
    return;
  }
  out.name = "";
  out.path = KxFilePath();
}

// Matches by path, not name, so two settings with the same name stay distinct. If the third entry
// has record's path, currentIndex becomes 2 and record is left unchanged.
void PKCustomToolPalette::ReloadSettings(CustomPaletteSetting& record) {
  settings.clear();
  PKCustomPaletteFile::ScanFolder(GetCustomDataFolder(), settings);
  for (size_t i = 0; i < settings.size(); ++i)
    if (!record.path.IsEmpty() && settings[i].path == record.path) {
      currentIndex = static_cast<int>(i);
      return;
    }
  // Also set for an empty list, where the range check in GetCurrentSetting makes it mean no entry.
  currentIndex = 0;
  if (settings.empty()) {
    record.name = "";
    record.path = KxFilePath();
    return;
  }
  record.name = settings[0].name;
  record.path = settings[0].path;
}

// An index out of range changes nothing. The entry is copied into current before the rebuild
// because BuildItems reads from there.
void PKCustomToolPalette::ChooseSetting(int index) {
  if (index < 0 || index >= static_cast<int>(settings.size())) return;
  current = settings[static_cast<size_t>(index)];
  Rebuild(nullptr);
  currentIndex = index;
}

int PKCustomToolPalette::SaveCurrentSetting() {
  CustomPaletteSetting setting;
  GetCurrentSetting(setting);
  // Without a current entry there is no file to write to, so this answers 0.
  if (setting.path.IsEmpty()) return 0;
  std::vector<PKToolPaletteItem*> editable;
  CollectItems(editable, 1);
  return PKCustomPaletteFile::Write(setting.path, setting.name, editable, GetCommandMap());
}

int PKCustomToolPalette::MenuGroupOfPopup(int menuId) { return pkcmd::GroupOfCategory(menuId); }

uint32_t PKCustomToolPalette::TopDocumentKind() const {
  PKAppHost* host = pkGetAppHost();
  PKDocWindow* top = host ? host->FindTopDocWindow(0) : nullptr;
  return top ? top->kind : 0;
}

void PKCustomToolPalette::UpdateCommandStates(PKCmdUI& ui, int group) {
  pkGetToolAppHost()->UpdateCommandStates(ui, group);
}

// Each button's command is put alone into a temporary popup menu, so the code that updates real
// menus can set its state, which is then copied to the button.
void PKCustomToolPalette::RefreshMenuItems() {
  const uint32_t top = TopDocumentKind();
  for (PKToolPaletteItem* item : items) {
    if (item->kind != PKToolPaletteItem::kMenu) continue;
    auto* button = static_cast<PKToolPaletteMenuItem*>(item);
    const int group = MenuGroupOfPopup(button->menuGroup);
    // No group means nobody could fill in the state, so the button is left as it was.
    if (group == 0) continue;
    // The story menu needs a story window on top, the page menus a page window.
    bool enabled = true;
    // Groups that are neither story nor page stay enabled whatever window is on top.
    if (group == pkcmd::kGroupStory) enabled = top == PKWindow::kStoryWindow;
    if (pkcmd::IsPageGroup(group)) enabled = top == PKWindow::kPageWindow;
    HMENU menu = ::CreatePopupMenu();
    ::AppendMenuA(menu, MF_STRING, static_cast<UINT_PTR>(button->commandId), button->text.GetStr());
    PKMenuCmdUI ui;
    ui.SetMenu(menu);
    ui.EnableWholeMenu(enabled ? 1 : 0);
    // Skipped for a disabled menu, so the command stays greyed and is not enabled again by the
    // application.
    if (enabled) UpdateCommandStates(ui, group);
    // Read before the menu is destroyed, since the state lives only in it.
    const UINT state = ::GetMenuState(menu, static_cast<UINT>(button->commandId), MF_BYCOMMAND);
    ::DestroyMenu(menu);
    item->EnableButton((state & MF_GRAYED) ? 0 : 1);
    item->SetButtonState((state & MF_CHECKED) ? 1 : 0, -1);
  }
}

void PKCustomToolPalette::UpdateColorSet() {
  pkGetViewPaletteHost()->ApplyColorSetToCurrentLayer();
}

// The base class's result is not used; this always answers 1. The selection is then shown on each
// palette whose style flags are exactly those of the main palette.
int PKCustomToolPalette::ActivateTool(PKTool* tool) {
  PKToolPaletteBase::ActivateTool(tool);
  UpdateColorSet();
  for (PKToolPaletteBase* palette : AllPalettes())
    if (palette->GetStyleFlags() == kStyleMainPalette) palette->ShowToolSelection(tool);
  return 1;
}

// Saves only when the base class reports a nonzero result, and then answers whether the save
// worked. A 0 can therefore also mean that the button changed but its file was not written.
int PKCustomToolPalette::RefreshToolButton(PKTool* tool) {
  const int result = PKToolPaletteBase::RefreshToolButton(tool);
  return result ? SaveCurrentSetting() : result;
}

int PKCustomToolPalette::RemoveToolFromButton(PKTool* removed, PKTool* holder) {
  const int result = PKToolPaletteBase::RemoveToolFromButton(removed, holder);
  return result ? SaveCurrentSetting() : result;
}

// Both keys must be present; if either is missing, name and path are both cleared, so a name is
// never paired with a stale path.
void PKCustomToolPalette::ReadPreferences(KxPreferenceFile& file) {
  KxString name, path;
  if (file.GetPreferenceFile(kNameKey, name) && file.GetPreferenceFile(kPathKey, path)) {
    current.name = name;
    current.path = KxFilePath(path.GetStr());
    return;
  }
  current.name = "";
  current.path = KxFilePath();
}

void PKCustomToolPalette::WritePreferences(KxPreferenceFile& file) const {
  // Takes the list's current entry, not current, so an empty name and path are stored when no
  // entry is selected.
  CustomPaletteSetting setting;
  GetCurrentSetting(setting);
  try {
    file.SetPreferenceFile(kNameKey, setting.name.GetStr());
    file.SetPreferenceFile(kPathKey, static_cast<const char*>(setting.path));
  } catch (...) {
    // The palette's place is written with the others; a failure here only
    // loses which setting was shown.
  }
}

}  // namespace PKTOOL
