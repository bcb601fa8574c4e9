#include "PKWToolPalette.h"

#include "KxString.h"
#include "PKToolManager.h"
#include "win32/resources.h"

namespace PKTOOL {

void PKWToolPalette::Initialise() {
  RebuildPalette();
  // The start tool may have been selected before the palette existed; the
  // option palette shows it all the same.
  PKToolManager* manager = GetToolManager();
  if (manager) RebuildOptionViews(manager->GetSelectedTool());
}

void PKWToolPalette::GetWndClassName(KxString* out) { *out = "PKTool"; }

const char* PKWToolPalette::Title() const {
  static char title[32] = "";
  if (!title[0]) ::LoadStringA(static_cast<HMODULE>(pkPalettesModule()), kStringTitle, title, sizeof title);
  return title;
}

}  // namespace PKTOOL
