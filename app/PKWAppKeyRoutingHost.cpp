/*
 * Answers key routing's questions about the application by asking the application object, its
 * colour set or the tool host at the moment of the call. Document windows are walked afresh from
 * the top each time, so no list is kept here, and an index holds only as long as the window order
 * does. Routing deals in plain window handles; a handle is turned back into its document object
 * before a key is delivered.
 */
#include "PKWAppKeyRoutingHost.h"

#include "PKAppColorSet.h"
#include "PKDocWindow.h"
#include "PKPaletteWindow.h"
#include "PKServices.h"
#include "PKTool.h"
#include "PKToolHost.h"
#include "PKToolPaletteProvider.h"
#include "PKWApp.h"

namespace PKTOOL {

HWND PKWAppKeyRoutingHost::GetMainFrame() const { return m_app.GetMainWindow(); }

HWND PKWAppKeyRoutingHost::GetInPlaceEdit() const { return m_app.GetInPlaceEdit(); }

int PKWAppKeyRoutingHost::IsInterfaceEnabled() const { return m_app.IsEnabled(); }

int PKWAppKeyRoutingHost::GetDocumentWindowCount() const {
  int count = 0;
  for (PKDocWindow* w = m_app.FindTopDocWindow(0); w; w = m_app.FindNextDocWindow(w, 0)) ++count;
  return count;
}

// Index 0 is the top window. An index past the last one runs the walk out to null and gives a null
// handle.
HWND PKWAppKeyRoutingHost::GetDocumentWindow(int index) const {
  PKDocWindow* w = m_app.FindTopDocWindow(0);
  for (int i = 0; w && i < index; ++i) w = m_app.FindNextDocWindow(w, 0);
  return w ? w->GetHandle() : nullptr;
}

PKDocWindow* PKWAppKeyRoutingHost::FindDocWindow(HWND handle) const {
  for (PKDocWindow* w = m_app.FindTopDocWindow(0); w; w = m_app.FindNextDocWindow(w, 0))
    if (w->GetHandle() == handle) return w;
  return nullptr;
}

int PKWAppKeyRoutingHost::DocumentKeyDown(HWND document, uint32_t key, int down) {
  PKDocWindow* w = document ? FindDocWindow(document) : nullptr;
  // 1 is also the answer when the handle is null or matches no document window, so it doesn't
  // prove that a window saw the key.
  return w ? w->OnKeyDown(static_cast<int>(key), down) : 1;
}

int PKWAppKeyRoutingHost::DocumentModifierKey(HWND document, uint32_t key, int down) {
  PKDocWindow* w = document ? FindDocWindow(document) : nullptr;
  return w ? w->OnKeyUp(static_cast<int>(key), down) : 1;
}

int PKWAppKeyRoutingHost::GetPaletteWindowCount() const { return m_app.GetPaletteCount(); }

HWND PKWAppKeyRoutingHost::GetPaletteWindow(int index) const {
  PKPaletteWindow* palette = m_app.GetPalette(index);
  return palette ? palette->GetHandle() : nullptr;
}

int32_t PKWAppKeyRoutingHost::GetCurrentColorKind() const { return m_app.GetColorSet().GetCurrentColorKind(); }

int PKWAppKeyRoutingHost::SelectColorKind(int32_t kind) { return m_app.GetColorSet().SelectColorForKind(kind) ? 1 : 0; }

int32_t PKWAppKeyRoutingHost::GetActiveToolKind() const { return m_app.GetActiveToolKind(); }

int32_t PKWAppKeyRoutingHost::GetSelectedToolKind() const {
  const PKTool* tool = pkGetToolHost()->GetSelectedTool();
  return tool ? tool->kind : 0;
}

void PKWAppKeyRoutingHost::SelectToolKind(int32_t kind) {
  // The main tool palette's button selects it, as a click would (its
  // selection sets the tablet mode and shows the tool's options).
  if (PKToolPaletteProvider* palettes = pkServices().toolPalettes)
    if (palettes->SelectToolKind(kind)) return;
  // Reached when there is no palette provider or it declines the kind. A kind that the tool host
  // refuses as well leaves the digitizing mode as it was.
  if (!pkGetToolHost()->SelectToolKind(kind)) return;
  // As the tool palette does on a choice: pen packets are read while a tool
  // that digitizes is chosen.
  m_app.GetDigiManager().DigitizingMode(IsDigitizingToolKind(kind) ? 1 : 0);
}

}  // namespace PKTOOL
