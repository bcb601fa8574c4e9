/*
 * Answers the colour set's questions by looking up the live tone palette, tool host, page view and
 * colour palette at each call, so it caches nothing and follows whichever page or palette is
 * current. Each lookup may find nothing, and then a neutral answer goes back: null, false, tool
 * kind 0 or grey level 1. The refresh methods push the other way, telling the palettes to redraw
 * after a colour or tone change.
 */
#include "PKAppColorSetHost.h"

#include "PKApp.h"
#include "PKAppColorHost.h"
#include "PKColorSetOwner.h"
#include "PKLayer.h"
#include "PKPageServices.h"
#include "PKPageEditView.h"
#include "PKPageWindow.h"
#include "PKServices.h"
#include "PKTone.h"
#include "PKTonePalette.h"
#include "PKToneLayer.h"
#include "PKTonePaste.h"
#include "PKTool.h"
#include "PKToolHost.h"
#include "PKToolPaletteProvider.h"

namespace PKTOOL {

namespace {
constexpr uint32_t kAllColors = 1 | 2 | 4, kGreyDepth = 0x10000, kColorDepth = 0x20000;
}  // namespace

bool PKAppColorSetHost::TonePaletteExists() const { return pkGetTonePalette() != nullptr; }

bool PKAppColorSetHost::HasCurrentTone() const {
  PKTonePalette* palette = pkGetTonePalette();
  return palette && palette->GetCurrentTone();
}

HBITMAP PKAppColorSetHost::MakeCurrentTonePreview(KxString& name) {
  PKTonePalette* palette = pkGetTonePalette();
  PKTone* tone = palette ? palette->GetCurrentTone() : nullptr;
  if (!tone) return nullptr;
  HBITMAP icon = nullptr;
  try {
    icon = tone->CreateIconBitmap();
  } catch (...) {
    // A tone whose stored icon cannot be read shows as no tone.
    return nullptr;
  }
  // Set after the icon call, so a tone whose icon throws leaves the caller's name as it was.
  name = tone->description;
  return icon;
}

// Without an application the tool host is not asked at all, and the answer is 0, the colour set's
// value for no tool.
int PKAppColorSetHost::GetSelectedToolKind() const {
  // The tool the palette selected, not one a modifier key lends for a moment.
  const PKTool* tool = m_app ? pkGetToolHost()->GetSelectedTool() : nullptr;
  return tool ? tool->kind : 0;
}

bool PKAppColorSetHost::HasActiveLayerArray() const {
  PKPageEditView* view = GetActivePageEditView();
  return view && view->GetLayerArray();
}

const PKLayer* PKAppColorSetHost::GetCurrentLayer() const {
  PKPageEditView* view = GetActivePageEditView();
  return view ? view->GetCurrentLayer() : nullptr;
}

// The low three bits are set for every layer, and depth adds at most one more flag. Depth 1 gives
// 0x7, depth 8 gives 0x10007 and depth 32 gives 0x20007. No layer answers like a shallow one.
uint32_t PKAppColorSetHost::GetLayerDrawingFlags(const PKLayer* layer) const {
  if (!layer) return kAllColors;
  const int depth = layer->GetBitDepth();
  return kAllColors | (depth == 8 ? kGreyDepth : depth > 8 ? kColorDepth : 0);
}

double PKAppColorSetHost::GetDrawingColorGreyLevel() const {
  PKColorSetOwner* palette = m_colorHost.GetColorPalette();
  return palette ? palette->GetGrayLevel() : 1.0;
}

// Needs both a chosen tone and an active page; with either missing, nothing is created and null
// goes back.
PKLayer* PKAppColorSetHost::CreateToneLayer() {
  PKTonePalette* palette = pkGetTonePalette();
  PKTone* tone = palette ? palette->GetCurrentTone() : nullptr;
  PKPageDocument* page = GetActivePageDocument();
  if (!tone || !page) return nullptr;
  return NewToneLayerToDrawOn(page, *tone);
}

void PKAppColorSetHost::UpdateActivePageViews() {
  // The new layer shows in the views and the layer palette lists it.
  if (PKPageDocument* page = GetActivePageDocument()) {
    pkGetPageServices()->UpdatePageViews(
        page, PageViewUpdate::Invalidate | PageViewUpdate::Palettes | PageViewUpdate::PropertyPalette);
    pkGetPageServices()->NotifyLayerListChanged(page, 1);
  }
}

void PKAppColorSetHost::RefreshToolOptions() {
  if (PKToolPaletteProvider* palettes = pkServices().toolPalettes) palettes->RefreshOptionViews();
}

void PKAppColorSetHost::RefreshColorButtons() {
  if (PKToolPaletteProvider* palettes = pkServices().toolPalettes) palettes->RefreshColorControls(0);
  if (PKColorSetOwner* palette = m_colorHost.GetColorPalette()) palette->RefreshColorIcons();
}

void PKAppColorSetHost::RefreshToneButtons() {
  if (PKToolPaletteProvider* palettes = pkServices().toolPalettes) palettes->RefreshColorControls(1);
  if (PKColorSetOwner* palette = m_colorHost.GetColorPalette()) palette->RefreshColorIcons();
}

}  // namespace PKTOOL
