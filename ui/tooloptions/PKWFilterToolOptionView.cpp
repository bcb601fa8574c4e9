/*
 * Connects the shared area-tool controls, and those of the smoothing, dust and speed line tools,
 * to the current tool's record. The base reaches the record through the virtual GetToolParam, so
 * its Refresh and OnViewMessage work on whatever record type the subclass accepts. Subclasses set
 * up their own controls and then call the base, while in Refresh the base goes first. In
 * OnViewMessage they take their own ids and pass other commands down. A null record leaves the
 * controls as they are and the commands unhandled.
 */
#include "PKWFilterToolOptionView.h"

#include "KxLength.h"
#include "PKDustParam.h"
#include "PKFilterToolParam.h"
#include "PKImageSmoothParam.h"
#include "PKOptionViewControls.h"
#include "PKPalettesTemplates.h"
#include "PKToolButtonPictures.h"
#include "PKSpeedParam.h"
#include "PKTool.h"
#include "PKWFPValueControl.h"
#include "win32/user.h"
#include "win32/user_ctl.h"

namespace PKTOOL {

namespace {

constexpr double kMaxHead = 10.0, kMinHead = 0.1, kFallbackHead = 1.0;
// This table, kShapeHints, kShapeIds and kShapeTypes are read with the same index and must be
// reordered together. Index 2, for example, joins bitmap 772, hint 802, button 1397 and head type
// 4.
constexpr int kShapeBitmaps[PKWFilterToolOptionView::kShapeCount] = {770, 771, 772, 821, 836, 837, 809, 808};
constexpr uint32_t kShapeHints[PKWFilterToolOptionView::kShapeCount] = {800, 801, 802, 803, 804, 805, 806, 807};

void SetLength(KxLength& length, double value) { length.Set(value, KxLength::kUnitKeep, 0.0); }

}  // namespace

const int PKWFilterToolOptionView::kShapeIds[kShapeCount] = {1394, 1395, 1397, 1403, 1404, 1407, 1401, 1402};
const uint32_t PKWFilterToolOptionView::kShapeTypes[kShapeCount] = {0, 1, 4, 5, 7, 10, 8, 9};

// ---- The base ----

PKWFilterToolOptionView::PKWFilterToolOptionView(int viewKind, UINT templateId)
    : PKWToolOptionView(viewKind, templateId),
      m_shapes{KxWFlatButton(KxWFlatButton::kCheck), KxWFlatButton(KxWFlatButton::kCheck),
               KxWFlatButton(KxWFlatButton::kCheck), KxWFlatButton(KxWFlatButton::kCheck),
               KxWFlatButton(KxWFlatButton::kCheck), KxWFlatButton(KxWFlatButton::kCheck),
               KxWFlatButton(KxWFlatButton::kCheck), KxWFlatButton(KxWFlatButton::kCheck)} {}

// With this default Param() is null, so the base's Refresh and command handling do nothing until a
// subclass overrides it.
PKFilterToolParam* PKWFilterToolOptionView::GetToolParam(PKTool*) const { return nullptr; }

void PKWFilterToolOptionView::BindControls() {
  for (int i = 0; i < kShapeCount; ++i) RegisterControl(&m_shapes[i], kShapeIds[i]);
  RegisterControl(&m_headSize.edit, kHeadSize);
}

int PKWFilterToolOptionView::OnInitDialog() {
  for (int i = 0; i < kShapeCount; ++i) SetupCheckButton(m_shapes[i], kShapeBitmaps[i], kShapeHints[i]);
  m_headSize.edit.SetRealFormat(1, kMaxHead, kMinHead, kFallbackHead, 0, "%.1f");
  SetControlFont(m_headSize.edit.GetHandle());
  m_headSize.edit.SetUnitText("mm");
  // The slider button is made here with the given id instead of being registered in BindControls.
  // Subclasses add theirs in the same window, so their ids must differ from 100; they use 101 and
  // 200.
  m_headSize.CreatePopup(m_hWnd, kHeadSizePopup, 1, 10);
  return PKWToolOptionView::OnInitDialog();
}

// Types 0 and 1 allow both size and pressure, 8 to 10 only size, and 4 to 7 neither. For 2, 3 or
// anything above 10 no table entry matches, so all buttons end unchecked and the early return
// keeps the enabled states from before. Type 6 has no button either, but it does disable the row
// and boxes.
void PKWFilterToolOptionView::UpdateHeadTypeButtons(uint32_t headType) {
  for (int i = 0; i < kShapeCount; ++i) m_shapes[i].SetCheck(kShapeTypes[i] == headType ? 1 : 0, 1);
  bool size = false, pressure = false;
  if (headType <= 1) {
    size = pressure = true;
  } else if (headType >= 8 && headType <= 10) {
    size = true;
  } else if (headType < 4 || headType > 7) {
    return;
  }
  m_headSize.Enable(size);
  EnableItem(m_hWnd, kShowSize, size);
  EnableItem(m_hWnd, kPressure, pressure);
}

void PKWFilterToolOptionView::Refresh() {
  PKFilterToolParam* p = Param();
  if (!p) return;
  UpdateHeadTypeButtons(p->headType);
  m_headSize.edit.SetReal(p->effectSize.GetData(), nullptr);
  SetChecked(m_hWnd, kPressure, p->effectPressure);
  SetChecked(m_hWnd, kShowSize, p->syncViewScale);
}

int PKWFilterToolOptionView::OnViewMessage(UINT message, WPARAM wParam, LPARAM, LRESULT* result) {
  if (message != WM_COMMAND) return 0;
  PKFilterToolParam* p = Param();
  if (!p) return 0;
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  if (code == BN_CLICKED && id == kPressure) {
    p->effectPressure = IsChecked(m_hWnd, kPressure) ? 1 : 0;
  } else if (code == BN_CLICKED && id == kShowSize) {
    p->syncViewScale = IsChecked(m_hWnd, kShowSize) ? 1 : 0;
  } else if (code == EN_CHANGE && id == kHeadSize) {
    SetLength(p->effectSize, QuietReal(m_headSize.edit));
  } else if (code == BN_CLICKED) {
    // The five shapes a user can pick; the line and curve shapes stay hidden.
    int index = -1;
    // The pickable shapes must stay in the first five table entries. Button 1403 is found at index
    // 3 and stores head type 5, while 1407, 1401 and 1402 are not found and return 0. The pressure
    // and size boxes are also BN_CLICKED, so they have to be tested before this branch.
    for (int i = 0; i < 5; ++i)
      if (kShapeIds[i] == id) index = i;
    if (index < 0) return 0;
    p->headType = kShapeTypes[index];
    UpdateHeadTypeButtons(p->headType);
  } else {
    return 0;
  }
  *result = 0;
  return 1;
}

// ---- Image smoothing ----

PKWImageSmoothOptionView::PKWImageSmoothOptionView()
    : PKWFilterToolOptionView(kOptionPanelImageSmooth, kTemplate) {}

// The dynamic_cast turns a record of another type into null. That is what lets the other methods
// of this class use static_cast on Param().
PKFilterToolParam* PKWImageSmoothOptionView::GetToolParam(PKTool* t) const {
  return t ? dynamic_cast<PKImageSmoothParam*>(t->GetParam()) : nullptr;
}

void PKWImageSmoothOptionView::BindControls() {
  RegisterControl(&m_level.edit, kLevel);
  PKWFilterToolOptionView::BindControls();
}

int PKWImageSmoothOptionView::OnInitDialog() {
  m_level.edit.SetRealFormat(0, 5, 1, 5, 0, "%d");
  SetControlFont(m_level.edit.GetHandle());
  m_level.CreatePopup(m_hWnd, kLevelPopup, 0, 10);
  return PKWFilterToolOptionView::OnInitDialog();
}

void PKWImageSmoothOptionView::Refresh() {
  PKWFilterToolOptionView::Refresh();
  if (auto* p = static_cast<PKImageSmoothParam*>(Param())) m_level.edit.SetInt(p->smoothLevel);
}

int PKWImageSmoothOptionView::OnViewMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  // The level is taken before the base sees the message, as the base does not know this id and
  // would return 0.
  if (message == WM_COMMAND && LOWORD(wParam) == kLevel && HIWORD(wParam) == EN_CHANGE) {
    auto* p = static_cast<PKImageSmoothParam*>(Param());
    if (!p) return 0;
    p->smoothLevel = QuietInt(m_level.edit);
    *result = 0;
    return 1;
  }
  return PKWFilterToolOptionView::OnViewMessage(message, wParam, lParam, result);
}

// ---- Dust ----

PKWDustToolOptionView::PKWDustToolOptionView() : PKWFilterToolOptionView(kOptionPanelDust, kTemplate) {}

PKFilterToolParam* PKWDustToolOptionView::GetToolParam(PKTool* t) const {
  return t ? dynamic_cast<PKDustParam*>(t->GetParam()) : nullptr;
}

void PKWDustToolOptionView::BindControls() {
  RegisterControl(&m_dustSize.edit, kDustSize);
  RegisterControl(&m_mode, kMode);
  PKWFilterToolOptionView::BindControls();
}

int PKWDustToolOptionView::OnInitDialog() {
  m_dustSize.edit.SetRealFormat(1, 2.0, 0.0, 0.2, 0, "%.1f");
  SetControlFont(m_dustSize.edit.GetHandle());
  m_dustSize.edit.SetUnitText("mm");
  m_dustSize.CreatePopup(m_hWnd, kDustSizePopup, 1, 10);
  // The combo index is stored unchanged as dustMode, so the order of the entries must match the
  // values of that field.
  m_mode.FillComboFromStrings(kStringTransparent, kStringOpaque, 0, static_cast<HMODULE>(pkPalettesModule()));
  return PKWFilterToolOptionView::OnInitDialog();
}

void PKWDustToolOptionView::Refresh() {
  PKWFilterToolOptionView::Refresh();
  auto* p = static_cast<PKDustParam*>(Param());
  if (!p) return;
  m_dustSize.edit.SetReal(p->dustSize.GetData(), nullptr);
  ::SendMessageA(m_mode.GetHandle(), CB_SETCURSEL, static_cast<WPARAM>(p->dustMode), 0);
}

int PKWDustToolOptionView::OnViewMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_COMMAND) {
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    auto* p = static_cast<PKDustParam*>(Param());
    if (p && id == kDustSize && code == EN_CHANGE) {
      SetLength(p->dustSize, QuietReal(m_dustSize.edit));
      *result = 0;
      return 1;
    }
    if (p && id == kMode && code == CBN_SELCHANGE) {
      // CB_GETCURSEL gives -1 when nothing is selected; the record then keeps its old mode, though
      // the message still counts as handled.
      const int index = static_cast<int>(::SendMessageA(m_mode.GetHandle(), CB_GETCURSEL, 0, 0));
      if (index >= 0) p->dustMode = index;
      *result = 0;
      return 1;
    }
  }
  return PKWFilterToolOptionView::OnViewMessage(message, wParam, lParam, result);
}

// ---- Speed lines ----

namespace {

struct SpeedValue {
  int label, edit, button;
  const char* format;
  double minimum, maximum, fallback;
  double PKSpeedParam::*field;
};

// The rows must follow the order of kDirection to kSpacingDisorder, because those constants index
// both this table and m_values. The member pointer lets one loop load or store any of the five
// fields.
constexpr SpeedValue kSpeedValues[PKWSpeedToolOptionView::kValueCount] = {
    {1525, 1472, 1392, "%0.1f", -180.0, 180.0, 0.0, &PKSpeedParam::direction},
    {1528, 1004, 1393, "%0.1f mm", 0.1, 30.0, 10.0, &PKSpeedParam::length},
    {1526, 1005, 1007, "%0.1f", 0.0, 100.0, 80.0, &PKSpeedParam::lengthDisorder},
    {1527, 1008, 1009, "%0.1f mm", 0.1, 10.0, 0.8, &PKSpeedParam::spacing},
    {1019, 1530, 1531, "%0.1f", 0.0, 100.0, 50.0, &PKSpeedParam::spacingDisorder},
};

}  // namespace

// The value controls are made here because BindControls already dereferences them.
PKWSpeedToolOptionView::PKWSpeedToolOptionView() : PKWFilterToolOptionView(kOptionPanelSpeed, kTemplate) {
  for (int i = 0; i < kValueCount; ++i)
    m_values[i] = std::make_unique<PKWFPValueControl>(kSpeedValues[i].label, kSpeedValues[i].edit,
                                                      kSpeedValues[i].button, 0);
}

// Defined here, where PKWFPValueControl is a complete type; the header only declares it, and
// unique_ptr needs the full type to delete it.
PKWSpeedToolOptionView::~PKWSpeedToolOptionView() = default;

PKFilterToolParam* PKWSpeedToolOptionView::GetToolParam(PKTool* t) const {
  return t ? dynamic_cast<PKFilterToolParam*>(t->GetParam()) : nullptr;
}

// This is narrower than Param(), which accepts any area-tool record. With such a record of another
// kind, Refresh still fills the shared controls but stops before the speed values.
PKSpeedParam* PKWSpeedToolOptionView::Speed() const { return dynamic_cast<PKSpeedParam*>(Param()); }

void PKWSpeedToolOptionView::BindControls() {
  for (auto& v : m_values) {
    RegisterControl(&v->m_edit, v->GetEditId());
    RegisterControl(&v->m_button, v->GetButtonId());
  }
  PKWFilterToolOptionView::BindControls();
}

int PKWSpeedToolOptionView::OnInitDialog() {
  for (int i = 0; i < kValueCount; ++i) {
    const SpeedValue& s = kSpeedValues[i];
    // The table holds the minimum first, but ConfigureRange takes the maximum first.
    m_values[i]->ConfigureRange(1, s.maximum, s.minimum, s.fallback, 10, 1, s.format);
    m_values[i]->AttachPopup();
    SetControlFont(m_values[i]->m_edit.GetHandle());
  }
  return PKWFilterToolOptionView::OnInitDialog();
}

void PKWSpeedToolOptionView::EnableRow(int index, bool enable) {
  PKWFPValueControl& v = *m_values[index];
  EnableItem(m_hWnd, v.GetLabelId(), enable);
  ::EnableWindow(v.m_edit.GetHandle(), enable ? TRUE : FALSE);
  ::EnableWindow(v.m_button.GetHandle(), enable ? TRUE : FALSE);
}

void PKWSpeedToolOptionView::UpdateSpeedControls() {
  const PKSpeedParam* p = Speed();
  if (!p) return;
  // For head types 0 and 1 each switch decides whether its row is usable. Above 1 the switches are
  // disabled and both rows are on whatever the switches say: with type 4 and useLength 0, the
  // length can still be edited.
  const bool area = p->headType > 1;
  EnableItem(m_hWnd, kUseDirection, !area);
  EnableItem(m_hWnd, kUseLength, !area);
  EnableRow(kDirection, area || p->useDirection);
  EnableRow(kLength, area || p->useLength);
  for (int i : {kLengthDisorder, kSpacing, kSpacingDisorder}) EnableRow(i, true);
}

void PKWSpeedToolOptionView::Refresh() {
  PKWFilterToolOptionView::Refresh();
  PKSpeedParam* p = Speed();
  if (!p) return;
  SetChecked(m_hWnd, kUseDirection, p->useDirection);
  SetChecked(m_hWnd, kUseLength, p->useLength);
  for (int i = 0; i < kValueCount; ++i) m_values[i]->m_edit.SetReal(p->*kSpeedValues[i].field, nullptr);
  // Runs after the base's Refresh and settles the rows from the record just shown.
  UpdateSpeedControls();
}

int PKWSpeedToolOptionView::OnViewMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message != WM_COMMAND) return PKWFilterToolOptionView::OnViewMessage(message, wParam, lParam, result);
  PKSpeedParam* p = Speed();
  if (!p) return 0;
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  if (code == BN_CLICKED) {
    for (int shape : kShapeIds)
      if (shape == id) {
        // The base stores the new head type first, and only then can the rows be updated from it.
        // Going from type 0 to 4 this way disables both switches and enables both rows.
        const int handled = PKWFilterToolOptionView::OnViewMessage(message, wParam, lParam, result);
        UpdateSpeedControls();
        return handled;
      }
    if (id == kUseDirection || id == kUseLength) {
      // The reference picks the field once, so the store below serves both switches.
      int32_t& use = id == kUseDirection ? p->useDirection : p->useLength;
      use = IsChecked(m_hWnd, id) ? 1 : 0;
      UpdateSpeedControls();
      *result = 0;
      return 1;
    }
  } else if (code == EN_CHANGE) {
    // An edit is matched by its id: 1530 is found at index 4 and sets spacingDisorder. An id not
    // in the table, such as the head size, drops out of the loop and goes to the base.
    for (int i = 0; i < kValueCount; ++i)
      if (kSpeedValues[i].edit == id) {
        p->*kSpeedValues[i].field = QuietReal(m_values[i]->m_edit);
        *result = 0;
        return 1;
      }
  }
  return PKWFilterToolOptionView::OnViewMessage(message, wParam, lParam, result);
}

}  // namespace PKTOOL
