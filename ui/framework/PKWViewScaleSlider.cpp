/*
 * Couples a popup slider to a view's zoom in both directions through one ascending table. A slider
 * move looks its position up in the table and sets the zoom, while SyncPosition searches the table
 * to place the thumb. The arrow buttons bypass the table, change the zoom by percents and then
 * resynchronise the thumb.
 */
#include "PKWViewScaleSlider.h"

#include <array>
#include <cstdio>
#include <cstdlib>

#include "KxWWindowProcThunk.h"
#include "win32/user.h"

namespace {

constexpr UINT kReflectedNotify = KxWPopupSlider::kNotify + 0x2000;
constexpr WORD kPositionChanged = 2;

// The four pieces join in ascending order, which the interval search in SyncPosition relies on:
// entry 24 is 0.4803125 and entry 25 is 0.5, entry 74 is 1.96 and entry 75 is 2.0, entry 98 is
// 7.75 and entry 99 is 8.0.
const std::array<double, PKWViewScaleSlider::kPositions>& ZoomTable() {
  static const std::array<double, PKWViewScaleSlider::kPositions> table = [] {
    std::array<double, PKWViewScaleSlider::kPositions> t{};
    for (int i = 0; i < 25; ++i) t[i] = 0.0078125 + i * 0.0196875;
    for (int i = 25; i < 50; ++i) t[i] = 0.5 + (i - 25) * 0.02;
    for (int i = 50; i < 75; ++i) t[i] = 1.0 + (i - 50) * 0.04;
    for (int i = 75; i < 99; ++i) t[i] = 2.0 + (i - 75) * 0.25;
    t[99] = 8.0;
    return t;
  }();
  return table;
}

}  // namespace

PKWViewScaleSlider::PKWViewScaleSlider(PKWZoomView* view) : m_pView(view) {
  SetRange(kPositions - 1, 0, 0);
  ZoomTable();
}

double PKWViewScaleSlider::GetZoomFactor(int position) {
  if (position < 0) position = 0;
  if (position >= kPositions) position = kPositions - 1;
  return ZoomTable()[(size_t)position];
}

void PKWViewScaleSlider::SyncPosition() {
  PKWZoomView* view = View();
  if (!view) return;
  double zoom = view->GetZoomScale();
  const auto& t = ZoomTable();
  int position = kPositions - 1;
  // A zoom of 1.03 lies between entry 50 (1.0) and entry 51 (1.04), so it gives position 50.
  for (int i = 0; i + 1 < kPositions; ++i)
    if (t[(size_t)i] <= zoom && zoom < t[(size_t)i + 1]) {
      position = i;
      break;
    }
  SetPos(position);
}

void PKWViewScaleSlider::StepPercent(int buttonId) {
  PKWZoomView* view = View();
  if (!view) return;
  // The zoom as the percent the user reads: one decimal shown, its whole part taken.
  char text[32];
  // Printing rounds away binary error before the truncation: 0.29 * 100.0 is slightly below 29 and
  // would truncate to 28, but prints as 29.0.
  std::snprintf(text, sizeof text, "%4.1f", view->GetZoomScale() * 100.0);
  int percent = std::atoi(text);
  // From 47 the line steps give 48 and 46, the page steps 50 and 40; from 50 the page steps give
  // 60 and 40.
  switch (buttonId) {
    case kLineUp: percent += 1; break;
    case kLineDown: percent -= 1; break;
    case kPageUp: percent = (percent / 10 + 1) * 10; break;
    case kPageDown: percent = percent % 10 ? percent / 10 * 10 : percent - 10; break;
  }
  view->SetZoom(percent * 0.01);
  // Reads the zoom back from the view, which may have clamped the requested value.
  SyncPosition();
  Draw();
  ::InvalidateRect(m_hWnd, nullptr, FALSE);
  SetFocus(m_hWnd);
}

int PKWViewScaleSlider::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                             LRESULT* result, DWORD mapId) {
  if (mapId != 0) return 0;
  if (message == WM_CREATE) {
    SyncPosition();
    return KxWPopupSlider::ProcessWindowMessage(hwnd, message, wParam, lParam, result, mapId);
  }
  // The arrow buttons' clicks step the zoom by percents; their other
  // notifications go on to the slider.
  if (message == WM_COMMAND && LOWORD(wParam) >= kLineUp && LOWORD(wParam) <= kPageDown && HIWORD(wParam) == 0) {
    StepPercent(LOWORD(wParam));
    // The click is still reflected to the button itself, but its answer is dropped.
    LRESULT ignored = 0;
    ReflectToChildControl(hwnd, nullptr, message, wParam, lParam, &ignored);
    *result = 0;
    return 1;
  }
  if (message == kReflectedNotify) {
    if (HIWORD(wParam) == kPositionChanged)
      if (PKWZoomView* view = View()) view->SetZoom(GetZoomFactor(GetPos()));
    *result = 0;
    return 1;
  }
  if (KxWDefaultReflectionHandler(hwnd, message, wParam, lParam, result)) return 1;
  return KxWPopupSlider::ProcessWindowMessage(hwnd, message, wParam, lParam, result, mapId);
}
