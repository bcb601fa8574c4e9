/*
 * Puts a tool kind button in front of the setting row that the base class runs. A click builds a
 * menu of the kinds that have tools, and the chosen command is turned back into a kind and passed
 * to the main palette. All other messages go on to the base class.
 */
#include "PKWBrushSettingOptionView.h"

#include "KxString.h"
#include "KxTArray.h"
#include "PKPalettesTemplates.h"
#include "PKTool.h"
#include "PKToolButtonPictures.h"
#include "PKToolKinds.h"
#include "PKToolManager.h"
#include "PKToolPaletteBase.h"
#include "PKToolPaletteWindows.h"
#include "PKToolService.h"
#include "win32/gdi.h"
#include "win32/resources.h"
#include "win32/user.h"
#include "win32/user_menu.h"

namespace PKTOOL {

PKWBrushSettingOptionView::PKWBrushSettingOptionView()
    : PKWVariantSettingOptionView(kOptionPanelBrushSetting, kBrushTemplate) {}

void PKWBrushSettingOptionView::BindControls() {
  RegisterControl(&m_kindButton, kKindButton);
  PKWVariantSettingOptionView::BindControls();
}

int PKWBrushSettingOptionView::OnInitDialog() {
  KxString hint;
  LoadPalettesString(hint, kStringKindHint);
  m_kindButton.SetItemHint(hint.GetStr(), 0, m_kindButton.GetHintWindow(), 1);
  return PKWVariantSettingOptionView::OnInitDialog();
}

void PKWBrushSettingOptionView::ShowKindPicture(int kind) {
  const int id = GetToolKindIconId(kind, kToolKindWantIcon);
  // A kind without an icon leaves the former picture on the button.
  if (!id) return;
  // The loaded bitmap belongs to this method and is deleted once the button has been given it;
  // each refresh loads one again, so keeping them would use up GDI handles.
  if (HBITMAP picture = ::LoadBitmapA(static_cast<HMODULE>(pkPalettesModule()), MAKEINTRESOURCEA(id))) {
    m_kindButton.SetBitmap(picture, 0, 0, 0, 0, RGB(0xFF, 0x00, 0xFF));
    ::DeleteObject(picture);
  }
  ::InvalidateRect(m_kindButton.GetHandle(), nullptr, TRUE);
}

void PKWBrushSettingOptionView::Refresh() {
  if (tool) ShowKindPicture(tool->kind);
  PKWVariantSettingOptionView::Refresh();
}

HMENU PKWBrushSettingOptionView::BuildKindMenu() const {
  HMENU menu = ::CreatePopupMenu();
  PKToolManager* manager = pkGetToolManager();
  for (int kind = kFirstDrawingKind; manager && kind <= kLastDrawingKind; ++kind) {
    KxTArray<PKTool*> tools;
    // A kind with no tools gets no entry. Command ids come from the kind and not from the menu
    // position, so a skipped kind does not shift the others: kind 17 is always 65003.
    if (!manager->CollectToolsOfKind(tools, kind)) continue;
    KxString name;
    GetToolKindDisplayName(name, kind, kToolKindWantName);
    bool holds = false;
    for (int i = 0; i < tools.GetCount(); ++i) holds = holds || tools[i] == tool;
    ::AppendMenuA(menu, MF_STRING | (holds ? MF_CHECKED : 0),
                  static_cast<UINT_PTR>(kFirstKindCommand + kind - kFirstDrawingKind), name.GetStr());
  }
  return menu;
}

void PKWBrushSettingOptionView::ChooseKind(int command) {
  // Reverses the numbering of BuildKindMenu: 65003 - 65001 + 15 = 17. A command of 0 gives a
  // negative kind, which the range test below rejects.
  const int kind = command - kFirstKindCommand + kFirstDrawingKind;
  PKToolManager* manager = pkGetToolManager();
  PKToolPaletteBase* main = PKToolPaletteWindows::MainPalette();
  if (kind < kFirstDrawingKind || kind > kLastDrawingKind || !manager || !main) return;
  KxTArray<PKTool*> tools;
  if (!manager->CollectToolsOfKind(tools, kind)) return;
  // Done before the palette is called, since this view may be gone when that call returns.
  ShowKindPicture(kind);
  // The palette selects the kind's tool and rebuilds the option views.
  main->SelectToolKind(kind);
}

int PKWBrushSettingOptionView::OnViewMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_COMMAND && LOWORD(wParam) == kKindButton && HIWORD(wParam) == BN_CLICKED) {
    OnToolKindButton();
    *result = 0;
    return 1;
  }
  return PKWVariantSettingOptionView::OnViewMessage(message, wParam, lParam, result);
}

void PKWBrushSettingOptionView::OnToolKindButton() {
  RECT r{};
  ::GetWindowRect(m_kindButton.GetHandle(), &r);
  HMENU menu = BuildKindMenu();
  // TPM_RETURNCMD makes the call return the chosen id, or 0 if the menu was dismissed, so the
  // choice does not arrive as WM_COMMAND.
  const int chosen = ::TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RETURNCMD, r.left, r.bottom, 0, m_hWnd, nullptr);
  ::DestroyMenu(menu);
  // The choice may rebuild the views: nothing of this view is used after it.
  if (chosen) ChooseKind(chosen);
}

}  // namespace PKTOOL
