#include "PKToolPaletteWindows.h"

#include "PKAppColorSet.h"
#include "PKBrushRegistration.h"
#include "PKPaletteHost.h"
#include "PKServices.h"
#include "PKToolManager.h"
#include "PKToolPaletteBase.h"
#include "PKToolPaletteToolItem.h"
#include "PKToolService.h"
#include "PKWApp.h"
#include "PKWCustomToolPalette.h"
#include "PKWCustomizeDlg.h"
#include "PKWCustomizeShortcutDlg.h"
#include "PKWToolOptionPalette.h"
#include "PKWToolPalette.h"
#include "kxwWindowState.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

PKWToolOptionPalette*& LiveOptionPalette() {
  static PKWToolOptionPalette* palette = nullptr;
  return palette;
}

}  // namespace

PKPaletteWindow* PKToolPaletteWindows::CreatePalette(int slot) {
  switch (slot) {
    case PKPaletteHost::kToolOption: return new PKWToolOptionPalette;
    case PKPaletteHost::kTool: return new PKWToolPalette;
    case PKPaletteHost::kCustomTool: return new PKWCustomToolPalette;
    default: return nullptr;
  }
}

int PKToolPaletteWindows::SelectToolKind(int32_t kind) {
  PKToolPaletteBase* main = MainPalette();
  if (!main || !main->FindItemByToolKind(kind)) return 0;
  main->SelectToolKind(kind);
  return 1;
}

void PKToolPaletteWindows::RefreshPalettes() { RefreshOtherToolPalettes(nullptr); }

int PKToolPaletteWindows::RunShortcutDialog() { return PKWCustomizeShortcutDlg::Run(MainFrame()); }

int PKToolPaletteWindows::RunCustomizeDialog() { return PKWCustomizeDlg::Run(MainFrame()); }

HWND PKToolPaletteWindows::MainFrame() { return kxwGetMainWnd(); }

PKTool* PKToolPaletteWindows::SelectedTool() {
  PKToolManager* manager = pkGetToolManager();
  return manager ? manager->GetSelectedTool() : nullptr;
}

PKToolPaletteBase* PKToolPaletteWindows::MainPalette() {
  for (PKToolPaletteBase* palette : PKToolPaletteBase::AllPalettes())
    if (palette->GetStyleFlags() == PKToolPaletteBase::kStyleMainPalette) return palette;
  return nullptr;
}

PKWToolOptionPalette* PKToolPaletteWindows::OptionPalette() { return LiveOptionPalette(); }

void PKToolPaletteWindows::SetOptionPalette(PKWToolOptionPalette* palette) { LiveOptionPalette() = palette; }

void PKToolPaletteWindows::ForgetOptionPalette(PKWToolOptionPalette* palette) {
  if (LiveOptionPalette() == palette) LiveOptionPalette() = nullptr;
}

void PKToolPaletteWindows::RebuildOptionViews(PKTool* tool) {
  if (PKWToolOptionPalette* option = LiveOptionPalette()) option->RebuildViews(tool);
}

void PKToolPaletteWindows::ColorOfKind(int colorKind, uint32_t& color, int& selected, int& available) {
  color = 0;
  selected = 0;
  available = 1;
  PKWApp* app = pkGetApp();
  if (!app) return;
  PKAppColorSet& colors = app->GetColorSet();
  const int index = colorKind - PKAppColorSet::kFirstColorKind;
  color = colors.GetColorAt(index);
  selected = colors.GetCurrentColorKind() == colorKind ? 1 : 0;
  available = colors.IsColorKindAvailable(colorKind) ? 1 : 0;
}

void PKToolPaletteWindows::SelectColorKind(int colorKind) {
  if (PKWApp* app = pkGetApp()) app->GetColorSet().SelectColorForKind(colorKind);
}

void PKToolPaletteWindows::ShowSettingList(PKToolPaletteToolItem* item) {
  PKWToolOptionPalette* option = LiveOptionPalette();
  if (!option || !item || !item->window) return;
  RECT r{};
  ::GetWindowRect(item->window->GetHandle(), &r);
  option->ShowToolListPopup((r.left + r.right) / 2, r.bottom, item->tools.GetCurrentTool());
}

}  // namespace PKTOOL

void pkWirePalettes(PKServices& services) {
  static PKTOOL::PKToolPaletteWindows windows;
  static PKTOOL::PKBrushRegistration brushRegistration;
  services.toolPalettes = &windows;
  services.brushRegistration = &brushRegistration;
}
