// The three page-setting panes the new page and new story dialogs share: the
// page-setting input on tab 0, the template browser on tab 1 and the template
// preview beside the tabs, which follows whichever pane the user works in.
#pragma once

#include <cstdint>

#include "KxWTabCtrl.h"
#include "PKPageTemplateRoots.h"
#include "PKPageTemplateState.h"
#include "PKWPageInputCtrl.h"
#include "PKWPageTemplateCtrl.h"
#include "PKWPageTemplatePreviewCtrl.h"

namespace PKTOOL {

class PKPageTemplateItem;

class PKPageSettingPanes {
 public:
  enum : int { kTabId = 1523, kPreviewPlaceId = 1521 };

  // Creates the panes inside the dialog (whose tab control is bound already):
  // the input edits the page with the given mode, the browser starts from the
  // state, and the remembered tab is selected.
  void Create(HWND dialog, const PKPageInfo& page, uint16_t inputMode, const PKPageTemplateState& state,
              const PKPageTemplateRoots& roots);
  // The preview shows the focused template (template mode) or the typed page.
  void UpdatePreview(int templateMode);
  // After TCN_SELCHANGE: the preview follows the new tab.
  void OnTabChanged();
  // For the page-setting changed message from one of the panes.
  void OnPageSettingChanged(HWND sender);
  // A message to the dialog that hosts the panes: the panes' page-setting
  // changed message and the tab's TCN_SELCHANGE are handled here (1, with
  // *result set); 0 for any other message.
  int OnDialogMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  int IsTemplateTab() const;
  // The focused template of the browser, or null (none, or a plain folder).
  PKPageTemplateItem* ChosenTemplate();
  // The browser's state and the tab, into the application's record.
  void StoreState(PKPageTemplateState& state);

  KxWTabCtrl tab;
  PKWPageInputCtrl input;
  PKWPageTemplateCtrl browser;
  PKWPageTemplatePreviewCtrl preview;
};

}  // namespace PKTOOL
