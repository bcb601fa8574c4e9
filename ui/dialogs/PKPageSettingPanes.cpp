/*
 * Builds the three panes for a host dialog and keeps the preview in step with them. Create fills
 * the input and the browser, puts their windows into the tab control and ends with a first
 * UpdatePreview. From then on the host passes its messages to OnDialogMessage, which leads a
 * change in a pane or a new tab to UpdatePreview. ChosenTemplate and StoreState read the live
 * browser and tab, so a host calls them while the panes still exist.
 */
#include "PKPageSettingPanes.h"

#include "KxString.h"
#include "PKDialogPlaces.h"
#include "PKDialogReflect.h"
#include "PKDialogsModule.h"
#include "PKPageTemplateItem.h"
#include "win32/commctrl.h"
#include "win32/user.h"

namespace PKTOOL {

void PKPageSettingPanes::Create(HWND dialog, const PKPageInfo& page, uint16_t inputMode,
                                const PKPageTemplateState& state, const PKPageTemplateRoots& roots) {
  KxString title;
  // 1, 2. The size tab.
  input.m_pageInfo = page;
  input.m_wMode = inputMode;
  input.Create(dialog);
  LoadDialogsString(title, 10050);
  tab.InsertPage(0, title.GetStr(), input.GetHandle());
  // 3. The template tab.
  browser.SetState(state);
  browser.SetRoots(roots);
  browser.Create(dialog);
  LoadDialogsString(title, 10051);
  tab.InsertPage(1, title.GetStr(), browser.GetHandle());
  // 4. The preview over its place holder.
  preview.Create(dialog);
  pkPlaceOver(dialog, preview.GetHandle(), kPreviewPlaceId);
  // 6. The remembered tab.
  tab.SelectPage(state.tabIndex == 1 ? 1 : 0);
  const int templateMode = IsTemplateTab();
  preview.SetTemplateMode(templateMode);
  UpdatePreview(templateMode);
}

int PKPageSettingPanes::IsTemplateTab() const { return tab.GetCurSel() != 0 ? 1 : 0; }

void PKPageSettingPanes::UpdatePreview(int templateMode) {
  if (!preview.GetHandle()) return;
  if (templateMode) {
    PKPageTemplateItem* item = browser.GetFocusedItem();
    // A plain folder or no focus gives null here, so the preview gets no page rather than the one
    // shown before.
    const PKPageInfo* info = item && item->IsTemplate() ? item->GetPageInfo() : nullptr;
    preview.SetPageInfo(info, browser.GetThumbnail(), 1);
  } else {
    const PKPageInfo typed = input.m_pageInfo;
    preview.SetPageInfo(&typed, nullptr, 1);
  }
}

void PKPageSettingPanes::OnTabChanged() {
  const int templateMode = IsTemplateTab();
  preview.SetTemplateMode(templateMode);
  UpdatePreview(templateMode);
}

void PKPageSettingPanes::OnPageSettingChanged(HWND sender) {
  // The sender picks the source, not the selected tab; a null sender counts as the typed page.
  UpdatePreview(sender && sender == browser.GetHandle() ? 1 : 0);
}

int PKPageSettingPanes::OnDialogMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == PKWPageInputCtrl::kPageSettingChanged && LOWORD(wParam) == 1) {
    OnPageSettingChanged((HWND)lParam);
    *result = 0;
    return 1;
  }
  if (message == WM_NOTIFY) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->idFrom == kTabId && header->code == TCN_SELCHANGE) {
      // The tab control shows the chosen page itself once the message is reflected.
      pkReflectToFrameworkControl(dialog, message, wParam, lParam, result);
      OnTabChanged();
      return 1;
    }
  }
  return 0;
}

PKPageTemplateItem* PKPageSettingPanes::ChosenTemplate() {
  PKPageTemplateItem* item = browser.GetFocusedItem();
  return item && item->IsTemplate() ? item : nullptr;
}

void PKPageSettingPanes::StoreState(PKPageTemplateState& state) {
  browser.GetState(state);
  // Written after GetState, so the tab index holds whatever the browser put into the record.
  state.tabIndex = tab.GetCurSel();
}

}  // namespace PKTOOL
