/*
 * Stores the tool option palette's view settings and position, and carries out the commands of its
 * setting menu. SettingMenuItems lists what a tool offers, and RunSettingCommand performs it on
 * the tool's record, its files, the tool manager and the main palette, any steps on that palette
 * being skipped when there is none. A setting lives in a file with companions of the same name;
 * the "itp" one is the initial copy that Register writes and Restore reads back.
 */
#include "PKToolOptionPalette.h"

#include <string>

#include "KxAlert.h"
#include "KxFilePath.h"
#include "KxPreferenceFile.h"
#include "KxPreferenceKeys.h"
#include "PKPageWindowHost.h"
#include "PKTool.h"
#include "PKToolCategory.h"
#include "PKToolKinds.h"
#include "PKToolManager.h"
#include "PKToolOptionStates.h"
#include "PKToolPaletteBase.h"
#include "PKToolPaletteToolItem.h"
#include "PKToolParam.h"
#include "PKToolService.h"
#include "PKToolVariant.h"
#include "win32/user_dlg.h"
#include "win32/shell.h"

namespace PKTOOL {

namespace {

// Reading and writing both go through this table, so a new entry is enough to store another
// member. The strings are the names in the preference file: changing one loses the value saved
// under the old name.
const KxPreferenceKey<PKToolOptionPalette, int32_t> kKeys[] = {
    {"ToolPaletteDetailViewMode", &PKToolOptionPalette::detailMode},
    {"ToolListViewMode1", &PKToolOptionPalette::toolListViewMode1},
    {"ToolListViewMode2", &PKToolOptionPalette::toolListViewMode2},
    {"ToolListViewMode2Ex", &PKToolOptionPalette::toolListViewMode2Ex},
    {"ToolListSortMode", &PKToolOptionPalette::toolListSortMode},
    {"ToolListWidth", &PKToolOptionPalette::toolListWidth},
    {"ToolListHeight", &PKToolOptionPalette::toolListHeight},
    {"PatternListViewMode", &PKToolOptionPalette::patternListViewMode},
    {"PatternListSortMode", &PKToolOptionPalette::patternListSortMode},
    {"PatternListWidth", &PKToolOptionPalette::patternListWidth},
    {"PatternListHeight", &PKToolOptionPalette::patternListHeight},
};

}  // namespace

PKToolOptionPalette::PKToolOptionPalette() = default;
PKToolOptionPalette::~PKToolOptionPalette() = default;

void PKToolOptionPalette::ReadPreferences(KxPreferenceFile& file) {
  try {
    KxReadPreferenceKeys(file, *this, kKeys);
  } catch (...) {
    // What was read stays.
  }
}

void PKToolOptionPalette::WritePreferences(KxPreferenceFile& file) const {
  try {
    KxWritePreferenceKeys(file, *this, kKeys);
  } catch (...) {
  }
}

int PKToolOptionPalette::ReadPosition(KxPreferenceFile& file, Placement& out) {
  int visible = 0, shaded = 0, left = 0, top = 0;
  // The four values count only together: if one is missing, the whole placement falls back to the
  // default, hidden and unshaded, and 0 is returned.
  if (!file.GetPreferenceFile("Visible", visible) || !file.GetPreferenceFile("Shade", shaded) ||
      !file.GetPreferenceFile("Left", left) || !file.GetPreferenceFile("Top", top)) {
    out.rect = KxRect(0, 0, kDefaultWidth, kDefaultHeight);
    out.visible = out.shaded = 0;
    return 0;
  }
  // Only the corner is stored. The size comes from the default constants, whatever size the
  // palette had when it was saved.
  out.rect = KxRect(left, top, left + kDefaultWidth, top + kDefaultHeight);
  out.visible = visible;
  out.shaded = shaded;
  return 1;
}

void PKToolOptionPalette::WritePosition(KxPreferenceFile& file, const Placement& placement) {
  file.SetPreferenceFile("Visible", static_cast<int>(placement.visible));
  file.SetPreferenceFile("Shade", static_cast<int>(placement.shaded));
  file.SetPreferenceFile("Left", static_cast<int>(placement.rect.left));
  file.SetPreferenceFile("Top", static_cast<int>(placement.rect.top));
}

// A 0 stands for a separator, and each group brings its own. A tool with option states but no
// setting and no brush kind starts as simple, detailed, 0 and ends as simple, detailed.
std::vector<int> PKToolOptionPalette::SettingMenuItems(PKTool* tool) {
  std::vector<int> items;
  if (!tool) return items;
  if (GetToolOptionStates(tool->kind)) items.insert(items.end(), {kCmdSimple, kCmdDetailed, 0});
  if (PKToolPaletteToolItem::HasSetting(tool))
    items.insert(items.end(), {kCmdNewSetting, kCmdEditInfo, kCmdDeleteSetting, 0, kCmdRegister, kCmdRestore, 0});
  const int optionKind = GetToolOptionKind(tool->kind);
  if (optionKind == kOptionKindBrush || optionKind == kOptionKindCustombrush) items.push_back(kCmdCursor);
  // A separator never ends the menu.
  while (!items.empty() && items.back() == 0) items.pop_back();
  return items;
}

void PKToolOptionPalette::SetDetailMode(int mode) {
  detailMode = mode;
  RebuildOptionViews();
}

int PKToolOptionPalette::Ask(uint32_t alertId, const char* name) {
  KxAlert alert;
  alert.SetAlertID(alertId, 0, name);
  const int answer = alert.doAlert(nullptr);
  return answer == IDYES ? 1 : 0;
}

void PKToolOptionPalette::DeleteToolAndFiles(PKTool* tool) {
  PKToolParam* record = tool->GetParam();
  // The path is copied before DeleteTool runs, since neither the tool nor its record may be used
  // after it.
  const KxFilePath settings = record ? record->GetSettingsPath() : KxFilePath();
  if (PKToolManager* manager = pkGetToolManager()) manager->DeleteTool(tool);
  if (settings.IsEmpty()) return;
  DeleteFileA(settings);
  // A companion that does not exist just makes DeleteFileA fail, and that result is ignored.
  for (const char* extension : {"itp", "jpg", "brp"}) {
    KxFilePath companion(settings);
    companion.ChangeExtension(extension);
    DeleteFileA(companion);
  }
}

// The tool must have a record with a variant, as neither is checked here; RunSettingCommand calls
// this only after its HasSetting test. The new setting goes into the folder of the present one.
PKTool* PKToolOptionPalette::SaveAsNewSetting(PKTool* tool) {
  PKToolParam* record = tool->GetParam();
  KxFilePath folder;
  record->GetSettingsPath().GetFolderPath(folder);
  return record->GetVariant()->SaveAsNewSetting(folder);
}

void PKToolOptionPalette::ShowCursorPreferences() {
  pkGetPageWindowHost()->ShowPreferencesDialog(kCursorPreferencesPage);
}

int PKToolOptionPalette::EditSettingInfo(PKTool* tool) { return tool->GetParam()->GetVariant()->EditInfo(); }

namespace {

// The file of the setting's initial copy: the setting's file as "itp".
KxFilePath InitialCopyPath(PKToolParam* record) {
  KxFilePath path(record->GetSettingsPath());
  path.ChangeExtension("itp");
  return path;
}

}  // namespace

// Returns 1 when the command was recognised, even if the user declined or a step failed, and 0 for
// an unknown command or a tool without a setting. The view and cursor commands come first because
// they work without a tool.
int PKToolOptionPalette::RunSettingCommand(PKTool* tool, int command) {
  if (command == kCmdSimple || command == kCmdDetailed) {
    SetDetailMode(command == kCmdDetailed ? 1 : 0);
    return 1;
  }
  if (command == kCmdCursor) {
    ShowCursorPreferences();
    return 1;
  }
  if (!tool || !PKToolPaletteToolItem::HasSetting(tool)) return 0;
  PKToolPaletteBase* main = GetMainPalette();
  PKToolParam* record = tool->GetParam();
  // A local copy keeps the name usable for the questions below, independent of the record.
  const KxString settingName = record->GetSettingName();
  const char* name = settingName.GetStr();
  switch (command) {
    case kCmdNewSetting: {
      PKTool* made = SaveAsNewSetting(tool);
      if (!made) return 1;
      // When the result is the tool itself it is not added to the button a second time, only
      // selected.
      if (main && made != tool) main->AddToolToButton(made, tool);
      if (main) main->SelectTool(made);
      return 1;
    }
    case kCmdEditInfo:
      if (!EditSettingInfo(tool)) return 1;
      // The custom brush's panels depend on its style, which the dialog may change.
      if (tool->kind == kToolKindCustombrush)
        RebuildOptionViews();
      else
        NotifySettingInfoChanged();
      if (main) main->RefreshToolButton(tool);
      return 1;
    case kCmdRegister:
    case kCmdRestore: {
      PKToolManager* manager = pkGetToolManager();
      if (!manager) return 1;
      const KxFilePath initial = InitialCopyPath(record);
      // Restore reads the initial copy only if that file exists. Otherwise it shares the path of
      // Register below: after a yes to its own question, the present parameters are saved as the
      // initial copy.
      if (command == kCmdRestore && initial.IsExistence()) {
        PKToolParam* restored = nullptr;
        if (!manager->CreateToolFromFile(nullptr, &restored, initial, tool->kind) || !restored) return 1;
        // The restored parameters stay the setting's: they save to its file.
        restored->SetSettingsPath(record->GetSettingsPath());
        // Until the replacement succeeds the new record belongs to this function, which deletes it
        // on failure. After success the old record is not used again.
        if (!manager->ReplaceToolRecord(tool, restored)) {
          delete restored;
          return 1;
        }
        if (main) main->ActivateTool(tool);
        return 1;
      }
      if (!Ask(command == kCmdRestore ? kAlertNoInitialSetting : kAlertRegisterQuestion, name)) return 1;
      // The record's own path is noted before the save to the "itp" file and set again after it,
      // so later saves still go to the setting's file.
      const KxFilePath own(record->GetSettingsPath());
      manager->SaveRecord(record, &initial);
      record->SetSettingsPath(own);
      return 1;
    }
    case kCmdDeleteSetting:
      break;
    default:
      return 0;
  }
  PKToolPaletteToolItem* button = main ? main->FindItemByTool(tool) : nullptr;
  if (!button) return 1;
  // A button must keep at least one tool, so for the last one the user gets only a message and
  // nothing is deleted.
  if (button->tools.GetCount() <= 1) {
    Ask(kAlertLastTool, name);
    return 1;
  }
  if (!Ask(kAlertDeleteQuestion, name)) return 1;
  // The tool leaves the button before it is deleted, so the button does not hold a pointer to a
  // deleted tool. At least one other tool remains, and the first of them becomes the selection.
  main->RemoveToolFromButton(tool, tool);
  DeleteToolAndFiles(tool);
  if (PKTool* first = button->tools.GetToolAt(0)) main->SelectTool(first);
  return 1;
}

}  // namespace PKTOOL
