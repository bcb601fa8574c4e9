/*
 * Runs the Win32 side of a page window: it builds the bar's child controls and turns window
 * messages into calls on the edit view and the inherited page handlers. ProcessWindowMessage is
 * the entry point, and WM_CREATE makes the controls that later messages rely on. Button and edit
 * commands go to OnBarCommand, the angle and opacity sliders report to OnSliderNotify, and the
 * zoom slider works through a small adapter. The view holds the state; UpdateBar follows the
 * display and snap toggles so that the bar shows it.
 */
#include "PKWPageWindow.h"

#include <algorithm>
#include <string>

#include "KxGdi.h"
#include "KxRect.h"
#include "KxWExceptionBoundary.h"
#include "KxWWindowProcThunk.h"
#include "PKAppHost.h"
#include "PKLayer.h"
#include "PKPageDocument.h"
#include "PKPageWindowHost.h"
#include "PKStoryWindowHost.h"
#include "PKViewHost.h"
#include "PKViewStrings.h"
#include "PKWViewScaleSlider.h"
#include "PKWZoomView.h"
#include "win32/gdi.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

constexpr int kBarY = 2;
constexpr int kBarH = 18;
constexpr int kHintZoom = 29008;
constexpr int kHintAngle = 29009;
constexpr int kHintOpacity = 29007;
// Code in the high word of WM_COMMAND with which an edit reports a value. BN_CLICKED is 0, so a
// button's click cannot be mistaken for it.
constexpr WORD kValueEntered = 1;

// A press on the page takes the keys back from the bar's number boxes (and
// from a palette's): the window system tells a page window of the active main
// frame nothing else of a click, and the page's tool keys are to reach the
// tools again, not the box typed into last.
void TakeFocusFromBar(HWND page) {
  if (::GetFocus() != page) ::SetFocus(page);
}

// The zoom slider works on the window's own view.
class ViewZoom : public PKWZoomView {
 public:
  explicit ViewZoom(PKPageView& view) : m_view(view) {}
  double GetZoomScale() const override { return m_view.GetZoomScale(); }
  void SetZoom(double factor) override { m_view.SetZoom(factor, nullptr, 0); }

 private:
  PKPageView& m_view;
};

struct BarButton {
  int id, x, width;
  uint32_t flags;
  int image;  // the application's button set; -1: none (the popup buttons draw their arrow)
};

// The bar's buttons, left to right (edits and separators are made apart).
constexpr uint32_t kFlat = KxWFlatButton::kImageLeft;
constexpr uint32_t kPopup = KxWFlatButton::kImageLeft | KxWFlatButton::kPopup;
constexpr uint32_t kCheck = KxWFlatButton::kImageLeft | KxWFlatButton::kCheck;
// The gaps in x leave room for what OnCreate adds: the 40 pixel wide edits at 40, 184 and 410 end
// exactly where the popup buttons at 80, 224 and 450 begin. Ids need not follow x, but must lie
// within 101 to 127, since the id minus 101 is the index into m_buttons.
constexpr BarButton kBarButtons[] = {
    {102, 2, 18, kFlat, 0},    {103, 20, 18, kFlat, 1},    {101, 80, 18, kPopup, -1}, {104, 100, 18, kFlat, 2},
    {105, 118, 18, kFlat, 3},  {106, 136, 18, kFlat, 4},   {108, 164, 18, kFlat, 5},  {109, 224, 18, kPopup, -1},
    {112, 244, 18, kFlat, 6},  {110, 262, 18, kCheck, 7},  {111, 280, 18, kCheck, 8}, {113, 308, 18, kCheck, 9},
    {114, 326, 18, kCheck, 10}, {115, 344, 18, kCheck, 11}, {117, 372, 18, kCheck, 13}, {116, 390, 18, kCheck, 12},
    {119, 450, 18, kPopup, -1}, {120, 478, 18, kCheck, 15}, {121, 496, 18, kCheck, 16}, {122, 514, 18, kCheck, 17},
    {123, 532, 18, kCheck, 18}, {124, 550, 18, kCheck, 19}, {125, 568, 18, kCheck, 20}, {126, 586, 18, kCheck, 21},
    {127, 614, 18, kFlat, 22},
};
constexpr int kSeparators[][2] = {{128, 158}, {129, 302}, {130, 366}, {131, 472}, {132, 608}};

KxString Hint(int id) {
  KxString text;
  LoadViewString(text, id);
  return text;
}

}  // namespace

// Members are initialised in the order the class declares them, so m_zoomView exists before
// m_zoomSlider takes its pointer. They are destroyed in reverse, so the slider goes before the
// adapter it points to.
PKWPageWindow::PKWPageWindow()
    : m_zoomView(std::make_unique<ViewZoom>(view)), m_zoomSlider(std::make_unique<PKWViewScaleSlider>(m_zoomView.get())) {
  m_pfnSuperWindowProc = ::DefWindowProcA;
  // Styles are set before the button windows exist. Of the 27 slots, those of ids 107 and 118 stay
  // unused, because these ids are edits.
  for (const BarButton& b : kBarButtons) m_buttons[b.id - kFirstButtonId].SetStyle(b.flags, 0);
}

// Defined here and not in the header, where the types held by the two unique_ptr members are only
// forward declared and could not be deleted.
PKWPageWindow::~PKWPageWindow() = default;

PKWPageWindow* NewPageWindow() { return new PKWPageWindow(); }

void PKWPageWindow::GetWndClassName(KxString* out) { *out = "PKPage"; }

PKDocument* PKWPageWindow::CreateDocument() { return new PKPageDocument(); }

// Searches the table instead of checking the id's range, because the edits 107 and 118 fall inside
// the range of button ids and must give null.
KxWFlatButton* PKWPageWindow::GetBarButton(int id) {
  for (const BarButton& b : kBarButtons)
    if (b.id == id) return &m_buttons[id - kFirstButtonId];
  return nullptr;
}

int PKWPageWindow::GetAngleStep() { return std::clamp(pkGetViewHost()->GetRotationStep(), 1, 180); }

// Adds a full step, then drops the remainder, so an angle between two multiples moves to the next
// one and a multiple moves on by one step. With step 15, 20 gives 35 - 5 = 30, and 30 gives 45.
// 350 gives 365 - 5 = 360, which wraps to 0. One subtraction is enough for angles below 360.
int PKWPageWindow::NextStepAngle(int angle, int step) {
  if (step < 1 || step > 180) return -1;
  int a = angle + step - ((angle + step) % step);
  if (a >= 360) a -= 360;
  return a;
}

void PKWPageWindow::OnCreate() {
  const DWORD child = WS_CHILD | WS_VISIBLE;
  PKViewHost* host = pkGetViewHost();
  for (const BarButton& b : kBarButtons) {
    KxWFlatButton& button = m_buttons[b.id - kFirstButtonId];
    button.Create(m_hWnd, child, 0, b.id, "", b.x, kBarY, b.width, kBarH);
    // The sets belong to the application, which outlives every window.
    if (KxWFBResource* image = b.image >= 0 ? host->GetButtonResource(b.image) : nullptr)
      button.InsertImage(image, -1, nullptr, 1, 0);
  }
  // The temporary string lives until the end of the statement, so the pointer is valid for the
  // duration of the call.
  m_buttons[kZoomPopupId - kFirstButtonId].SetItemHint(Hint(kHintZoom).GetStr(), 0, nullptr, 1);
  m_buttons[kAnglePopupId - kFirstButtonId].SetItemHint(Hint(kHintAngle).GetStr(), 0, nullptr, 1);
  m_buttons[kOpacityPopupId - kFirstButtonId].SetItemHint(Hint(kHintOpacity).GetStr(), 0, nullptr, 1);
  HFONT font = host->GetUIFont();
  if (!font) font = (HFONT)::GetStockObject(DEFAULT_GUI_FONT);
  struct Edit {
    KxWEdit& edit;
    int id, x;
  } edits[] = {{m_zoomEdit, kZoomEditId, 40}, {m_angleEdit, kAngleEditId, 184}, {m_opacityEdit, kOpacityEditId, 410}};
  for (Edit& e : edits) {
    e.edit.Create(m_hWnd, child, WS_EX_CLIENTEDGE, e.id, "", e.x, kBarY, 40, kBarH);
    ::SendMessageA(e.edit.GetHandle(), WM_SETFONT, (WPARAM)font, 0);
  }
  // Zoom and opacity are in percent, the angle in degrees from -180 to 180. The handlers rely on
  // these limits: one addition of 360 brings a negative angle into the view's range, and 0 to 100
  // percent maps to 0 to 256.
  m_zoomEdit.SetRealFormat(1.0, 800.0, 0.78125, 100.0, 1, "%4.1f");
  m_angleEdit.SetRealFormat(1.0, 180.0, -180.0, 0.0, 1, "%.1f");
  m_opacityEdit.SetRealFormat(1.0, 100.0, 0.0, 100.0, 1, "%.1f");
  m_angleSlider.BindEdit(&m_angleEdit, 1);
  m_angleSlider.m_nPageStep = 45;
  m_opacitySlider.BindEdit(&m_opacityEdit, 1);
  m_opacitySlider.m_nPageStep = 10;
  // The zoom slider gets at the view through m_zoomView; the other two notify this window, and
  // OnSliderNotify moves the values.
  m_buttons[kZoomPopupId - kFirstButtonId].SetPopup(m_zoomSlider.get());
  m_buttons[kAnglePopupId - kFirstButtonId].SetPopup(&m_angleSlider);
  m_buttons[kOpacityPopupId - kFirstButtonId].SetPopup(&m_opacitySlider);
  for (const auto& s : kSeparators)
    ::CreateWindowExA(0, "STATIC", "", child | SS_SUNKEN | SS_WHITERECT, s[1], kBarY, 2, kBarH, m_hWnd, (HMENU)(INT_PTR)s[0],
                      nullptr, nullptr);
  // Position and length are provisional here. The grip gets its real size now, because OnSize
  // moves it without resizing it.
  const int cx = ::GetSystemMetrics(SM_CXVSCROLL), cy = ::GetSystemMetrics(SM_CYHSCROLL);
  ::CreateWindowExA(0, "SCROLLBAR", "", child | SBS_SIZEGRIP, 10, 10, cx, cy, m_hWnd, (HMENU)(INT_PTR)kSizeGripId,
                    nullptr, nullptr);
  ::CreateWindowExA(0, "SCROLLBAR", "", child | SBS_HORZ, 10, 10, 10, cy, m_hWnd,
                    (HMENU)(INT_PTR)PKPageView::kScrollBarH, nullptr, nullptr);
  ::CreateWindowExA(0, "SCROLLBAR", "", child | SBS_VERT, 10, 10, cx, 10, m_hWnd,
                    (HMENU)(INT_PTR)PKPageView::kScrollBarV, nullptr, nullptr);
}

// The view adjusts first, then the grip goes to the lower right corner: in a 600 by 400 client
// with 17 pixel bars, to 583, 383.
void PKWPageWindow::OnSize() {
  view.OnSize();
  if (HWND grip = FindControl(kSizeGripId)) {
    RECT client;
    GetClientRect(&client);
    const int cx = ::GetSystemMetrics(SM_CXVSCROLL), cy = ::GetSystemMetrics(SM_CYHSCROLL);
    ::SetWindowPos(grip, nullptr, client.right - cx, client.bottom - cy, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  }
}

void PKWPageWindow::OnPaint() {
  PAINTSTRUCT ps;
  HDC dc = ::BeginPaint(m_hWnd, &ps);
  KxGdi gdi(dc);
  KxRect rect(ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right, ps.rcPaint.bottom);
  view.OnPaint(&gdi, &rect);
  // The device context belongs to BeginPaint and EndPaint, so the wrapper lets go of it before
  // EndPaint gives it back.
  gdi.Detach();
  ::EndPaint(m_hWnd, &ps);
}

// Fills just the frame around the view with the button colour and leaves the inside to OnPaint,
// which avoids flicker. The inner rectangle is one pixel smaller on all sides, so the view's
// outermost pixels are filled too. The side strips span only the inner height and do not overlap
// the top and bottom ones.
void PKWPageWindow::OnEraseBackground(HDC dc) {
  RECT client;
  GetClientRect(&client);
  KxRect v;
  GetViewRect(v);
  RECT inner{v.left + 1, v.top + 1, v.right - 1, v.bottom - 1};
  HBRUSH face = ::GetSysColorBrush(COLOR_BTNFACE);
  const RECT strips[4] = {
      {client.left, client.top, client.right, inner.top},
      {client.left, inner.bottom, client.right, client.bottom},
      {client.left, inner.top, inner.left, inner.bottom},
      {inner.right, inner.top, client.right, inner.bottom},
  };
  for (const RECT& r : strips)
    if (r.right > r.left && r.bottom > r.top) ::FillRect(dc, &r, face);
  // When the client grows in either direction, the inside is greyed until the view paints it.
  // m_lastClient starts empty, so the first erase of a visible client counts as growth.
  const bool grew = client.right > m_lastClient.right || client.bottom > m_lastClient.bottom;
  if (!::EqualRect(&client, &m_lastClient) && grew && inner.right > inner.left && inner.bottom > inner.top) {
    HBRUSH grey = ::CreateSolidBrush(RGB(200, 200, 200));
    ::FillRect(dc, &inner, grey);
    ::DeleteObject(grey);
  }
  m_lastClient = client;
}

// Returns 1 for a command it carried out and 0 for one that ProcessWindowMessage should pass on.
// An edit must report kValueEntered and a button BN_CLICKED; the popup buttons pass both checks
// but end in the default case.
int PKWPageWindow::OnBarCommand(int id, int code) {
  const bool isEdit = id == kZoomEditId || id == kAngleEditId || id == kOpacityEditId;
  if (isEdit ? code != kValueEntered : code != BN_CLICKED) return 0;
  if (!isEdit && !GetBarButton(id)) return 0;
  double value = 0.0;
  switch (id) {
    case kZoomUpId:
    case kZoomDownId:
      view.ZoomByStep(id == kZoomUpId, nullptr);
      break;
    case kZoomEditId:
      // The edit's corrected value (the fallback for an empty text, the
      // nearest limit for one out of range) is applied as well.
      m_zoomEdit.GetReal(&value, 1);
      view.SetZoom(value * 0.01, nullptr, 0);
      break;
    case kFitId:
      view.ZoomToFit(1);
      break;
    case kActualId:
      view.ZoomActualPixels();
      break;
    case kPrintSizeId:
      view.ZoomPrintSize();
      break;
    case kRotateStepId: {
      // A step the preferences cannot hold turns nothing.
      const int next = NextStepAngle(view.angle, pkGetViewHost()->GetRotationStep());
      if (next < 0) {
        ::MessageBeep(MB_ICONWARNING);
        break;
      }
      view.SetRotation(1, next, 0, 0);
      break;
    }
    // The edit shows -180 to 180 while the view counts upwards from 0, so -90 is passed on as 270.
    case kAngleEditId: {
      int a = 0;
      if (m_angleEdit.GetInt(&a, 1)) view.SetRotation(1, a < 0 ? a + 360 : a, 0, 0);
      break;
    }
    // The first argument of SetRotation picks what is set: 1 goes with the angle, 2 with
    // horizontal and 4 with vertical mirroring. The reset passes -1, which has all bits set, with
    // zeros for the values.
    case kResetRotationId:
      view.SetRotation(-1, 0, 0, 0);
      break;
    case kMirrorHId:
      view.SetRotation(2, 0, !view.GetFlipHorizontal(), 0);
      break;
    case kMirrorVId:
      view.SetRotation(4, 0, 0, !view.GetFlipVertical());
      break;
    // The remembered setting is read back from the view after the call, so it records the state
    // the view really took. The next two toggles work the same way.
    case kRulersId:
      view.SetShowRulers(!view.display.rulers);
      pkGetViewHost()->GetRememberedViewSettings().rulers = view.display.rulers;
      UpdateBar();
      break;
    case kTransparentId:
      view.SetShowTransparent(!view.display.transparent);
      pkGetViewHost()->GetRememberedViewSettings().transparent = view.display.transparent;
      UpdateBar();
      break;
    case kManipulatorId:
      view.SetShowRulerManipulator(!view.display.rulerManipulator);
      pkGetViewHost()->GetRememberedViewSettings().rulerManipulator = view.display.rulerManipulator;
      UpdateBar();
      break;
    case kPageImageId:
    case kWholePageId:
      if (!view.openedFrame) break;
      if (id == kPageImageId) view.SetShowPageImage(!view.pageDisplayFlag2);
      else view.SetWholePageDisplay(!view.pageDisplayFlag1, 1);
      UpdateBar();
      break;
    case kOpacityEditId: {
      if (m_opacityEdit.GetReal(&value, 1)) {
        // Percent becomes a scale of 256: 50 gives 128 and 100 gives 256. Without an active edit
        // view the value is dropped.
        if (PKPageEditView* top = GetActivePageEditView()) {
          top->dimming = int(value * 256 / 100);
          top->Update(1, 0);
        }
      }
      break;
    }
    case kSnapId:
      view.snap = !view.snap;
      UpdateBar();
      break;
    case kSnapRulerId:
      view.SetSnapToRuler(!view.snapToRuler);
      UpdateBar();
      break;
    case kSnapGuidesId:
      view.SetSnapToGuides(!view.snapToGuides);
      UpdateBar();
      break;
    case kSnapGridId:
      view.SetSnapToGrid(!view.snapToGrid);
      UpdateBar();
      break;
    case kVanishId:
      view.SelectVanishRuler(1, 1);
      UpdateBar();
      break;
    case kConcentrateId:
      view.SelectConcentrateRuler(1, 1);
      UpdateBar();
      break;
    case kParallelId:
      view.SelectParallelRuler(1, 1);
      UpdateBar();
      break;
    case kViewMenuId: {
      POINT p;
      GetCursorPos(&p, 1);
      ShowContextMenu(p.x, p.y, 1);
      break;
    }
    default:
      return 0;  // the popup buttons open their sliders themselves
  }
  return 1;
}

void PKWPageWindow::OnScroll(int horizontal, int code, HWND bar) {
  // Any other code (the end of a scroll) moves by 0, so that the view ends a
  // fast scroll in progress and draws at full quality.
  int amount = 0;
  if (!ScrollAmount(bar, code, 100, &amount)) amount = 0;
  if (horizontal) view.ScrollBy(amount, 0, 1, 1);
  else view.ScrollBy(0, amount, 1, 1);
  UpdateWindow();
}

// The high word of wParam gives the direction: 1 loads the slider from the view, 2 applies the
// slider to the view. The result is 1 for either slider, whatever the code, and 0 for another
// sender.
int PKWPageWindow::OnSliderNotify(WPARAM wParam, HWND slider) {
  // Both sliders are bound to their edits with one decimal: their positions
  // count tenths, so the view reads and writes them as values.
  const int what = HIWORD(wParam);
  if (slider == m_angleSlider.GetHandle()) {
    if (what == 1) m_angleSlider.SetValue(view.angle > 180 ? view.angle - 360 : view.angle);
    else if (what == 2) {
      const int a = int(m_angleSlider.GetValue());
      view.SetRotation(1, a < 0 ? a + 360 : a, 0, 0);
    }
    return 1;
  }
  if (slider == m_opacitySlider.GetHandle()) {
    if (what == 1) {
      // The added 0.5 makes up for the truncation on the way in. 33 percent is stored as
      // int(84.48) = 84; 84.5 * 100 / 256 is 33.0 and shows 33, while 84 alone would give 32.8 and
      // show 32.
      m_opacitySlider.SetValue(int((view.dimming + 0.5) * 100 / 256));
    } else if (what == 2) {
      view.dimming = int(m_opacitySlider.GetValue() * 256 / 100);
      view.Update(1, 0);
    }
    return 1;
  }
  return 0;
}

// Returning 1 means the message is done and *result is the answer; 0 leaves it to the default
// processing, which WM_SIZE, for one, still needs.
int PKWPageWindow::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                        DWORD mapId) {
  *result = 0;
  switch (message) {
    case WM_CREATE:
      OnCreate();
      return 1;
    case WM_SIZE:
      OnSize();
      return 0;
    case WM_PAINT:
      OnPaint();
      return 1;
    case WM_ERASEBKGND:
      OnEraseBackground((HDC)wParam);
      return 1;
    case WM_MOUSEACTIVATE:
      ::SetFocus(hwnd);
      return 0;
    case WM_COMMAND:
      if (OnBarCommand(LOWORD(wParam), HIWORD(wParam))) return 1;
      break;
    case WM_SYSCOMMAND: {
      // The system uses the low four bits of the command itself, so they are masked off before the
      // comparison.
      const WPARAM command = wParam & 0xFFF0;
      if (command == SC_MINIMIZE && !pkGetAppHost()->IsEnabled()) return 1;
      if (command == SC_MAXIMIZE) EnableControl(kSizeGripId, 0);
      if (command == SC_RESTORE) EnableControl(kSizeGripId, 1);
      return 0;
    }
    case WM_TIMER:
      view.OnViewTimer(unsigned(wParam));
      return 1;
    case WM_HSCROLL:
    case WM_VSCROLL:
      OnScroll(message == WM_HSCROLL, LOWORD(wParam), (HWND)lParam);
      return 1;
    case WM_MOUSEMOVE: {
      // A leave request is used up once WM_MOUSELEAVE has been sent, so it is renewed on each
      // move.
      TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, hwnd, 0};
      ::TrackMouseEvent(&track);
      OnMouseMove(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      return 1;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // The capture keeps the moves and the release coming to this window when a drag leaves it;
      // the button-up case ends it.
      TakeFocusFromBar(hwnd);
      ::SetCapture(hwnd);
      OnLButtonDown(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), message == WM_LBUTTONDBLCLK);
      return 1;
    case WM_LBUTTONUP:
      ::ReleaseCapture();
      OnLButtonUp(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      return 1;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
      TakeFocusFromBar(hwnd);
      ::SetCapture(hwnd);
      OnRButtonDown(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), message == WM_RBUTTONDBLCLK);
      return 1;
    case WM_RBUTTONUP:
      ::ReleaseCapture();
      OnRButtonUp(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      return 1;
    case WM_MOUSEWHEEL:
      OnMouseWheel(short(HIWORD(wParam)));
      return 1;
    case WM_MOUSELEAVE:
      OnMouseLeave();
      return 1;
    case WM_SIZING:
      ApplySizeLimits(hwnd, int(wParam), (RECT*)lParam, SIZE{kMinClientWidth, kMinClientHeight}, nullptr);
      return 0;
    // The sender passes a std::string in wParam, and a line is appended to it. The index stays -1
    // when the current layer is not among the active ones.
    case WM_PKDESCRIBE:
      // The current layer: its place among the layers and its name.
      if (const PKPageDocument* page = GetDocument()) {
        const PKLayer* current = page->GetCurrentLayer();
        int index = -1;
        for (int i = 0; i < page->GetActiveLayerCount() && index < 0; ++i)
          if (page->GetActiveLayerAt(i) == current) index = i;
        auto* out = reinterpret_cast<std::string*>(wParam);
        *out += "layer " + std::to_string(index) + " ";
        if (current) *out += current->GetName().GetStr();
        *out += "\n";
      }
      return 1;
    case kMessagePenPackets:
      OnPenPackets((const PKPenPacket*)wParam, (intptr_t)lParam);
      return 1;
    case kMessageScannedImage:
      // An exception must not leave a window procedure and run through the system's own frames, so
      // it is reported here.
      try {
        if (pkGetAppHost()->IsAutoScanRunning()) {
          pkGetStoryWindowHost()->ScannerTakeImage((void*)lParam, 1);
        } else if (PKPageDocument* page = GetDocument()) {
          pkGetPageWindowHost()->ImportScannedImage(*page, (void*)lParam);
          Redraw();
        }
      } catch (...) {
        KxWAlertCurrentException(kxwGetMainWnd());
      }
      return 1;
    case KxWPopupSlider::kNotify:
      if (OnSliderNotify(wParam, (HWND)lParam)) return 1;
      return 0;
    default:
      break;
  }
  // Messages without a case above, and commands OnBarCommand declined, are offered to the buttons
  // one by one; the first to take one ends the search. Buttons not yet created have no handle and
  // are skipped.
  for (const BarButton& b : kBarButtons) {
    HWND button = m_buttons[b.id - kFirstButtonId].GetHandle();
    if (button && ReflectToChildControl(hwnd, button, message, wParam, lParam, result)) return 1;
  }
  return ProcessDocWindowMessage(hwnd, message, wParam, lParam, result);
}

}  // namespace PKTOOL
