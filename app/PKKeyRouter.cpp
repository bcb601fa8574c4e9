#include "PKKeyRouter.h"

#include <new>

#include "KxAlert.h"
#include "KxException.h"
#include "PKAccelerator.h"
#include "PKKeyRoutingHost.h"
#include "PKToolKindHost.h"
#include "PKAccelKeys.h"
#include "qzw/qzLastError.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

bool AnyModifierDown() {
  return GetKeyState(VK_SHIFT) < 0 || GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0;
}

void ShowCode(int code, HWND owner) {
  KxAlert alert;
  alert.SetAlertID(0xFFFFFFFFu, code);
  alert.doAlert(owner);
}

}  // namespace

// Shows the exception being handled: a KxException with a code through its
// own alert, out of memory as error 8, anything else as the last error when
// there is one.
void PKKeyRouter::ShowException() const {
  HWND owner = m_host.GetMainFrame();
  try {
    throw;
  } catch (KxException& e) {
    if (e.GetErrorCode() != 0) e.doAlert(owner);
  } catch (const std::bad_alloc&) {
    ShowCode(8, owner);
  } catch (...) {
    if (int code = qzGetLastError()) ShowCode(code, owner);
  }
}

int PKKeyRouter::OnKey(HWND window, uint32_t key, int down) {
  (void)window;
  // While modal work runs only the keys that answer it reach the document.
  if (!m_host.IsInterfaceEnabled() && key != VK_RETURN && key != VK_ESCAPE && key != VK_SPACE) return 1;
  int result = 1;
  try {
    qzSetLastError(0);
    if (m_host.GetDocumentWindowCount() > 0) {
      int answer = m_host.DocumentKeyDown(m_host.GetDocumentWindow(0), key, down);
      if (answer == 0) return 0;
      result = answer;
    }
    if (!down) return result;
    // Keys pressed while transforming never select tools.
    if (m_host.GetActiveToolKind() == kFreeTransformTool) return 1;
    if (!AnyModifierDown()) return FindShortcut(key);
    return result;
  } catch (...) {
    ShowException();
    return result;
  }
}

int PKKeyRouter::OnModifierKey(HWND window, uint32_t key, int down) {
  (void)window;
  try {
    qzSetLastError(0);
    if (m_host.GetDocumentWindowCount() > 0)
      return m_host.DocumentModifierKey(m_host.GetDocumentWindow(0), key, down);
    return 1;
  } catch (...) {
    ShowException();
    return 1;
  }
}

int PKKeyRouter::FindShortcut(uint32_t key) {
  if (!m_host.IsInterfaceEnabled()) return 1;
  const uint16_t code = VirtualKeyToKeyCode(key);
  if (PKToolKeyItem* item = m_table.FindNextToolForKey(code, m_host.GetSelectedToolKind())) {
    if (PKToolKindHost::IsColorKind(item->m_toolKind)) {
      // Colour keys cycle from the colour that is current, not from the tool.
      if (PKToolKeyItem* color = m_table.FindNextToolForKey(code, m_host.GetCurrentColorKind()))
        m_host.SelectColorKind(color->m_toolKind);
    } else {
      m_host.SelectToolKind(item->m_toolKind);
    }
    return 0;
  }
  // A key without a code, or one the accelerator table turns into a command.
  if (code == 0 || m_table.FindByKey(code, 0)) return 1;
  if (!m_host.IsActionPaletteVisible()) return 1;
  return m_host.RunActionByShortcut(code) == 1 ? 0 : 1;
}

}  // namespace PKTOOL
