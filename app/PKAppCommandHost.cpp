#include "PKAppCommandHost.h"

#include "KxFilePath.h"
#include "PKActionPalette.h"
#include "PKApp.h"
#include "PKCommandContext.h"
#include "PKMenuCmdUI.h"
#include "PKPageDocument.h"
#include "PKPageWindow.h"
#include "PKPaletteHost.h"
#include "PKPaletteSet.h"
#include "PKPaletteWindow.h"
#include "PKStoryWindow.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {
// The user's action sets (the folder kind of the data folders).
constexpr int kUserActionFolder = 23;
}  // namespace

int PKAppCommandHost::GetTopDocWindow(PKCommandContext& context) {
  PKDocWindow* top = m_app.FindTopDocWindow(0);
  if (!top || !top->document) return kNoWindow;
  if (top->kind == PKWindow::kStoryWindow) {
    context.document = top->document;
    context.window = static_cast<PKStoryWindow*>(top);
    return kStoryWindow;
  }
  if (top->kind != PKWindow::kPageWindow) return kNoWindow;
  auto* window = static_cast<PKPageWindow*>(top);
  PKPageDocument* page = window->GetPageDocument();
  context.document = page;
  context.window = window;
  context.toolKind = m_app.GetActiveToolKind();
  context.currentLayer = page->GetCurrentLayer();
  context.undoManager = page->GetUndoManager();
  return kPageWindow;
}

int PKAppCommandHost::IsMenuCommandEnabled(int32_t menuId, int32_t category, int initial) {
  HMENU menu = ::CreatePopupMenu();
  if (!menu) return initial;
  ::AppendMenuA(menu, MF_STRING | (initial ? MF_ENABLED : MF_GRAYED), (UINT_PTR)menuId, "");
  PKMenuCmdUI ui;
  ui.SetMenu(menu);
  m_app.UpdateCommandUI(&ui, category);
  const UINT state = ::GetMenuState(menu, (UINT)menuId, MF_BYCOMMAND);
  ::DestroyMenu(menu);
  return state != (UINT)-1 && !(state & (MF_GRAYED | MF_DISABLED)) ? 1 : 0;
}

void PKAppCommandHost::SetModal(int enable) { m_app.SetModal(enable, 0, 0, nullptr); }

int PKAppCommandHost::OpenDocument(const KxFilePath& path) {
  if (!m_app.OpenDocument(path)) return 0;
  m_app.AddRecentFile(path);
  return 1;
}

void PKAppCommandHost::GetActionFolder(KxFilePath& out) { m_app.GetDataFolderPath(&out, kUserActionFolder); }

PKActionPalette* PKAppCommandHost::GetActionPalette() {
  return dynamic_cast<PKActionPalette*>(m_app.GetPaletteSet().GetSlot(PKPaletteHost::kAction));
}

HWND PKAppCommandHost::GetMainWindow() { return m_app.GetMainWindow(); }

}  // namespace PKTOOL
