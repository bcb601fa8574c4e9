/*
 * Runs a palette window from creation to destruction and snaps rectangles to their surroundings.
 * Create makes the window, places and fills it, then applies the shaded and visible states;
 * SaveAndDestroy writes that state back before the window goes. The wanted visibility is a member
 * of its own and can change without the window being shown or hidden. While the palette is shaded,
 * m_saved holds its full rectangle, on which unshading and placement writing depend. Snapping
 * moves the rectangle passed in, not the window.
 */
#include "PKPaletteWindow.h"

#include "KxException.h"
#include "KxPreferenceFile.h"
#include "kxwWindowState.h"
#include "qzw/qzwWindow.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

RECT WindowRectOf(HWND hwnd) {
  // Without a window the answer is an all-zero rectangle.
  RECT r{};
  if (hwnd) ::GetWindowRect(hwnd, &r);
  return r;
}

// Moves r by (dx, dy) keeping its size.
void Shift(KxRect* r, int dx, int dy) {
  r->left += dx;
  r->right += dx;
  r->top += dy;
  r->bottom += dy;
}

// Strict on both sides: with a distance of 10, differences from -9 to 9 count and 10 does not.
bool Near(int a, int b) { return a - b > -PKPaletteWindow::kSnapDistance && a - b < PKPaletteWindow::kSnapDistance; }

}  // namespace

PKPaletteList::~PKPaletteList() = default;

PKPaletteWindow::PKPaletteWindow(uint32_t kindBit) : PKWindow(kindBit) {}

PKPaletteWindow::~PKPaletteWindow() = default;

const char* PKPaletteWindow::GetKindName(uint32_t kindBit) {
  switch (kindBit) {
    case kTool: return "Tool";
    case kToolOption: return "ToolOption";
    case kTone: return "Tone";
    case kNavigator: return "Navigator";
    case kLayer: return "Layer";
    case kMaterial: return "Material";
    case kColor: return "Color";
    case kHistory: return "History";
    case kCustomTool: return "CustomTool";
    case kProperty: return "Property";
    case kTransform: return "Transform";
    case kAction: return "Action";
  }
  return nullptr;
}

int PKPaletteWindow::IsResizable() const {
  // Read from the live window's style, so the answer is 0 before the window exists.
  return m_hWnd && (::GetWindowLongA(m_hWnd, GWL_STYLE) & WS_THICKFRAME) ? 1 : 0;
}

void PKPaletteWindow::GetIdealSize(SIZE* out) const {
  KxRect r;
  GetDefaultRect(&r);
  out->cx = r.right - r.left;
  out->cy = r.bottom - r.top;
}

void PKPaletteWindow::PrepareShow() { Redraw(); }

void PKPaletteWindow::ReadPreferences(KxPreferenceFile*) {}

void PKPaletteWindow::WritePreferences(KxPreferenceFile*) {}

void PKPaletteWindow::GetDefaultRect(KxRect* out) const { *out = KxRect(0, 0, 200, 200); }

KxRect PKPaletteWindow::GetUnshadedRect() const {
  // A shaded window is only as high as its caption, so the rectangle kept at shading answers
  // instead.
  if (m_shaded) return m_saved;
  const RECT r = WindowRectOf(m_hWnd);
  return KxRect(r.left, r.top, r.right, r.bottom);
}

void PKPaletteWindow::Create(KxPreferenceFile* file) {
  HWND hwnd = CreateWindowHandle();
  if (!hwnd) throw KxException();
  // ReadPlacement asks IsResizable, which needs m_hWnd, so the handle is attached before the
  // placement is read.
  Attach(hwnd);
  // A window made through the framework already holds its object.
  if (!::GetWindowLongPtrA(hwnd, GWLP_USERDATA)) RelativeWindow();
  // When a step below throws, the window just made is destroyed again before the exception goes on
  // to the caller.
  try {
    PKPalettePlacement p{};
    if (file) {
      ReadPlacement(file, &p);
    } else {
      KxRect r;
      GetDefaultRect(&r);
      p = PKPalettePlacement{0, 0, r.left, r.top, r.right, r.bottom};
    }
    ::SetWindowPos(hwnd, nullptr, p.left, p.top, p.right - p.left, p.bottom - p.top, SWP_NOZORDER | SWP_NOACTIVATE);
    if (file) ReadPreferences(file);
    InitialUpdate();
    if ((p.shade != 0) != (m_shaded != 0)) {
      // The flag gets the opposite of the wanted state because ToggleShade flips it: shade 1 sets
      // 0 here, and the call collapses the window and leaves 1. The window already has its full
      // size by now, which ToggleShade saves for unshading.
      m_shaded = p.shade ? 0 : 1;
      ToggleShade();
    }
    // A palette that needs no document window is shown or hidden at once; for the others apply is
    // 0, so only the wish is recorded.
    Show(p.visible, GetRequiredDocKinds() == 0 ? 1 : 0);
  } catch (...) {
    Detach();
    if (::IsWindow(hwnd)) ::DestroyWindow(hwnd);
    throw;
  }
}

int PKPaletteWindow::ReadPlacement(KxPreferenceFile* file, PKPalettePlacement* p) {
  *p = PKPalettePlacement{};
  KxRect d;
  GetDefaultRect(&d);
  int visible = 0, shade = 0, left = 0, top = 0, right = 0, bottom = 0;
  // Right and Bottom are required only of a resizable palette. One missing required key discards
  // the keys that were found, so stored and default values never mix.
  bool complete = file && file->GetPreferenceFile("Visible", visible) && file->GetPreferenceFile("Shade", shade) &&
                  file->GetPreferenceFile("Left", left) && file->GetPreferenceFile("Top", top);
  if (complete && IsResizable())
    complete = file->GetPreferenceFile("Right", right) && file->GetPreferenceFile("Bottom", bottom);
  if (!complete) {
    *p = PKPalettePlacement{0, 0, d.left, d.top, d.right, d.bottom};
    return 0;
  }
  // A fixed-size palette takes its size from the default rectangle: with a default of 200 by 200,
  // a stored left 50 and top 80 give right 250 and bottom 280.
  if (!IsResizable()) {
    right = left + (d.right - d.left);
    bottom = top + (d.bottom - d.top);
  }
  *p = PKPalettePlacement{visible, shade, left, top, right, bottom};
  return 1;
}

PKPalettePlacement PKPaletteWindow::CurrentPlacement() const {
  // The position is the window's present one, so a palette moved while shaded keeps its new place;
  // only the height comes from m_saved.
  RECT r = WindowRectOf(m_hWnd);
  // A shaded palette keeps its full height for the next start.
  if (m_shaded) r.bottom = r.top + (m_saved.bottom - m_saved.top);
  return PKPalettePlacement{static_cast<int32_t>(m_visible), static_cast<int32_t>(m_shaded), r.left, r.top, r.right,
                            r.bottom};
}

void PKPaletteWindow::WritePlacement(KxPreferenceFile* file) {
  const PKPalettePlacement p = CurrentPlacement();
  file->SetPreferenceFile("Visible", static_cast<int>(p.visible));
  file->SetPreferenceFile("Shade", static_cast<int>(p.shade));
  file->SetPreferenceFile("Left", static_cast<int>(p.left));
  file->SetPreferenceFile("Top", static_cast<int>(p.top));
  // The same condition as in ReadPlacement, which asks for these two keys only when the palette is
  // resizable.
  if (IsResizable()) {
    file->SetPreferenceFile("Right", static_cast<int>(p.right));
    file->SetPreferenceFile("Bottom", static_cast<int>(p.bottom));
  }
}

void PKPaletteWindow::WriteSettings(KxPreferenceFile* file) {
  WritePlacement(file);
  WritePreferences(file);
}

void PKPaletteWindow::SaveAndDestroy(KxPreferenceFile* file) {
  // The placement is taken from the live window, so it must be written before the window is
  // destroyed.
  WriteSettings(file);
  KxWindow::Destroy();
}

void PKPaletteWindow::KeepPosition(const RECT& before) {
  const RECT now = WindowRectOf(m_hWnd);
  if (now.left != before.left || now.top != before.top)
    ::SetWindowPos(m_hWnd, nullptr, before.left, before.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void PKPaletteWindow::Show(int show, int apply) {
  const RECT before = WindowRectOf(m_hWnd);
  // Worked out before m_visible is overwritten; only a change from hidden to shown puts the old
  // position back.
  const bool becomesVisible = !m_visible && show;
  m_visible = show ? 1 : 0;
  if (apply && m_hWnd) {
    if (show) PrepareShow();
    ::ShowWindow(m_hWnd, show ? SW_SHOW : SW_HIDE);
  }
  if (becomesVisible && m_hWnd) KeepPosition(before);
}

void PKPaletteWindow::ToggleVisibleWith(int showCommand) {
  const RECT before = WindowRectOf(m_hWnd);
  const bool wasHidden = !m_visible;
  m_visible = wasHidden ? 1 : 0;
  // Without a window the new wish is still recorded.
  if (!m_hWnd) return;
  if (wasHidden) PrepareShow();
  ::ShowWindow(m_hWnd, m_visible ? showCommand : SW_HIDE);
  if (wasHidden) KeepPosition(before);
}

void PKPaletteWindow::ToggleVisible() { ToggleVisibleWith(SW_SHOW); }

void PKPaletteWindow::ToggleVisibleNoActivate() { ToggleVisibleWith(SW_SHOWNOACTIVATE); }

void PKPaletteWindow::ToggleShade() {
  if (!m_hWnd) return;
  const RECT w = WindowRectOf(m_hWnd);
  const UINT flags = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;
  if (m_shaded) {
    // Unshading restores the saved size at the window's present position. The members are reset
    // before SetWindowPos so that size handling inside that call sees the palette unshaded, and
    // this copy keeps the size past the reset.
    const KxRect saved = m_saved;
    m_shaded = 0;
    m_saved = KxRect();
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, saved.right - saved.left, saved.bottom - saved.top, flags);
    return;
  }
  const bool thick = (::GetWindowLongA(m_hWnd, GWL_STYLE) & WS_THICKFRAME) != 0;
  // The caption plus the top and bottom frame, whose metric depends on the style: a caption of 20
  // and a frame of 4 give a height of 28.
  const int caption = ::GetSystemMetrics(SM_CYSMCAPTION) + 2 * ::GetSystemMetrics(thick ? SM_CYFRAME : SM_CYDLGFRAME);
  // The flag is set before the size changes, so the window's own size
  // handling already sees the palette shaded.
  m_saved = KxRect(w.left, w.top, w.right, w.bottom);
  m_shaded = 1;
  ::SetWindowPos(m_hWnd, nullptr, 0, 0, w.right - w.left, caption, flags);
}

int PKPaletteWindow::SnapRectToRect(KxRect* r, int left, int top, int right, int bottom) {
  int moved = 0;
  // An edge snaps only when the two rectangles overlap or touch along the other axis, so a palette
  // far below a target is not pulled to its sides.
  auto vertical = [&] { return r->top <= bottom && r->bottom >= top; };
  auto horizontal = [&] { return r->left <= right && r->right >= left; };
  // The edge is passed by value, so the comparison still sees its place before the shift; an edge
  // already on its target reports no move.
  auto snapX = [&](int edge, int target) {
    Shift(r, target - edge, 0);
    moved |= target != edge;
  };
  auto snapY = [&](int edge, int target) {
    Shift(r, 0, target - edge);
    moved |= target != edge;
  };
  // Each test sees the rectangle as the earlier ones left it, so a later match can move it again.
  // With r from 95 to 195 and a target from 100 to 300, the left edges are 5 apart and r becomes
  // 100 to 200.
  if (Near(r->right, left) && vertical()) snapX(r->right, left);
  if (Near(r->left, left) && vertical()) snapX(r->left, left);
  if (Near(r->left, right) && vertical()) snapX(r->left, right);
  if (Near(r->right, right) && vertical()) snapX(r->right, right);
  if (Near(r->bottom, top) && horizontal()) snapY(r->bottom, top);
  if (Near(r->top, top) && horizontal()) snapY(r->top, top);
  if (Near(r->top, bottom) && horizontal()) snapY(r->top, bottom);
  if (Near(r->bottom, bottom) && horizontal()) snapY(r->bottom, bottom);
  return moved;
}

int PKPaletteWindow::SnapRect(KxRect* r) const {
  int snapped = 0;
  // Palettes come first, then the client area, then the monitors; a later target can move the
  // rectangle off an earlier one.
  if (const PKPaletteList* list = m_list) {
    for (int32_t i = 0; i < list->GetPaletteCount(); ++i) {
      const PKPaletteWindow* other = list->GetPalette(i);
      // Tests the window's real visibility, not the m_visible flag, because a palette can be
      // wanted and still not be on screen.
      if (!other || other == this || !other->GetHandle() || !::IsWindowVisible(other->GetHandle())) continue;
      const RECT o = WindowRectOf(other->GetHandle());
      snapped |= SnapRectToRect(r, o.left, o.top, o.right, o.bottom);
    }
  }
  if (HWND client = kxwGetClientWnd()) {
    const RECT c = WindowRectOf(client);
    // The client area is narrowed by its border so that palettes meet its inside: with an edge of
    // 2, a span from 0 to 800 becomes 2 to 798.
    const int ex = ::GetSystemMetrics(SM_CXEDGE), ey = ::GetSystemMetrics(SM_CYEDGE);
    snapped |= SnapRectToRect(r, c.left + ex, c.top + ey, c.right - ex, c.bottom - ey);
  }
  const int monitors = qzwGetMonitorCount();
  for (int i = 0; i < monitors; ++i) {
    QZWMONITORINFO info{};
    if (!qzwGetMonitorInfo(i, &info)) continue;
    snapped |= SnapRectToRect(r, info.monitor.left, info.monitor.top, info.monitor.right, info.monitor.bottom);
  }
  return snapped;
}

}  // namespace PKTOOL
