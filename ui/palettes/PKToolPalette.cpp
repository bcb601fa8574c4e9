/*
 * Turns a fixed table of tool kinds into the buttons of the main palette and keeps the user's
 * choices across rebuilds. A build first fills in missing remembered kinds, then makes the items
 * in table order, and last restores the saved option states. Clearing the palette saves those same
 * states, so a rebuild, which clears before it builds, comes back to the settings that were
 * showing. The remembered kinds take a second path: they are read from the preferences before a
 * build and collected again from the group buttons when the preferences are written. Tool changes
 * made here are passed on to the other palettes.
 */
#include "PKToolPalette.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "KxPreferenceFile.h"
#include "KxString.h"
#include "KxTArray.h"
#include "PKTool.h"
#include "PKAppHost.h"
#include "PKToolAppHost.h"
#include "PKToolKinds.h"
#include "PKToolManager.h"
#include "PKToolPaletteColorItem.h"
#include "PKToolPaletteItem.h"
#include "PKToolPaletteToolItem.h"
#include "PKToolParam.h"
#include "PKToolSettingsFiles.h"
#include "PKViewPaletteHost.h"
#include "win32/shell.h"

namespace PKTOOL {

namespace {

constexpr int32_t kSpeedFilterKind = 10101;  // the speed tool's filter plug-in
constexpr const char* kStartKey = "ToolPaletteCurrentTool";
constexpr const char* kSelectLineKey = "SelectLineGroupCurrentTool";
constexpr const char* kSelectFaceKey = "SelectFaceGroupCurrentTool";
constexpr const char* kShapeLineKey = "ShapeLineGroupCurrentTool";
constexpr const char* kShapeFaceKey = "ShapeFaceGroupCurrentTool";

constexpr int S = PKToolPalette::kSeparator, O = PKToolPalette::kOpenGroup, C = PKToolPalette::kCloseGroup;
// hand, zoom, rotate | (selectRect selectEllipse) (selectLasso selectPolyline)
// selectMagicwand layermove selectObject selectLayer | (shapeLine shapeCurve
// shapePolyline) (shapeRect shapeEllipse shapePolygon) pen pencil magic eraser
// fill airbrush gradation custombrush | framecut rulercut text jointline
// colorpick | imagesmooth dust speed | lineVolume linePush lineSmooth |
// colorMain colorSub colorTrans colorTone
const int kLayout[] = {1,  2,  3,  S,  O,  4,  5,  C,  O,  7,  6,  C,  8,  24, 31, 37, S,
                       O,  9,  11, 10, C,  O,  12, 13, 14, C,  15, 16, 17, 18, 25, 19, 26, 20,
                       S,  27, 28, 29, 30, 36, S,  40, 44, 45, S,  21, 22, 23, S,  47, 48, 49, 50};
static_assert(sizeof kLayout / sizeof kLayout[0] == 54, "the layout has 54 entries");

KxString KindName(int kind) {
  char name[64] = {};
  GetToolKindName(name, kind);
  return KxString(name);
}

constexpr int kDataFolderFactoryPatterns = 21, kDataFolderUserPatterns = 22;
// The first state of the factory-copy prompt: ask before copying.
constexpr int kPromptAsk = 1609;

const char* SettingName(PKTool* tool) {
  const PKToolParam* record = tool ? tool->GetParam() : nullptr;
  return record ? record->GetSettingName().GetStr() : "";
}

// A missing key leaves the kind as it was. A kind that is still 0 later gets its default in
// BuildItems.
void ReadKind(KxPreferenceFile& file, const char* key, int32_t& kind) {
  KxString name;
  if (file.GetPreferenceFile(key, name)) kind = FindToolKindByName(name.GetStr());
}

}  // namespace

PKToolPalette::PKToolPalette() : PKToolPaletteBase(kStyleMainPalette) {}

// The window side has destroyed the buttons' windows by now; the settings
// shown are still recorded.
PKToolPalette::~PKToolPalette() { PKToolPalette::RemoveAllItems(); }

const int* PKToolPalette::GetLayoutTable(int* count) {
  if (count) *count = static_cast<int>(sizeof kLayout / sizeof kLayout[0]);
  return kLayout;
}

void PKToolPalette::UpdateColorSet() {
  pkGetViewPaletteHost()->ApplyColorSetToCurrentLayer();
}

PKToolPaletteToolItem* PKToolPalette::AddToolItem(PKTool* tool) {
  if (!tool) return nullptr;
  auto* item = new PKToolPaletteToolItem;
  item->tools.AddTool(tool);
  AddItem(item);
  return item;
}

// The setting name is ignored. A remembered kind of 0 means not set and is replaced here, before
// the table is walked, because the group buttons compare against these fields and RebuildPalette
// selects startTool afterwards. Without a tool manager the palette stays empty and the answer is
// still 1.
int PKToolPalette::BuildItems(const char*) {
  if (!startTool) startTool = kDefaultStart;
  if (!selectLineGroup) selectLineGroup = kDefaultSelectLine;
  if (!selectFaceGroup) selectFaceGroup = kDefaultSelectFace;
  if (!shapeLineGroup) shapeLineGroup = kDefaultShapeLine;
  if (!shapeFaceGroup) shapeFaceGroup = kDefaultShapeFace;
  PKToolManager* manager = GetToolManager();
  if (!manager) return 1;
  const int reset = IsToolsResetAsked();
  // The factory settings are copied before the loop below calls LoadKindTools, so the loading
  // comes after the copy. The test for positive entries leaves out separators and group marks.
  if (reset) {
    int prompt = kPromptAsk;
    for (int entry : kLayout)
      if (entry > 0) manager->CopyFactoryToolSettings(entry, 1, prompt);
  }
  // Between an open and a close mark the tools of every kind collect in one list and become a
  // single button at the close mark: the entries O, 4, 5, C give one button with the tools of
  // kinds 4 and 5. Outside a group each kind gets its own button.
  bool inGroup = false;
  KxTArray<PKTool*> group;
  for (int entry : kLayout) {
    if (entry == kSeparator) {
      AddItem(new PKToolPaletteItem(PKToolPaletteItem::kSeparator));
    } else if (entry == kOpenGroup) {
      inGroup = true;
      group.RemoveAll();
    } else if (entry == kCloseGroup) {
      // A group none of whose tools could be made gets no button: it would
      // select nothing.
      if (group.GetCount() == 0) {
        // Needed before skipping. If it stayed set after an empty second group, kinds 8, 24, 31
        // and 37 would collect in the list instead of getting buttons, and the next open mark
        // would empty it.
        inGroup = false;
        continue;
      }
      auto* item = new PKToolPaletteToolItem;
      item->tools.AssignTools(group);
      // The group shows its remembered kind: the last tool of one of the
      // four remembered kinds, else its first.
      for (int i = item->tools.GetCount() - 1; i >= 0; --i) {
        // With one tool each of kinds 9, 11 and 10 and shapeLineGroup at 11, the backward search
        // passes index 2 and stops at index 1. One test against all four fields serves every
        // group.
        const int k = item->tools.GetToolAt(i)->kind;
        if (k == selectLineGroup || k == selectFaceGroup || k == shapeLineGroup || k == shapeFaceGroup) {
          item->tools.SetCurrentIndex(i);
          break;
        }
      }
      AddItem(item);
      inGroup = false;
      group.RemoveAll();
    } else if (entry >= PKToolPaletteColorItem::kMainColor && entry <= PKToolPaletteColorItem::kTone) {
      auto* color = new PKToolPaletteColorItem(entry);
      // Fixed items are kept by ReplaceEditableItems and can be left out of the lists that
      // CollectItems and CopyItemsForEditing give.
      color->fixed = 1;
      AddItem(color);
    } else {
      if (entry == kSpeedKind && !HasSpeedFilter()) continue;
      manager->LoadKindTools(entry);
      KxTArray<PKTool*> tools;
      manager->CollectToolsOfKind(tools, entry);
      if (tools.GetCount() > 0) {
        if (inGroup) {
          for (int i = 0; i < tools.GetCount(); ++i) group.Add(tools[i]);
        } else {
          auto* item = new PKToolPaletteToolItem;
          item->tools.AssignTools(tools);
          // The first tool decides for the whole button whether it counts as a settings button.
          // RestoreSettings and RemoveAllItems choose their branch by this flag.
          item->tools.SetHasSettings(PKToolPaletteToolItem::HasSetting(tools[0]) ? 1 : 0);
          AddItem(item);
        }
      } else if (PKTool* tool = manager->CreateTool(entry)) {
        if (inGroup)
          group.Add(tool);
        else
          AddToolItem(tool);
      }
    }
  }
  if (reset) ReplaceBrushPatternFolder();
  RestoreSettings();
  return 1;
}

// Counterpart of the saving in RemoveAllItems; it needs the finished items. A settings button
// looks for the tool whose setting has the saved name and keeps its current one when no name
// matches. Other buttons load the states of each tool's kind but pass no name, since the
// remembered kinds have already chosen the tool shown.
void PKToolPalette::RestoreSettings() {
  PKToolManager* manager = GetToolManager();
  if (!manager) return;
  for (PKToolPaletteItem* item : items) {
    if (item->kind != PKToolPaletteItem::kTool) continue;
    PKToolCategory& tools = static_cast<PKToolPaletteToolItem*>(item)->tools;
    PKTool* current = tools.GetCurrentTool();
    if (tools.HasSettings() && current) {
      if (!HasToolKindFolder(current->kind)) continue;
      KxString name;
      manager->LoadToolOptionStates(current->kind, &name);
      for (int i = 0; i < tools.GetCount(); ++i)
        if (name == SettingName(tools.GetToolAt(i))) {
          tools.SetCurrentIndex(i);
          break;
        }
    } else {
      for (int i = 0; i < tools.GetCount(); ++i)
        if (HasToolKindFolder(tools.GetToolAt(i)->kind)) manager->LoadToolOptionStates(tools.GetToolAt(i)->kind, nullptr);
    }
  }
}

// The states must be saved before the base class deletes the items, because the current tools are
// read from them. A settings button saves once, under its current setting's name; other buttons
// save for each tool whose kind has a folder. An empty palette does not ask for the manager.
void PKToolPalette::RemoveAllItems() {
  PKToolManager* manager = items.empty() ? nullptr : GetToolManager();
  for (PKToolPaletteItem* item : items) {
    if (!manager || item->kind != PKToolPaletteItem::kTool) continue;
    PKToolCategory& tools = static_cast<PKToolPaletteToolItem*>(item)->tools;
    PKTool* current = tools.GetCurrentTool();
    if (tools.HasSettings() && current) {
      if (HasToolKindFolder(current->kind)) manager->SaveToolOptionStates(current->kind, SettingName(current));
    } else {
      for (int i = 0; i < tools.GetCount(); ++i)
        if (HasToolKindFolder(tools.GetToolAt(i)->kind))
          manager->SaveToolOptionStates(tools.GetToolAt(i)->kind, SettingName(tools.GetToolAt(i)));
    }
  }
  PKToolPaletteBase::RemoveAllItems();
}

int PKToolPalette::HasSpeedFilter() const { return pkGetAppHost()->FindPlugInModule(kSpeedFilterKind) ? 1 : 0; }

int PKToolPalette::IsToolsResetAsked() const {
  return pkGetToolAppHost()->IsToolResetStart();
}

void PKToolPalette::ReplaceBrushPatternFolder() {
  const PKToolAppHost* app = pkGetToolAppHost();
  KxFilePath factory, user, userData;
  app->GetDataFolderPath(factory, kDataFolderFactoryPatterns);
  app->GetDataFolderPath(user, kDataFolderUserPatterns);
  app->GetUserDataFolder(userData);
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path from(pkPathToKernel(factory)), to(pkPathToKernel(user));
  // Checked before anything is removed, so a missing factory folder leaves the user's patterns in
  // place.
  if (factory.IsEmpty() || user.IsEmpty() || userData.IsEmpty() || !fs::is_directory(from, error)) return;
  // Only a folder inside the user's data folder is ever removed.
  const fs::path base = fs::path(pkPathToKernel(userData)).lexically_normal();
  // With a base of D/User, the target D/User/Patterns gives "Patterns" and passes. D/Other gives
  // "../Other" and the base itself gives ".", and both are refused.
  const fs::path relative = to.lexically_normal().lexically_relative(base);
  if (relative.empty() || relative == "." || *relative.begin() == "..") return;
  // A failure leaves what could be done; the tools do not depend on it.
  fs::remove_all(to, error);
  // The options do not allow overwriting, so an existing file would make the copy report an error;
  // the old folder has to go first.
  fs::copy(from, to, fs::copy_options::recursive, error);
}

int PKToolPalette::RebuildPalette() {
  if (!Rebuild(nullptr)) return 0;
  SelectToolKind(startTool);
  return 1;
}

// The base class selects the tool in the manager first, so the colour set is applied with the new
// tool in place. The other palettes only mark their button and do not activate the tool again.
int PKToolPalette::ActivateTool(PKTool* tool) {
  PKToolPaletteBase::ActivateTool(tool);
  UpdateColorSet();
  ShowToolSelectionOnOtherPalettes(tool, this);
  return 1;
}

int PKToolPalette::RefreshToolButton(PKTool* tool) {
  RefreshToolButtonOnOtherPalettes(tool, this);
  return PKToolPaletteBase::RefreshToolButton(tool);
}

// The answer tells of this palette's button only; the results from the other palettes are dropped.
int PKToolPalette::RemoveToolFromButton(PKTool* removed, PKTool* holder) {
  RemoveToolFromOtherPalettes(removed, holder, this);
  return PKToolPaletteBase::RemoveToolFromButton(removed, holder);
}

void PKToolPalette::ReadPreferences(KxPreferenceFile& file) {
  try {
    ReadKind(file, kStartKey, startTool);
    ReadKind(file, kSelectLineKey, selectLineGroup);
    ReadKind(file, kSelectFaceKey, selectFaceGroup);
    ReadKind(file, kShapeLineKey, shapeLineGroup);
    ReadKind(file, kShapeFaceKey, shapeFaceGroup);
  } catch (...) {
    // What was read stays; the rest keeps its value.
  }
}

// Must run while the items still exist; with an empty palette the fields are written as they
// stand. The start tool is written unchanged, not taken from the current selection.
void PKToolPalette::WritePreferences(KxPreferenceFile& file) {
  for (PKToolPaletteItem* item : items) {
    if (item->kind != PKToolPaletteItem::kTool) continue;
    const auto* t = static_cast<PKToolPaletteToolItem*>(item);
    const PKTool* current = t->tools.GetCurrentTool();
    // Settings buttons are passed over, as they do not choose between kinds. A group button
    // showing kind 11 sets shapeLineGroup to 11.
    if (t->tools.HasSettings() || !current) continue;
    const int k = current->kind;
    if (k == 4 || k == 5) selectFaceGroup = k;
    if (k == 6 || k == 7) selectLineGroup = k;
    if (k >= 9 && k <= 11) shapeLineGroup = k;
    if (k >= 12 && k <= 14) shapeFaceGroup = k;
  }
  try {
    file.SetPreferenceFile(kStartKey, KindName(startTool).GetStr());
    file.SetPreferenceFile(kSelectLineKey, KindName(selectLineGroup).GetStr());
    file.SetPreferenceFile(kSelectFaceKey, KindName(selectFaceGroup).GetStr());
    file.SetPreferenceFile(kShapeLineKey, KindName(shapeLineGroup).GetStr());
    file.SetPreferenceFile(kShapeFaceKey, KindName(shapeFaceGroup).GetStr());
  } catch (...) {
    // Nothing else depends on these keys being written.
  }
}

}  // namespace PKTOOL
