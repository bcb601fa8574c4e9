/*
 * Presents a shape tool's line size, tapers, polygon corners and magnet, with a small preview
 * beside the size. The values live in PKShapeParam, most of them in its general part, whose flags
 * decide which rows exist for the tool. Refresh loads the values, redraws the preview and then
 * packs the visible rows upwards below the size row. Layer changes affect only the magnet row,
 * which is usable on a vector layer, and edits are written straight to the parameter.
 */
#include "PKWShapeGeneralOptionView.h"

#include <algorithm>
#include <climits>

#include "KxString.h"
#include "PKBrushGeneralParam.h"
#include "PKOptionViewControls.h"
#include "PKPalettesTemplates.h"
#include "PKShapeParam.h"
#include "PKTool.h"
#include "PKToolKinds.h"
#include "PKToolPreview.h"
#include "PKWPenHeadCtrl.h"
#include "win32/user.h"
#include "win32/user_ctl.h"

namespace PKTOOL {

namespace {

// The three magnet strengths use consecutive strings starting here.
constexpr uint32_t kFirstPowerString = 5505;
constexpr int kPreviewSide = 50, kPreviewGap = 3, kRowGap = 3;

RECT ClientRectOf(HWND view, int id) {
  RECT r{};
  ::GetWindowRect(::GetDlgItem(view, id), &r);
  ::MapWindowPoints(nullptr, view, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// Replaces the number in a length and leaves its unit alone, to match Refresh, which shows
// GetData() as it is.
void SetLength(KxLength& length, double value) { length.Set(value, KxLength::kUnitKeep, 0.0); }

}  // namespace

PKWShapeGeneralOptionView::PKWShapeGeneralOptionView()
    : PKWToolOptionView(kOptionPanelShapeGeneral, kTemplate) {}

PKWShapeGeneralOptionView::~PKWShapeGeneralOptionView() {
  // The child window may already have gone with its parent, hence the IsWindow test. A window that
  // is still alive is destroyed before reset() frees the control object belonging to it.
  if (m_preview && m_preview->GetHandle() && ::IsWindow(m_preview->GetHandle())) ::DestroyWindow(m_preview->GetHandle());
  m_preview.reset();
}

PKShapeParam* PKWShapeGeneralOptionView::Param() const { return ToolParam<PKShapeParam>(); }

KxWEdit& PKWShapeGeneralOptionView::Edit(int id) {
  // Any id other than the three named ones yields the corner count's edit.
  return id == kSize       ? m_size.edit
         : id == kTaperIn  ? m_taperIn.edit
         : id == kTaperOut ? m_taperOut.edit
                           : m_points.edit;
}

void PKWShapeGeneralOptionView::BindControls() {
  RegisterControls({{&m_size.edit, kSize}, {&m_size.popup, kSizePopup}, {&m_taperIn.edit, kTaperIn},
                    {&m_taperIn.popup, kTaperInPopup}, {&m_taperOut.edit, kTaperOut},
                    {&m_taperOut.popup, kTaperOutPopup}, {&m_points.edit, kPoints}, {&m_points.popup, kPointsPopup}});
}

int PKWShapeGeneralOptionView::OnInitDialog() {
  m_size.edit.SetRealFormat(1, 10.0, 0.1, 0.5, 0, "%.1f");
  m_size.edit.SetUnitText("mm");
  for (KxWEdit* taper : {&m_taperIn.edit, &m_taperOut.edit}) {
    // Unlike the size, which starts at 0.1, a taper may be 0.
    taper->SetRealFormat(1, 20.0, 0.0, 5.0, 0, "%.1f");
    taper->SetUnitText("mm");
  }
  // Corners are whole numbers from 3 to 32, with 5 as the fallback, so the format is "%d" with no
  // decimals.
  m_points.edit.SetRealFormat(0, 32, 3, 5, 0, "%d");
  for (PKOptionValueRow* row : {&m_size, &m_taperIn, &m_taperOut, &m_points}) {
    SetControlFont(row->edit.GetHandle());
    row->BindPopup(1);
  }
  const HWND power = ::GetDlgItem(m_hWnd, kMagnetPower);
  // Row i stands for power i + 1, so the strings have to be added in ascending order; Refresh and
  // the selection handler both count on it.
  for (int i = 0; i < 3; ++i) {
    KxString text;
    LoadPalettesString(text, kFirstPowerString + i);
    ::SendMessageA(power, CB_ADDSTRING, 0, (LPARAM)text.GetStr());
  }
  m_preview = std::make_unique<PKWPenHeadCtrl>();
  // The preview is not in the template and is placed from the size popup: a right edge at 200 puts
  // it at x 203, level with the popup's top.
  const RECT anchor = ClientRectOf(m_hWnd, kSizePopup);
  // If the window cannot be made the object is dropped, and UpdatePreview then does nothing while
  // the rest of the panel works.
  if (!m_preview->Create(m_hWnd, WS_CHILD | WS_VISIBLE, 0, (HMENU)(INT_PTR)kPreview, "", anchor.right + kPreviewGap,
                         anchor.top, kPreviewSide, kPreviewSide))
    m_preview.reset();
  return PKWToolOptionView::OnInitDialog();
}

// Needs a parameter: it does not test for one, so Refresh and OnLayerChanged check before they get
// here.
void PKWShapeGeneralOptionView::ShowMagnetRow() {
  PKShapeParam* p = Param();
  const bool magnet = (p->general.flags & PKBrushGeneralParam::kMagnet) != 0;
  const bool vector = IsVectorLayerCurrent() != 0;
  ShowItem(m_hWnd, kMagnetOn, magnet);
  ShowItem(m_hWnd, kMagnetPower, magnet);
  if (!magnet) return;
  EnableItem(m_hWnd, kMagnetOn, vector);
  // The strength needs a vector layer as well as the magnet switched on.
  EnableItem(m_hWnd, kMagnetPower, vector && p->general.magnetOn);
}

void PKWShapeGeneralOptionView::PackRows() {
  PKShapeParam* p = Param();
  const RECT size = ClientRectOf(m_hWnd, kSize);
  // The size row sets the pitch for all rows. With its bottom at 40 and a height of 20, the first
  // shown row starts at 43 and the next at 66.
  const int rowHeight = size.bottom - size.top;
  int top = size.bottom + kRowGap;
  // Each shown row moves to the next place, every control keeping its x and
  // size; hidden rows take no space.
  auto place = [&](std::initializer_list<HWND> row, bool shown) {
    // Stays INT_MAX if none of the row's windows exist, and such a row is then skipped like a
    // hidden one.
    int rowTop = INT_MAX;
    for (HWND h : row) {
      if (!h) continue;
      ::ShowWindow(h, shown ? SW_SHOWNA : SW_HIDE);
      RECT r{};
      ::GetWindowRect(h, &r);
      ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
      // The highest control marks the top of the row. Measuring all of them before moving any
      // keeps their offsets: a label 2 pixels below that top is still 2 below it afterwards.
      // Repeated packing therefore does not make the controls drift.
      rowTop = std::min(rowTop, static_cast<int>(r.top));
    }
    // Leaving before top is advanced is what closes the gap of a hidden row.
    if (!shown || rowTop == INT_MAX) return;
    for (HWND h : row) {
      if (!h) continue;
      RECT r{};
      ::GetWindowRect(h, &r);
      ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
      ::SetWindowPos(h, nullptr, r.left, top + (r.top - rowTop), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    top += rowHeight + kRowGap;
  };
  auto item = [&](int id) { return ::GetDlgItem(m_hWnd, id); };
  const bool tapers = (p->general.flags & PKBrushGeneralParam::kTapers) != 0;
  const bool magnet = (p->general.flags & PKBrushGeneralParam::kMagnet) != 0;
  // The order of these calls is the order of the rows on screen.
  place({item(kPointsLabel), item(kPoints), m_points.slider.GetHandle(), item(kPointsPopup)},
        tool->kind == kToolKindShapePolygon);
  place({item(kTaperInOn), item(kTaperIn), m_taperIn.slider.GetHandle(), item(kTaperInPopup)}, tapers);
  place({item(kTaperOutOn), item(kTaperOut), m_taperOut.slider.GetHandle(), item(kTaperOutPopup)}, tapers);
  place({item(kMagnetOn), item(kMagnetPower)}, magnet);
  // Comes last because place() only shows and moves; the magnet controls still need their enabled
  // state.
  ShowMagnetRow();
}

void PKWShapeGeneralOptionView::Refresh() {
  PKShapeParam* p = Param();
  if (!p) return;
  PKBrushGeneralParam& general = p->general;
  SetChecked(m_hWnd, kTaperInOn, general.taperInOn);
  SetChecked(m_hWnd, kTaperOutOn, general.taperOutOn);
  SetChecked(m_hWnd, kMagnetOn, general.magnetOn);
  m_size.edit.SetReal(general.brushSize.GetData(), nullptr);
  m_taperIn.edit.SetReal(general.taperInLength.GetData(), nullptr);
  m_taperOut.edit.SetReal(general.taperOutLength.GetData(), nullptr);
  m_points.edit.SetInt(static_cast<int>(p->polygonCorners));
  // Power 1 to 3 selects row 0 to 2; any other value leaves the selection as it was.
  if (general.magnetPower >= 1 && general.magnetPower <= 3)
    ::SendDlgItemMessageA(m_hWnd, kMagnetPower, CB_SETCURSEL, static_cast<WPARAM>(general.magnetPower - 1), 0);
  UpdatePreview();
  PackRows();
}

void PKWShapeGeneralOptionView::UpdatePreview() {
  PKShapeParam* p = Param();
  if (!p || !m_preview) return;
  UpdatePenHeadCtrl(m_preview.get(), tool, &p->general.brushSize, 0, 1);
}

void PKWShapeGeneralOptionView::OnLayerChanged(PKLayer*) {
  PKShapeParam* p = Param();
  // The polygon tool's magnet row is not updated on a layer change.
  if (!p || tool->kind == kToolKindShapePolygon) return;
  SetChecked(m_hWnd, kMagnetOn, p->general.magnetOn);
  if (p->general.magnetPower >= 1 && p->general.magnetPower <= 3)
    ::SendDlgItemMessageA(m_hWnd, kMagnetPower, CB_SETCURSEL, static_cast<WPARAM>(p->general.magnetPower - 1), 0);
  ShowMagnetRow();
}

int PKWShapeGeneralOptionView::OnViewMessage(UINT message, WPARAM wParam, LPARAM, LRESULT* result) {
  PKShapeParam* p = Param();
  if (message != WM_COMMAND || !p) return 0;
  PKBrushGeneralParam& general = p->general;
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  if (code == EN_CHANGE && id == kSize) {
    // The length is stored first, since the preview is drawn from general.brushSize and not from
    // the edit.
    SetLength(general.brushSize, QuietReal(m_size.edit));
    UpdatePreview();
  } else if (code == EN_CHANGE && id == kTaperIn) {
    SetLength(general.taperInLength, QuietReal(m_taperIn.edit));
  } else if (code == EN_CHANGE && id == kTaperOut) {
    SetLength(general.taperOutLength, QuietReal(m_taperOut.edit));
  } else if (code == EN_CHANGE && id == kPoints) {
    p->polygonCorners = static_cast<uint32_t>(QuietInt(m_points.edit));
  } else if (code == BN_CLICKED && id == kTaperInOn) {
    general.taperInOn = IsChecked(m_hWnd, kTaperInOn) ? 1 : 0;
  } else if (code == BN_CLICKED && id == kTaperOutOn) {
    general.taperOutOn = IsChecked(m_hWnd, kTaperOutOn) ? 1 : 0;
  } else if (code == BN_CLICKED && id == kMagnetOn) {
    general.magnetOn = IsChecked(m_hWnd, kMagnetOn) ? 1 : 0;
    // No layer test is needed here: ShowMagnetRow enables the magnet box only on a vector layer,
    // so a click implies one.
    EnableItem(m_hWnd, kMagnetPower, general.magnetOn != 0);
  } else if (code == CBN_SELCHANGE && id == kMagnetPower) {
    const LRESULT row = ::SendDlgItemMessageA(m_hWnd, kMagnetPower, CB_GETCURSEL, 0, 0);
    // CB_GETCURSEL gives -1 when nothing is selected, and the old power then stays. Row 2 stores
    // 3.
    if (row >= 0 && row < 3) general.magnetPower = static_cast<int32_t>(row) + 1;
  } else {
    return 0;
  }
  *result = 0;
  return 1;
}

}  // namespace PKTOOL
