#include "PKPagePalettes.h"

#include "PKToolPaletteProvider.h"
#include "PKWColorPalette.h"
#include "PKWHistoryPalette.h"
#include "PKWNavigatorPalette.h"
#include "PKWTonePalette.h"

namespace PKTOOL {

PKPaletteWindow* pkCreatePagePalette(int slot) {
  switch (slot) {
    case PKToolPaletteProvider::kColorSlot: return CreateColorPaletteWindow();
    case PKToolPaletteProvider::kHistorySlot: return CreateHistoryPaletteWindow();
    case PKToolPaletteProvider::kNavigatorSlot: return CreateNavigatorPalette();
    case PKToolPaletteProvider::kToneSlot: return CreateTonePalette();
    default: return nullptr;
  }
}

}  // namespace PKTOOL
