// A page of the shortcut dialog: a list of categories, a list of commands
// where the page has one, the key the chosen entry has now, the capture edit
// for a new key with the entry that holds the captured key, and the assign,
// clear and restore-all buttons. The pages work on the dialog's copy of the
// shortcut table; taking a key that another command or tool holds asks first.
#pragma once

#include <cstdint>
#include <vector>

#include "KxString.h"
#include "KxWDialogImplT.h"
#include "KxWindow.h"
#include "KxWShortcutEdit.h"
#include "PKMapResource.h"

namespace PKTOOL {

class PKAccelerator;
class PKToolKeyItem;

class PKWCustomShortcutTabBaseDlg : public KxWDialogImplT<KxWindow> {
public:
  enum : int {
    kCategories = 1341, kCommands = 1339, kCurrentKey = 1327, kCapture = 1328, kHolderLabel = 1356,
    kHolder = 1355, kAssign = 1360, kClear = 1362, kRestoreAll = 1361
  };
  enum : uint32_t { kStringUnassigned = 8703, kStringRestoreAll = 8750, kStringReplace = 8752 };

  explicit PKWCustomShortcutTabBaseDlg(UINT templateId);
  ~PKWCustomShortcutTabBaseDlg() override;

  UINT GetTemplateId() override { return m_templateId; }
  const PkDialogTemplate* GetTemplate() override;
  void BindControls() override;
  int OnInitDialog() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  virtual void FillCategories() = 0;
  virtual void FillCommands(int category) = 0;
  virtual void OnCategoryChosen(int row) = 0;
  virtual void OnCommandChosen(int row) = 0;
  virtual void Assign(uint16_t keyCode, int16_t flags) = 0;
  virtual void ClearKey() = 0;

  // The entry that holds the captured key, shown below the capture edit.
  void ShowHolder();
  // Before a key goes to a command (commandId) or a tool kind: frees it from
  // the command or the tools that hold it when the user agrees; 1 to go on.
  int CheckConflict(int32_t commandId, int32_t toolKind, uint16_t keyCode, int16_t flags);
  // Asks first, then puts back the factory shortcuts and tool keys.
  void RestoreAll();
  // A Yes or No question; 1 for Yes.
  virtual int Ask(const KxString& text);

  void SetTable(PKAccelerator* table) { m_table = table; }
  KxWShortcutEdit& Capture() { return m_capture; }
  PKAccelerator* m_table = nullptr;

protected:
  // The tool keys of a plain key, in the order a key press cycles them.
  std::vector<PKToolKeyItem*> ToolsOfKey(uint16_t keyCode) const;
  // Their display names, one a line.
  static KxString ToolNames(const std::vector<PKToolKeyItem*>& tools);
  int SelectedRow(int list) const;
  LPARAM RowData(int list, int row) const;
  void ShowHolderTexts(int show);
  // The capture edit emptied, assigning off until the next capture.
  void ResetCapture();

  KxWShortcutEdit m_capture;
  PKMapResource m_map;

private:
  UINT m_templateId;
};

}  // namespace PKTOOL
