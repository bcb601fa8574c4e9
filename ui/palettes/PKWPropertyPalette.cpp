#include "PKWPropertyPalette.h"

#include <new>

#include "KxString.h"
#include "PKPalettesTemplates.h"
#include "PKWPropertyView.h"
#include "win32/gdi_user.h"
#include "win32/user.h"
#include "win32/user_wnd.h"

namespace PKTOOL {

namespace {

PKPropertyPalette*& LivePalette() {
  static PKPropertyPalette* palette = nullptr;
  return palette;
}

}  // namespace

PKPropertyPalette* pkGetPropertyPalette() { return LivePalette(); }

// The application has one property palette; the latest made is the one.
PKWPropertyPalette::PKWPropertyPalette() { LivePalette() = this; }

PKWPropertyPalette::~PKWPropertyPalette() {
  // The panels and their pages go with the window, while the palette still
  // answers them.
  if (m_hWnd && ::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
  if (LivePalette() == this) LivePalette() = nullptr;
}

void PKWPropertyPalette::GetWndClassName(KxString* out) { *out = "PKPropertyPalette"; }

HWND PKWPropertyPalette::CreateWindowHandle() {
  KxString title;
  LoadPalettesString(title, kStringTitle);
  return CreatePaletteWindow(title.GetStr(), PKWPaletteWindowDefs::kStyle);
}

PKWPropertyView* PKWPropertyPalette::GetFirstView() const { return dynamic_cast<PKWPropertyView*>(GetView(0)); }

PKWPropertyView* PKWPropertyPalette::MakeView() { return new (std::nothrow) PKWPropertyView; }

void PKWPropertyPalette::OnCreate() {
  PKWPropertyView* view = MakeView();
  if (!view) return;
  // A panel whose dialog could not be made stays listed, without a window.
  view->CreateAsChild(m_hWnd);
  view->SetStyle(PKWChildView::kStyleNoCaption);
  // Fitted to its page from the start, so that the palette's first size (the
  // first-run arrangement asks for it before the palette shows) is its own.
  view->Refit(0);
  AddSoleView(view);
}

int PKWPropertyPalette::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                             LRESULT* result, DWORD mapId) {
  if (mapId != 0) return 0;
  // Shown, the palette takes its panel's size.
  if (RunSoleViewMap(hwnd, message, wParam, lParam, result, [&] { OnCreate(); }, [&] { FitToViews(1); })) return 1;
  return PKWChildViewPaletteT::ProcessWindowMessage(hwnd, message, wParam, lParam, result, mapId);
}

void PKWPropertyPalette::GetIdealSize(SIZE* out) const { *out = GetViewsFittedSize(); }

void PKWPropertyPalette::FitToViews(int redraw) {
  for (int i = 0; i < GetViewCount(); ++i)
    if (auto* view = dynamic_cast<PKWPropertyView*>(GetView(i))) view->Refit(view->IsShaded());
  LayoutViews();
  SIZE s{};
  GetIdealSize(&s);
  if (!m_shaded && m_hWnd) {
    if (m_moveLock) {
      // The holder of the lock sizes the palette when it lets go.
      MoveWindow(0, 0, s.cx, s.cy, 2);
    } else {
      LockMoveWindow();
      MoveWindow(0, 0, s.cx, s.cy, 2);
      // Grown to its views, the palette stays on its monitor.
      FitToMonitor();
      if (UnlockMoveWindow() == 1 && redraw == 1) Update(0);
    }
  }
  // A shaded palette opens to the new size.
  m_saved.right = m_saved.left + s.cx;
  m_saved.bottom = m_saved.top + s.cy;
}

void PKWPropertyPalette::ShowPage(int previousPage, int page, int flag) {
  for (int i = 0; i < GetViewCount(); ++i)
    if (auto* view = dynamic_cast<PKWPropertyView*>(GetView(i))) view->ShowPage(previousPage, page, flag);
}

void PKWPropertyPalette::ShowTone(PKTone* tone, int value, int flag, HWND list, int activate) {
  if (PKWPropertyView* view = GetFirstView()) view->ShowTone(tone, value, flag, list, activate);
}

void PKWPropertyPalette::ReleaseTone(PKTone* tone, int) { ReleaseTone(tone); }

void PKWPropertyPalette::ReleaseTone(PKTone* tone) {
  if (PKWPropertyView* view = GetFirstView()) view->ReleaseTone(tone);
}

int PKWPropertyPalette::Decide() {
  PKWPropertyView* view = GetFirstView();
  return view ? view->DecideFirstPage() : 0;
}

int PKWPropertyPalette::Cancel() {
  PKWPropertyView* view = GetFirstView();
  return view ? view->CancelFirstPage() : 0;
}

PKLayer* PKWPropertyPalette::GetTargetLayer() {
  PKWPropertyView* view = GetFirstView();
  if (!view) return nullptr;
  const int page = view->GetCurrentPage();
  return page == kPageLayer || page == kPageNone ? view->GetTargetLayer() : nullptr;
}

PKWPropertyChildDlg* PKWPropertyPalette::FindChild(int kind, int currentOnly) {
  PKWPropertyView* view = GetFirstView();
  return view ? view->FindChild(kind, currentOnly) : nullptr;
}

int PKWPropertyPalette::GetCurrentPage() {
  PKWPropertyView* view = GetFirstView();
  return view ? view->GetCurrentPage() : kPageNone;
}

int PKWPropertyPalette::SmoothMoveWindow(int x, int y, int width, int height, uint32_t flags) {
  if (!m_hWnd) return 0;
  RECT r{};
  ::GetWindowRect(m_hWnd, &r);
  const bool keepPlace = (flags & 2) != 0, keepSize = (flags & 1) != 0;
  const int dx = keepPlace ? 0 : (x - r.left) / kSmoothSteps;
  const int dy = keepPlace ? 0 : (y - r.top) / kSmoothSteps;
  const int dw = keepSize ? 0 : (width - (r.right - r.left)) / kSmoothSteps;
  const int dh = keepSize ? 0 : (height - (r.bottom - r.top)) / kSmoothSteps;
  if (dx == 0 && dy == 0 && dw == 0 && dh == 0) return 0;
  for (int i = 0; i < GetViewCount(); ++i)
    if (HWND window = GetView(i)->GetHandle()) ::ShowWindow(window, SW_HIDE);
  const UINT swp = SWP_NOZORDER | SWP_NOACTIVATE | (keepPlace ? SWP_NOMOVE : 0) | (keepSize ? SWP_NOSIZE : 0);
  int left = r.left, top = r.top, w = r.right - r.left, h = r.bottom - r.top;
  for (int step = 0; step < kSmoothSteps; ++step) {
    left += dx;
    top += dy;
    w += dw;
    h += dh;
    ::SetWindowPos(m_hWnd, nullptr, left, top, w, h, swp);
  }
  ::SetWindowPos(m_hWnd, nullptr, x, y, width, height, swp);
  for (int i = 0; i < GetViewCount(); ++i)
    if (HWND window = GetView(i)->GetHandle()) ::ShowWindow(window, SW_SHOW);
  return 1;
}

PKPaletteWindow* CreatePropertyPalette() { return new (std::nothrow) PKWPropertyPalette; }

}  // namespace PKTOOL
