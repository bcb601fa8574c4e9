// The tool option palette's own state: the setting mode (simple or detailed),
// the view settings of its tool-setting and brush-pattern list popups, its
// position in the preferences, and the setting menu through which the user
// switches the mode and creates, deletes, registers and restores tool
// settings. The option views themselves are the window side's.
#pragma once

#include <cstdint>
#include <vector>

#include "KxRect.h"
#include "PKCommandTable.h"

class KxPreferenceFile;

namespace PKTOOL {

class PKLayer;
class PKTool;
class PKToolPaletteBase;

class PKToolOptionPalette {
public:
  enum { kDefaultWidth = 220, kDefaultHeight = 200, kCursorPreferencesPage = 2 };
  // Setting menu commands.
  enum {
    kCmdSimple = kCmdToolOptionSimple,
    kCmdDetailed = kCmdToolOptionDetailed,
    kCmdNewSetting = kCmdToolOptionNewSetting,
    kCmdEditInfo = kCmdToolOptionEditInfo,
    kCmdDeleteSetting = kCmdToolOptionDeleteSetting,
    kCmdRestore = kCmdToolOptionRestore,
    kCmdRegister = kCmdToolOptionRegister,
    kCmdCursor = kCmdToolOptionCursor
  };
  enum : uint32_t {
    kAlertLastTool = 0x820000DD, kAlertDeleteQuestion = 0xD2000079, kAlertRegisterQuestion = 0xD200007B,
    kAlertNoInitialSetting = 0xD200007C
  };
  // Where the palette stands and whether it shows.
  struct Placement {
    KxRect rect;
    int32_t visible = 0, shaded = 0;
  };

  PKToolOptionPalette();
  virtual ~PKToolOptionPalette();

  void ReadPreferences(KxPreferenceFile& file);
  void WritePreferences(KxPreferenceFile& file) const;
  // 0 (default placement, hidden) when a key is missing.
  static int ReadPosition(KxPreferenceFile& file, Placement& out);
  static void WritePosition(KxPreferenceFile& file, const Placement& placement);

  // The setting menu's items for a tool, in menu order; 0 stands for a
  // separator. Items that do not apply are left out, with their separators.
  static std::vector<int> SettingMenuItems(PKTool* tool);
  // 1 when the command was handled.
  int RunSettingCommand(PKTool* tool, int command);
  void SetDetailMode(int mode);

  // ---- What the commands need of the program ----
  virtual PKToolPaletteBase* GetMainPalette() const { return nullptr; }
  virtual void RebuildOptionViews() {}
  // A question or refusal with the setting's name; 1 for Yes.
  virtual int Ask(uint32_t alertId, const char* name);
  // Deletes a tool and its setting's files.
  virtual void DeleteToolAndFiles(PKTool* tool);
  // A new setting from the tool's current parameters, in the folder of its
  // setting's file; its tool (the given one when it was saved over), or null.
  virtual PKTool* SaveAsNewSetting(PKTool* tool);
  // Edits the setting's name and icon; 1 when changed.
  virtual int EditSettingInfo(PKTool* tool);
  // Opens the preferences dialog at its page of the brush cursors.
  virtual void ShowCursorPreferences();
  // The last of the four notifications the option views get: the shown
  // setting's information changed.
  virtual void NotifySettingInfoChanged() {}
  // Every option view refreshes from its tool; answers the view count.
  virtual int RefreshViews() { return 0; }
  // Every option view follows the current layer (null: none); answers the
  // view count.
  virtual int SetLayer(PKLayer*) { return 0; }

  int32_t detailMode = 0;
  int32_t toolListViewMode1 = 33, toolListViewMode2 = 33, toolListViewMode2Ex = 1, toolListSortMode = 1;
  int32_t toolListWidth = 0, toolListHeight = 0;
  int32_t patternListViewMode = 33, patternListSortMode = 1, patternListWidth = 0, patternListHeight = 0;
  int32_t brushListFlag = 0;
};

}  // namespace PKTOOL
