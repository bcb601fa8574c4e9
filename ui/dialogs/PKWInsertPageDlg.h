// Asks how many pages to insert into a story, before or after the selected
// page, and from which paper template; the browser lists only templates of
// the story's layout once the filter is on, and OK without a template
// chosen says so and stays. Reads and writes the page count, the
// insert-before flag, the page info and the template folder of the caller's
// record.
#pragma once

#include <cstdint>

#include "KxWComboBox.h"
#include "KxWDialogImplT.h"
#include "KxWindow.h"
#include "PKPageTemplateRoots.h"
#include "PKPageTemplateState.h"
#include "PKWPageTemplateCtrl.h"
#include "PKWPageTemplatePreviewCtrl.h"

namespace PKTOOL {

class PKStoryDocument;
struct PKNewStoryInfo;

class PKWInsertPageDlg : public KxWDialogImplT<KxWindow> {
 public:
  enum : int { kTemplateId = 424, kBrowserPlaceId = 1522, kPreviewPlaceId = 1521, kCountId = 1033,
               kBeforeId = 1169, kAfterId = 1170 };
  static constexpr uint32_t kAlertOddBeforeSpread = 0x800004B6u;
  // OK with no paper template chosen: "choose the template the pages are made from".
  static constexpr uint32_t kAlertNoTemplate = 0x8000087Cu;

  PKWInsertPageDlg(const PKStoryDocument* story, PKNewStoryInfo* settings);
  ~PKWInsertPageDlg() override;

  UINT GetTemplateId() override { return kTemplateId; }
  const PkDialogTemplate* GetTemplate() override;
  void BindControls() override;
  int OnInitDialog() override;
  int OnOK() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  // With 1, only templates of the record's layout are listed (before the dialog runs).
  void SetTemplateFilter(int enable);
  // The template browser's message 0x2500 (wParam 1, lParam the browser):
  // the preview shows the focused template, or no page when none is focused
  // or its page settings are not loaded. From anything else, nothing.
  void OnTemplateChange(WPARAM wParam, LPARAM lParam);
  PKWPageTemplatePreviewCtrl& Preview() { return m_preview; }
  PKWPageTemplateCtrl& Browser() { return m_browser; }

  // Set by the caller before the dialog runs (see PKWNewPageDlg).
  PKPageTemplateState* m_pTemplateState = nullptr;
  PKPageTemplateRoots m_roots;

 private:
  const PKStoryDocument* m_pStory;
  PKNewStoryInfo* m_pSettings;
  KxWComboBox m_count;
  PKWPageTemplateCtrl m_browser;
  PKWPageTemplatePreviewCtrl m_preview;
};

}  // namespace PKTOOL
