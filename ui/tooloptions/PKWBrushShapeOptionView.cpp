/*
 * Edits the brush head: roundness, direction, type and polygon. Refresh loads the values and calls
 * SetHeadTypeButton, which brings the type button and the head preview up to date and then asks
 * the option palette to redraw its previews. Edits, the head menu and the polygon dialog write to
 * the tool's shape part and update the preview themselves. The same view serves brushes, shapes
 * and panel cuts, so Refresh also decides which controls apply.
 */
#include "PKWBrushShapeOptionView.h"

#include <algorithm>
#include <cstdio>

#include "KxString.h"
#include "PKBrushParam.h"
#include "PKBrushShapeParam.h"
#include "PKFrameCutParam.h"
#include "PKFrameCutTool.h"
#include "PKPalettesTemplates.h"
#include "PKTool.h"
#include "PKToolButtonPictures.h"
#include "PKToolKinds.h"
#include "PKToolPaletteWindows.h"
#include "PKToolParamParts.h"
#include "PKWBrushControlDlg.h"
#include "PKWBrushHeadSettingDlg.h"
#include "PKWToolOptionPalette.h"
#include "kxwWindowState.h"
#include "win32/resources.h"
#include "win32/user.h"
#include "win32/user_dlg.h"
#include "win32/user_menu.h"

namespace PKTOOL {

namespace {

// The head type names are consecutive strings from 5300 on, so a type number is simply added to
// the first id.
constexpr uint32_t kStringFirstHeadType = 5300, kStringHeadHint = 5802, kStringDirection = 5274,
                   kStringControlHint = 5249;
constexpr int kHeadTypes = 3;  // round, square, polygon: the types the menu offers
constexpr int kPreviewSide = 50, kHeadButtonHeight = 17;

}  // namespace

PKWBrushShapeOptionView::PKWBrushShapeOptionView()
    : PKWToolOptionView(kOptionPanelBrushShape, kTemplate),
      m_controlButton(KxWFlatButton::kFramed | KxWFlatButton::kCaptionRight),
      m_headType(KxWFlatButton::kFramed) {}

PKWBrushShapeOptionView::~PKWBrushShapeOptionView() {
  // These two windows are created by OnInitDialog and not bound in BindControls, so they are
  // destroyed here while their member objects still exist. A handle is null if the view was never
  // initialised, and may be stale if the window has already gone with its parent; both tests are
  // needed.
  for (HWND h : {m_preview.GetHandle(), m_headType.GetHandle()})
    if (h && ::IsWindow(h)) ::DestroyWindow(h);
}

void PKWBrushShapeOptionView::BindControls() {
  RegisterControls({{&m_roundness.edit, kRoundness}, {&m_direction.edit, kDirection},
                    {&m_roundness.popup, kRoundnessSlider}, {&m_direction.popup, kDirectionSlider},
                    {&m_controlButton, kControlButton}});
}

int PKWBrushShapeOptionView::OnInitDialog() {
  m_roundness.edit.SetRealFormat(0, 100, 1, 100, 0, "%d");
  m_roundness.edit.SetUnitText("%");
  m_direction.edit.SetRealFormat(1, 360, 0, 0, 0, "%.1f");
  m_roundness.BindPopup(0);
  m_direction.BindPopup(1);
  // The preview stands right of the first slider button; the type button below it.
  RECT r{};
  ::GetWindowRect(m_roundness.popup.GetHandle(), &r);
  ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
  // The positions come from the slider button's actual place. If it ends at x 120 and starts at y
  // 10, the preview stands at 123, 10 and the type button at 123, 61, just below its 50 pixels.
  const int left = r.right + 3, top = r.top;
  // Lets the user turn the head in the preview; OnViewMessage receives the result as
  // kCodeDirection.
  m_preview.editMode = PKWPenHeadCtrl::kEditDirection;
  m_preview.Create(m_hWnd, WS_CHILD | WS_VISIBLE, 0, (HMENU)(INT_PTR)kPreview, "", left, top, kPreviewSide, kPreviewSide);
  m_headType.Create(m_hWnd, WS_CHILD | WS_VISIBLE, 0, kHeadTypeButton, "", left, top + kPreviewSide + 1, kPreviewSide,
                    kHeadButtonHeight);
  KxString direction, hintFormat;
  LoadPalettesString(direction, kStringDirection);
  LoadPalettesString(hintFormat, kStringControlHint);
  // The colon goes onto a copy, because the hint below needs the bare word.
  KxString caption(direction);
  caption += ":";
  m_controlButton.SetItemText(caption.GetStr(), 0);
  char hint[256];
  snprintf(hint, sizeof hint, hintFormat.GetStr(), direction.GetStr());
  m_controlButton.SetItemHint(hint, 0, m_controlButton.GetHintWindow(), 1);
  return PKWToolOptionView::OnInitDialog();
}

void PKWBrushShapeOptionView::UpdatePreviews() {
  // Goes to the whole palette and not just to this view's head, since other option views may draw
  // the same brush. There may be no palette, and then nothing is redrawn.
  if (PKWToolOptionPalette* palette = PKToolPaletteWindows::OptionPalette()) palette->UpdatePreviews();
}

// Shows the given head type on the button, in its hint and in the preview. It does not store the
// type: callers do that first, so the previews redrawn at the end find the new one.
void PKWBrushShapeOptionView::SetHeadTypeButton(uint32_t headType) {
  PKBrushShapeParam* shape = GetToolShapeParam(tool);
  KxString name, hint;
  // Types above 3 share the name of type 3, which keeps the id within 5300 to 5303; a type of 7
  // shows string 5303.
  LoadPalettesString(name, kStringFirstHeadType + std::min<uint32_t>(headType, 3));
  LoadPalettesString(hint, kStringHeadHint);
  hint += " [";
  hint += name;
  hint += "]";
  m_headType.SetItemText(name.GetStr(), 0);
  m_headType.SetItemHint(hint.GetStr(), 0, m_headType.GetHintWindow(), 1);
  m_preview.headType = static_cast<int32_t>(headType);
  if (shape) {
    // The points are handed over only for a polygon head. Points edited under another type
    // therefore reach the preview when the polygon type is chosen.
    if (headType == PKBrushShapeParam::kHeadPolygon)
      m_preview.SetPolygon(shape->polygon, shape->polygonCount, kPolygonExtent, kPolygonExtent);
    // Percent becomes a fraction: a roundness of 75 gives a thickness of 0.75.
    m_preview.SetThickness(shape->roundness * 0.01);
    m_preview.SetDirection(shape->orientation);
  }
  ::InvalidateRect(m_preview.GetHandle(), nullptr, TRUE);
  ::InvalidateRect(m_headType.GetHandle(), nullptr, TRUE);
  UpdatePreviews();
}

void PKWBrushShapeOptionView::Refresh() {
  PKBrushShapeParam* shape = GetToolShapeParam(tool);
  // A tool without a shape part leaves the controls as they are.
  if (!shape) return;
  m_roundness.edit.SetInt(shape->roundness);
  m_direction.edit.SetReal(shape->orientation, nullptr);
  ::CheckDlgButton(m_hWnd, kFixedDirection, shape->headDoesNotRotate ? BST_CHECKED : BST_UNCHECKED);
  SetHeadTypeButton(shape->headType);
  // Brushes take the direction's drive from the brush control dialog; shapes
  // and panel cuts fix the direction instead.
  const bool brush = dynamic_cast<PKBrushParam*>(tool->GetParam()) != nullptr;
  // A panel cut made with the lasso has no head: nothing of the view applies.
  bool usable = true;
  if (tool->kind == kToolKindFrameCut)
    if (auto* cut = dynamic_cast<PKFrameCutParam*>(tool->GetParam()))
      usable = cut->createType != PKFrameCutTool::kCreateLasso;
  // Sets the child controls as a whole, so it has to come before the loop below, which then
  // decides on the control button and the fixed-direction box one by one.
  EnableChildControls(usable ? 1 : 0);
  ::ShowWindow(::GetDlgItem(m_hWnd, kDirectionLabel), brush ? SW_HIDE : SW_SHOWNA);
  // The fixed-direction box stays off with the rest of an unusable view (it
  // would otherwise be the one control left on).
  for (auto [id, shown] : {std::pair{int(kControlButton), brush}, std::pair{int(kFixedDirection), !brush}}) {
    ::ShowWindow(::GetDlgItem(m_hWnd, id), shown ? SW_SHOWNA : SW_HIDE);
    ::EnableWindow(::GetDlgItem(m_hWnd, id), shown && usable ? TRUE : FALSE);
  }
}

// Builds the type entries in code, with the current type checked, and adds the polygon command
// after a separator. The caller destroys the menu.
HMENU PKWBrushShapeOptionView::BuildHeadMenu() const {
  const PKBrushShapeParam* shape = GetToolShapeParam(tool);
  HMENU menu = ::CreatePopupMenu();
  for (int i = 0; i < kHeadTypes; ++i) {
    KxString name;
    LoadPalettesString(name, kStringFirstHeadType + i);
    // With no shape part no entry is checked.
    const bool current = shape && shape->headType == static_cast<uint32_t>(i);
    ::AppendMenuA(menu, MF_STRING | (current ? MF_CHECKED : 0), static_cast<UINT_PTR>(kFirstHeadCommand + i),
                  name.GetStr());
  }
  // The menu resource is loaded only to borrow the caption of its polygon entry, and is destroyed
  // once the text has been copied. If the load fails, the text stays empty but the entry is still
  // added.
  HMENU loaded = ::LoadMenuA(static_cast<HMODULE>(pkPalettesModule()), MAKEINTRESOURCEA(kHeadMenu));
  char text[128] = "";
  if (HMENU source = loaded ? ::GetSubMenu(loaded, 0) : nullptr)
    ::GetMenuStringA(source, kEditPolygon, text, sizeof text, MF_BYCOMMAND);
  if (loaded) ::DestroyMenu(loaded);
  ::AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  ::AppendMenuA(menu, MF_STRING, kEditPolygon, text);
  return menu;
}

int PKWBrushShapeOptionView::EditPolygon(PKBrushShapeParam& shape) {
  PKWBrushHeadSettingDlg dialog;
  dialog.SetPoints(shape.polygon, shape.polygonCount, kPolygonExtent, kPolygonExtent);
  // Until OK is pressed the dialog works on its own points, so cancelling leaves the shape
  // untouched and returns 0.
  if (dialog.DoModal(kxwGetMainWnd()) != IDOK) return 0;
  // Zeroed because the whole array is copied into the shape: entries past the returned count
  // become zero points and not leftovers of the former polygon.
  POINT points[PKBrushShapeParam::kMaxPolygonPoints] = {};
  const int count = dialog.Editor().GetPolygon(points, PKBrushShapeParam::kMaxPolygonPoints);
  std::copy(points, points + PKBrushShapeParam::kMaxPolygonPoints, shape.polygon);
  shape.polygonCount = count;
  return 1;
}

// Handles a choice from the head menu. Commands from kFirstHeadCommand on select a type, and
// kEditPolygon opens the dialog whatever the current type is.
void PKWBrushShapeOptionView::OnHeadCommand(int command) {
  PKBrushShapeParam* shape = GetToolShapeParam(tool);
  if (!shape) return;
  const int type = command - kFirstHeadCommand;
  if (type >= 0 && type < kHeadTypes) {
    // Choosing the type that is already set changes nothing and redraws nothing.
    if (shape->headType != static_cast<uint32_t>(type)) {
      shape->headType = static_cast<uint32_t>(type);
      SetHeadTypeButton(shape->headType);
    }
  } else if (command == kEditPolygon && EditPolygon(*shape) && shape->headType == PKBrushShapeParam::kHeadPolygon) {
    // Reached only after OK with a polygon head. For a round or square head the new points are
    // stored, but the picture does not depend on them.
    m_preview.SetPolygon(shape->polygon, shape->polygonCount, kPolygonExtent, kPolygonExtent);
    ::InvalidateRect(m_preview.GetHandle(), nullptr, TRUE);
    UpdatePreviews();
  }
}

// The namespace has to be written out: inside the class the bare name finds this member and not
// the free function.
void PKWBrushShapeOptionView::OpenBrushControlDialog(int page) { PKTOOL::OpenBrushControlDialog(page, tool); }

int PKWBrushShapeOptionView::OnViewMessage(UINT message, WPARAM wParam, LPARAM, LRESULT* result) {
  if (message != WM_COMMAND) return 0;
  PKBrushShapeParam* shape = GetToolShapeParam(tool);
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  if (id == kRoundness && code == EN_CHANGE) {
    // Without a shape part there is nowhere to store the number, so the change is left unclaimed.
    if (!shape) return 0;
    int value = 100;
    m_roundness.edit.GetInt(&value, 0);
    shape->roundness = value;
    // The preview is given the new value directly, which spares a full Refresh that would rewrite
    // the text being typed.
    m_preview.SetThickness(value * 0.01);
    ::InvalidateRect(m_preview.GetHandle(), nullptr, TRUE);
    UpdatePreviews();
  } else if (id == kDirection && code == EN_CHANGE) {
    if (!shape) return 0;
    double value = 0;
    m_direction.edit.GetReal(&value, 0);
    shape->orientation = value;
    // Typing turns the head; the branch below is the opposite way, where turning the head fills in
    // the number.
    m_preview.SetDirection(value);
    ::InvalidateRect(m_preview.GetHandle(), nullptr, TRUE);
    UpdatePreviews();
  } else if (id == kPreview && code == PKWPenHeadCtrl::kCodeDirection) {
    // The head was turned in the preview: the edit and the brush follow it.
    if (shape) shape->orientation = m_preview.GetDirection();
    m_direction.edit.SetReal(m_preview.GetDirection(), nullptr);
  } else if (id == kFixedDirection && code == BN_CLICKED) {
    // Only a plain check counts as 1. The box is shown for shapes and panel cuts, while brushes
    // get the control button in its place.
    if (shape) shape->headDoesNotRotate = ::IsDlgButtonChecked(m_hWnd, kFixedDirection) == BST_CHECKED ? 1 : 0;
  } else if (id == kControlButton && code == BN_CLICKED) {
    OpenBrushControlDialog(kDirectionPage);
  } else if (id == kHeadTypeButton && code == BN_CLICKED) {
    OnHeadTypeButton();
  } else {
    return 0;
  }
  *result = 0;
  return 1;
}

void PKWBrushShapeOptionView::OnHeadTypeButton() {
  RECT r{};
  ::GetWindowRect(m_headType.GetHandle(), &r);
  HMENU menu = BuildHeadMenu();
  // The menu opens at the button's lower left corner, and the call returns the chosen id directly.
  // The id is kept in a local, so the menu can be destroyed before the command runs and perhaps
  // opens a dialog.
  const int chosen = ::TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RETURNCMD, r.left, r.bottom, 0, m_hWnd, nullptr);
  ::DestroyMenu(menu);
  // 0 means the menu was dismissed without a choice.
  if (chosen) OnHeadCommand(chosen);
}

}  // namespace PKTOOL
