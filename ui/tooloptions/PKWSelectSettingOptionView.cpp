/*
 * Runs the row of selection settings: a pair of tool buttons, four combining modes, four shrink
 * types and a grow or shrink amount. Mode and type are plain numbers from 0 to 3 in PKSelectParam,
 * and each is also the index of its button, picture and hint. Refresh brings everything in line
 * with the current tool and then places the rows, since what is shown depends on the tool kind and
 * the parameter's flags. Clicks write the parameter directly, except for the tool buttons, which
 * hand over to the main palette.
 */
#include "PKWSelectSettingOptionView.h"

#include "KxString.h"
#include "PKOptionViewControls.h"
#include "PKSelectParam.h"
#include "PKTool.h"
#include "PKToolKinds.h"
#include "PKToolPaletteBase.h"
#include "PKToolPaletteWindows.h"
#include "win32/user.h"
#include "win32/user_ctl.h"

namespace PKTOOL {

namespace {

// The amount is signed, from -1.0 to 1.0.
constexpr double kMaxPower = 1.0, kMinPower = -1.0, kFallbackPower = 0.2;
// The position in each of these four tables is the value stored in the parameter, so pictures and
// hints must be reordered together.
constexpr int kModeBitmaps[4] = {319, 317, 318, 1053};
constexpr uint32_t kModeHints[4] = {5803, 5804, 5805, 5806};
constexpr int kShrinkBitmaps[4] = {1057, 1054, 1056, 1055};
constexpr uint32_t kShrinkHints[4] = {5807, 5808, 5809, 5810};

// Gives the child's rectangle in the view's client coordinates, which SetWindowPos expects for a
// child window. Mapping two points converts both corners in one call.
RECT ChildRect(HWND view, HWND child) {
  RECT r{};
  ::GetWindowRect(child, &r);
  ::MapWindowPoints(nullptr, view, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// Moves the child vertically so that its centre lies at y; the left edge stays.
void CentreAt(HWND view, HWND child, int y) {
  if (!child) return;
  const RECT r = ChildRect(view, child);
  // With a height of 20 and y at 50, the top goes to 40.
  const int height = r.bottom - r.top;
  ::SetWindowPos(child, nullptr, r.left, y - height / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

PKWSelectSettingOptionView::PKWSelectSettingOptionView()
    : PKWToolOptionView(kOptionPanelSelectSetting, kTemplate),
      m_tools{KxWFlatButton(KxWFlatButton::kCheck), KxWFlatButton(KxWFlatButton::kCheck)},
      m_modes{KxWFlatButton(KxWFlatButton::kCheck), KxWFlatButton(KxWFlatButton::kCheck),
              KxWFlatButton(KxWFlatButton::kCheck), KxWFlatButton(KxWFlatButton::kCheck)},
      m_shrink{KxWFlatButton(KxWFlatButton::kCheck), KxWFlatButton(KxWFlatButton::kCheck),
               KxWFlatButton(KxWFlatButton::kCheck), KxWFlatButton(KxWFlatButton::kCheck)} {}

PKSelectParam* PKWSelectSettingOptionView::Param() const { return ToolParam<PKSelectParam>(); }

bool PKWSelectSettingOptionView::IsMagicWand() const { return tool && tool->kind == kToolKindSelectMagicwand; }

void PKWSelectSettingOptionView::PairOf(int kind, int out[2]) {
  if (kind == kToolKindSelectRect || kind == kToolKindSelectEllipse) {
    out[0] = kToolKindSelectRect, out[1] = kToolKindSelectEllipse;
  } else {
    // Any other kind ends up here, the magic wand included; Refresh hides both buttons for the
    // wand, so this pair is not seen there.
    out[0] = kToolKindSelectLasso, out[1] = kToolKindSelectPolyline;
  }
}

void PKWSelectSettingOptionView::BindControls() {
  RegisterControl(&m_tools[0], kFirstTool);
  RegisterControl(&m_tools[1], kSecondTool);
  for (int i = 0; i < 4; ++i) {
    // The ids in each group must be consecutive: the modes take 1521 to 1524 and the shrink types
    // 1517 to 1520. The groups touch, so a fifth shrink button would collide with the first mode.
    RegisterControl(&m_modes[i], kFirstMode + i);
    RegisterControl(&m_shrink[i], kFirstShrink + i);
  }
  RegisterControl(&m_power.edit, kPower);
  RegisterControl(&m_power.popup, kPowerPopup);
}

int PKWSelectSettingOptionView::OnInitDialog() {
  for (KxWFlatButton& b : m_tools) b.SetStyle(KxWFlatButton::kCheck, 0);
  for (int i = 0; i < 4; ++i) {
    SetupCheckButton(m_modes[i], kModeBitmaps[i], kModeHints[i]);
    SetupCheckButton(m_shrink[i], kShrinkBitmaps[i], kShrinkHints[i]);
  }
  m_power.edit.SetRealFormat(1, kMaxPower, kMinPower, kFallbackPower, 0, "%.1f");
  SetControlFont(m_power.edit.GetHandle());
  m_power.edit.SetUnitText("mm");
  m_power.BindPopup(1, 10);
  return PKWToolOptionView::OnInitDialog();
}

void PKWSelectSettingOptionView::ShowCurrentSelectTool(int kind) {
  // A kind outside the range, such as one that has no pair, leaves both buttons as they were.
  if (kind < kToolKindSelectRect || kind > kToolKindSelectLasso) return;
  // Rectangle and lasso are the first entries of the pairs PairOf gives, so this test has to
  // change along with it.
  const bool first = kind == kToolKindSelectRect || kind == kToolKindSelectLasso;
  m_tools[0].SetCheck(first ? 1 : 0, 1);
  m_tools[1].SetCheck(first ? 0 : 1, 1);
}

void PKWSelectSettingOptionView::ShowMode(int mode) {
  // Setting all four makes the group exclusive; a value outside 0 to 3 leaves none checked.
  for (int i = 0; i < 4; ++i) m_modes[i].SetCheck(i == mode ? 1 : 0, 1);
}

void PKWSelectSettingOptionView::ShowShrinkType(int type) {
  for (int i = 0; i < 4; ++i) m_shrink[i].SetCheck(i == type ? 1 : 0, 1);
  // Type 0 has no use for the amount unless the tool is the magic wand. Type 0 with the rectangle
  // tool disables the box, while type 2 enables it.
  const bool boxEnabled = IsMagicWand() || type != 0;
  EnableItem(m_hWnd, kPowerUse, boxEnabled);
  const PKSelectParam* p = Param();
  // The edit needs the box to be both available and ticked. The tick is taken from the parameter,
  // not from the control, so Refresh may call this before it sets the check box.
  m_power.Enable(boxEnabled && p && p->effectPowerOn);
}

void PKWSelectSettingOptionView::LayOutRows(bool shrinkRow) {
  // Measured once, before anything moves, so that all controls are aligned to the same line. The
  // edit is centred on its own middle and so keeps its place, which makes repeated calls harmless
  // to the layout.
  const RECT power = ChildRect(m_hWnd, m_power.edit.GetHandle());
  const int centre = (power.top + power.bottom) / 2;
  for (HWND child : {::GetDlgItem(m_hWnd, kPowerUse), m_power.edit.GetHandle(), m_power.popup.GetHandle()}) {
    CentreAt(m_hWnd, child, centre);
    if (child) ::ShowWindow(child, SW_SHOWNA);
  }
  // An edit from 40 to 60 has its centre at 50, and the shrink buttons are centred at 50 + 20 + 12
  // = 82.
  const int below = centre + (power.bottom - power.top) + kRowGap;
  for (KxWFlatButton& b : m_shrink) {
    // Buttons about to be hidden are not moved; they get their position the next time the row is
    // shown.
    if (shrinkRow) CentreAt(m_hWnd, b.GetHandle(), below);
    ::ShowWindow(b.GetHandle(), shrinkRow ? SW_SHOWNA : SW_HIDE);
  }
}

void PKWSelectSettingOptionView::Refresh() {
  PKSelectParam* p = Param();
  if (!p || !tool) return;
  int pair[2];
  PairOf(tool->kind, pair);
  for (int i = 0; i < 2; ++i) {
    SetButtonPicture(m_tools[i], GetToolKindIconId(pair[i], kToolKindWantIcon));
    KxString name;
    GetToolKindDisplayName(name, pair[i], kToolKindWantName);
    m_tools[i].SetItemHint(name.GetStr(), 0, m_tools[i].GetHintWindow(), 1);
  }
  ShowCurrentSelectTool(tool->kind);
  ShowMode(p->selectionLock);
  for (KxWFlatButton& b : m_tools) ::ShowWindow(b.GetHandle(), IsMagicWand() ? SW_HIDE : SW_SHOWNA);
  ShowShrinkType(p->selectionMode);
  SetChecked(m_hWnd, kPowerUse, p->effectPowerOn);
  m_power.edit.SetReal(p->effectPower, nullptr);
  // The shrink row needs the parameter's flag and a tool other than the wand, whatever type is
  // stored.
  LayOutRows((p->GetFlags() & PKSelectParam::kFlagSelectionModes) && !IsMagicWand());
}

void PKWSelectSettingOptionView::ChooseTool(int index) {
  if (!tool || index < 0 || index > 1) return;
  int pair[2];
  PairOf(tool->kind, pair);
  // The buttons are updated first, as the view may no longer exist once the palette has switched
  // tools.
  ShowCurrentSelectTool(pair[index]);
  // The palette selects the kind's tool and rebuilds the option views:
  // nothing of this view is used after it.
  if (PKToolPaletteBase* main = PKToolPaletteWindows::MainPalette()) main->SelectToolKind(pair[index]);
}

int PKWSelectSettingOptionView::OnViewMessage(UINT message, WPARAM wParam, LPARAM, LRESULT* result) {
  if (message != WM_COMMAND) return 0;
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  // Notification codes are filtered here once, so the branches below compare ids alone.
  if (code != BN_CLICKED && !(code == EN_CHANGE && id == kPower)) return 0;
  if (id == kFirstTool || id == kSecondTool) {
    // Handled before the parameter is fetched and left at once, because the view must not be
    // touched after the switch.
    ChooseTool(id == kFirstTool ? 0 : 1);
    *result = 0;
    return 1;
  }
  PKSelectParam* p = Param();
  if (!p) return 0;
  if (id >= kFirstMode && id < kFirstMode + 4) {
    // The distance from the first id is the value: button 1523 stores 2.
    p->selectionLock = id - kFirstMode;
    ShowMode(p->selectionLock);
  } else if (id >= kFirstShrink && id < kFirstShrink + 4) {
    p->selectionMode = id - kFirstShrink;
    ShowShrinkType(p->selectionMode);
  } else if (id == kPowerUse) {
    p->effectPowerOn = IsChecked(m_hWnd, kPowerUse) ? 1 : 0;
    m_power.Enable(p->effectPowerOn != 0);
  } else if (id == kPower) {
    p->effectPower = QuietReal(m_power.edit);
  } else {
    return 0;
  }
  *result = 0;
  return 1;
}

}  // namespace PKTOOL
