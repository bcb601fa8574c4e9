// Asks for the geometry of a new page, typed on the size tab or taken from a
// paper template, and whether it is a single page or a two-page spread. The
// caller's page info is copied; after OK the caller reads m_pageInfo,
// m_nStructure and GetTemplatePath (the template's page file, empty when the
// size tab was used).
#pragma once

#include <cstdint>

#include "KxFilePath.h"
#include "KxWDialogImplT.h"
#include "KxWindow.h"
#include "PKPageInfo.h"
#include "PKPageSettingPanes.h"

namespace PKTOOL {

class PKWNewPageDlg : public KxWDialogImplT<KxWindow> {
 public:
  enum : int { kTemplateId = 422, kSingleId = 1031, kSpreadId = 1032 };
  static constexpr uint32_t kAlertMemory = 0xD000081Au;

  PKWNewPageDlg(const PKPageInfo& info, int structure, const KxFilePath* templateFile);
  ~PKWNewPageDlg() override;

  UINT GetTemplateId() override { return kTemplateId; }
  const PkDialogTemplate* GetTemplate() override;
  void BindControls() override;
  int OnInitDialog() override;
  int OnOK() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  void UpdatePreview(int templateMode) { m_panes.UpdatePreview(templateMode); }
  void OnTabChanged() { m_panes.OnTabChanged(); }
  PKPageSettingPanes& Panes() { return m_panes; }
  const KxFilePath& GetTemplatePath() const { return m_templateFile; }

  PKPageInfo m_pageInfo;
  int32_t m_nStructure;
  KxFilePath m_templateFile;
  // The application's remembered browser state (read, and written by OK) and
  // the template libraries; set by the caller before the dialog runs.
  PKPageTemplateState* m_pTemplateState = nullptr;
  PKPageTemplateRoots m_roots;
  // What the memory check holds 1200 dpi pages against: the image pool's budget.
  uint32_t m_nMemoryBudget;

 private:
  PKPageSettingPanes m_panes;
};

}  // namespace PKTOOL
