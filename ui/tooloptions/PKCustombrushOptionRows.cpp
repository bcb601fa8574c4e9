#include "PKCustombrushOptionRows.h"

#include <cstdio>

#include "KxLength.h"
#include "KxString.h"
#include "PKBrushControlParam.h"
#include "PKCustombrushParam.h"
#include "PKPalettesTemplates.h"
#include "PKTool.h"
#include "PKToolKinds.h"
#include "PKToolPaletteWindows.h"
#include "PKToolParamParts.h"
#include "PKToolPreview.h"
#include "PKViewHost.h"
#include "PKWPenHeadCtrl.h"
#include "PKWToolOptionPalette.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

constexpr uint32_t kStringControlHint = 5249, kStringPatternHint = 5802;
constexpr int kPreviewId = 100, kPreviewSide = 50, kPreviewGap = 3;

HFONT ControlFont() {
  PKViewHost* host = pkGetViewHost();
  HFONT font = host ? host->GetUIFont() : nullptr;
  return font ? font : (HFONT)::GetStockObject(DEFAULT_GUI_FONT);
}

}  // namespace

void SetupCustombrushRow(PKOptionValueRow& controls, const PKCustombrushRow& row) {
  KxWEdit& edit = controls.edit;
  edit.SetRealFormat(row.real ? 1 : 0, row.maximum, row.minimum, row.fallback, 0, row.real ? "%.1f" : "%d");
  if (edit.GetHandle()) ::SendMessageA(edit.GetHandle(), WM_SETFONT, (WPARAM)ControlFont(), 0);
  if (row.unit) edit.SetUnitText(row.unit);
  controls.BindPopup(row.real ? 1 : 0);
}

void SetupBrushControlButton(KxWFlatButton& button, uint32_t nameStringId) {
  button.SetStyle(KxWFlatButton::kFramed | KxWFlatButton::kCaptionRight, 0);
  KxString name, format;
  LoadPalettesString(name, nameStringId);
  LoadPalettesString(format, kStringControlHint);
  KxString caption(name);
  caption += ":";
  button.SetItemText(caption.GetStr(), 0);
  char hint[256];
  snprintf(hint, sizeof hint, format.GetStr(), name.GetStr());
  button.SetItemHint(hint, 0, button.GetHintWindow(), 1);
}

double ReadEditQuietly(KxWEdit& edit) {
  double value = 0;
  edit.GetReal(&value, 0);
  return value;
}

int ReadEditQuietlyInt(KxWEdit& edit) {
  int value = 0;
  edit.GetInt(&value, 0);
  return value;
}

void SetLengthNumber(KxLength& length, double value) { length.Set(value, KxLength::kUnitKeep, 0.0); }

bool IsControlDriven(const PKBrushControlParam& control) { return control.drive > 0xFFFF; }

PKCustombrushParam* GetCustombrushParam(PKTool* tool) {
  if (!tool || tool->kind != kToolKindCustombrush) return nullptr;
  return dynamic_cast<PKCustombrushParam*>(tool->GetParam());
}

int CreateCustombrushPreview(PKWPenHeadCtrl& preview, HWND view, HWND anchor) {
  RECT r{};
  ::GetWindowRect(anchor, &r);
  ::MapWindowPoints(nullptr, view, reinterpret_cast<POINT*>(&r), 2);
  return preview.Create(view, WS_CHILD | WS_VISIBLE | WS_BORDER, 0, (HMENU)(INT_PTR)kPreviewId, "",
                        r.right + kPreviewGap, r.top, kPreviewSide, kPreviewSide) != 0;
}

void SetPreviewPattern(PKWPenHeadCtrl* preview, PKTool* tool) {
  if (!preview) return;
  PKCustombrushParam* brush = GetCustombrushParam(tool);
  preview->pattern = brush && brush->patternCount > 0 ? &brush->patterns[0] : nullptr;
}

void UpdateBrushPatternButton(PKTool* tool, KxWFlatButton* button, PKWPenHeadCtrl* preview) {
  PKCustombrushParam* brush = GetCustombrushParam(tool);
  if (button && button->GetHandle()) {
    KxString name, hint;
    if (brush && brush->patternCount > 0) name = brush->patterns[0].GetName();
    LoadPalettesString(hint, kStringPatternHint);
    hint += " [";
    hint += name;
    hint += "]";
    button->SetItemText(name.GetStr(), 0);
    button->SetItemHint(hint.GetStr(), 0, button->GetHintWindow(), 1);
    ::InvalidateRect(button->GetHandle(), nullptr, TRUE);
  }
  if (preview) SetPenHeadShape(preview, GetToolShapeParam(tool), 1);
  if (PKWToolOptionPalette* palette = PKToolPaletteWindows::OptionPalette()) palette->UpdatePreviews();
}

void ShowBrushPatternList(HWND button, PKTool* tool) {
  PKWToolOptionPalette* palette = PKToolPaletteWindows::OptionPalette();
  if (!palette || !button) return;
  RECT r{};
  ::GetWindowRect(button, &r);
  palette->ShowBrushHeadPopup((r.left + r.right) / 2, r.bottom, tool);
}

}  // namespace PKTOOL
