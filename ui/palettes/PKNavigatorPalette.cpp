/*
 * Connects the overview in m_view with the active page's edit view, which is looked up anew for
 * each operation. Page changes arrive through RedrawPageRect, gather in m_pendingPage and are
 * drawn by FlushPageRedraw when the timer allows it. RefreshOverview handles a change of document
 * and otherwise redraws the frame through RepaintOverview, which pointer drags use too. UpdateView
 * works out the pointer position and the measured rectangle, and ShowBand turns them into texts.
 * The zoom, angle and menu commands act on the target view and do nothing when there is none.
 */
#include "PKNavigatorPalette.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "KxGdi.h"
#include "KxLength.h"
#include "KxPreferenceFile.h"
#include "PKBitmap.h"
#include "PKMenuCmdUI.h"
#include "PKPageDocument.h"
#include "PKPageEditView.h"
#include "PKPageInfo.h"
#include "PKPageWindow.h"
#include "PKSelectArea.h"
#include "PKToolButtonPictures.h"
#include "PKViewHost.h"
#include "win32/kernel.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

constexpr int kViewPopupStates = 4096;  // the page window's update mask of its view popup

}  // namespace

PKNavigatorPalette::PKNavigatorPalette() : PKPaletteWindow(kNavigator) {}

PKNavigatorPalette::~PKNavigatorPalette() = default;

PKPageDocument* PKNavigatorPalette::GetDocument() { return GetActivePageDocument(); }

// The client area less the tool bar and, when shown, the band. A client 150 pixels high with the
// band gives top 22 and bottom 100. At a height of 40 the bottom would be -10, so it is raised to
// 22 and the rectangle is empty, not inverted.
void PKNavigatorPalette::GetViewRect(KxRect& out) {
  RECT client{};
  if (m_hWnd) ::GetClientRect(m_hWnd, &client);
  out = KxRect(client.left, client.top + kToolBarHeight, client.right,
               client.bottom - (IsInfoShown() ? kInfoHeight : 0));
  if (out.bottom < out.top) out.bottom = out.top;
}

PKPageEditView* PKNavigatorPalette::GetTargetView() const { return GetActivePageEditView(); }

PKPageView* PKNavigatorPalette::GetNavigateView() { return IsOverviewShown() ? &m_view : nullptr; }

void PKNavigatorPalette::PrepareShow() {
  UpdateControls();
  m_view.Invalidate(nullptr, 7);
  UpdateView(nullptr, nullptr);
  LayoutInfo();
  m_view.OnSize();
}

void PKNavigatorPalette::RefreshOverview() {
  if (!IsOverviewShown()) return;
  // Another page: the overview takes its resolution and is fitted to it.
  if (PKPageDocument* doc = GetDocument(); doc != m_shownDocument) {
    // Stored before PrepareShow, so the next refresh for the same document skips the refit. Null
    // counts as a change too, which drops the rectangle gathered for the page that was left.
    m_shownDocument = doc;
    // The whole overview is drawn again for the new page.
    m_pendingPage = KxRect();
    if (m_hWnd) ::KillTimer(m_hWnd, kTimerPageRedraw);
    m_view.AttachParent(this);
    PrepareShow();
  }
  UpdateControls();
  UpdateView(nullptr, nullptr);
  if (GetDocument()) RepaintOverview();
}

// Chooses between a full paint and redrawing from the cached picture. The picture serves only if
// its size equals the view rectangle and no paint is waiting; otherwise the window is invalidated
// and painted at once.
void PKNavigatorPalette::RepaintOverview() {
  if (!m_hWnd) return;
  const KxRect v = m_view.GetViewRect(1);
  const PKBitmap* picture = m_view.GetDisplayBitmap();
  RECT pending{};
  if (::GetUpdateRect(m_hWnd, &pending, FALSE) || !picture || picture->GetWidth() != v.Width() ||
      picture->GetHeight() != v.Height()) {
    // The page is rendered afresh by the paint.
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
    ::UpdateWindow(m_hWnd);
    return;
  }
  // The cached picture covers the old frame; the frame is drawn where it is now.
  HDC hdc = ::GetDC(m_hWnd);
  if (!hdc) return;
  KxGdi gdi;
  gdi.Attach(hdc);
  m_view.PaintDirty(&gdi);
  gdi.Detach();
  ::ReleaseDC(m_hWnd, hdc);
}

void PKNavigatorPalette::RedrawPageRect(const KxRect& r) {
  if (!IsOverviewShown() || !GetDocument() || !m_hWnd) return;
  if (r.IsRectEmpty()) return;
  // An empty m_pendingPage means that no redraw is waiting. Only the first rectangle starts the
  // timer; later ones just widen the union, so a steady flow of changes cannot keep pushing the
  // redraw back.
  if (m_pendingPage.IsRectEmpty()) {
    m_pendingPage = r;
    m_pendingSince = ::timeGetTime();
    ::SetTimer(m_hWnd, kTimerPageRedraw, kPageRedrawDelay, nullptr);
  } else {
    m_pendingPage |= r;
  }
}

void PKNavigatorPalette::OnPageRedrawTimer() {
  const PKPageEditView* target = GetTargetView();
  // The unsigned difference stays right when timeGetTime wraps: from 0xFFFFFFF0 to 0x10 is 32 ms.
  // Returning here leaves the timer running, so the test is repeated at its next tick.
  if (target && target->toolStroke && !m_pendingPage.IsRectEmpty() &&
      ::timeGetTime() - m_pendingSince < kPageRedrawMaxWait)
    return;
  FlushPageRedraw();
}

void PKNavigatorPalette::FlushPageRedraw() {
  if (m_hWnd) ::KillTimer(m_hWnd, kTimerPageRedraw);
  // Taken and cleared before any drawing, so a change reported from here on starts a new gathering
  // with its own timer. The early returns below therefore discard the rectangle: while the
  // overview is hidden nothing is kept for later.
  const KxRect r = m_pendingPage;
  m_pendingPage = KxRect();
  if (r.IsRectEmpty() || !IsOverviewShown() || !GetDocument() || !m_hWnd) return;
  const KxRect w = m_view.PageToWindowRect(r);
  if (w.IsRectEmpty()) return;
  // Drawn at once: the changed blocks are composed again and the picture of
  // the page is rebuilt from the cache.
  const int32_t progressive = m_view.progressive, incremental = m_view.incremental;
  // Both settings belong to m_view and are changed for this redraw only. They are put back on the
  // normal path and in the catch block, which also releases the device context before rethrowing.
  m_view.progressive = 0;
  m_view.incremental = 1;
  HDC hdc = ::GetDC(m_hWnd);
  KxGdi gdi;
  if (hdc) gdi.Attach(hdc);
  try {
    // The blocks are composed even without a device context; only the painting to the window
    // depends on one.
    m_view.RenderDirtyBlocks(&w, 1, nullptr, 0, 0);
    if (hdc) m_view.PaintPage(&gdi, &w);
  } catch (...) {
    m_view.progressive = progressive, m_view.incremental = incremental;
    if (hdc) gdi.Detach(), ::ReleaseDC(m_hWnd, hdc);
    throw;
  }
  m_view.progressive = progressive, m_view.incremental = incremental;
  if (hdc) gdi.Detach(), ::ReleaseDC(m_hWnd, hdc);
}

// ---- Information band ----

void PKNavigatorPalette::UpdateView(const KxPoint* dragStart, const KxPoint* dragEnd) {
  // The band keeps its last texts when there is no view, document or page information.
  PKPageEditView* view = GetTargetView();
  PKPageDocument* doc = view ? view->GetDocument() : nullptr;
  if (!view || !doc || !doc->GetPageInfo()) return;
  const double dpi = doc->GetPageInfo()->GetBaseResolution();
  // The pointer, when it is over the page view's drawing rectangle.
  KxPoint position;
  bool over = false;
  POINT cursor{};
  if (view->GetHandle() && ::GetCursorPos(&cursor)) {
    const KxRect v = view->GetViewRect(0);
    POINT client = cursor;
    ::ScreenToClient(view->GetHandle(), &client);
    if (client.x >= v.left && client.x < v.right && client.y >= v.top && client.y < v.bottom) {
      position = view->WindowToPagePoint(client.x, client.y);
      over = true;
    }
  }
  KxRect r;
  if (dragStart && dragEnd) {
    // The drag points may come in either order, so the corners are sorted before the conversion.
    // The result is sorted again, because ShowBand clamps a negative width or height to 0 and
    // would lose the measure.
    const KxRect spanned(std::min(dragStart->x, dragEnd->x), std::min(dragStart->y, dragEnd->y),
                         std::max(dragStart->x, dragEnd->x), std::max(dragStart->y, dragEnd->y));
    r = view->WindowToPageRect(spanned);
    r = KxRect(std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
               std::max(r.top, r.bottom));
  } else if (PKSelectArea* selection = doc->GetSelectArea()) {
    KxRect bounds;
    if (selection->GetAreaRect(0, &bounds)) r = bounds;
  }
  ShowBand(over ? &position : nullptr, r, dpi);
}

void PKNavigatorPalette::ShowBand(const KxPoint* position, const KxRect& r, double dpi) {
  if (position) {
    FormatLength(kBandX, position->x, dpi);
    FormatLength(kBandY, position->y, dpi);
  } else {
    SetBandText(kBandX, "");
    SetBandText(kBandY, "");
  }
  const int w = std::max(0, int(r.right - r.left)), h = std::max(0, int(r.bottom - r.top));
  // The three measures are blanked only when both sides are 0. A flat rectangle of 30 by 0 still
  // shows its width, a height of 0 and a diagonal of 30.
  if (w == 0 && h == 0) {
    for (int control : {kBandWidth, kBandHeight, kBandDiagonal}) SetBandText(control, "");
    return;
  }
  FormatLength(kBandWidth, w, dpi);
  FormatLength(kBandHeight, h, dpi);
  // Cut to whole pixels: 30 by 40 gives 50, and 10 by 10 gives 14 from 14.14. The products are
  // formed as doubles, so large sides do not overflow an int.
  const int diagonal = static_cast<int>(std::sqrt(double(w) * w + double(h) * h));
  // The diagonal is converted with the resolution's whole part, unlike width and height: 350.5
  // counts as 350 here. In pixels this makes no difference.
  FormatLength(kBandDiagonal, diagonal, std::trunc(dpi));
}

// Non-pixel values are padded to at least four characters, so a converted length of 2.54 becomes "
// 2.5" with a leading space.
std::string PKNavigatorPalette::FormatLengthText(int unit, int pixels, double dpi) {
  char text[64];
  if (unit == KxLength::kUnitPixel)
    std::snprintf(text, sizeof text, "%d", pixels);
  else
    std::snprintf(text, sizeof text, "%4.1f", KxLength(pixels, KxLength::kUnitPixel, dpi).GetAs(unit));
  return text;
}

void PKNavigatorPalette::FormatLength(int control, int pixels, double dpi) {
  SetBandText(control, FormatLengthText(m_unit, pixels, dpi).c_str());
}

// Without a file or the unit key, m_unit keeps its value and the band is hidden. SetInfoShown is
// called in every case, so the button's state is set even when nothing was read.
void PKNavigatorPalette::ReadPreferences(KxPreferenceFile* file) {
  int shown = 0;
  if (file) {
    int unit = 0;
    // A missing key ends the reading.
    if (file->GetPreferenceFile("NavigatorUnit", unit)) {
      m_unit = unit;
      if (!file->GetPreferenceFile("NavigatorShowInfo", shown)) shown = 0;
    }
  }
  SetInfoShown(shown);
}

void PKNavigatorPalette::WritePreferences(KxPreferenceFile* file) {
  if (!file) return;
  file->SetPreferenceFile("NavigatorUnit", int(m_unit));
  file->SetPreferenceFile("NavigatorShowInfo", int(IsInfoShown() ? 1 : 0));
}

void PKNavigatorPalette::ZoomByStep(int up) {
  if (PKPageEditView* view = GetTargetView()) view->ZoomByStep(up ? 1 : 0, nullptr);
}

void PKNavigatorPalette::ApplyZoomPercent(double percent) {
  // SetZoom takes a factor, so 150 percent is passed as 1.5.
  if (PKPageEditView* view = GetTargetView()) view->SetZoom(percent * 0.01, nullptr, 0);
}

void PKNavigatorPalette::ApplyAngle(int degrees) {
  if (degrees < -180 || degrees > 180) return;
  // Negative angles are passed as their equivalent below 360: -90 becomes 270, while 0 to 180 pass
  // unchanged. Angles outside the range were dropped above.
  if (PKPageEditView* view = GetTargetView()) view->SetRotation(1, degrees < 0 ? degrees + 360 : degrees, 0, 0);
}

// Goes to the next multiple strictly above the angle, for angles from 0 to 359. With step 45, 50
// gives 95 - 5 = 90, and 45 itself also gives 90. From 350 the result is 395 - 35 = 360, which
// wraps to 0. A step outside 1 to 180 returns -1, which also keeps the remainder from dividing by
// zero.
int PKNavigatorPalette::NextStepAngle(int angle, int step) {
  if (step < 1 || step > 180) return -1;
  int a = angle + step - ((angle + step) % step);
  if (a >= 360) a -= 360;
  return a;
}

int PKNavigatorPalette::RotateByStep() {
  PKPageEditView* view = GetTargetView();
  if (!view) return 0;
  const int next = NextStepAngle(view->GetRotationAngle(), pkGetViewHost()->GetRotationStep());
  if (next < 0) {
    // A step the preferences cannot hold turns nothing.
    ::MessageBeep(MB_ICONWARNING);
    return 0;
  }
  view->SetRotation(1, next, 0, 0);
  return 1;
}

void PKNavigatorPalette::ToggleInfo() {
  if (!m_hWnd) return;
  RECT r{};
  ::GetWindowRect(m_hWnd, &r);
  // Read before SetInfoShown, since the height change depends on the state being left.
  const int shown = IsInfoShown();
  SetInfoShown(!shown);
  const int height = (r.bottom - r.top) + (shown ? -kInfoHeight : kInfoHeight);
  ::SetWindowPos(m_hWnd, nullptr, 0, 0, r.right - r.left, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  UpdateControls();
}

void PKNavigatorPalette::ShowMenu() {
  PKPageEditView* view = GetTargetView();
  if (!view) return;
  HMENU loaded = ::LoadMenuA(static_cast<HMODULE>(pkPalettesModule()), MAKEINTRESOURCEA(kMenu));
  if (!loaded) return;
  HMENU popup = ::GetSubMenu(loaded, 0);
  // The top page window sets the items' states as for its view popup.
  if (auto* window = dynamic_cast<PKPageWindow*>(view->parent)) {
    PKMenuCmdUI ui;
    ui.SetMenu(popup);
    window->UpdateCommandUI(&ui, kViewPopupStates);
  }
  RECT r{};
  if (HWND button = ::GetDlgItem(m_hWnd, kMenuButton)) ::GetWindowRect(button, &r);
  // TPM_RETURNCMD makes the call return the chosen id, or 0 when the menu is dismissed, so the
  // command has to be sent on by hand below.
  const int chosen =
      ::TrackPopupMenu(popup, TPM_CENTERALIGN | TPM_RETURNCMD, (r.left + r.right) / 2, r.bottom, 0, m_hWnd, nullptr);
  ::DestroyMenu(loaded);
  // The page window runs the view commands.
  if (chosen && view->parent && view->parent->GetParentHandle())
    ::SendMessageA(view->parent->GetParentHandle(), WM_COMMAND, MAKELONG(chosen, 0), 0);
}

void PKNavigatorPalette::OnButtonDown(int x, int y) {
  // Capture is taken for a press anywhere in the client area, so that moves and the release still
  // arrive once the pointer leaves the window.
  if (m_hWnd) ::SetCapture(m_hWnd);
  const KxRect v = m_view.GetViewRect(1);
  if (v.PtInRect(KxPoint(x, y))) m_view.OnButtonDown(x, y);
}

void PKNavigatorPalette::OnPointerMove(int x, int y) {
  const KxRect v = m_view.GetViewRect(1);
  // A drag in progress goes on outside the overview; only a pointer that is outside and not
  // dragging gets the plain arrow.
  if (!v.PtInRect(KxPoint(x, y)) && !m_view.dragging) {
    ::SetCursor(::LoadCursorA(nullptr, IDC_ARROW));
    return;
  }
  m_view.OnPointerMove(x, y);
  // The frame follows the page view at once.
  if (m_view.dragging && GetDocument()) RepaintOverview();
}

void PKNavigatorPalette::OnButtonUp(int x, int y) {
  ::ReleaseCapture();
  const KxRect v = m_view.GetViewRect(1);
  // The release is passed on outside the rectangle too while dragging, otherwise the view would
  // stay in its drag.
  if (v.PtInRect(KxPoint(x, y)) || m_view.dragging) m_view.OnButtonUp();
}

}  // namespace PKTOOL
