// The dialog in which the user chooses what a PSD import makes: which of the
// file's layers come in, whether they are merged into one picture, and layer
// by layer the kind, resolution, colour depth and reduction of the layers to
// make (in the embedded new-layer panel). It edits the import records of the
// PKPSDFile that runs it in place and sets the import's three choices.
#pragma once

#include <cstdint>

#include "KxLength.h"
#include "KxString.h"
#include "KxWDialogImplT.h"
#include "KxWListViewCtrl.h"
#include "KxWindow.h"
#include "PKWNewLayerCtrl.h"
#include "win32/commctrl.h"

namespace PKTOOL {

class PKPSDFile;

class PKWPSDImportDlg : public KxWDialogImplT<KxWindow> {
 public:
  enum : int {
    kTemplateId = 848, kListId = 1442, kMergeId = 1557, kPlaceId = 1608, kFolderTextId = 1561, kSharedId = 1445,
    kWhiteId = 1274, kPanelId = 1000,
  };

  PKWPSDImportDlg(PKPSDFile* file, const char* path, const KxLength& pageWidth, const KxLength& pageHeight,
                  int baseResolution);
  ~PKWPSDImportDlg() override;

  UINT GetTemplateId() override { return kTemplateId; }
  const PkDialogTemplate* GetTemplate() override;
  void BindControls() override;
  int OnInitDialog() override;
  int OnOK() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  void FillLayerList();
  void LoadCurrentLayer();
  void StoreCurrentLayer();
  void OnLayerListChanged(const NMLISTVIEW* change);
  void OnMergeCheck();
  void UpdateSharedCheck();

  int GetCurrentRow() const { return m_current; }
  PKWNewLayerCtrl& GetPanel() { return m_ctrl; }

 private:
  int IsChecked(int id) const;
  void ShowItem(int id, bool show) const;

  PKPSDFile* m_file;
  KxString m_path;
  PKWNewLayerCtrl m_ctrl;
  int m_current = 0;
  int m_ready = 0;
  KxWListViewCtrl m_list;
};

}  // namespace PKTOOL
