#include "PKActionPalette.h"
#include "PKMenuCmdUI.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "KxAlert.h"
#include "KxException.h"
#include "KxFilePath.h"
#include "KxPreferenceFile.h"
#include "KxString.h"
#include "KxWaitCursor.h"
#include "PKAction.h"
#include "PKActionItem.h"
#include "PKActionSet.h"
#include "PKActionSetManager.h"
#include "PKCommandAlerts.h"
#include "PKCommandBase.h"
#include "PKCommandContext.h"
#include "PKCommandFactory.h"
#include "PKCommandFilterPlugIn.h"
#include "PKCommandHost.h"
#include "PKCmdUI.h"
#include "PKCommandsModule.h"
#include "PKCommandStrings.h"
#include "PKWActionInsertMenuDlg.h"
#include "PKWActionOptionDlg.h"
#include "kxErrorCodes.h"
#include "qzw/qzAbort.h"
#include "qzw/qzLastError.h"
#include "win32/codepage.h"
#include "win32/gdi.h"
#include "win32/resources.h"
#include "win32/user.h"

namespace PKTOOL {

int32_t PKActionPalette::s_playback = 0;
int32_t PKActionPalette::s_recording = 0;
int32_t PKActionPalette::s_insertMenuMode = 0;

namespace {

// Category bits of the commands whose menus belong to page windows.
constexpr int32_t kPageCategories = 0x7E;

// Restores a flag on every way out of a scope.
class FlagScope {
public:
  FlagScope(int32_t& flag, int32_t value) : m_flag(flag), m_old(flag) { flag = value; }
  ~FlagScope() { m_flag = m_old; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

private:
  int32_t& m_flag;
  int32_t m_old;
};

}  // namespace

PKActionPalette::PKActionPalette() : PKActionPalette(new PKActionSetManager()) {}

PKActionPalette::PKActionPalette(PKActionSetManager* manager) : PKPaletteWindow(kAction), m_manager(manager) {}

PKActionPalette::~PKActionPalette() {
  FreeListBitmaps();
  if (m_manager) {
    try {
      m_manager->SaveModified();
    } catch (...) {
      // A destructor passes nothing on; the save shows its own failures.
    }
  }
  delete m_manager;
}

// ---- The palette ----

void PKActionPalette::OnCreate() {
  LoadListBitmaps();
  if (!m_manager) return;
  PKCommandHost* host = pkGetCommandHost();
  if (host->UseFactoryActions()) {
    // The user's folder becomes a copy of the factory's, when there is one.
    KxFilePath factory;
    host->GetFactoryActionFolder(factory);
    try {
      if (!factory.IsEmpty() && factory.IsExistence()) {
        KxFilePath user = m_manager->folder;
        if (user.IsExistence()) user.Delete();
        KxFilePath::CopyFolder(user.GetPathString().GetStr(), factory.GetPathString().GetStr(), 0);
      }
    } catch (...) {
      pkShowCaughtCommandFailure(host->GetMainWindow());
    }
  }
  // Without an action folder (no application wired) there is nothing to scan
  // and nowhere to write a first set.
  if (m_manager->folder.IsEmpty()) {
    Refresh();
    return;
  }
  m_manager->Rescan(nullptr);
  if (m_manager->GetCount() == 0) {
    KxString name;
    LoadCommandString(name, kDefaultSetNameId);
    m_manager->New(name, 0);
  }
  RemoveUnknownSteps();
  Refresh();
}

void PKActionPalette::RemoveUnknownSteps() {
  if (!m_manager) return;
  bool removed = false;
  for (int e = 0; e < m_manager->GetCount(); ++e) {
    auto* set = static_cast<PKActionSet*>(m_manager->GetAt(e));
    for (int a = 0; a < set->GetCount(); ++a) {
      PKAction* action = set->GetAction(a);
      for (int i = action->GetCount() - 1; i >= 0; --i) {
        if (action->GetItem(i)->command) continue;
        action->RemoveItemAt(i);
        set->modified = 1;
        removed = true;
      }
    }
  }
  if (!removed) return;
  KxAlert alert;
  alert.SetAlertID(kAlertUnknownSteps, 0);
  alert.doAlert(pkGetCommandHost()->GetMainWindow());
}

int PKActionPalette::IsShown() const { return m_hWnd && ::IsWindowVisible(m_hWnd); }

void PKActionPalette::Refresh() {
  if (!IsShown()) return;
  UpdateButtons();
  UpdateSetButton();
  LayoutScrollBar();
  Invalidate();
}

void PKActionPalette::GetPaletteSize(int& width, int& height) const {
  width = kMinWidth;
  height = kMinHeight;
}

// Never smaller than the least size the palette can be sized to.
void PKActionPalette::GetDefaultRect(KxRect* out) const {
  *out = KxRect(0, 0, std::max(190, static_cast<int>(kMinWidth)), std::max(150, static_cast<int>(kMinHeight)));
}

void PKActionPalette::GetListRect(RECT* out) const {
  ::SetRectEmpty(out);
  if (!m_hWnd) return;
  ::GetClientRect(m_hWnd, out);
  out->top += kBandHeight;
  if (out->bottom < out->top) out->bottom = out->top;
}

void PKActionPalette::ReadPreferences(KxPreferenceFile& file) {
  if (m_manager) m_manager->ReadPreferences(file);
  // The first missing entry ends the reading; the rest keep their values.
  if (!file.GetPreferenceFile("ActionNameCounter", actionNameCounter)) return;
  if (!file.GetPreferenceFile("ActionLoop", actionLoop)) return;
  if (!file.GetPreferenceFile("ActionLoopSurelyCheck", loopConfirm)) return;
  file.GetPreferenceFile("ActionWaitTime", waitTime);
}

void PKActionPalette::WritePreferences(KxPreferenceFile& file) {
  try {
    if (m_manager) m_manager->WritePreferences(file);
    file.SetPreferenceFile("ActionNameCounter", actionNameCounter);
    file.SetPreferenceFile("ActionLoop", actionLoop);
    file.SetPreferenceFile("ActionLoopSurelyCheck", loopConfirm);
    file.SetPreferenceFile("ActionWaitTime", waitTime);
  } catch (...) {
    // Preferences that cannot be written keep their old values.
  }
}

PKActionSet* PKActionPalette::GetCurrentSet() const { return m_manager ? m_manager->GetCurrentSet() : nullptr; }

PKActionItem* PKActionPalette::GetSelectedStep() const {
  PKActionSet* set = GetCurrentSet();
  PKAction* action = set ? set->GetAction(selectedAction) : nullptr;
  return action ? action->GetItem(selectedStep) : nullptr;
}

bool PKActionPalette::HasSingleSelectedAction() const {
  PKActionSet* set = GetCurrentSet();
  if (!set) return false;
  int count = 0;
  for (int a = 0; a < set->GetCount(); ++a) count += set->GetAction(a)->selected ? 1 : 0;
  return count == 1;
}

bool PKActionPalette::HasSingleSelectedStep() const {
  PKActionSet* set = GetCurrentSet();
  PKAction* action = set ? set->GetAction(selectedAction) : nullptr;
  if (!action) return false;
  int count = 0;
  for (int i = 0; i < action->GetCount(); ++i) count += action->GetItem(i)->selected ? 1 : 0;
  return count == 1;
}

bool PKActionPalette::AnyActionSelected() const {
  PKActionSet* set = GetCurrentSet();
  return set && set->GetAction(selectedAction) != nullptr;
}

bool PKActionPalette::AnyStepSelected() const {
  PKActionSet* set = GetCurrentSet();
  PKAction* action = set ? set->GetAction(selectedAction) : nullptr;
  if (!action) return false;
  for (int i = 0; i < action->GetCount(); ++i)
    if (action->GetItem(i)->selected) return true;
  return false;
}

bool PKActionPalette::SelectByKey(uint16_t key) {
  if (!m_manager || !m_manager->SelectByKey(key, 1)) return false;
  // The indexes belonged to the previous set.
  selectedAction = selectedStep = -1;
  Refresh();
  return true;
}

// ---- Buttons and menu ----

int PKActionPalette::ButtonEnabled(int id) const {
  const bool playing = s_playback != 0, recording = s_recording != 0;
  switch (id) {
    case kStopButton: return playing || recording;
    case kRecordButton:
    case kPlayButton:
    case kDeleteButton: return !playing && !recording && AnyActionSelected();
    case kNewActionButton:
    case kMenuButton: return !playing;
    case kSetButton: return !playing && !recording && m_manager && m_manager->GetCount() > 0;
  }
  return 0;
}

int PKActionPalette::IsButtonChecked(int id) const {
  if (id == kRecordButton) return s_recording != 0;
  if (id == kPlayButton) return s_playback != 0;
  return 0;
}

void PKActionPalette::UpdateButtons() {
  for (int id : {kStopButton, kRecordButton, kPlayButton, kDeleteButton, kNewActionButton, kMenuButton}) {
    HWND button = ::GetDlgItem(m_hWnd, id);
    if (!button) continue;
    ::EnableWindow(button, ButtonEnabled(id));
    // Recording and playback show as their buttons' checked look.
    if (id == kRecordButton || id == kPlayButton) ::SendMessageA(button, BM_SETCHECK, IsButtonChecked(id), 0);
    ::InvalidateRect(button, nullptr, FALSE);
  }
}

int PKActionPalette::MenuItemState(int id, int& checked) const {
  const bool playing = s_playback != 0, recording = s_recording != 0;
  const bool idle = !playing && !recording;
  const bool single = HasSingleSelectedAction(), singleStep = HasSingleSelectedStep();
  checked = 0;
  switch (id) {
    case PKSettingsManager::kNew:
    case PKSettingsManager::kRename:
    case PKSettingsManager::kCopy:
    case kMenuNewAction:
    case PKSettingsManager::kSave:
    case kMenuImport:
    case kMenuRegisterMaterial:
    case kMenuOptions: return idle;
    case PKSettingsManager::kDelete: return idle && m_manager && m_manager->GetCount() > 0;
    case kMenuDeleteAction:
    case kMenuRenameAction:
    case kMenuCopyAction: return idle && single;
    case kMenuDeleteSteps:
    case kMenuCopySteps: return idle && AnyStepSelected();
    case kMenuStepSettings: {
      PKActionItem* step = GetSelectedStep();
      return idle && singleStep && step && step->command && step->command->CanEditSettings();
    }
    case kMenuRecord:
      checked = 0;
      return recording || (!playing && (single || singleStep));
    case kMenuInsertMenu: return idle && (single || singleStep);
    case kMenuPlay: return idle && AnyActionSelected();
    case kMenuLoop:
      checked = actionLoop != 0;
      return idle;
    case kMenuNextPage:
    case kMenuUpperLayer:
    case kMenuLowerLayer:
    case kMenuSwapUp:
    case kMenuSwapDown: return !playing && (single || singleStep);
    case kMenuLayerToTop:
    case kMenuLayerToBottom: return 1;  // never updated
  }
  return -1;
}

void PKActionPalette::UpdateCommandUI(PKCmdUI* ui, int group) {
  if (!ui || group != kMenuGroup) return;
  static constexpr int kItems[] = {
      PKSettingsManager::kNew, PKSettingsManager::kDelete, PKSettingsManager::kRename, PKSettingsManager::kCopy,
      kMenuNewAction, kMenuDeleteAction, kMenuRenameAction, kMenuCopyAction, kMenuDeleteSteps, kMenuCopySteps,
      kMenuStepSettings, kMenuRecord, kMenuInsertMenu, kMenuPlay, kMenuLoop, PKSettingsManager::kSave,
      kMenuImport, kMenuRegisterMaterial, kMenuNextPage, kMenuUpperLayer, kMenuLowerLayer, kMenuSwapUp,
      kMenuSwapDown, kMenuOptions};
  const bool usable = IsShown() && !IsRolledUp();
  for (int id : kItems) {
    int checked = 0;
    const int enabled = MenuItemState(id, checked);
    ui->Enable(id, 1, usable && enabled > 0);
    if (id == kMenuLoop) ui->Check(id, 1, checked);
  }
  ui->Enable(kSpecialSubmenuPosition, 0, usable && s_playback == 0 && (HasSingleSelectedAction() || HasSingleSelectedStep()));
  KxString text;
  LoadCommandString(text, s_recording ? kStopRecordingTextId : kStartRecordingTextId);
  ui->SetText(kMenuRecord, 1, text.GetStr());
  LoadCommandString(text, kPlayTextId);
  ui->SetText(kMenuPlay, 1, text.GetStr());
}

namespace {

// The palette menu's command states on the menu itself (texts keep the
// items' states).
class MenuCmdUI : public PKMenuCmdUI {
public:
  explicit MenuCmdUI(HMENU menu) { SetMenu(menu); }
  void EnableWholeMenu(int) override {}
};

}  // namespace

int PKActionPalette::TrackPaletteMenu(HMENU popup, int x, int y) {
  return ::TrackPopupMenu(popup, TPM_RETURNCMD | TPM_LEFTALIGN | TPM_RIGHTBUTTON, x, y, 0, m_hWnd, nullptr);
}

void PKActionPalette::ShowPaletteMenu(int x, int y) {
  HMENU menu = ::LoadMenuA(pkCommandsModule(), MAKEINTRESOURCEA(kMenuResource));
  if (!menu) return;
  HMENU popup = ::GetSubMenu(menu, 0);
  int chosen = 0;
  if (popup) {
    MenuCmdUI ui(popup);
    UpdateCommandUI(&ui, kMenuGroup);
    POINT at{x, y};
    if (m_hWnd) ::ClientToScreen(m_hWnd, &at);
    chosen = TrackPaletteMenu(popup, at.x, at.y);
  }
  ::DestroyMenu(menu);
  if (chosen > 0) OnCommand(chosen);
}

void PKActionPalette::OnContextMenu(int x, int y) {
  POINT at{x, y};
  if (x == -1 && y == -1) {
    RECT list;
    GetListRect(&list);
    at = POINT{list.left, list.top};
  } else if (m_hWnd) {
    ::ScreenToClient(m_hWnd, &at);
  }
  ShowPaletteMenu(at.x, at.y);
}

bool PKActionPalette::OnCommand(int id) {
  try {
    return RunCommand(id);
  } catch (...) {
    pkShowCaughtCommandFailure(pkGetCommandHost()->GetMainWindow());
    Refresh();
    return false;
  }
}

bool PKActionPalette::RunCommand(int id) {
  PKCommandHost* host = pkGetCommandHost();
  switch (id) {
    case kSetButton: {
      if (s_playback || s_recording || !m_manager) return true;
      POINT at{3, 24};
      if (m_hWnd) ::ClientToScreen(m_hWnd, &at);
      if (m_manager->ChooseFromMenu(at.x, at.y, m_hWnd)) {
        ClearSelection();
        selectedAction = selectedStep = -1;
        Refresh();
      }
      return true;
    }
    case kStopButton:
      if (s_recording) SetRecording(0);
      else if (s_playback) host->SetStopRequested(1);
      return true;
    case kRecordButton:
      if (!s_recording) SetRecording(1);
      return true;
    case kPlayButton:
    case kMenuPlay:
      if (!s_playback) PlayActions();
      return true;
    case kDeleteButton:
      if (selectedStep != -1) DeleteSteps();
      else if (selectedAction != -1) DeleteActions();
      return true;
    case kNewActionButton:
    case kMenuNewAction: NewAction(); return true;
    case kMenuButton: ShowPaletteMenu(261, 24); return true;
    case PKSettingsManager::kRename:
    case PKSettingsManager::kNew:
    case PKSettingsManager::kDelete:
    case PKSettingsManager::kCopy: {
      if (!m_manager) return false;
      PKActionSet* set = GetCurrentSet();
      if (id == PKSettingsManager::kNew && set && set->IsModified() && m_manager->GetCount() > 0) set->Save(set->path);
      const bool done = m_manager->DoCommand(id, set);
      if (done && (id == PKSettingsManager::kNew || id == PKSettingsManager::kDelete))
        selectedAction = selectedStep = -1;
      if (done) Refresh();
      return done;
    }
    case PKSettingsManager::kSave: ExportSet(); return true;
    case kMenuDeleteAction: DeleteActions(); return true;
    case kMenuRenameAction: RenameAction(); return true;
    case kMenuCopyAction: CopyActions(); return true;
    case kMenuDeleteSteps: DeleteSteps(); return true;
    case kMenuCopySteps: CopySteps(); return true;
    case kMenuStepSettings: EditStepSettings(); return true;
    case kMenuRecord: SetRecording(!s_recording); return true;
    case kMenuInsertMenu: InsertMenuCommands(); return true;
    case kMenuLoop: actionLoop = !actionLoop; return true;
    case kMenuImport: ImportSet(); return true;
    case kMenuRegisterMaterial: RegisterMaterial(); return true;
    case kMenuOptions: EditOptions(); return true;
  }
  // The special commands are recorded without running.
  static constexpr struct {
    int menuId;
    int32_t number;
  } kSpecial[] = {{kMenuNextPage, kNumExtraNextPageSelect},       {kMenuUpperLayer, kNumExtraUpperLayerSelect},
                  {kMenuLowerLayer, kNumExtraLowerLayerSelect},     {kMenuSwapUp, kNumExtraUpperChangeLayer},
                  {kMenuSwapDown, kNumExtraLowerChangeLayer},       {kMenuLayerToTop, kNumExtraTopMoveLayer},
                  {kMenuLayerToBottom, kNumExtraBottomMoveLayer}};
  for (const auto& special : kSpecial)
    if (special.menuId == id) {
      InsertCommand(special.number);
      return true;
    }
  return false;
}

// ---- Actions and steps ----

void PKActionPalette::MakeUniqueActionName(KxString& name) const {
  PKActionSet* set = GetCurrentSet();
  if (!set) return;
  auto taken = [set](const std::string& candidate) {
    for (int a = 0; a < set->GetCount(); ++a)
      if (candidate == set->GetAction(a)->name.GetStr()) return true;
    return false;
  };
  std::string base = name.GetStr();
  if (!taken(base)) return;
  // The single-byte tail: what follows the last double-byte character.
  size_t tail = 0;
  for (size_t i = 0; i < base.size();) {
    if (::IsDBCSLeadByte(static_cast<BYTE>(base[i])) && i + 1 < base.size()) {
      i += 2;
      tail = i;
    } else {
      ++i;
    }
  }
  size_t end = base.size();
  while (end > tail && ((base[end - 1] >= '0' && base[end - 1] <= '9') || base[end - 1] == ' ')) --end;
  base.resize(end);
  for (int n = 2; n <= 9999; ++n) {
    const std::string candidate = base + " " + std::to_string(n);
    if (!taken(candidate)) {
      name = candidate.c_str();
      return;
    }
  }
}

void PKActionPalette::NewAction() {
  PKActionSet* set = GetCurrentSet();
  if (!set) return;
  KxString format;
  LoadCommandString(format, kActionNameFormatId);
  char proposed[300];
  std::snprintf(proposed, sizeof proposed, format.GetStr(), 1);
  KxString name(proposed);
  MakeUniqueActionName(name);
  if (pkGetCommandHost()->AskActionName(0, name) != IDOK) return;
  KxWaitCursor wait;
  auto action = std::make_unique<PKAction>();
  action->name = name;
  set->AddAction(action.get());
  PKAction* added = action.release();
  set->modified = 1;
  ClearSelection();
  added->selected = 1;
  selectedAction = set->GetCount() - 1;
  selectedStep = -1;
  Refresh();
}

void PKActionPalette::RenameAction() {
  PKActionSet* set = GetCurrentSet();
  PKAction* action = set ? set->GetAction(selectedAction) : nullptr;
  if (!action) return;
  KxString name = action->name;
  if (pkGetCommandHost()->AskActionName(1, name) != IDOK) return;
  action->name = name;
  set->modified = 1;
  Refresh();
}

void PKActionPalette::CopyActions() {
  PKActionSet* set = GetCurrentSet();
  if (!set) return;
  KxWaitCursor wait;
  KxString suffix;
  LoadCommandString(suffix, kCopySuffixId);
  try {
    for (int a = 0; a < set->GetCount(); ++a) {
      PKAction* source = set->GetAction(a);
      if (!source->selected) continue;
      auto copy = std::make_unique<PKAction>();
      copy->CopyFrom(*source);
      copy->name = (std::string(source->name.GetStr()) + suffix.GetStr()).c_str();
      copy->selected = 0;
      // Inserted right after its source, which the loop then steps over.
      set->AddAction(copy.get());
      PKAction* added = copy.release();
      for (int i = set->GetCount() - 1; i > a + 1; --i) set->actions[i] = set->actions[i - 1];
      set->actions[a + 1] = added;
      if (selectedAction > a) ++selectedAction;
      ++a;
      set->modified = 1;
    }
  } catch (...) {
    Refresh();
    throw;
  }
  Refresh();
}

bool PKActionPalette::AskDelete() const {
  KxAlert alert;
  alert.SetAlertID(kAlertDeleteSelected, 0);
  return alert.doAlert(pkGetCommandHost()->GetMainWindow()) == IDYES;
}

void PKActionPalette::DeleteActions() {
  PKActionSet* set = GetCurrentSet();
  if (!set || !set->GetAction(selectedAction) || !AskDelete()) return;
  KxWaitCursor wait;
  for (int a = set->GetCount() - 1; a >= 0; --a) {
    PKAction* action = set->actions[a];
    if (!action->selected) continue;
    set->actions.RemoveAt(a);
    delete action;
  }
  set->modified = 1;
  selectedAction = -1;
  selectedStep = -1;
  Refresh();
}

void PKActionPalette::DeleteSteps() {
  PKActionSet* set = GetCurrentSet();
  PKAction* action = set ? set->GetAction(selectedAction) : nullptr;
  if (!action || !action->GetItem(selectedStep) || !AskDelete()) return;
  for (int i = action->GetCount() - 1; i >= 0; --i)
    if (action->GetItem(i)->selected) action->RemoveItemAt(i);
  set->modified = 1;
  selectedAction = selectedStep = -1;
  Refresh();
}

void PKActionPalette::CopySteps() {
  PKActionSet* set = GetCurrentSet();
  PKAction* action = set ? set->GetAction(selectedAction) : nullptr;
  if (!action || !action->GetItem(selectedStep)) return;
  KxWaitCursor wait;
  try {
    for (int i = 0; i < action->GetCount(); ++i) {
      PKActionItem* source = action->GetItem(i);
      if (!source->selected) continue;
      auto copy = std::make_unique<PKActionItem>();
      copy->CopyFrom(*source);
      copy->selected = 0;
      action->InsertItem(i + 1, copy.get());
      copy.release();
      if (selectedStep > i) ++selectedStep;
      ++i;  // past the copy
      set->modified = 1;
    }
  } catch (...) {
    Refresh();
    throw;
  }
  Refresh();
}

void PKActionPalette::EditStepSettings() {
  PKActionItem* step = GetSelectedStep();
  if (!step || !step->command || s_playback || !HasSingleSelectedStep() || !step->command->CanEditSettings()) return;
  if (step->command->EditSettings()) Refresh();
}

void PKActionPalette::ExportSet() {
  PKActionSet* set = GetCurrentSet();
  if (!set) return;
  PKCommandHost* host = pkGetCommandHost();
  KxFilePath path;
  host->GetFolderPath(kActionFolderKey, path);
  KxString display;
  set->GetDisplayName(display, false);
  path += (std::string(display.GetStr()) + ".qaf").c_str();
  if (host->ChooseActionFile(1, path) != IDOK) return;
  KxFilePath folder;
  path.GetFolderPath(folder);
  host->SetFolderPath(kActionFolderKey, folder);
  KxWaitCursor wait;
  // The set keeps its own path: only the file is written elsewhere.
  const KxFilePath own = set->path;
  set->Save(path);
  set->path = own;
}

void PKActionPalette::ImportSet() {
  PKCommandHost* host = pkGetCommandHost();
  KxFilePath path;
  host->GetFolderPath(kActionFolderKey, path);
  if (host->ChooseActionFile(0, path) != IDOK) return;
  KxFilePath folder;
  path.GetFolderPath(folder);
  host->SetFolderPath(kActionFolderKey, folder);
  KxWaitCursor wait;
  ImportSetFile(path, nullptr, 1);
}

void PKActionPalette::ImportSetFile(const KxFilePath& path, const char* name, int useFileName) {
  if (!m_manager) return;
  KxString title, extension;
  path.GetNameAndExtension(title, extension);
  if (!m_manager->New(title, 0)) return;
  selectedAction = selectedStep = -1;
  PKActionSet* set = GetCurrentSet();
  const KxFilePath own = set->path;
  const bool loaded = set->Load(path);
  set->path = own;
  if (!loaded) {
    Refresh();
    return;
  }
  if (useFileName) set->name = title;
  else if (name) set->name = name;
  RemoveUnknownSteps();
  set->Save(own);
  Refresh();
}

void PKActionPalette::RegisterMaterial() {
  PKActionSet* set = GetCurrentSet();
  if (!set) return;
  PKCommandHost* host = pkGetCommandHost();
  KxWaitCursor wait;
  if (!set->Save(set->path)) return;
  set->modified = 0;
  if (host->AddMaterialFile(set->path) == 2) {
    KxAlert alert;
    alert.SetAlertID(kAlertNoMaterialHere, 0);
    alert.doAlert(host->GetMainWindow());
  } else {
    host->RefreshMaterialPalette();
  }
}

void PKActionPalette::EditOptions() {
  PKWActionOptionDlg dialog;
  dialog.waitTime = waitTime;
  dialog.loopConfirm = loopConfirm;
  if (dialog.DoModal(pkGetCommandHost()->GetMainWindow()) != IDOK) return;
  waitTime = dialog.waitTime;
  loopConfirm = dialog.loopConfirm;
}

// ---- Recording and playback ----

void PKActionPalette::SetRecording(int flag) {
  if ((s_recording != 0) == (flag != 0)) return;
  s_recording = flag ? 1 : 0;
  Refresh();
}

void PKActionPalette::Select(int action, int step) {
  PKActionSet* set = m_manager ? m_manager->GetCurrentSet() : nullptr;
  if (!set) return;
  for (int a = 0; a < set->GetCount(); ++a) {
    PKAction* each = set->GetAction(a);
    each->selected = a == action && step < 0;
    for (int i = 0; i < each->GetCount(); ++i) each->GetItem(i)->selected = a == action && i == step;
  }
  selectedAction = set->GetAction(action) ? action : -1;
  selectedStep = selectedAction >= 0 && set->GetAction(action)->GetItem(step) ? step : -1;
}

bool PKActionPalette::RecordCommand(PKCommandBase* command) {
  if (!s_recording || !command) return false;
  PKActionSet* set = m_manager ? m_manager->GetCurrentSet() : nullptr;
  PKAction* action = set ? set->GetAction(selectedAction) : nullptr;
  if (!action) return false;
  command->SetRecordedFlag(1);
  auto item = std::make_unique<PKActionItem>();
  item->command = command;
  item->showDialog = command->GetDialogFlag();
  try {
    PKActionItem* previous = action->GetItem(selectedStep);
    if (!previous) {
      action->AddItem(item.get());
    } else {
      const int at = selectedStep + 1;
      action->InsertItem(at, item.get());
      previous->selected = 0;
      item->selected = 1;
      selectedStep = at;
    }
  } catch (...) {
    // The command stays the caller's, who frees it.
    item->command = nullptr;
    Refresh();
    throw;
  }
  item.release();
  Refresh();
  return true;
}

void PKActionPalette::InsertCommand(int32_t number) {
  std::unique_ptr<PKCommandBase> command(CreateCommand(number));
  if (!command) return;
  try {
    FlagScope recording(s_recording, 1);
    if (RecordCommand(command.get())) command.release();
  } catch (...) {
    Refresh();
    throw;
  }
  Refresh();
}

void PKActionPalette::InsertMenuCommands() {
  PKWActionInsertMenuDlg dialog;
  insertMenuDialog = &dialog;
  int result = 0;
  {
    // While the dialog runs the menu commands picked are collected, not run.
    FlagScope collecting(s_insertMenuMode, 1);
    try {
      result = dialog.RunLoop(nullptr, 0);
    } catch (...) {
      insertMenuDialog = nullptr;
      Refresh();
      throw;
    }
  }
  insertMenuDialog = nullptr;
  if (result == IDOK) {
    KxWaitCursor wait;
    const KxTArray<int32_t> numbers = dialog.numbers;
    InsertCommands(numbers);
  }
  Refresh();
}

void PKActionPalette::InsertCommands(const KxTArray<int32_t>& numbers) {
  for (int i = 0; i < numbers.GetCount(); ++i) {
    std::unique_ptr<PKCommandBase> command(CreateCommand(numbers[i]));
    if (!command) continue;
    command->CreateSettingsRecord();
    if (command->GetKind() == PKCommandBase::kKindFilterPlugIn) {
      command->SetNumber(numbers[i]);
      KxString name;
      if (pkGetCommandHost()->FindPlugIn(numbers[i], &name, nullptr) && !name.IsEmpty()) {
        KxString text;
        FormatCommandString(text, PKCommandFilterPlugIn::kStepTextId, name.GetStr());
        command->SetText(text.GetStr());
      }
    }
    try {
      FlagScope recording(s_recording, 1);
      if (RecordCommand(command.get())) command.release();
    } catch (...) {
      Refresh();
      throw;
    }
    Refresh();
  }
}

int PKActionPalette::AskToGoOn(const PKCommandBase* command) {
  KxString text;
  command->GetName(text);
  KxAlert alert;
  alert.SetAlertID(kAlertCannotRun, 0, text.GetStr());
  return alert.doAlert(pkGetCommandHost()->GetMainWindow()) == IDYES;
}

PKActionPalette::StepResult PKActionPalette::PlayStep(PKCommandBase* command) {
  PKCommandHost* host = pkGetCommandHost();
  PKCommandContext context;
  int windowKind = PKCommandHost::kNoWindow;
  int available = 0;
  try {
    windowKind = host->GetTopDocWindow(context);
    const int32_t category = command->GetCategory();
    const int32_t kind = command->GetKind();
    if ((kind == PKCommandBase::kKindMenu || kind == PKCommandBase::kKindFilterPlugIn) && category != 0 &&
        command->GetMenuId() != 0) {
      const int initial = ((category & PKCommandBase::kCategoryStory) && windowKind == PKCommandHost::kStoryWindow) ||
                          !(category & kPageCategories) || windowKind == PKCommandHost::kPageWindow;
      available = host->IsMenuCommandEnabled(command->GetMenuId(), category, initial);
    } else {
      available = command->IsEnabled();
    }
  } catch (...) {
    if (pkIsCaughtUserAbort() || pkShowCaughtCommandFailure(host->GetMainWindow())) return StepResult::kStop;
  }
  if (!available) return AskToGoOn(command) ? StepResult::kNext : StepResult::kStop;

  if (windowKind != PKCommandHost::kPageWindow) {
    // Only a page window gives more than its document and window.
    PKCommandContext bare;
    bare.document = context.document;
    bare.window = context.window;
    context = bare;
  } else {
    context.noConfirmation = command->GetDialogFlag() == 0;
  }
  if (command->GetKind() == PKCommandBase::kKindFilterPlugIn) {
    PKLPIModule* module = host->FindPlugIn(command->GetNumber(), nullptr, nullptr);
    if (!module) return AskToGoOn(command) ? StepResult::kNext : StepResult::kStop;
    if (windowKind == PKCommandHost::kPageWindow) context.plugInModule = module;
  }

  if (qzAbortEx()) return StepResult::kStop;
  qzSetLastError(0);
  try {
    if (command->Execute(&context)) {
      host->RunWhileBusy();
      if (host->IsStopRequested()) return StepResult::kStop;
    } else {
      if (host->IsStopRequested()) return StepResult::kStop;
      if (!AskToGoOn(command)) return StepResult::kStop;
    }
  } catch (...) {
    if (pkIsCaughtUserAbort() || pkShowCaughtCommandFailure(host->GetMainWindow())) return StepResult::kStop;
    // A failure that leaves nothing to tell goes on with the next step.
  }

  if (waitTime != 0) {
    host->SetModal(0);
    host->RunForSeconds(waitTime);
    host->SetModal(1);
  } else if (qzAbort()) {
    host->SetStopRequested(1);
  }
  return host->IsStopRequested() ? StepResult::kStop : StepResult::kNext;
}

void PKActionPalette::PlayActions() {
  if (s_playback) return;
  PKActionSet* set = m_manager ? m_manager->GetCurrentSet() : nullptr;
  if (!set || set->GetCount() == 0) return;
  PKCommandHost* host = pkGetCommandHost();

  s_playback = 1;
  savedAction = selectedAction;
  savedStep = selectedStep;
  int loop = actionLoop;
  bool stopped = false;
  while (!stopped) {
    for (int a = 0; a < set->GetCount() && !stopped; ++a) {
      PKAction* action = set->GetAction(a);
      const bool chosen = (savedStep != -1 && a == savedAction) || action->selected;
      if (!chosen || action->GetCount() == 0 || !action->AnyEnabled()) continue;
      selectedAction = a;
      int first = 0;
      for (int i = 0; i < action->GetCount(); ++i)
        if (action->GetItem(i)->selected) {
          first = i;
          break;
        }
      for (int i = 0; i < action->GetCount() && !stopped; ++i) {
        // The step may have been removed by a command that ran before it.
        PKActionItem* item = action->GetItem(i);
        if (!item || !item->enabled || (savedStep != -1 && i < first)) continue;
        selectedStep = i;
        ShowStep(a, i);
        if (!item->command) continue;
        stopped = PlayStep(item->command) == StepResult::kStop;
      }
    }
    if (stopped || qzAbortEx()) break;
    if (!loop) break;
    if (loopConfirm) {
      KxAlert alert;
      alert.SetAlertID(kAlertLoopAgain, 0);
      if (alert.doAlert(host->GetMainWindow()) != IDYES) break;
    }
  }
  // Whatever stopped the playback has been answered by stopping.
  host->SetStopRequested(0);
  s_playback = 0;
  selectedAction = savedAction;
  selectedStep = savedStep;
  Refresh();
  if (HWND main = host->GetMainWindow()) ::SetFocus(main);
}

}  // namespace PKTOOL
