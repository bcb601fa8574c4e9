#include "PKPageServices.h"

#include "KxException.h"
#include "KxString.h"
#include "PKImageImportHost.h"
#include "PKOutputDefaults.h"
#include "PKPageEditViewBase.h"
#include "PKPageWindowBase.h"
#include "PKServices.h"
#include "win32/resources.h"
#include "win32/user_msg.h"
#include "win32/user_wnd.h"

namespace PKTOOL {

namespace {

// The edit views of the page windows that show doc (of every page window for a
// null doc): the base behaviour, before the view library enters its own.
template <typename Fn>
void ForEachEditView(PKPageDocument* doc, Fn fn) {
  for (PKPageWindowBase* w = PKPageWindowBase::GetFirst(); w; w = PKPageWindowBase::GetNext(w))
    if (w->editView && (!doc || w->document == doc)) fn(*w->editView);
}

}  // namespace

PKPageServices::~PKPageServices() = default;

void PKPageServices::NotifyLayerListChanged(PKPageDocument* doc, int mode) {
  ForEachEditView(doc, [mode](PKPageEditViewBase& v) { v.ReloadLayerArray(mode); });
}

void PKPageServices::UpdatePageViews(PKPageDocument* doc, PageViewUpdate update) {
  const int invalidate = Has(update, PageViewUpdate::Invalidate) ? 1 : 0;
  const int relayout = Has(update, PageViewUpdate::Relayout) ? 1 : 0;
  ForEachEditView(doc, [&](PKPageEditViewBase& v) { v.Update(invalidate, relayout); });
}

void PKPageServices::UpdatePageViewsExcept(PKPageDocument* doc, PageViewUpdate update, PKPageEditViewBase* except) {
  const int invalidate = Has(update, PageViewUpdate::Invalidate) ? 1 : 0;
  const int relayout = Has(update, PageViewUpdate::Relayout) ? 1 : 0;
  ForEachEditView(doc, [&](PKPageEditViewBase& v) {
    if (&v != except) v.Update(invalidate, relayout);
  });
}

void PKPageServices::SetSelectionDisplayMode(PKPageDocument* doc, int value, int restartTimer) {
  ForEachEditView(doc, [&](PKPageEditViewBase& v) {
    v.selectionDisplayState = value;
    if (restartTimer) v.UpdateSelectionTimer();
  });
}

void PKPageServices::CurrentLayerChanged(PKPageEditViewBase*) {}

uint32_t PKPageServices::GetModifierKeys() {
  uint32_t keys = 0;
  if (GetKeyState(VK_SHIFT) & 0x8000) keys |= kShift;
  if (GetKeyState(VK_MENU) & 0x8000) keys |= kAlt;
  return keys;
}

void PKPageServices::ShowError(const KxException& error) {
  KxException copy(error);
  copy.doAlert(nullptr);
}

void PKPageServices::ShowErrorCode(uint32_t code) {
  KxAlert alert;
  alert.SetAlertID(KXALERT_FROM_CODE, static_cast<int>(code));
  alert.doAlert(nullptr);
}

void PKPageServices::SetWaitCursor(int on) {
  // Nested waits keep the cursor of the outermost one.
  static int depth = 0;
  static HCURSOR previous = nullptr;
  if (on) {
    if (depth++ == 0) previous = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
  } else if (depth > 0 && --depth == 0) {
    SetCursor(previous);
  }
}

void PKPageServices::SetCursorResource(int id) {
  HCURSOR cursor = LoadCursorA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id));
  if (cursor) SetCursor(cursor);
}

void PKPageServices::RefreshHistoryPalette() {}

uint32_t PKPageServices::GetQuickMaskColor() { return 0x000000FFu; }

void PKPageServices::GetDefaultTone(KxString& name, double& resolution) {
  name.Empty();
  resolution = 600.0;
}

PKImageImportHost& PKPageServices::GetImageImportHost() {
  static PKImageImportHost base;
  return base;
}

PKPixelFilterFactory* PKPageServices::GetPixelFilterFactory() { return nullptr; }

PKOutputDefaults& PKPageServices::GetOutputDefaults() {
  static PKOutputDefaults defaults;
  return defaults;
}

namespace {
PKPageServices g_defaultServices;
}  // namespace

PKPageServices* pkGetPageServices() {
  return pkServices().pageServices ? pkServices().pageServices : &g_defaultServices;
}

}  // namespace PKTOOL
