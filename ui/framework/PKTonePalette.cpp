/*
 * Keeps track of the one live tone palette and of a folder shared by the whole program, and
 * supplies the size, visibility and menu answers that need no palette contents. The constructor
 * registers the palette, and pkGetTonePalette hands it out until the destructor runs.
 */
#include "PKTonePalette.h"

#include "PKCmdUI.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

PKTonePalette*& LivePalette() {
  static PKTonePalette* palette = nullptr;
  return palette;
}

KxFilePath& PreviousVersionDataFolder() {
  static KxFilePath folder;
  return folder;
}

}  // namespace

PKTonePalette::PKTonePalette() : PKPaletteWindow(kTone) { LivePalette() = this; }

PKTonePalette::~PKTonePalette() {
  // Clears the entry only while it still names this palette, so destroying an older one does not
  // unregister a newer one.
  if (LivePalette() == this) LivePalette() = nullptr;
}

PKTonePalette* pkGetTonePalette() { return LivePalette(); }

void PKTonePalette::SetPreviousVersionDataFolder(const KxFilePath& folder) { PreviousVersionDataFolder() = folder; }

KxFilePath PKTonePalette::GetPreviousVersionDataFolder() { return PreviousVersionDataFolder(); }

void PKTonePalette::GetDefaultRect(KxRect* out) const {
  static const int width = 2 * ::GetSystemMetrics(SM_CXFRAME) + kMinClientWidth;
  static const int height =
      ::GetSystemMetrics(SM_CYCAPTION) + 2 * ::GetSystemMetrics(SM_CYFRAME) + kMinClientHeight;
  *out = KxRect(0, 0, width, height);
}

int PKTonePalette::IsShownUnshaded() const {
  return m_hWnd && ::IsWindowVisible(m_hWnd) && !IsShaded() ? 1 : 0;
}

void PKTonePalette::UpdateCommandUI(PKCmdUI* ui, int group) {
  if (!ui || group != kCommandGroup) return;
  if (!IsShownUnshaded()) ui->EnableWholeMenu(0);
}

}  // namespace PKTOOL
