// The shortcut dialog: the menu, tool and other pages over a working copy of
// the application's shortcut table. OK copies it back, saves the shortcut
// file and rebuilds the accelerators; Cancel drops it.
#pragma once

#include "KxWDialogImplT.h"
#include "KxWTabCtrl.h"
#include "KxWindow.h"
#include "PKAccelerator.h"
#include "PKWCustomShortcutMenuTabDlg.h"
#include "PKWCustomShortcutOtherTabDlg.h"
#include "PKWCustomShortcutToolTabDlg.h"

namespace PKTOOL {

class PKWCustomizeShortcutDlg : public KxWDialogImplT<KxWindow> {
public:
  enum : UINT { kTemplate = 950 };
  enum : int { kTab = 1340 };
  enum : uint32_t { kStringMenuTab = 8700, kStringToolTab = 8701, kStringOtherTab = 8705 };

  // source: the table the dialog starts from (null: factory shortcuts only).
  explicit PKWCustomizeShortcutDlg(const PKAccelerator* source);
  ~PKWCustomizeShortcutDlg() override;

  UINT GetTemplateId() override { return kTemplate; }
  const PkDialogTemplate* GetTemplate() override;
  void BindControls() override;
  int OnInitDialog() override;
  int OnOK() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  // Copies the table into the application's, saves the shortcut file and
  // rebuilds the accelerators.
  virtual void ApplyToProgram(const PKAccelerator& table);
  // Runs the dialog over the application's table; 1 after OK.
  static int Run(HWND owner);

  PKAccelerator& Table() { return m_table; }
  PKWCustomShortcutMenuTabDlg& MenuPage() { return m_menuPage; }
  PKWCustomShortcutToolTabDlg& ToolPage() { return m_toolPage; }
  PKWCustomShortcutOtherTabDlg& OtherPage() { return m_otherPage; }
  KxWTabCtrl& Tab() { return m_tab; }

private:
  PKWCustomShortcutMenuTabDlg m_menuPage;
  PKWCustomShortcutToolTabDlg m_toolPage;
  PKWCustomShortcutOtherTabDlg m_otherPage;
  KxWTabCtrl m_tab;
  PKAccelerator m_table;
};

}  // namespace PKTOOL
