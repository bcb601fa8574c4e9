/*
 * Builds the child controls of the navigator window, keeps them in step with the target page view,
 * and turns window messages into calls on the palette logic and the overview in m_view. WM_CREATE
 * makes the controls; button, edit and slider input then acts on the target view, and
 * UpdateControls carries that view's zoom and angle back into the edits and buttons. The tables
 * kButtons and kBand drive creation, lookup and layout, so their order has to match the arrays
 * m_buttons and m_icons. With no target view the controls are disabled and the zoom and angle
 * handlers leave the page alone.
 */
#include "PKWNavigatorPalette.h"

#include <algorithm>
#include <cstdio>
#include <tuple>

#include "KxGdi.h"
#include "KxPreferenceFile.h"
#include "KxString.h"
#include "KxWWindowProcThunk.h"
#include "PKPageEditView.h"
#include "PKPageWindow.h"
#include "PKPalettesTemplates.h"
#include "PKToolButtonPictures.h"
#include "PKViewHost.h"
#include "PKWViewScaleSlider.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

HMODULE Module() { return static_cast<HMODULE>(pkPalettesModule()); }

// One tool bar button. The x is in client pixels; y, width and height are the same for the whole
// row, so they are not stored here.
struct ToolButton {
  int id, x;
  uint32_t style;
  int imageSet;  // the application's button set; -1: none
};
constexpr uint32_t kFlat = KxWFlatButton::kImageLeft;
constexpr uint32_t kPopup = KxWFlatButton::kImageLeft | KxWFlatButton::kPopup;
constexpr uint32_t kCheck = KxWFlatButton::kImageLeft | KxWFlatButton::kCheck;
// Entry i describes m_buttons[i], so the two must be reordered together. The order is not left to
// right: the menu button at x 228 comes before the information toggle at x 202.
constexpr ToolButton kButtons[7] = {
    {PKNavigatorPalette::kZoomIn, 2, kFlat, 0},       {PKNavigatorPalette::kZoomOut, 22, kFlat, 1},
    {PKNavigatorPalette::kZoomPopup, 82, kPopup, -1}, {PKNavigatorPalette::kRotateStep, 110, kFlat, 5},
    {PKNavigatorPalette::kAnglePopup, 174, kPopup, -1}, {PKNavigatorPalette::kMenuButton, 228, kFlat, 22},
    {PKNavigatorPalette::kInfoButton, 202, kCheck, -1},
};
constexpr int kBarY = 2, kBarH = 18;

// The information band: per row the icon static and its bitmap, the label
// and the value static (with the text it starts with), their x, and whether
// the row is the lower one (else the upper).
struct BandRow {
  int icon, bitmap, label;
  const char* labelText;
  int value;
  const char* startText;
  int x, labelX, valueX;
  bool lower;
};
// Entry i also names the bitmap held in m_icons[i]. Rows sharing an x form a column of an upper
// and a lower line; in the first column the icon is at 2, the label at 21 and the value at 35.
// Only x is fixed here, since y follows the client height in LayoutInfo.
constexpr BandRow kBand[5] = {
    {112, 204, 113, "X:", PKNavigatorPalette::kBandX, "9999", 2, 21, 35, false},
    {115, 205, 116, "Y:", PKNavigatorPalette::kBandY, "4444", 2, 21, 35, true},
    {118, 201, 119, "H:", PKNavigatorPalette::kBandWidth, "8888", 65, 84, 98, false},
    {121, 203, 122, "V:", PKNavigatorPalette::kBandHeight, "6666", 65, 84, 98, true},
    {124, 202, 125, "L:", PKNavigatorPalette::kBandDiagonal, "5555", 128, 147, 161, false},
};
// Neither style has WS_VISIBLE, so the band starts hidden and appears when UpdateControls finds
// the toggle checked.
constexpr DWORD kIconStyle = WS_CHILD | SS_BITMAP;  // 0x4000000E
constexpr DWORD kTextStyle = WS_CHILD | SS_LEFTNOWORDWRAP | SS_NOPREFIX;  // 0x4000008C

KxString Text(uint32_t id) {
  KxString text;
  LoadPalettesString(text, id);
  return text;
}

}  // namespace

PKPaletteWindow* CreateNavigatorPalette() { return new PKWNavigatorPalette; }

// Looks the target view up on every call and stores no pointer to it, so the zoom slider follows a
// change of page. Without a view it reports 1.0, which is 100 percent.
double PKWNavigatorPalette::TargetZoom::GetZoomScale() const {
  PKPageEditView* view = m_palette.GetTargetView();
  return view ? view->GetZoomScale() : 1.0;
}

void PKWNavigatorPalette::TargetZoom::SetZoom(double factor) {
  if (PKPageEditView* view = m_palette.GetTargetView()) view->SetZoom(factor, nullptr, 0);
}

PKWNavigatorPalette::PKWNavigatorPalette() : m_zoomSlider(std::make_unique<PKWViewScaleSlider>(&m_zoomTarget)) {
  for (int i = 0; i < 7; ++i) m_buttons[i].SetStyle(kButtons[i].style, 0);
}

// The window goes while this object is still whole: WM_DESTROY is handled by this class and uses
// m_view, which no longer exists once the destructor body is over and the members are torn down.
PKWNavigatorPalette::~PKWNavigatorPalette() { DestroyPaletteWindow(); }

// The toggle button's check is the only record of whether the band is on; SetInfoShown writes it,
// and layout and visibility read it from here.
int PKWNavigatorPalette::IsInfoShown() const {
  for (int i = 0; i < 7; ++i)
    if (kButtons[i].id == kInfoButton) return m_buttons[i].GetCheck() ? 1 : 0;
  return 0;
}

// An id that is not in kButtons yields the first button, the zoom-in one, since a reference cannot
// be null. Pass only ids from the table.
KxWFlatButton& PKWNavigatorPalette::GetButton(int id) {
  for (int i = 0; i < 7; ++i)
    if (kButtons[i].id == id) return m_buttons[i];
  return m_buttons[0];
}

HWND PKWNavigatorPalette::CreateWindowHandle() {
  return CreatePaletteWindow(Text(kTitleId).GetStr(), PKWPaletteWindowDefs::kSizableStyle);
}

// Grows the rectangle to the right and downwards, leaving its top left corner in place. A stored
// left of 100 and right of 300 becomes 100 to 350; the base class's return value is passed on
// unchanged.
int PKWNavigatorPalette::ReadPlacement(KxPreferenceFile* file, PKPalettePlacement* p) {
  const int read = PKWPaletteWindowT::ReadPlacement(file, p);
  p->right = std::max(p->right, p->left + 250);
  p->bottom = std::max(p->bottom, p->top + 120);
  return read;
}

void PKWNavigatorPalette::InitialUpdate() {
  m_view.AttachParent(this);
  Redraw();
}

void PKWNavigatorPalette::CreateControls() {
  const DWORD child = WS_CHILD | WS_VISIBLE;
  PKViewHost* host = pkGetViewHost();
  HFONT font = host->GetUIFont();
  if (!font) font = (HFONT)::GetStockObject(DEFAULT_GUI_FONT);
  for (int i = 0; i < 7; ++i) {
    const ToolButton& b = kButtons[i];
    m_buttons[i].Create(m_hWnd, child, 0, b.id, "", b.x, kBarY, 18, kBarH);
    // An image set of -1 must not reach GetButtonResource; those buttons get no picture in this
    // step.
    if (KxWFBResource* image = b.imageSet >= 0 ? host->GetButtonResource(b.imageSet) : nullptr)
      m_buttons[i].InsertImage(image, -1, nullptr, 1, 0);
  }
  if (HBITMAP info = ::LoadBitmapA(Module(), MAKEINTRESOURCEA(598))) {
    GetButton(kInfoButton).SetBitmap(info, -1, 0, 0, 0, 0xFF00FF);
    ::DeleteObject(info);
  }
  // Uses the part of the string after the first line break as the hint, or the whole string when
  // there is no break: "a\nb" gives "b". A null string becomes an empty hint.
  auto hint = [&](int id, uint32_t text) {
    std::string t = Text(text).GetStr() ? Text(text).GetStr() : "";
    if (size_t at = t.find('\n'); at != std::string::npos) t = t.substr(at + 1);
    GetButton(id).SetItemHint(t.c_str(), 0, nullptr, 1);
  };
  hint(kZoomPopup, 29033);
  hint(kAnglePopup, 29034);
  hint(kInfoButton, 29010);
  m_zoomEdit.Create(m_hWnd, child, WS_EX_CLIENTEDGE, kZoomEdit, "", 42, kBarY, 40, kBarH);
  m_angleEdit.Create(m_hWnd, child, WS_EX_CLIENTEDGE, kAngleEdit, "", 132, kBarY, 40, kBarH);
  for (KxWEdit* e : {&m_zoomEdit, &m_angleEdit}) ::SendMessageA(e->GetHandle(), WM_SETFONT, (WPARAM)font, 0);
  m_zoomEdit.SetRealFormat(1.0, 800.0, 0.78125, 100.0, 1, "%4.1f");
  m_angleEdit.SetRealFormat(0.0, 180.0, -180.0, 0.0, 1, nullptr);
  m_angleSlider.BindEdit(&m_angleEdit, 1);
  m_angleSlider.m_nPageStep = 45;
  GetButton(kZoomPopup).SetPopup(m_zoomSlider.get());
  GetButton(kAnglePopup).SetPopup(&m_angleSlider);
  // The sunken two-pixel separators stand in the gaps between button groups: the zoom popup ends
  // at 82 + 18 = 100 and the rotate button starts at 110, so the first one is at 104.
  for (auto [id, x] : {std::pair{109, 104}, std::pair{110, 196}, std::pair{111, 224}})
    ::CreateWindowExA(0, "STATIC", "", child | SS_SUNKEN | SS_GRAYFRAME, x, kBarY, 2, kBarH, m_hWnd,
                      (HMENU)(INT_PTR)id, nullptr, nullptr);
  CreateInfoBand();
  // The page view base looks its scroll bars up by these ids; the overview
  // never shows them.
  ::CreateWindowExA(0, "SCROLLBAR", "", WS_CHILD, 0, 0, 10, ::GetSystemMetrics(SM_CYHSCROLL), m_hWnd,
                    (HMENU)(INT_PTR)PKPageView::kScrollBarH, nullptr, nullptr);
  ::CreateWindowExA(0, "SCROLLBAR", "", WS_CHILD | SBS_VERT, 0, 0, ::GetSystemMetrics(SM_CXVSCROLL), 10, m_hWnd,
                    (HMENU)(INT_PTR)PKPageView::kScrollBarV, nullptr, nullptr);
}

void PKWNavigatorPalette::CreateInfoBand() {
  HFONT font = pkGetViewHost()->GetUIFont();
  if (!font) font = (HFONT)::GetStockObject(DEFAULT_GUI_FONT);
  LoadInfoIcons();
  for (int i = 0; i < 5; ++i) {
    const BandRow& row = kBand[i];
    // The statics are made at y 0 and get their real height from LayoutInfo, so the band must be
    // laid out before it is shown.
    HWND icon = ::CreateWindowExA(0, "STATIC", "", kIconStyle, row.x, 0, 16, 16, m_hWnd, (HMENU)(INT_PTR)row.icon,
                                  nullptr, nullptr);
    if (icon && m_icons[i].IsValid()) ::SendMessageA(icon, STM_SETIMAGE, IMAGE_BITMAP, (LPARAM)(HBITMAP)m_icons[i]);
    for (auto [id, text, x, width] : {std::tuple{row.label, row.labelText, row.labelX, 12},
                                      std::tuple{row.value, row.startText, row.valueX, 26}}) {
      HWND h = ::CreateWindowExA(0, "STATIC", text, kTextStyle, x, 0, width, 12, m_hWnd, (HMENU)(INT_PTR)id, nullptr,
                                 nullptr);
      if (h) ::SendMessageA(h, WM_SETFONT, (WPARAM)font, 0);
    }
  }
}

// The face colour is written into the bitmaps themselves, so a change of system colours needs a
// fresh load. An icon that fails to load stays invalid, and the callers then leave its static
// without a picture.
void PKWNavigatorPalette::LoadInfoIcons() {
  for (int i = 0; i < 5; ++i) {
    m_icons[i].Destroy();
    if (m_icons[i].Load(kBand[i].bitmap, Module())) m_icons[i].ReplaceColor(::GetSysColor(COLOR_BTNFACE), 0xFF00FF);
  }
}

void PKWNavigatorPalette::OnSysColorChange() {
  if (!m_hWnd) return;
  // The statics must let go of the old bitmaps first, because LoadInfoIcons destroys them and the
  // controls would be left with dead handles.
  for (const BandRow& row : kBand)
    if (HWND icon = ::GetDlgItem(m_hWnd, row.icon)) ::SendMessageA(icon, STM_SETIMAGE, IMAGE_BITMAP, 0);
  LoadInfoIcons();
  for (int i = 0; i < 5; ++i)
    if (HWND icon = ::GetDlgItem(m_hWnd, kBand[i].icon); icon && m_icons[i].IsValid())
      ::SendMessageA(icon, STM_SETIMAGE, IMAGE_BITMAP, (LPARAM)(HBITMAP)m_icons[i]);
}

// Does nothing while the band is off, so it has to run again after the band is switched on.
// Heights are measured from the client's bottom edge: with a client height of 200 the upper icons
// are at 152 and their text at 154, the lower ones at 171 and 173.
void PKWNavigatorPalette::LayoutInfo() {
  if (!m_hWnd || !IsInfoShown()) return;
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  const int b = client.bottom;
  for (const BandRow& row : kBand) {
    const int iconY = b - (row.lower ? 29 : 48), textY = b - (row.lower ? 27 : 46);
    if (HWND h = ::GetDlgItem(m_hWnd, row.icon))
      ::SetWindowPos(h, nullptr, row.x, iconY, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (HWND h = ::GetDlgItem(m_hWnd, row.label)) ::MoveWindow(h, row.labelX, textY, 12, 12, TRUE);
    if (HWND h = ::GetDlgItem(m_hWnd, row.value)) ::MoveWindow(h, row.valueX, textY, 26, 12, TRUE);
  }
}

void PKWNavigatorPalette::SetBandText(int control, const char* text) {
  if (m_hWnd) ::SetDlgItemTextA(m_hWnd, control, text);
}

// Skips all work for a palette that is not to be shown; WM_SHOWWINDOW calls it again when the
// window appears, which catches up on what was missed.
void PKWNavigatorPalette::Update(int) {
  if (!IsShownFlag()) return;
  UpdateControls();
  UpdateView(nullptr, nullptr);
  if (m_hWnd) ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void PKWNavigatorPalette::UpdateControls() {
  if (!m_hWnd) return;
  const int band = IsInfoShown() ? SW_SHOW : SW_HIDE;
  for (const BandRow& row : kBand)
    for (int id : {row.icon, row.label, row.value})
      if (HWND h = ::GetDlgItem(m_hWnd, id)) ::ShowWindow(h, band);
  PKPageEditView* view = GetTargetView();
  PKPageWindow* window = view ? dynamic_cast<PKPageWindow*>(view->parent) : nullptr;
  // A minimised page window counts as having no usable view. A view whose parent is not a
  // PKPageWindow, or whose window has no handle yet, still counts as usable.
  const bool usable = view && !(window && window->GetHandle() && ::IsIconic(window->GetHandle()));
  for (int id : {kZoomEdit, kAngleEdit})
    if (HWND h = ::GetDlgItem(m_hWnd, id)) ::EnableWindow(h, usable);
  for (int i = 0; i < 7; ++i)
    if (m_buttons[i].GetHandle()) ::EnableWindow(m_buttons[i].GetHandle(), usable);
  if (!usable) return;
  // Narrows the general enabling above, so it must come after that loop: at the view's greatest
  // zoom only zooming in is disabled, at the least only zooming out.
  const double zoom = view->GetZoomScale();
  ::EnableWindow(GetButton(kZoomIn).GetHandle(), zoom < view->maxZoom);
  ::EnableWindow(GetButton(kZoomOut).GetHandle(), zoom > view->minZoom);
  char text[32];
  // The view's scale is a factor and the edit shows percent, so 1.5 appears as 150.0.
  snprintf(text, sizeof text, "%4.1f", zoom * 100.0);
  ::SetWindowTextA(m_zoomEdit.GetHandle(), text);
  const int a = view->GetRotationAngle();
  // Angles above 180 are shown as negative turns: 180 stays 180, 270 becomes -90.
  snprintf(text, sizeof text, "%d", a <= 180 ? a : a - 360);
  ::SetWindowTextA(m_angleEdit.GetHandle(), text);
}

// Returns 0 for an unknown id or a different notification code, and the message then goes on to
// the child controls and the base class. Buttons act on code 0, the edits on code 1.
int PKWNavigatorPalette::OnToolBarCommand(int id, int code) {
  switch (id) {
    case kZoomIn:
    case kZoomOut:
      if (code != 0) return 0;
      ZoomByStep(id == kZoomIn);
      return 1;
    case kZoomEdit: {
      if (code != 1) return 0;
      // The edit's corrected value is applied also when it had to correct it.
      double value = 100.0;
      m_zoomEdit.GetReal(&value, 1);
      ApplyZoomPercent(value);
      return 1;
    }
    case kAngleEdit: {
      if (code != 1) return 0;
      int value = 0;
      // Unlike the zoom, an angle the edit does not accept is dropped; the command still counts as
      // handled.
      if (m_angleEdit.GetInt(&value, 1)) ApplyAngle(value);
      return 1;
    }
    case kRotateStep:
      if (code != 0) return 0;
      RotateByStep();
      return 1;
    case kInfoButton:
      if (code != 0) return 0;
      ToggleInfo();
      return 1;
    case kMenuButton:
      if (code != 0) return 0;
      ShowMenu();
      return 1;
  }
  return 0;
}

// Phase 1 puts the slider on the view's present angle, using the same signed form as the angle
// edit; phase 2 applies the slider's value while it moves. Other phases are consumed without
// effect, as is any phase when there is no target view.
int PKWNavigatorPalette::OnSliderNotify(WPARAM wParam, HWND slider) {
  if (slider != m_angleSlider.GetHandle()) return 0;
  PKPageEditView* view = GetTargetView();
  if (!view) return 1;
  const int what = HIWORD(wParam);
  const int a = view->GetRotationAngle();
  if (what == 1) m_angleSlider.SetValue(a <= 180 ? a : a - 360);
  else if (what == 2) ApplyAngle((int)m_angleSlider.GetValue());
  return 1;
}

int PKWNavigatorPalette::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                              LRESULT* result, DWORD mapId) {
  if (mapId != 0) return 0;
  switch (message) {
    case WM_CREATE: return RunMapEntry(result, [&] { CreateControls(); return 0; });
    case WM_DESTROY:
      m_view.Destroy();
      break;
    // Reports the background as erased without drawing, which avoids flicker; WM_PAINT therefore
    // has to fill the bar and band itself.
    case WM_ERASEBKGND: return RunMapEntry(result, [] { return 1; });
    case WM_SIZE:
      return RunMapEntry(result, [&] {
        // A rolled-up window has no room for the overview, so the layout from before is kept until
        // it is sized unshaded.
        if (m_shaded) return;
        LayoutInfo();
        m_view.OnSize();
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
      });
    case WM_SHOWWINDOW:
      if (wParam) Update(0);
      break;
    case WM_PAINT:
      return RunMapEntry(result, [&] {
        PAINTSTRUCT ps;
        HDC dc = ::BeginPaint(m_hWnd, &ps);
        RECT client{};
        ::GetClientRect(m_hWnd, &client);
        KxRect v;
        GetViewRect(v);
        const RECT overview{v.left, v.top, v.right, v.bottom};
        // The tool bar's and the band's ground.
        const RECT bar{client.left, client.top, client.right, v.top}, band{client.left, v.bottom, client.right,
                                                                             client.bottom};
        ::FillRect(dc, &bar, ::GetSysColorBrush(COLOR_BTNFACE));
        if (band.bottom > band.top) ::FillRect(dc, &band, ::GetSysColorBrush(COLOR_BTNFACE));
        if (GetDocument()) {
          // The whole overview is drawn again, so that every block the page's
          // picture is converted from has been composed.
          KxGdi gdi;
          gdi.Attach(dc);
          m_view.OnPaint(&gdi, nullptr);
          // The device context belongs to BeginPaint, so gdi gives it up before it goes out of
          // scope and before EndPaint.
          gdi.Detach();
        } else {
          ::FillRect(dc, &overview, ::GetSysColorBrush(COLOR_APPWORKSPACE));
        }
        ::EndPaint(m_hWnd, &ps);
      });
    case WM_TIMER:
      return RunMapEntry(result, [&] {
        if (wParam == kTimerPageRedraw) OnPageRedrawTimer();
        else m_view.OnViewTimer((unsigned)wParam);
      });
    case WM_LBUTTONDOWN:
      // The casts to short keep the sign: a pointer dragged left of the client area can give
      // 0xFFFB, which must be read as -5 and not 65531.
      return RunMapEntry(result, [&] { OnButtonDown((short)LOWORD(lParam), (short)HIWORD(lParam)); });
    case WM_MOUSEMOVE:
      return RunMapEntry(result, [&] { OnPointerMove((short)LOWORD(lParam), (short)HIWORD(lParam)); });
    case WM_LBUTTONUP:
      return RunMapEntry(result, [&] { OnButtonUp((short)LOWORD(lParam), (short)HIWORD(lParam)); });
    case WM_CONTEXTMENU: return RunMapEntry(result, [&] { ShowMenu(); });
    case WM_COMMAND:
      if (OnToolBarCommand(LOWORD(wParam), HIWORD(wParam))) {
        *result = 0;
        return 1;
      }
      break;
    case 0x2400:
      if (OnSliderNotify(wParam, (HWND)lParam)) {
        *result = 0;
        return 1;
      }
      break;
  }
  // Reached by messages the switch did not finish. Child controls get them first, then the base
  // class, which is how WM_DESTROY and WM_SHOWWINDOW still arrive there after the work above.
  if (ReflectToChildControl(hwnd, nullptr, message, wParam, lParam, result)) return 1;
  return PKWPaletteWindowT::ProcessWindowMessage(hwnd, message, wParam, lParam, result, mapId);
}

}  // namespace PKTOOL
