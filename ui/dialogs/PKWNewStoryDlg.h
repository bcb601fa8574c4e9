// Asks for a new story: the page geometry (typed or from a paper template),
// the number of pages, the reading direction, the side of the first page,
// single pages or spreads, and the story's save name and folder; its
// information button opens the story information dialog. Edits the caller's
// record in place during OK (and through the information button at once).
#pragma once

#include <cstdint>

#include "KxWDialogImplT.h"
#include "KxWComboBox.h"
#include "KxWEdit.h"
#include "KxWFlatButton.h"
#include "KxWindow.h"
#include "PKPageSettingPanes.h"

class PKWFontList;

namespace PKTOOL {

struct PKNewStoryInfo;

class PKWNewStoryDlg : public KxWDialogImplT<KxWindow> {
 public:
  enum : int {
    kTemplateId = 323, kCountId = 1033, kFolderId = 1011, kBrowseId = 1012, kNameId = 1013, kStructureTextId = 1014,
    kRightToLeftId = 1026, kLeftToRightId = 1027, kRightFirstId = 1028, kLeftFirstId = 1029,
    kSingleId = 1031, kSpreadId = 1032, kInfoId = 1030,
  };
  static constexpr uint32_t kAlertMemory = 0xD000081Bu;
  static constexpr uint32_t kAlertFolderExists = 0x800000E3u;

  explicit PKWNewStoryDlg(PKNewStoryInfo* settings);
  ~PKWNewStoryDlg() override;

  UINT GetTemplateId() override { return kTemplateId; }
  const PkDialogTemplate* GetTemplate() override;
  void BindControls() override;
  int OnInitDialog() override;
  int OnOK() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  void UpdatePreview(int templateMode) { m_panes.UpdatePreview(templateMode); }
  void OnTabChanged() { m_panes.OnTabChanged(); }
  void UpdateFileStructure();
  void BrowseFolder();
  void ShowStoryInfo();
  PKPageSettingPanes& Panes() { return m_panes; }

  // Set by the caller before the dialog runs (see PKWNewPageDlg).
  PKPageTemplateState* m_pTemplateState = nullptr;
  PKPageTemplateRoots m_roots;
  // What the memory check holds 1200 dpi pages against: the image pool's budget.
  uint32_t m_nMemoryBudget;
  PKWFontList* m_pFontList = nullptr;  // for the story information dialog

 private:
  PKNewStoryInfo* m_pSettings;
  PKPageSettingPanes m_panes;
  KxWComboBox m_count;
  KxWEdit m_folder;
  KxWEdit m_name;
  KxWEdit m_structure;
  KxWFlatButton m_browse;
};

}  // namespace PKTOOL
