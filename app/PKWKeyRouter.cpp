/*
 * Decides for a key whether the focused control keeps it, it is consumed here or PKKeyRouter gets
 * it, and turns shortcut messages into commands through an accelerator table. In OnKey, 1 leaves
 * the key to the control and 0 consumes it. The order of its tests matters, as the earlier ones
 * override the rules by window class. The table is owned here and is replaced only through
 * SetTable.
 */
#include "PKWKeyRouter.h"

#include <strings.h>

#include "PKAccelerator.h"
#include "PKKeyRouter.h"
#include "PKKeyRoutingHost.h"
#include "kxwWindowState.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

// Walks up from the control's parent through child windows: true when the
// walk reaches container before it leaves the child windows.
bool IsInside(HWND control, HWND container) {
  if (!container) return false;
  for (HWND w = GetParent(control); w; w = GetParent(w)) {
    if (w == container) return true;
    // GetParent gives the owner of a popup window, so the walk must stop at a window that is not a
    // child or it would go on into the owner's tree.
    if (!(GetWindowLongA(w, GWL_STYLE) & WS_CHILD)) return false;
  }
  return false;
}

bool ClassIs(const char* className, const char* name) { return strcasecmp(className, name) == 0; }

}  // namespace

PKWKeyRouter::~PKWKeyRouter() { SetTable(nullptr); }

void PKWKeyRouter::SetTable(HACCEL table) {
  if (m_accel) DestroyAcceleratorTable(m_accel);
  m_accel = table;
}

HWND PKWKeyRouter::FindContainingWindow(HWND control) const {
  PKKeyRoutingHost& host = m_router.GetHost();
  for (int i = 0; i < host.GetDocumentWindowCount(); ++i)
    if (IsInside(control, host.GetDocumentWindow(i))) return host.GetDocumentWindow(i);
  for (int i = 0; i < host.GetPaletteWindowCount(); ++i)
    if (IsInside(control, host.GetPaletteWindow(i))) return host.GetPaletteWindow(i);
  return nullptr;
}

int PKWKeyRouter::OnKey(HWND window, uint32_t key, int down) {
  PKKeyRoutingHost& host = m_router.GetHost();
  if (!IsWindow(window)) return 0;
  if (window == host.GetInPlaceEdit()) return 1;
  // The numeric pad's digits select what the main row's digits select.
  if (key >= VK_NUMPAD0 && key <= VK_NUMPAD0 + 9) key = '0' + (key - VK_NUMPAD0);
  // Key releases skip the control rules below, so the router sees them even when an edit kept the
  // press.
  if (!down) return m_router.OnKey(window, key, down);
  if (key == VK_TAB) {
    HWND container = FindContainingWindow(window);
    if (container && host.AcceptsTab(container) == 0) return 0;
    return m_router.OnKey(window, key, down);
  }
  // Tested before the class checks, so Escape takes the focus out of an Edit too.
  if (key == VK_ESCAPE) {
    if (HWND frame = host.GetMainFrame()) SetFocus(frame);
    return m_router.OnKey(window, key, down);
  }
  char className[64] = "";
  GetClassNameA(window, className, sizeof className);
  if (ClassIs(className, "Edit")) return 1;
  if (ClassIs(className, "ComboBox") || ClassIs(className, "KXWPOPUPSLIDER")) {
    if (key == VK_UP || key == VK_DOWN) return 1;
  } else if (ClassIs(className, "SysTabControl32")) {
    if (key == VK_LEFT || key == VK_RIGHT) return 1;
  }
  return m_router.OnKey(window, key, down);
}

int PKWKeyRouter::TranslateAccelerator(MSG* message) {
  HWND main = kxwGetMainWnd();
  if (!main) return 0;
  if (!m_accel) SetTable(m_router.GetTable().CreateAcceleratorTable());
  if (!m_accel) return 0;
  return ::TranslateAcceleratorA(main, m_accel, message);
}

int PKWKeyRouter::RebuildAccelerators() {
  if (!kxwGetMainWnd()) return 0;
  // The old table goes even if the new one fails to build; m_accel is then null and
  // TranslateAccelerator tries again at its next call.
  SetTable(m_router.GetTable().CreateAcceleratorTable());
  return m_accel != nullptr;
}

}  // namespace PKTOOL
