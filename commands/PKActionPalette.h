// The action palette's logic: the current action set's actions and steps, their
// selection, the palette's commands (sets, actions, steps, options, import and
// export), recording and playback, and the list of rows that shows them
// (painting, scrolling, hit tests, clicks and drags). The window class
// PKWActionPalette makes the controls and hands its messages here.
//
// The recording and playback flags are process-wide: while playback runs the
// application ignores menu commands and every command's Execute follows the
// playback rules (PKCommandBase); while recording is on every command records
// itself after its work. User-interface thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "KxTArray.h"
#include "PKPaletteWindow.h"
#include "PKCommandTable.h"
#include "win32/base.h"

class KxFilePath;
class KxPreferenceFile;
class KxString;

namespace PKTOOL {

class PKAction;
class PKActionItem;
class PKActionSet;
class PKActionSetManager;
class PKCmdUI;
class PKCommandBase;
class PKWActionInsertMenuDlg;

class PKActionPalette : public PKPaletteWindow {
public:
  // Alerts: "现在「%s」不能实行。继续执行吗？", "继续执行再生吗？", the unknown
  // steps removed, "删除选择项目。确定吗？" and a material folder that takes none.
  static constexpr uint32_t kAlertCannotRun = 0xD2000081u;
  static constexpr uint32_t kAlertLoopAgain = 0xD0000082u;
  static constexpr uint32_t kAlertUnknownSteps = 0x01000145u;
  static constexpr uint32_t kAlertDeleteSelected = 0xD0000080u;
  static constexpr uint32_t kAlertNoMaterialHere = 0x8000251Fu;

  // Controls of the window.
  enum : int {
    kSetButton = 100, kStopButton = 101, kRecordButton = 102, kPlayButton = 103, kDeleteButton = 104,
    kNewActionButton = 105, kSeparator = 106, kMenuButton = 107, kScrollBar = 108
  };
  // Items of the palette menu beyond the set-file operations (PKSettingsManager).
  enum : int {
    kMenuNewAction = kCmdActionActionNew,
    kMenuDeleteAction = kCmdActionActionDelete,
    kMenuRenameAction = kCmdActionActionRename,
    kMenuCopyAction = kCmdActionActionCopy,
    kMenuRecord = kCmdActionRecording,
    kMenuRegisterMaterial = kCmdActionRegistMaterial,
    kMenuImport = kCmdActionSetImport,
    kMenuPlay = kCmdActionPlay,
    kMenuDeleteSteps = kCmdActionCommandDelte,
    kMenuCopySteps = kCmdActionCommandCopy,
    kMenuStepSettings = kCmdActionCommandSettings,
    kMenuLoop = kCmdActionLoop,
    kMenuNextPage = kCmdActionNextPageCommand,
    kMenuInsertMenu = kCmdActionMenuInsert,
    kMenuOptions = kCmdActionSelect,
    kMenuUpperLayer = kCmdActionUpperLayerCommand,
    kMenuLowerLayer = kCmdActionLowerLayerCommand,
    kMenuSwapUp = kCmdActionUpperChangeLayerCommand,
    kMenuSwapDown = kCmdActionLowerChangeLayerCommand,
    kMenuLayerToTop = kCmdActionTopMoveLayerCommand,
    kMenuLayerToBottom = kCmdActionBottomMoveLayerCommand
  };
  static constexpr int kMenuResource = 918;
  static constexpr int kMenuGroup = pkcmd::kGroupAction;
  static constexpr int kBandHeight = 28;  // the buttons above the list
  static constexpr int kRowHeight = 19;
  static constexpr int kFirstBitmap = 920;  // the nine list pictures, 920 to 928
  static constexpr int kBitmapCount = 9;
  static constexpr int kDragCursor = 268;
  static constexpr int kMinWidth = 300, kMinHeight = 200;
  // Where the special-command submenu stands in the palette menu.
  static constexpr int kSpecialSubmenuPosition = 23;
  // Texts: the first set's name, the record and play items, the proposed
  // action name ("动作 %d") and the copy suffix ("的副本").
  enum : uint32_t {
    kDefaultSetNameId = 18002, kStartRecordingTextId = 18003, kStopRecordingTextId = 18004, kPlayTextId = 18005,
    kActionNameFormatId = 18009, kCopySuffixId = 3210
  };
  static constexpr const char* kActionFolderKey = "FilePathActionFile";

  // The manager of the application's action folder.
  PKActionPalette();
  // Takes the manager over.
  explicit PKActionPalette(PKActionSetManager* manager);
  ~PKActionPalette() override;
  // The logic alone has no window; its window class makes one.
  HWND CreateWindowHandle() override { return nullptr; }
  PKActionPalette(const PKActionPalette&) = delete;
  PKActionPalette& operator=(const PKActionPalette&) = delete;

  static int IsPlaying() { return s_playback; }
  static int IsRecording() { return s_recording; }
  static int IsInsertMenuMode() { return s_insertMenuMode; }

  // ---- The palette ----
  // The window exists: the factory folder when asked for, the scan, a first
  // set when there is none, the steps without a command removed.
  virtual void OnCreate();
  // Only while visible: buttons, scroll bar and a repaint.
  virtual void Refresh();
  virtual void GetPaletteSize(int& width, int& height) const;
  virtual void ReadPreferences(KxPreferenceFile& file);
  virtual void WritePreferences(KxPreferenceFile& file);
  void ReadPreferences(KxPreferenceFile* file) override { ReadPreferences(*file); }
  void WritePreferences(KxPreferenceFile* file) override { WritePreferences(*file); }
  void GetDefaultRect(KxRect* out) const override;
  // Carries out a button or menu id; true when the id is one of the palette's
  // and it did not fail (failures are shown).
  virtual bool OnCommand(int id);
  // The states of the palette menu's items (group kMenuGroup only).
  virtual void UpdateCommandUI(PKCmdUI* ui, int group);
  virtual void ShowPaletteMenu(int x, int y);
  // The list's context menu at the screen point (from the keyboard, -1, -1:
  // at the list's top left corner).
  void OnContextMenu(int x, int y);
  // The window sets the set button's text and state.
  virtual void UpdateSetButton() {}
  // The client area below the buttons.
  virtual void GetListRect(RECT* out) const;
  // The state of a palette menu item: 1 enabled, 0 greyed, -1 not the
  // palette's; checked for the loop item.
  int MenuItemState(int id, int& checked) const;
  int ButtonEnabled(int id) const;
  int IsButtonChecked(int id) const;
  // Whether the palette's window shows (hidden or shaded palettes grey their menu).
  virtual int IsShown() const;
  virtual int IsRolledUp() const { return IsShaded(); }

  PKActionSetManager* GetManager() const { return m_manager; }
  PKActionSet* GetCurrentSet() const;
  PKActionItem* GetSelectedStep() const;
  bool HasSingleSelectedAction() const;
  bool HasSingleSelectedStep() const;
  bool SelectByKey(uint16_t key);
  // Adds the set file as a new set of the folder (it becomes current); named
  // after the file when useFileName, else name when given.
  void ImportSetFile(const KxFilePath& path, const char* name, int useFileName);

  // ---- Actions and steps ----
  void NewAction();
  void RenameAction();
  void CopyActions();
  void DeleteActions();
  void DeleteSteps();
  void CopySteps();
  void EditStepSettings();
  // The name, or the first "name n" (n from 2) no action of the set has.
  void MakeUniqueActionName(KxString& name) const;
  // Deletes the steps whose command this program does not know, from every
  // set; tells the user once when some were.
  void RemoveUnknownSteps();

  // ---- Recording and playback ----
  void SetRecording(int flag);
  // Appends the command as a step of the selected action (after the selected
  // step, which the new step then replaces as the selection). true: the step
  // owns the command; false (recording off, no set, no selected action): the
  // command stays the caller's, as it does when this throws.
  bool RecordCommand(PKCommandBase* command);
  // Records a new command of the number without running it, whether or not
  // recording is on.
  void InsertCommand(int32_t number);
  // Runs the insert-menu dialog and records the commands collected in it.
  void InsertMenuCommands();
  // Records new commands of the numbers in order (the insert-menu dialog's
  // list), each with its default settings record.
  void InsertCommands(const KxTArray<int32_t>& numbers);
  // The open insert-menu dialog, which takes the menu commands picked while it
  // runs; null when none is open.
  PKWActionInsertMenuDlg* GetInsertMenuDialog() const { return insertMenuDialog; }
  // Plays the selected actions (or the selected action from its selected
  // step); nothing while playback runs or when the current set holds none.
  void PlayActions();

  // ---- The list ----
  void Paint(HDC dc, const RECT* update);
  // Paints an action row, or a step row with its parameter rows, and moves
  // row down past what it painted.
  void DrawRow(HDC dc, RECT& row, int action, int step, bool isStep);
  void LayoutScrollBar();
  // By pixels, or by rows (amount's sign the direction); true when it moved.
  bool ScrollList(int amount, bool byRows);
  // A wheel turn: one row.
  void OnWheel(int delta);
  void EnsureSelectionVisible();
  // Whether the client point lies on a row: its action, its step or -1, and
  // whether it is the parameter block of a step. Within a row's height below
  // the last row: false with the action count as action.
  bool HitTest(int x, int y, int& action, int& step, bool& inParameters) const;
  // The primary button went down in the list (keys: MK_SHIFT, MK_CONTROL).
  void OnListClick(int x, int y, bool doubleClick, int keys = 0);
  void SelectAction(int action);
  void SelectStep(int action, int step);
  void ClearSelection();
  void MoveSelectedActions(int target);
  void MoveSelectedSteps(int targetAction, int position, int sourceAction);
  // The list's height in rows.
  int GetRowCount() const;

  // Selection as the list sets it, without refreshing: one action, or one
  // step of it (-1: none).
  void Select(int action, int step);

  int32_t scrollOffset = 0;  // pixels of the rows scrolled off the top
  int32_t selectedAction = -1;
  int32_t selectedStep = -1;
  int32_t savedAction = -1;
  int32_t savedStep = -1;
  int32_t actionNameCounter = 1;  // preference "ActionNameCounter"
  int32_t actionLoop = 0;         // preference "ActionLoop"
  int32_t loopConfirm = 1;        // preference "ActionLoopSurelyCheck"
  int32_t waitTime = 0;           // preference "ActionWaitTime", seconds (0 to 60)
  PKWActionInsertMenuDlg* insertMenuDialog = nullptr;

protected:
  // Replaces the manager without freeing the previous one.
  void SetManager(PKActionSetManager* manager) { m_manager = manager; }
  // Follows the pointer from a press in the list until the primary button is
  // released: 1 when it left the 10 x 10 square around the press point, 0
  // when it was released inside. The window's; tests script it.
  virtual int TrackPress(POINT press);
  // The drag loop of a drag that started at press; answers the drop target
  // (action or gap index; position among the target action's steps) or false.
  virtual bool TrackDrag(POINT press, bool steps, int& targetAction, int& position);
  // Scrolls the list so the step shows and repaints it at once.
  virtual void ShowStep(int action, int step);
  // Repaints the list at once.
  virtual void RepaintNow();
  // Tracks the palette menu at the screen point; the chosen id or 0.
  virtual int TrackPaletteMenu(HMENU popup, int x, int y);

  // The outlines of the rows a drag moves, in client pixels as they are now:
  // each selected action with its visible steps, or each selected step with
  // its parameter lines.
  std::vector<RECT> DraggedRowOutlines(bool steps) const;
  // Draws the outlines moved down by dy with exclusive-or, clipped to the
  // list; drawn again at the same dy they are gone.
  void DrawDragOutlines(HDC dc, const std::vector<RECT>& outlines, int dy) const;

  // The drop target of a drag that started on the row of startAction (and
  // startStep) when the pointer is at client y: the gap before an action, or
  // an action and a position among its steps; false when the drop would
  // change nothing. marker, when given, gets the y of the drop line.
  bool ActionDropTarget(int y, int startAction, int& gap, int* marker) const;
  bool StepDropTarget(int y, int startAction, int startStep, int& targetAction, int& position,
                      int* marker) const;

private:
  enum class StepResult { kNext, kStop };
  StepResult PlayStep(PKCommandBase* command);
  static int AskToGoOn(const PKCommandBase* command);
  bool RunCommand(int id);
  // The shared list pictures: loaded by the first palette whose window was
  // made, freed when the last of them goes.
  void LoadListBitmaps();
  void FreeListBitmaps();
  void UpdateButtons();
  bool AskDelete() const;
  void ExportSet();
  void ImportSet();
  void RegisterMaterial();
  void EditOptions();
  bool AnyActionSelected() const;
  bool AnyStepSelected() const;
  void ClickAction(int action, int x, bool doubleClick, int keys, POINT press);
  void ClickStep(int action, int step, int x, bool doubleClick, int keys, POINT press);
  void FollowPress(POINT press, bool wasSelected, bool steps);
  int ListTotalHeight() const;
  int VisibleHeight() const;

  PKActionSetManager* m_manager;  // owned
  int32_t m_holdsBitmaps = 0;

  static int32_t s_playback;
  static int32_t s_recording;
  static int32_t s_insertMenuMode;
};

}  // namespace PKTOOL
