#include "PKWAppKeyRoutingHost.h"

#include "PKAppColorSet.h"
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
  if (!pkGetToolHost()->SelectToolKind(kind)) return;
  // As the tool palette does on a choice: pen packets are read while a tool
  // that digitizes is chosen.
  m_app.GetDigiManager().DigitizingMode(IsDigitizingToolKind(kind) ? 1 : 0);
}

}  // namespace PKTOOL
