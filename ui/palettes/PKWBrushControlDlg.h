// The brush control dialog: a tab per brush value that can vary during a
// stroke (size, opacity, thickness, direction, interval, spray range,
// density; each only where the brush has that value), choosing the input that
// drives it and editing the pressure and tilt curves, which all pages share.
// Nothing reaches the brush before OK.
#pragma once

#include <cstdint>
#include <vector>

#include "KxWDialogImplT.h"
#include "KxWTabCtrl.h"
#include "KxWindow.h"

namespace PKTOOL {

class PKBrushControlParam;
class PKBrushParam;
class PKTool;
class PKWBrushControlChildDlg;

class PKWBrushControlDlg : public KxWDialogImplT<KxWindow> {
public:
  enum : UINT { kTemplate = 912 };
  enum : int { kTab = 1491, kPageCount = 7 };

  PKWBrushControlDlg(int firstPage, PKBrushParam* record);
  ~PKWBrushControlDlg() override;

  UINT GetTemplateId() override { return kTemplate; }
  const PkDialogTemplate* GetTemplate() override;
  void BindControls() override;
  int OnInitDialog() override;
  int OnOK() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  // Whether the record has the value of the page, the sources the page
  // offers and the record's control of the page.
  static int PageExists(int page, PKBrushParam& record);
  static uint32_t AllowedSources(int page);
  static PKBrushControlParam* ControlOfPage(int page, PKBrushParam& record);

  const std::vector<PKWBrushControlChildDlg*>& GetPages() const { return m_pages; }
  KxWTabCtrl& GetTab() { return m_tab; }
  PKWBrushControlChildDlg* VisiblePage() const;

private:
  std::vector<PKWBrushControlChildDlg*> m_pages;  // owned
  KxWTabCtrl m_tab;
  int32_t m_firstPage;
  PKBrushParam* m_record;
};

// Runs the dialog over the main window on a page for the tool's brush; after
// OK the pressure and tilt tables are rebuilt and every option view is
// refreshed. Nothing for a tool whose record is not a brush's. Answers the
// dialog's result (0 when it did not run).
int OpenBrushControlDialog(int page, PKTool* tool);

}  // namespace PKTOOL
