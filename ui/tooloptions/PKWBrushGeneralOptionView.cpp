/*
 * Shows and edits a brush's general values in rows whose visibility comes from the brush's flags
 * and whose usability partly comes from the layer. Refresh fills the controls from the parameters,
 * updates the head preview and then lets PackRows hide, show and stack the rows. OnLayerChanged
 * repeats only the layer-dependent part, without moving anything. OnViewMessage writes each user
 * change straight into the parameters. Both PackRows and OnLayerChanged ask IsVectorLayer for the
 * layer's kind.
 */
#include "PKWBrushGeneralOptionView.h"

#include <algorithm>
#include <initializer_list>

#include "KxString.h"
#include "PKBrushGeneralParam.h"
#include "PKBrushParam.h"
#include "PKCustombrushOptionRows.h"
#include "PKOptionViewControls.h"
#include "PKPalettesTemplates.h"
#include "PKTool.h"
#include "PKToolKinds.h"
#include "PKToolPreview.h"
#include "win32/user.h"
#include "win32/user_ctl.h"
#include "win32/user_dlg.h"

namespace PKTOOL {

namespace {

// The erase-mode buttons in order and the "VectorEraseLine" value each sets.
constexpr int kEraseButtons[3] = {PKWBrushGeneralOptionView::kEraseTouched, PKWBrushGeneralOptionView::kEraseCrossings,
                                  PKWBrushGeneralOptionView::kEraseLine};
// The values do not follow the button order: a click on the middle button stores 2, and a stored 1
// checks the third button. CheckEraseMode and OnViewMessage both translate through this table, so
// its order has to match kEraseButtons.
constexpr int kEraseModes[3] = {0, 2, 1};
constexpr uint32_t kEraseHints[3] = {850, 851, 852};
constexpr int kEraseBitmaps[3] = {1050, 1051, 1052};
// Shift with the wheel or an arrow, and the page keys, move the level by 5.
constexpr int32_t kLevelPageStep = 5;
// Strings 5505 to 5507 fill rows 0 to 2 of the magnet list, which stand for powers 1 to 3.
constexpr uint32_t kFirstPowerString = 5505;

void SetNumber(KxLength& length, double value) { length.Set(value, KxLength::kUnitKeep, 0.0); }

// Gives a control's rectangle in the dialog's client coordinates, which SetWindowPos expects for a
// child window. The RECT is mapped as two points, its top-left and bottom-right corners.
RECT ClientRectOf(HWND dialog, int id) {
  RECT r{};
  ::GetWindowRect(::GetDlgItem(dialog, id), &r);
  ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

}  // namespace

PKWBrushGeneralOptionView::PKWBrushGeneralOptionView()
    : PKWToolOptionView(kOptionPanelBrushGeneral, kTemplate),
      m_erase{KxWFlatButton(KxWFlatButton::kCheck), KxWFlatButton(KxWFlatButton::kCheck),
              KxWFlatButton(KxWFlatButton::kCheck)} {}

PKWBrushGeneralOptionView::~PKWBrushGeneralOptionView() {
  // The window is destroyed before the control object that belongs to it is freed.
  DestroyOwnWindows({m_preview.get()});
  m_preview.reset();
}

KxWEdit& PKWBrushGeneralOptionView::Edit(int id) {
  // Every id not named here falls through to the level edit, so callers must test the id before
  // they write through the result.
  return id == kSize ? m_size.edit : id == kTaperIn ? m_taperIn.edit : id == kTaperOut ? m_taperOut.edit : m_level.edit;
}

PKBrushParam* PKWBrushGeneralOptionView::Brush() const { return ToolParam<PKBrushParam>(); }

int PKWBrushGeneralOptionView::IsVectorLayer() const { return IsVectorLayerCurrent(); }

void PKWBrushGeneralOptionView::BindControls() {
  RegisterControls({{&m_size.edit, kSize}, {&m_taperIn.edit, kTaperIn}, {&m_taperOut.edit, kTaperOut},
                    {&m_level.edit, kLevel}, {&m_size.popup, kSizeSlider}, {&m_taperIn.popup, kInSlider},
                    {&m_taperOut.popup, kOutSlider}, {&m_level.popup, kLevelSlider}});
  for (int i = 0; i < 3; ++i) RegisterControl(&m_erase[i], kEraseButtons[i]);
}

int PKWBrushGeneralOptionView::OnInitDialog() {
  m_size.edit.SetRealFormat(1, 10, 0.1, 0.5, 0, "%.1f");
  m_size.edit.SetUnitText("mm");
  for (KxWEdit* taper : {&m_taperIn.edit, &m_taperOut.edit}) {
    taper->SetRealFormat(1, 20, 0, 5, 0, "%.1f");
    taper->SetUnitText("mm");
  }
  m_level.edit.SetRealFormat(0, 20, 0, 4, 0, "%d");
  for (PKOptionValueRow* row : {&m_size, &m_taperIn, &m_taperOut}) row->BindPopup(1);
  // The level is a whole number, so its slider takes 0 where the millimetre rows take 1, and it
  // alone is given a page step.
  m_level.BindPopup(0, kLevelPageStep);
  m_preview = std::make_unique<PKWPenHeadCtrl>();
  // Without a preview window the pointer goes back to null, and UpdatePreview then does nothing.
  if (!CreateCustombrushPreview(*m_preview, m_hWnd, m_size.popup.GetHandle())) m_preview.reset();
  HWND power = ::GetDlgItem(m_hWnd, kMagnetPower);
  // One loop serves two unrelated sets of three: the rows of the magnet list and the erase
  // buttons. The list has to be filled in order of power, because Refresh and OnViewMessage
  // convert between row and power by adding or subtracting 1.
  for (int i = 0; i < 3; ++i) {
    KxString text;
    LoadPalettesString(text, kFirstPowerString + i);
    ::SendMessageA(power, CB_ADDSTRING, 0, (LPARAM)text.GetStr());
    LoadPalettesString(text, kEraseHints[i]);
    m_erase[i].SetItemHint(text.GetStr(), 0, m_erase[i].GetHintWindow(), 1);
    SetButtonPicture(m_erase[i], kEraseBitmaps[i]);
  }
  return PKWToolOptionView::OnInitDialog();
}

void PKWBrushGeneralOptionView::CheckEraseMode(int mode) {
  // Sets the matching button and clears the other two, which makes three separate check buttons
  // act as one choice. A mode outside 0 to 2 matches none and leaves all three cleared.
  for (int i = 0; i < 3; ++i) m_erase[i].SetCheck(kEraseModes[i] == mode ? 1 : 0, 1);
}

// Visibility and usability are set separately: a row the brush carries can be visible but greyed,
// as the vector rows are on other layers.
void PKWBrushGeneralOptionView::ShowRow(std::initializer_list<int> ids, bool shown, bool enabled) {
  for (int id : ids) {
    ::ShowWindow(::GetDlgItem(m_hWnd, id), shown ? SW_SHOWNA : SW_HIDE);
    ::EnableWindow(::GetDlgItem(m_hWnd, id), enabled ? TRUE : FALSE);
  }
}

// Lays the rows out from the size row downwards. The brush must exist; Refresh has checked that
// before it calls. Each run starts again from the size row, which never moves, so repeated calls
// do not make the rows drift.
void PKWBrushGeneralOptionView::PackRows() {
  PKBrushParam* brush = Brush();
  PKBrushGeneralParam& general = brush->general;
  const bool vector = IsVectorLayer() != 0;
  const RECT size = ClientRectOf(m_hWnd, kSize);
  const int rowHeight = size.bottom - size.top;
  // The top of the next free row. With a size row from 5 to 19 the height is 14 and the band
  // starts at 22; a shown row moves it to 22 + 14 + 3 = 39, while a hidden one leaves it at 22 and
  // so leaves no gap.
  int band = size.bottom + 3;
  // Each shown row moves to the band, every control keeping its x and size.
  auto place = [&](std::initializer_list<int> ids, bool shown, bool enabled, int extraBelow) {
    ShowRow(ids, shown, enabled);
    if (!shown) return;
    int top = INT32_MAX;
    // The highest control of the row is found before any of them moves, because the others keep
    // their distance from it. Tops of 40, 42 and 41 on a band of 22 become 22, 24 and 23.
    for (int id : ids) top = std::min(top, static_cast<int>(ClientRectOf(m_hWnd, id).top));
    for (int id : ids) {
      const RECT r = ClientRectOf(m_hWnd, id);
      ::SetWindowPos(::GetDlgItem(m_hWnd, id), nullptr, r.left, band + (r.top - top), 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    band += rowHeight + 3 + extraBelow;
  };
  const uint32_t flags = brush->GetFlags();
  // The view-scale row stands 4 pixels further from the size row. The gap is added only if that
  // row is shown, so the other rows close up without it.
  if (flags & PKBrushParam::kStoreViewScale) band += 4;
  place({kViewScale}, (flags & PKBrushParam::kStoreViewScale) != 0, true, 0);
  const bool tapers = (general.flags & PKBrushGeneralParam::kTapers) != 0;
  place({kTaperInOn, kTaperIn, kInSlider}, tapers, true, 0);
  place({kTaperOutOn, kTaperOut, kOutSlider}, tapers, true, 0);
  place({kCorrectionOn, kLevel, kLevelSlider}, (general.flags & PKBrushGeneralParam::kCorrection) != 0, true, 0);
  place({kRemoveVector}, (flags & PKBrushParam::kStoreRemoveVector) != 0, vector, 0);
  const bool magnet = (general.flags & PKBrushGeneralParam::kMagnet) != 0;
  place({kMagnetOn, kMagnetPower}, magnet, vector, 0);
  // The list needs the magnet switched on as well as a vector layer. This has to follow place,
  // which has just enabled box and list alike by the layer alone.
  if (magnet) ::EnableWindow(::GetDlgItem(m_hWnd, kMagnetPower), vector && general.magnetOn ? TRUE : FALSE);
  place({kEraseTouched, kEraseCrossings, kEraseLine}, (flags & PKBrushParam::kStoreVectorErase) != 0, vector, 4);
}

void PKWBrushGeneralOptionView::Refresh() {
  PKBrushParam* brush = Brush();
  // Returning here also gives PackRows its guarantee of a brush.
  if (!brush) return;
  PKBrushGeneralParam& general = brush->general;
  ::CheckDlgButton(m_hWnd, kTaperInOn, general.taperInOn ? BST_CHECKED : BST_UNCHECKED);
  ::CheckDlgButton(m_hWnd, kTaperOutOn, general.taperOutOn ? BST_CHECKED : BST_UNCHECKED);
  ::CheckDlgButton(m_hWnd, kCorrectionOn, general.correctionOn ? BST_CHECKED : BST_UNCHECKED);
  ::CheckDlgButton(m_hWnd, kRemoveVector, brush->removeVector ? BST_CHECKED : BST_UNCHECKED);
  ::CheckDlgButton(m_hWnd, kMagnetOn, general.magnetOn ? BST_CHECKED : BST_UNCHECKED);
  ::CheckDlgButton(m_hWnd, kViewScale, brush->syncViewScale ? BST_CHECKED : BST_UNCHECKED);
  m_size.edit.SetReal(general.brushSize.GetData(), nullptr);
  m_taperIn.edit.SetReal(general.taperInLength.GetData(), nullptr);
  m_taperOut.edit.SetReal(general.taperOutLength.GetData(), nullptr);
  m_level.edit.SetInt(general.correctionLevel);
  // Power 2 selects row 1. A power outside 1 to 3 has no row, and the list keeps its selection.
  if (general.magnetPower >= 1 && general.magnetPower <= 3)
    ::SendDlgItemMessageA(m_hWnd, kMagnetPower, CB_SETCURSEL, static_cast<WPARAM>(general.magnetPower - 1), 0);
  CheckEraseMode(brush->vectorEraseLine);
  UpdatePreview();
  PackRows();
}

void PKWBrushGeneralOptionView::UpdatePreview() {
  PKBrushParam* brush = Brush();
  if (!brush || !m_preview) return;
  // The preview takes both the brush size and the view-scale setting, so a change of either one
  // calls this method.
  UpdatePenHeadCtrl(m_preview.get(), tool, &brush->general.brushSize, brush->syncViewScale, 1);
}

// Updates the vector rows in place. Which rows are visible depends on the brush's flags and not on
// the layer, so no repacking is needed here. The layer passed in is not used; IsVectorLayer asks
// for the current one.
void PKWBrushGeneralOptionView::OnLayerChanged(PKLayer*) {
  PKBrushParam* brush = Brush();
  if (!brush || !tool || (tool->kind != kToolKindPen && tool->kind != kToolKindMagic && tool->kind != kToolKindEraser))
    return;
  const bool vector = IsVectorLayer() != 0;
  PKBrushGeneralParam& general = brush->general;
  const uint32_t flags = brush->GetFlags();
  ::CheckDlgButton(m_hWnd, kMagnetOn, general.magnetOn ? BST_CHECKED : BST_UNCHECKED);
  const bool magnet = (general.flags & PKBrushGeneralParam::kMagnet) != 0;
  ShowRow({kMagnetOn, kMagnetPower}, magnet, vector);
  // Narrows what ShowRow has just set: the list stays grey while the magnet is off, even on a
  // vector layer.
  if (magnet) ::EnableWindow(::GetDlgItem(m_hWnd, kMagnetPower), vector && general.magnetOn ? TRUE : FALSE);
  // An eraser has its three erase modes to update, a pen or marker its overlapped-line box; the
  // other row is left alone.
  if (tool->kind == kToolKindEraser) {
    CheckEraseMode(brush->vectorEraseLine);
    ShowRow({kEraseTouched, kEraseCrossings, kEraseLine}, (flags & PKBrushParam::kStoreVectorErase) != 0, vector);
  } else {
    ::CheckDlgButton(m_hWnd, kRemoveVector, brush->removeVector ? BST_CHECKED : BST_UNCHECKED);
    ShowRow({kRemoveVector}, (flags & PKBrushParam::kStoreRemoveVector) != 0, vector);
  }
}

int PKWBrushGeneralOptionView::OnViewMessage(UINT message, WPARAM wParam, LPARAM, LRESULT* result) {
  PKBrushParam* brush = Brush();
  if (message != WM_COMMAND || !brush) return 0;
  PKBrushGeneralParam& general = brush->general;
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  // Reads the control that sent the message, so it is meaningful only in the branches where id is
  // a check box. Anything but a plain check counts as 0.
  auto checked = [&] { return ::IsDlgButtonChecked(m_hWnd, id) == BST_CHECKED ? 1 : 0; };
  double real = 0;
  int whole = 0;
  if (code == EN_CHANGE && (id == kSize || id == kTaperIn || id == kTaperOut)) {
    // Read quietly: the text stays as typed until the edit is left.
    Edit(id).GetReal(&real, 0);
    // The id that picked the edit picks the length too. The last case stands for kTaperOut, which
    // the test above ensures.
    SetNumber(id == kSize ? general.brushSize : id == kTaperIn ? general.taperInLength : general.taperOutLength, real);
    if (id == kSize) UpdatePreview();
  } else if (code == EN_CHANGE && id == kLevel) {
    m_level.edit.GetInt(&whole, 0);
    general.correctionLevel = whole;
  } else if (code == BN_CLICKED && id == kTaperInOn) {
    general.taperInOn = checked();
  } else if (code == BN_CLICKED && id == kTaperOutOn) {
    general.taperOutOn = checked();
  } else if (code == BN_CLICKED && id == kCorrectionOn) {
    general.correctionOn = checked();
  } else if (code == BN_CLICKED && id == kRemoveVector) {
    brush->removeVector = checked();
  } else if (code == BN_CLICKED && id == kMagnetOn) {
    general.magnetOn = checked();
    ::EnableWindow(::GetDlgItem(m_hWnd, kMagnetPower), general.magnetOn ? TRUE : FALSE);
  } else if (code == CBN_SELCHANGE && id == kMagnetPower) {
    const LRESULT row = ::SendDlgItemMessageA(m_hWnd, kMagnetPower, CB_GETCURSEL, 0, 0);
    // CB_GETCURSEL gives -1 when nothing is selected; the stored power then stays as it was. Row 2
    // stores power 3.
    if (row >= 0 && row < 3) general.magnetPower = static_cast<int32_t>(row) + 1;
  } else if (code == BN_CLICKED && (id == kEraseTouched || id == kEraseCrossings || id == kEraseLine)) {
    // The search always succeeds, because the branch admits only the three ids in the table. For
    // kEraseCrossings the index is 1 and the stored mode 2.
    const int index = static_cast<int>(std::find(kEraseButtons, kEraseButtons + 3, id) - kEraseButtons);
    brush->vectorEraseLine = kEraseModes[index];
    // Setting all three buttons again clears the former choice and keeps the active button checked
    // when it is clicked a second time.
    CheckEraseMode(brush->vectorEraseLine);
  } else if (code == BN_CLICKED && id == kViewScale) {
    brush->syncViewScale = checked();
    // The head is drawn with the view-scale setting, so it has to be redrawn although the size is
    // unchanged.
    UpdatePreview();
  } else {
    return 0;
  }
  *result = 0;
  return 1;
}

}  // namespace PKTOOL
