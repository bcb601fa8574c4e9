/*
 * Edits one width through two sets of controls, millimetres and pixels, of which one is shown at a
 * time, together with a corner shape. OnInitDialog fills both sets from m_width and shows the one
 * matching its unit. Changing the unit converts the value from the set being left, and OK stores
 * the width in the unit then selected. Conversions use the page resolution from the application
 * host.
 */
#include "PKWSelectAreaScaleBaseDlg.h"

#include <tuple>

#include "KxString.h"
#include "PKAppHost.h"
#include "PKDialogReflect.h"
#include "PKDialogsModule.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {
// Texts of the shape buttons: square, bevelled, round.
constexpr uint32_t kShapeTexts[3] = {17150, 17151, 17152};

// An inch is 25.4 mm, so 60 pixels at 600 dpi give 60 * 25.4 / 600 = 2.54 mm.
double PixelsToMm(double pixels, double resolution) { return pixels * 25.4 / resolution; }
int MmToPixels(double mm, double resolution) { return KxLength(mm, KxLength::kUnitMillimeter).GetAsPixel(resolution); }
}  // namespace

PKWSelectAreaScaleBaseDlg::PKWSelectAreaScaleBaseDlg(UINT templateId, int reduce)
    : m_width(0.1, KxLength::kUnitMillimeter),
      m_nTemplateId(templateId),
      m_bReduce(reduce),
      m_mmButton(KxWFlatButton::kPopup),
      m_pixelButton(KxWFlatButton::kPopup),
      m_shapes{KxWFlatButton(KxWFlatButton::kCheck), KxWFlatButton(KxWFlatButton::kCheck),
               KxWFlatButton(KxWFlatButton::kCheck)} {}

PKWSelectAreaScaleBaseDlg::~PKWSelectAreaScaleBaseDlg() = default;

const PkDialogTemplate* PKWSelectAreaScaleBaseDlg::GetTemplate() { return LoadDialogsTemplate(m_nTemplateId); }

double PKWSelectAreaScaleBaseDlg::BaseResolution() {
  const double r = pkGetAppHost()->GetPageResolution();
  // The resolution is a divisor in PixelsToMm, so a page that reports none counts as 600 dpi.
  return r > 0.0 ? r : 600.0;
}

int PKWSelectAreaScaleBaseDlg::MaxPixels() { return MmToPixels(kMaxMm, BaseResolution()); }

// The two slider buttons are not registered here, because OnInitDialog creates them.
void PKWSelectAreaScaleBaseDlg::BindControls() {
  RegisterControl(&m_mm, kMmId);
  RegisterControl(&m_pixels, kPixelId);
  for (int i = 0; i < 3; ++i) RegisterControl(&m_shapes[i], kFirstShapeId + i);
  m_mm.m_bValidateEnabled = 0;
  m_pixels.m_bValidateEnabled = 0;
}

// Setting all three buttons on each call makes the separate check buttons act as a radio group.
void PKWSelectAreaScaleBaseDlg::CheckShape(int shape) {
  for (int i = 0; i < 3; ++i) m_shapes[i].SetCheck(i == shape ? 1 : 0, 1);
}

// The inactive set is disabled as well as hidden, so it cannot take keyboard input. The button
// handles exist only after OnInitDialog has created them, so this has to be called after that.
void PKWSelectAreaScaleBaseDlg::ShowSet(bool pixels) {
  for (HWND h : {m_mm.GetHandle(), m_mmButton.GetHandle()}) {
    ::ShowWindow(h, pixels ? SW_HIDE : SW_SHOWNA);
    ::EnableWindow(h, pixels ? FALSE : TRUE);
  }
  for (HWND h : {m_pixels.GetHandle(), m_pixelButton.GetHandle()}) {
    ::ShowWindow(h, pixels ? SW_SHOWNA : SW_HIDE);
    ::EnableWindow(h, pixels ? TRUE : FALSE);
  }
}

int PKWSelectAreaScaleBaseDlg::OnInitDialog() {
  HWND h = m_hWnd;
  const double resolution = BaseResolution();
  const bool pixels = m_width.GetUnit() == KxLength::kUnitPixel;
  const double mm = pixels ? PixelsToMm(m_width.GetData(), resolution) : m_width.GetAs(KxLength::kUnitMillimeter);
  const int px = pixels ? static_cast<int>(m_width.GetData()) : MmToPixels(mm, resolution);
  // 1.
  for (int i = 0; i < 3; ++i) {
    KxString text;
    LoadDialogsString(text, kShapeTexts[i]);
    m_shapes[i].SetItemText(text.GetStr(), 0);
  }
  // A shape outside 0 to 2 falls back to the square one.
  CheckShape(m_nShape >= 0 && m_nShape < 3 ? m_nShape : 0);
  ::SendDlgItemMessageA(h, kUnitId, CB_ADDSTRING, 0, (LPARAM) "mm");
  ::SendDlgItemMessageA(h, kUnitId, CB_ADDSTRING, 0, (LPARAM) "pixel");
  m_mm.SetRealFormat(1.0, kMaxMm, kMinMm, mm, 0, "%.1f");
  m_mm.SetUnitText("mm");
  m_pixels.SetRealFormat(0.0, MaxPixels(), 1.0, px, 0, "%d");
  m_pixels.SetUnitText("pixel");
  m_mm.SetReal(mm, nullptr);
  m_pixels.SetInt(px);
  m_mmSlider.BindEdit(&m_mm, 1);
  m_pixelSlider.BindEdit(&m_pixels, 0);
  for (auto [edit, button, id] : {std::tuple{&m_mm, &m_mmButton, int(kMmButtonId)},
                                  std::tuple{&m_pixels, &m_pixelButton, int(kPixelButtonId)}}) {
    RECT r{};
    ::GetWindowRect(edit->GetHandle(), &r);
    ::MapWindowPoints(nullptr, h, reinterpret_cast<POINT*>(&r), 2);
    // The edit's rectangle, mapped from screen to dialog coordinates, places a square button
    // against its right edge: an edit 20 high gets a 20 by 20 button.
    button->Create(h, WS_CHILD | WS_VISIBLE, 0, id, "", r.right, r.top, r.bottom - r.top, r.bottom - r.top);
  }
  m_mmButton.SetPopup(&m_mmSlider);
  m_pixelButton.SetPopup(&m_pixelSlider);
  ::SendDlgItemMessageA(h, kUnitId, CB_SETCURSEL, pixels ? 1 : 0, 0);
  ShowSet(pixels);
  CenterWindow(nullptr);
  return 1;
}

void PKWSelectAreaScaleBaseDlg::OnUnitChanged() {
  const double resolution = BaseResolution();
  // Row 0 is mm and row 1 is pixel, in the order OnInitDialog adds them.
  const bool pixels = ::SendDlgItemMessageA(m_hWnd, kUnitId, CB_GETCURSEL, 0, 0) == 1;
  if (pixels) {
    double mm = kMinMm;
    m_mm.GetReal(&mm, 0);
    int px = MmToPixels(mm, resolution);
    // A small width can come to less than a pixel: 0.1 mm at 72 dpi is about 0.28. The limits keep
    // the result between 1 and MaxPixels.
    if (px < 1) px = 1;
    if (px > MaxPixels()) px = MaxPixels();
    m_pixels.SetInt(px);
  } else {
    int px = 1;
    m_pixels.GetInt(&px, 0);
    double mm = PixelsToMm(px, resolution);
    // A single pixel at 600 dpi is only about 0.042 mm, so the result is held between kMinMm and
    // kMaxMm. Pixels are whole numbers, so switching units and back need not restore the same
    // value.
    if (mm < kMinMm) mm = kMinMm;
    if (mm > kMaxMm) mm = kMaxMm;
    m_mm.SetReal(mm, nullptr);
  }
  ShowSet(pixels);
}

int PKWSelectAreaScaleBaseDlg::OnOK() {
  for (int i = 0; i < 3; ++i)
    if (m_shapes[i].GetCheck()) {
      m_nShape = i;
      break;
    }
  const double resolution = BaseResolution();
  if (::SendDlgItemMessageA(m_hWnd, kUnitId, CB_GETCURSEL, 0, 0) == 1) {
    int px = 1;
    m_pixels.GetInt(&px, 0);
    // The width keeps its unit, so a dialog opened with it again starts in pixels; the millimetre
    // branch does likewise.
    m_width = KxLength(px, KxLength::kUnitPixel, resolution);
  } else {
    double mm = kMinMm;
    m_mm.GetReal(&mm, 0);
    m_width = KxLength(mm, KxLength::kUnitMillimeter, resolution);
  }
  return 1;
}

int PKWSelectAreaScaleBaseDlg::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                                    LRESULT* result, DWORD mapId) {
  if (mapId) return 0;
  if (message == WM_COMMAND) {
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    if (id == kUnitId && code == CBN_SELCHANGE) {
      OnUnitChanged();
      return 1;
    }
    // The shape buttons have consecutive ids, so the distance from the first is the shape index, 0
    // to 2.
    if (code == BN_CLICKED && id >= kFirstShapeId && id < kFirstShapeId + 3) {
      CheckShape(id - kFirstShapeId);
      return 1;
    }
  }
  return pkReflectToFrameworkControl(hwnd, message, wParam, lParam, result);
}

}  // namespace PKTOOL
