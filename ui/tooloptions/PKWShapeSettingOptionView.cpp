/*
 * Shows one of two groups of three shape kinds on the same three buttons and turns a click into a
 * change of tool. Refresh and ChooseShape both derive the group from the tool's kind through
 * GroupOf, so a button's picture and the kind it selects agree. A shape click ends in the main
 * palette, while the ruler toggle writes straight into the shape record. Other messages go on to
 * the base class.
 */
#include "PKWShapeSettingOptionView.h"

#include "KxString.h"
#include "PKPalettesTemplates.h"
#include "PKShapeParam.h"
#include "PKTool.h"
#include "PKToolButtonPictures.h"
#include "PKToolKinds.h"
#include "PKToolPaletteBase.h"
#include "PKToolPaletteWindows.h"
#include "win32/gdi.h"
#include "win32/resources.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

// Position i here belongs to m_shapes[i] and to out[i] of GroupOf. The ids do not run in order
// (1566, 1567, 1565), so a button's index cannot be computed from its id.
constexpr int kButtonIds[3] = {PKWShapeSettingOptionView::kFirstShape, PKWShapeSettingOptionView::kSecondShape,
                               PKWShapeSettingOptionView::kThirdShape};

void SetPicture(KxWFlatButton& button, int bitmapId) {
  // Id 0 leaves the button's present picture alone.
  if (!bitmapId) return;
  if (HBITMAP picture = ::LoadBitmapA(static_cast<HMODULE>(pkPalettesModule()), MAKEINTRESOURCEA(bitmapId))) {
    button.SetBitmap(picture, 0, 0, 0, 0, RGB(0xFF, 0x00, 0xFF));
    ::DeleteObject(picture);
  }
}

}  // namespace

PKWShapeSettingOptionView::PKWShapeSettingOptionView()
    : PKWSettingOptionView(kOptionPanelShapeSetting, kShapeTemplate),
      m_shapes{KxWFlatButton(KxWFlatButton::kCheck), KxWFlatButton(KxWFlatButton::kCheck),
               KxWFlatButton(KxWFlatButton::kCheck)},
      m_ruler(KxWFlatButton::kCheck) {}

PKShapeParam* PKWShapeSettingOptionView::Param() const { return ToolParam<PKShapeParam>(); }

void PKWShapeSettingOptionView::GroupOf(int kind, int out[3]) {
  // The line group shows line, curve, polyline; every other shape the faces.
  if (kind >= 9 && kind <= 11) {
    // The order is that of the buttons, not of the numbers: a tool of kind 10 checks the third
    // button, and a click on the second selects kind 11.
    out[0] = 9, out[1] = 11, out[2] = 10;
  } else {
    out[0] = 12, out[1] = 13, out[2] = 14;
  }
}

void PKWShapeSettingOptionView::BindControls() {
  for (int i = 0; i < 3; ++i) RegisterControl(&m_shapes[i], kButtonIds[i]);
  RegisterControl(&m_ruler, kRulerToggle);
  PKWSettingOptionView::BindControls();
}

int PKWShapeSettingOptionView::OnInitDialog() {
  for (KxWFlatButton& b : m_shapes) b.SetStyle(KxWFlatButton::kCheck, 0);
  m_ruler.SetStyle(KxWFlatButton::kCheck, 0);
  SetPicture(m_ruler, kRulerBitmap);
  KxString hint;
  LoadPalettesString(hint, kStringRulerHint);
  m_ruler.SetItemHint(hint.GetStr(), 0, m_ruler.GetHintWindow(), 1);
  return PKWSettingOptionView::OnInitDialog();
}

void PKWShapeSettingOptionView::Refresh() {
  if (!tool) return;
  int group[3];
  GroupOf(tool->kind, group);
  for (int i = 0; i < 3; ++i) {
    SetPicture(m_shapes[i], GetToolKindIconId(group[i], kToolKindWantIcon));
    KxString name;
    GetToolKindDisplayName(name, group[i], kToolKindWantName);
    m_shapes[i].SetItemHint(name.GetStr(), 0, m_shapes[i].GetHintWindow(), 1);
    // At most one button matches; a kind outside 9 to 14 gets the second group with none checked.
    m_shapes[i].SetCheck(group[i] == tool->kind ? 1 : 0, 1);
  }
  const PKShapeParam* p = Param();
  m_ruler.SetCheck(p && p->createRuler ? 1 : 0, 1);
}

void PKWShapeSettingOptionView::ChooseShape(int index) {
  if (!tool || index < 0 || index > 2) return;
  int group[3];
  GroupOf(tool->kind, group);
  // All three are set, so the clicked button stays checked even when it was checked before.
  for (int i = 0; i < 3; ++i) m_shapes[i].SetCheck(i == index ? 1 : 0, 1);
  // The palette selects the kind's tool and rebuilds the option views:
  // nothing of this view is used after it.
  if (PKToolPaletteBase* main = PKToolPaletteWindows::MainPalette()) main->SelectToolKind(group[index]);
}

void PKWShapeSettingOptionView::ToggleCreateRuler() {
  PKShapeParam* p = Param();
  if (!p) return;
  // The record decides, not the button: any nonzero value becomes 0, and the button is then set
  // from the result.
  p->createRuler = p->createRuler ? 0 : 1;
  m_ruler.SetCheck(p->createRuler, 1);
}

int PKWShapeSettingOptionView::OnViewMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    const int id = LOWORD(wParam);
    for (int i = 0; i < 3; ++i)
      if (id == kButtonIds[i]) {
        // The view may be gone when this returns, so only the caller's result is written before
        // leaving the loop.
        ChooseShape(i);
        *result = 0;
        return 1;
      }
    if (id == kRulerToggle) {
      ToggleCreateRuler();
      *result = 0;
      return 1;
    }
  }
  return PKWSettingOptionView::OnViewMessage(message, wParam, lParam, result);
}

}  // namespace PKTOOL
