/*
 * Answers the tool queries by passing them to the registry's tool host, and the key and cursor
 * queries by asking the window system.
 */
#include "PKPageWindowHost.h"

#include "PKServices.h"
#include "PKToolHost.h"
#include "win32/user_wnd.h"

namespace PKTOOL {

PKPageWindowHost::~PKPageWindowHost() = default;

PKTool* PKPageWindowHost::GetActiveTool() { return pkGetToolHost()->GetActiveTool(); }
PKTool* PKPageWindowHost::GetSelectedTool() { return pkGetToolHost()->GetSelectedTool(); }
void PKPageWindowHost::SetViewForAll(PKPageEditView* view) { pkGetToolHost()->SetViewOfAllTools(view); }
void PKPageWindowHost::OnToolViewChanged(PKPageEditView* view) { pkGetToolHost()->OnViewChanged(view); }
int PKPageWindowHost::GetToolOptionKind(int32_t kind) { return pkGetToolHost()->GetToolOptionKind(kind); }

// GetKeyState sets the high bit while the key is down; its low bit, the toggle state, is masked
// off.
int PKPageWindowHost::IsKeyDown(int vk) { return (GetKeyState(vk) & 0x8000) ? 1 : 0; }

void PKPageWindowHost::GetCursorClientPos(HWND window, POINT& out) {
  out = POINT{0, 0};
  GetCursorPos(&out);
  if (window) ScreenToClient(window, &out);
}

PKPageWindowHost* pkGetPageWindowHost() {
  // Made on the first call that finds no host in the registry, and shared from then on.
  static PKPageWindowHost base;
  PKPageWindowHost* host = pkServices().pageWindow;
  return host ? host : &base;
}

}  // namespace PKTOOL
