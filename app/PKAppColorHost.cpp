/*
 * Answers the colour controls by passing each request to one of two optional objects: m_colors for
 * the current colour and tone, and the palette window in the application's colour slot for the
 * colour sets. The palette is looked up afresh whenever it is needed, so the set list and its
 * index switch together between the palette and the host's own m_sets and m_currentSet.
 */
#include "PKAppColorHost.h"

#include "PKApp.h"
#include "PKAppColorSet.h"
#include "PKColorSet.h"
#include "PKColorSetOwner.h"
#include "PKPaletteHost.h"
#include "PKPaletteSet.h"
#include "PKPaletteWindow.h"
#include "PKWColorSettingsDlg.h"
#include "win32/user.h"

namespace PKTOOL {

// Only the host's own list is freed here; sets held by a palette stay with it.
PKAppColorHost::~PKAppColorHost() { pkDeleteColorSets(m_sets); }

uint32_t PKAppColorHost::GetCurrentColor() { return m_colors ? m_colors->GetCurrentColor() : 0; }

int PKAppColorHost::GetCurrentIndex() { return m_colors ? m_colors->GetCurrentIndex() : 0; }

PKWToolColorState PKAppColorHost::GetToolColorState() {
  PKWToolColorState state;
  if (PKColorSetOwner* palette = GetColorPalette()) {
    state.hasPalette = 1;
    state.grayLevel = palette->GetGrayLevel();
  }
  return state;
}

PKColorSetOwner* PKAppColorHost::GetColorPalette() const {
  PKPaletteSet* set = m_app ? &m_app->GetPaletteSet() : nullptr;
  // The cast gives null for an empty slot and for a window that owns no colour sets, so callers
  // need just one null test.
  return set ? dynamic_cast<PKColorSetOwner*>(set->GetSlot(PKPaletteHost::kColor)) : nullptr;
}

KxTArray<PKColorSet*>& PKAppColorHost::GetColorSets() {
  PKColorSetOwner* palette = GetColorPalette();
  return palette ? palette->GetColorSets() : m_sets;
}

int PKAppColorHost::GetCurrentColorSet() const {
  PKColorSetOwner* palette = GetColorPalette();
  return palette ? palette->GetCurrentColorSet() : m_currentSet;
}

void PKAppColorHost::SetCurrentColorSet(int index) {
  if (PKColorSetOwner* palette = GetColorPalette()) palette->SetCurrentColorSet(index);
  else m_currentSet = index;
}

void PKAppColorHost::BringUpColorPalette() {
  PKPaletteSet* set = m_app ? &m_app->GetPaletteSet() : nullptr;
  PKPaletteWindow* palette = set ? set->GetSlot(PKPaletteHost::kColor) : nullptr;
  if (!palette) return;
  // Both calls are toggles, so the state is tested first; toggling a palette already in view would
  // hide it. Only one step is taken per call.
  if (palette->IsShaded()) palette->ToggleShade();
  else if (!palette->IsVisible()) palette->ToggleVisible();
  else if (palette->GetHandle()) SetActiveWindow(palette->GetHandle());
}

int PKAppColorHost::RunColorSettingsDialog(HWND owner, uint32_t* color) {
  if (!color) return IDCANCEL;
  // The dialog works on the live list, not a copy, and reports back through this host.
  PKWColorSettingsDlg dialog(&GetColorSets(), GetCurrentColorSet(), *color, this);
  const int result = static_cast<int>(dialog.DoModal(owner));
  // The caller's colour is left untouched unless the dialog ends with OK.
  if (result == IDOK) *color = dialog.m_dwColor;
  return result;
}

void PKAppColorHost::OnToneChanged() {
  if (m_colors) m_colors->OnToneChanged();
}

void PKAppColorHost::ApplyToCurrentLayer() {
  if (m_colors) m_colors->UpdateFromCurrentLayer();
}

HBITMAP PKAppColorHost::GetToneIcon() { return m_colors ? m_colors->GetToneBitmap() : nullptr; }

const char* PKAppColorHost::GetToneLabel() {
  m_toneLabel.Empty();
  if (m_colors) m_colors->GetToneName(m_toneLabel);
  // The text belongs to m_toneLabel, so the pointer is good only until the next call. Callers
  // never get null.
  return m_toneLabel.GetStr() ? m_toneLabel.GetStr() : "";
}

}  // namespace PKTOOL
