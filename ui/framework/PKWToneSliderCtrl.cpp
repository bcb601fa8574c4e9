/*
 * Lets the user place, drag and pull off thumbs on a tone track and draws the track they describe.
 * The thumbs array is the shared state: a press grabs or adds a thumb and starts the drag, moves
 * shift it, and a release past a margin clears its slot. Each step is reported to the owner by
 * WM_COMMAND, which can then read densities or levels back, rightmost thumb first. In density mode
 * the slots are also kept sorted that way, so slot numbers change when SortThumbs runs.
 */
#include "PKWToneSliderCtrl.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "KxGdi.h"
#include "KxString.h"
#include "PKWFrameworkModule.h"
#include "PKWOffscreenPaint.h"
#include "win32/user.h"

namespace {

constexpr uint32_t kMagenta = 0xFF00FF;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;
constexpr int kTrackTop = 8, kTrackBottom = 22;

uint32_t Grey(int g) {
  const uint32_t v = uint32_t(std::clamp(g, 0, 255));
  return v | v << 8 | v << 16;
}

// Slot indices of the thumbs that pass keep, rightmost first (equal x in slot order).
template <typename Keep>
std::vector<int> RightmostFirst(const PKWToneSliderCtrl::Thumb* thumbs, Keep keep) {
  std::vector<int> order;
  for (int i = 0; i < PKWToneSliderCtrl::kSlots; ++i)
    if (keep(thumbs[i])) order.push_back(i);
  std::stable_sort(order.begin(), order.end(), [thumbs](int a, int b) { return thumbs[a].x > thumbs[b].x; });
  return order;
}

// A thumb dragged past a margin stays used while it is held but is not counted, so the getters and
// the thumb pictures leave it out at once.
bool Counted(const PKWToneSliderCtrl::Thumb& t) { return t.used && !t.out; }
bool Used(const PKWToneSliderCtrl::Thumb& t) { return t.used != 0; }

}  // namespace

void PKWToneSliderCtrl::GetWndClassName(KxString* out) { *out = "PKToneSliderCtrl"; }

int PKWToneSliderCtrl::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                            DWORD mapId) {
  if (mapId != 0) return 0;
  const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
  switch (message) {
    case WM_ERASEBKGND:
      return RunMapEntry(result, [&]() -> LRESULT {
        return pkwPaintOffscreen(m_hWnd, (HDC)wParam, [this](KxGdi* gdi, const RECT& client) { Draw(gdi, client); });
      });
    case WM_LBUTTONDOWN: return RunMapEntry(result, [&] { OnLButtonDown(x, y); });
    case WM_MOUSEMOVE: return RunMapEntry(result, [&] { OnMouseMove(x, y); });
    case WM_LBUTTONUP: return RunMapEntry(result, [&] { OnLButtonUp(x, y); });
    default: return 0;
  }
}

int PKWToneSliderCtrl::Create(HWND parent, int id, int x, int y, int widthPixels) {
  // Without the thumb picture no window is made. The width is stored before creation because
  // messages can arrive during it.
  if (!thumbPicture.Load(kThumbPicture, pkFrameworkModule())) return 0;
  width = widthPixels;
  return KxWWindowImplT<KxWindow>::Create(parent, WS_CHILD | WS_VISIBLE, 0, (HMENU)(INT_PTR)id, "", x, y, width,
                                          kHeight);
}

int PKWToneSliderCtrl::GetThumbCount() const {
  return int(std::count_if(std::begin(thumbs), std::end(thumbs), Counted));
}

// out needs room for GetThumbCount() entries. Density 70 at x 40 and 20 at x 90 come out as 20,
// 70.
void PKWToneSliderCtrl::GetThumbValues(int32_t* out) const {
  for (int i : RightmostFirst(thumbs, Counted)) *out++ = thumbs[i].density;
}

void PKWToneSliderCtrl::GetThumbLevels(int32_t* out) const {
  for (int i : RightmostFirst(thumbs, Counted)) *out++ = LevelOf(thumbs[i].x);
}

// Writes by slot number, while GetThumbValues reads by position; the two agree when the slots are
// packed rightmost first. values must hold maxThumbs entries.
int PKWToneSliderCtrl::SetThumbValues(const int32_t* values) {
  for (int i = 0; i < maxThumbs; ++i) thumbs[i].density = values[i];
  return maxThumbs;
}

// A negative count changes nothing and a large one is cut to kSlots. Densities are left alone,
// also in the cleared slots, and nothing is redrawn.
void PKWToneSliderCtrl::SetThumbLevels(const int32_t* levels, int count) {
  if (count < 0) return;
  count = std::min(count, int(kSlots));
  for (int i = count - 1; i >= 0; --i) {
    thumbs[i].x = XOf(levels[i]);
    thumbs[i].y = 0;
    thumbs[i].used = 1;
    thumbs[i].out = 0;
  }
  for (int i = count; i < kSlots; ++i) thumbs[i].x = thumbs[i].y = thumbs[i].used = thumbs[i].out = 0;
}

// Packs the used thumbs within the margins, ends included, into the first slots and drops used
// ones outside. With thumbs at x 40 in slot 0 and 90 in slot 2, slot 0 gets 90 and slot 1 gets 40.
// An index held across this call may name another thumb afterwards.
void PKWToneSliderCtrl::SortThumbs() {
  const int right = width - kMargin;
  const std::vector<int> order =
      RightmostFirst(thumbs, [right](const Thumb& t) { return t.used && t.x >= kMargin && t.x <= right; });
  Thumb sorted[kSlots];
  int n = 0;
  for (int i : order) sorted[n++] = thumbs[i];
  for (int i = n; i < kSlots; ++i) {
    // The cleared slots keep the densities they held.
    sorted[i] = Thumb();
    sorted[i].density = thumbs[i].density;
  }
  std::copy(std::begin(sorted), std::end(sorted), std::begin(thumbs));
}

// Returns -1 when no used thumb is within kGrabReach; of two equally near ones the lower slot
// wins.
int PKWToneSliderCtrl::NearestThumb(int x) const {
  int nearest = -1, distance = kGrabReach + 1;
  for (int i = 0; i < kSlots; ++i) {
    if (!thumbs[i].used) continue;
    const int d = std::abs(thumbs[i].x - x);
    if (d <= kGrabReach && d < distance) nearest = i, distance = d;
  }
  return nearest;
}

int PKWToneSliderCtrl::FirstFreeSlot() const {
  for (int i = 0; i < maxThumbs && i < kSlots; ++i)
    if (!thumbs[i].used) return i;
  return -1;
}

void PKWToneSliderCtrl::OnLButtonDown(int x, int y) {
  if (locked) {
    SetCursor(LoadCursorA(nullptr, IDC_NO));
    return;
  }
  if (x <= kMargin || x >= width - kMargin) return;
  int added = 0;
  grabbed = NearestThumb(x);
  if (grabbed >= 0) {
    // The offset keeps the thumb from jumping to the pointer: thumb at 50, press at 53 gives -3,
    // so a move to 60 puts it at 57.
    grabOffset = thumbs[grabbed].x - x;
  } else {
    // With every allowed slot taken the press ends here, before a drag or capture starts.
    if (FirstFreeSlot() < 0) return;
    grabOffset = 0;
    if (drawMode != kModeDensity) {
      const int slot = FirstFreeSlot();
      thumbs[slot].x = x, thumbs[slot].y = y, thumbs[slot].used = 1, thumbs[slot].out = 0;
      grabbed = slot;
      added = 1;
    } else {
      // Both loops below stop at their first match, so what they find depends on this
      // rightmost-first order.
      SortThumbs();
      // Left reference: the nearest thumb left of the click; right reference:
      // the rightmost thumb right of it (the track's ends without one).
      int g = kMargin, h = 100, m = width - kMargin, o = 0;
      for (const Thumb& t : thumbs)
        if (t.used && t.x < x) {
          g = t.x, h = t.density;
          break;
        }
      for (const Thumb& t : thumbs)
        if (t.used && t.x > x) {
          m = t.x, o = t.density;
          break;
        }
      if (m - g > 0 && m - x > 0 && h != o) {
        // Sorting packed the used slots first: the first free one is now after them.
        const int slot = FirstFreeSlot();
        thumbs[slot].x = x, thumbs[slot].y = y, thumbs[slot].used = 1, thumbs[slot].out = 0;
        // Linear between the two references, fraction cut off: g 20, h 80, m 120, o 30 and x 60
        // give 30 + 60 * 50 / 100 = 60.
        thumbs[slot].density = int(o + double(m - x) * (h - o) / (m - g));
        SortThumbs();
        // Sorting may have moved the new thumb, so its slot is found again by x; NearestThumb
        // found no thumb in reach, so no other has this x.
        for (int i = 0; i < kSlots; ++i)
          if (thumbs[i].used && thumbs[i].x == x) grabbed = i;
        added = 1;
      }
    }
  }
  dragging = 1;
  // The owner handles the message before the redraw is asked for, so changes it makes are in the
  // next picture.
  Notify(added ? kCodeAdded : kCodeMoved);
  Redraw();
  if (m_hWnd) SetCapture(m_hWnd);
}

void PKWToneSliderCtrl::OnMouseMove(int x, int y) {
  if (!dragging) return;
  if (locked) {
    SetCursor(LoadCursorA(nullptr, IDC_NO));
    return;
  }
  // A press that neither hit nor added a thumb still starts a drag; the first thumb to come within
  // reach is then taken.
  if (grabbed < 0) {
    grabbed = NearestThumb(x);
    if (grabbed < 0) return;
    grabOffset = thumbs[grabbed].x - x;
  }
  Thumb& t = thumbs[grabbed];
  // The position is not clamped: the thumb may leave the track, and bringing it back within the
  // margins clears out again.
  t.x = x + grabOffset;
  t.y = y;
  t.out = t.x <= kMargin || t.x >= width - kMargin ? 1 : 0;
  Notify(kCodeMoved);
  Redraw();
}

void PKWToneSliderCtrl::OnLButtonUp(int, int) {
  if (!dragging) return;
  if (locked) {
    SetCursor(LoadCursorA(nullptr, IDC_NO));
    return;
  }
  dragging = 0;
  int removed = 0;
  if (grabbed >= 0 && (thumbs[grabbed].x <= kMargin || thumbs[grabbed].x >= width - kMargin)) {
    thumbs[grabbed] = Thumb();
    removed = 1;
  }
  // The index is given up before sorting, which may put another thumb in that slot.
  grabbed = -1;
  if (drawMode == kModeDensity) SortThumbs();
  if (m_hWnd && GetCapture() == m_hWnd) ReleaseCapture();
  // Sent last, when the slots are settled and the capture is gone, so the owner reads the final
  // state.
  Notify(removed ? kCodeRemoved : kCodeReleased);
}

void PKWToneSliderCtrl::Notify(int code) {
  if (!owner) return;
  const int id = m_hWnd ? GetDlgCtrlID(m_hWnd) : 0;
  SendMessageA(owner, WM_COMMAND, (WPARAM)(DWORD)MAKELONG(id, code), (LPARAM)m_hWnd);
}

void PKWToneSliderCtrl::Redraw() {
  if (m_hWnd) RedrawWindow(m_hWnd, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE);
}

void PKWToneSliderCtrl::Draw(KxGdi* gdi, const RECT& client) {
  gdi->RectFill(client, GetSysColor(COLOR_BTNFACE));
  if (!locked && thumbPicture.IsValid()) {
    const int w = thumbPicture.GetWidth(), h = thumbPicture.GetHeight();
    for (const Thumb& t : thumbs)
      if (Counted(t)) gdi->TransparentDrawPicture(t.x - w / 2, 1, w, h, thumbPicture, kMagenta);
  }
  DrawTrack(gdi);
}

void PKWToneSliderCtrl::DrawTrack(KxGdi* gdi) {
  const int left = kMargin, right = width - kMargin;
  auto clampX = [&](int x) { return std::clamp(x, left, right); };
  auto segment = [&](int from, int to, uint32_t colour) {
    from = clampX(from), to = clampX(to);
    if (to >= from) gdi->RectFill(from, kTrackTop, to, kTrackBottom, colour);
  };
  if (drawMode == kModeDensity) {
    // Used thumbs include one held past a margin; segment clamps its x, so it still shades the
    // track up to that end until release.
    const std::vector<int> order = RightmostFirst(thumbs, Used);
    if (order.empty()) {
      segment(left, right, kWhite);
      return;
    }
    auto grey = [&](int slot) { return Grey((100 - thumbs[slot].density) * 255 / 100); };
    segment(thumbs[order.front()].x, right, kWhite);
    // Each stretch takes the density of the thumb at its right end: with 20 at x 90 and 70 at x
    // 40, the part between gets grey 204 and the part left of 40 gets 76.
    for (size_t k = 1; k < order.size(); ++k) segment(thumbs[order[k]].x, thumbs[order[k - 1]].x, grey(order[k - 1]));
    segment(left, thumbs[order.back()].x, grey(order.back()));
    return;
  }
  const std::vector<int> order = RightmostFirst(thumbs, Counted);
  if (order.empty()) {
    segment(left, right, kWhite);
    return;
  }
  if (drawMode == kModeRaster) {
    const int n = int(order.size());
    int most = 0;
    for (const Thumb& t : thumbs) most = std::max(most, int(t.density));
    if (most < 1) most = 100;
    int from = left;
    for (int k = 0; k < n; ++k) {
      const int to = thumbs[order[n - 1 - k]].x;  // the k-th thumb from the left
      // The density falls in equal steps from left to right: three thumbs and a maximum of 90 give
      // 90, 60 and 30, which are greys 25, 102 and 178.
      segment(from, to, Grey((100 - (n - k) * most / n) * 255 / 100));
      from = to;
    }
    segment(from, right, kWhite);
    return;
  }
  // Black threshold: white right of the rightmost thumb, black to its left.
  segment(thumbs[order.front()].x, width - 6, kWhite);
  // The rightmost thumb alone sets the edge; further counted thumbs do not change this picture.
  segment(left, thumbs[order.front()].x, kBlack);
}
