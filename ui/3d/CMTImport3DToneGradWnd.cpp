/*
 * Keeps up to ten grey stops and lets the mouse add, move and remove them on a bar. Each slot has
 * a level and a grey, level 0 meaning free, while m_order ranks the slots from the highest level
 * down; drawing and the neighbour and grey lookups go by that rank. A press picks or creates a
 * stop, moves change its level and rank or take it out, and the release notifies the parent.
 * SetStopLevel and SetStopLevelFromX leave m_order alone, so their callers must update it.
 */
#include "CMTImport3DToneGradWnd.h"

#include <algorithm>

#include "KxString.h"
#include "PK3DUIModule.h"
#include "win32/gdi.h"
#include "win32/user.h"

namespace PKTOOL {

CMTImport3DToneGradWnd::CMTImport3DToneGradWnd() {
  for (int i = 0; i < kSlots; ++i) {
    m_levels[i] = 0;
    m_greys[i] = 0;
  }
  m_greys[0] = 128;
  // Slot 0 is listed although its level marks it free, so rank 0 answers grey 128 before any stop
  // is set.
  m_order.push_back(0);
}

CMTImport3DToneGradWnd::~CMTImport3DToneGradWnd() {
  if (m_hWnd && IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
}

void CMTImport3DToneGradWnd::GetWndClassName(KxString* out) { *out = "CImport3DToneGradWnd"; }

int CMTImport3DToneGradWnd::Create(const RECT& rect, HWND parent, int id) {
  if (!KxWWindowImplT<KxWindow>::Create(parent, WS_CHILD | WS_VISIBLE, 0, (HMENU)(INT_PTR)id, "", rect.left,
                                        rect.top, rect.right - rect.left, rect.bottom - rect.top))
    return 0;
  m_parent = parent;
  return 1;
}

int CMTImport3DToneGradWnd::ScaleWidth() const {
  RECT client{0, 0, 0, 0};
  if (m_hWnd) ::GetClientRect(m_hWnd, &client);
  // A handle is 8 pixels wide and its tip is in the middle, so 4 pixels stay free at either end of
  // the scale.
  return client.right - 8;
}

// Gives the left edge of the handle; the tip is 4 pixels further right. In a client 264 wide the
// scale is 256, so level 128 has its edge at 128 and its tip at 132.
int CMTImport3DToneGradWnd::LevelX(int level) const { return level * ScaleWidth() / 256; }

int CMTImport3DToneGradWnd::SetStopLevel(int slot, int level) {
  if (slot >= 0 && slot < kSlots) m_levels[slot] = level;
  return slot;
}

int CMTImport3DToneGradWnd::SetStopLevelFromX(int slot, int x) {
  const int w = ScaleWidth();
  // The inverse of LevelX, measured at the tip: with a scale of 256, x = 132 gives level 128.
  int level = w != 0 ? (x - 4) * 256 / w : 0;
  // Up to 16 levels beyond either end still count as the end, so -10 becomes 1 and 265 becomes
  // 256. Further out gives 0, which frees the slot; that is why the lowest level of a stop is 1.
  if (level < -16) level = 0;
  else if (level <= 0) level = 1;
  else if (level > 272) level = 0;
  else if (level > 256) level = 256;
  if (slot >= 0 && slot < kSlots) m_levels[slot] = level;
  return level;
}

int CMTImport3DToneGradWnd::HitTest(int x) const {
  // Where handles overlap, the highest slot number wins, whatever the levels are.
  for (int slot = kSlots - 1; slot >= 0; --slot) {
    if (m_levels[slot] <= 0) continue;
    const int left = LevelX(m_levels[slot]);
    if (left <= x && x <= left + 8) return slot;
  }
  return -1;
}

int CMTImport3DToneGradWnd::StopCount() const {
  int n = 0;
  for (int level : m_levels) n += level > 0;
  return n;
}

void CMTImport3DToneGradWnd::SetStopGrey(int slot, int grey) {
  if (slot < 0 || slot >= kSlots) return;
  // Only the low 8 bits are kept, so a grey of 256 would turn into 0.
  m_greys[slot] = (uint8_t)grey;
  if (m_hWnd && IsWindow(m_hWnd)) Repaint();
}

int CMTImport3DToneGradWnd::GreyByRank(int rank) const {
  if (rank < 0 || rank >= int(m_order.size())) return 0;
  return m_greys[m_order[rank]];
}

int CMTImport3DToneGradWnd::OrderAt(int rank) const {
  return rank >= 0 && rank < int(m_order.size()) ? m_order[rank] : -1;
}

int CMTImport3DToneGradWnd::RankOf(int slot) const {
  for (int r = 0; r < int(m_order.size()); ++r)
    if (m_order[r] == slot) return r;
  return -1;
}

// Next means the next lower level; -1 stands for the lowest stop as well as for a slot that isn't
// listed.
int CMTImport3DToneGradWnd::NextInOrder(int slot) const {
  if (slot >= kSlots) return -1;
  const int r = RankOf(slot);
  return r < 0 || r + 1 >= int(m_order.size()) ? -1 : m_order[r + 1];
}

int CMTImport3DToneGradWnd::PrevInOrder(int slot) const {
  if (slot >= kSlots) return -1;
  const int r = RankOf(slot);
  return r <= 0 ? -1 : m_order[r - 1];
}

// Ranks the levels by sorting a copy, without m_order, so it holds even before RebuildOrder. The
// sort is ascending, hence rank 0 reads index 9, and free slots come out as 0 after the stops.
int CMTImport3DToneGradWnd::LevelByRank(int rank) const {
  if (rank > 9 || rank < 0) return 0;
  int sorted[kSlots];
  std::copy(m_levels, m_levels + kSlots, sorted);
  std::sort(sorted, sorted + kSlots);
  return sorted[9 - rank];
}

int CMTImport3DToneGradWnd::InsertByLevel(int slot) {
  // A slot is listed once: the bar is made with slot 0 listed before any level is set.
  const int present = RankOf(slot);
  if (present >= 0) m_order.erase(m_order.begin() + present);
  // Stops of equal level are passed too: a new 100 put into 200, 100 gets rank 2.
  int at = 0;
  while (at < int(m_order.size()) && m_levels[m_order[at]] >= m_levels[slot]) ++at;
  m_order.insert(m_order.begin() + at, slot);
  return at;
}

void CMTImport3DToneGradWnd::RebuildOrder() {
  m_order.clear();
  for (int slot = 0; slot < kSlots; ++slot)
    if (m_levels[slot] > 0) InsertByLevel(slot);
}

void CMTImport3DToneGradWnd::PutBackRemovedSlot() {
  const int slot = m_removedSlot;
  // A slot still outside the window keeps its record, so a later move can bring it back.
  if (slot < 0 || slot >= kSlots || m_levels[slot] <= 0) return;
  const int former = m_greys[slot];
  const int i = InsertByLevel(slot);
  const int k = RankOf(m_removedPrev), m = RankOf(m_removedNext);
  // The slot came back above its former upper neighbour, so the greys in between move along by one
  // rank. With greys 200, 100, 50 on A, B, C, bringing C back on top gives the order C, A, B, and
  // the greys by rank are again 200, 100, 50. The other branch mirrors this for a slot that came
  // back lower; between its old neighbours nothing moves.
  if (i < k) {
    for (int r = i; r < k; ++r) m_greys[m_order[r]] = m_greys[m_order[r + 1]];
    m_greys[m_order[k]] = (uint8_t)former;
  } else if (m >= 0 && m < i) {
    for (int r = i; r > m; --r) m_greys[m_order[r]] = m_greys[m_order[r - 1]];
    m_greys[m_order[m]] = (uint8_t)former;
  }
  m_removedSlot = -1;
}

void CMTImport3DToneGradWnd::Draw(HDC dc, int width, int height) {
  RECT all{0, 0, width, height};
  HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
  FillRect(dc, &all, face);
  DeleteObject(face);
  // Has to come before the drawing reads m_order, or a slot just dragged back in would be missing
  // from this paint.
  PutBackRemovedSlot();
  const int half = height / 2, w = ScaleWidth();
  // A rank past the last stop counts as level 0, which starts the lowest band at the left end of
  // the scale.
  auto levelAt = [&](int rank) { return rank < int(m_order.size()) ? m_levels[m_order[rank]] : 0; };
  HPEN black = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  HGDIOBJ oldPen = SelectObject(dc, black);
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
  // Runs from the lowest stop to the highest, so where handles overlap the higher one lies on top.
  for (int n = kSlots - 1; n >= 0; --n) {
    if (n >= int(m_order.size())) continue;
    const int g = m_greys[m_order[n]];
    const int x = LevelX(levelAt(n));
    // A band reaches from the next lower stop up to its own. With a scale of 256 and stops at 200
    // and 100, the bands run from 104 to 204 and from 4 to 104.
    RECT band{LevelX(levelAt(n + 1)) + 4, 0, x + 4, half};
    HBRUSH brush = CreateSolidBrush(RGB(g, g, g));
    FillRect(dc, &band, brush);
    DeleteObject(brush);
    const POINT handle[3] = {{x + 4, half}, {x, 2 * half - 1}, {x + 8, 2 * half - 1}};
    Polygon(dc, handle, 3);
  }
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(black);
  // Above the highest stop the bar is white; without any listed stop it is white over the whole
  // width.
  RECT top{LevelX(levelAt(0)) + 4, 0, w + 4, half};
  if (int(m_order.size()) == 0) top.left = 0, top.right = width;
  FillRect(dc, &top, (HBRUSH)GetStockObject(WHITE_BRUSH));
}

void CMTImport3DToneGradWnd::Repaint() { ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW); }

void CMTImport3DToneGradWnd::OnPaint() {
  PAINTSTRUCT ps;
  HDC dc = ::BeginPaint(m_hWnd, &ps);
  pk3DUIGuard(m_parent, [&] {
    RECT client{0, 0, 0, 0};
    ::GetClientRect(m_hWnd, &client);
    if (client.right <= 0 || client.bottom <= 0) return;
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, client.right, client.bottom);
    HGDIOBJ old = SelectObject(memory, bitmap);
    Draw(memory, client.right, client.bottom);
    BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
  });
  ::EndPaint(m_hWnd, &ps);
}

void CMTImport3DToneGradWnd::OnButtonDown(int x) {
  pk3DUIGuard(m_parent, [&] {
    m_dragSlot = HitTest(x);
    if (m_dragSlot < 0) {
      // Takes the lowest free slot. With all ten in use m_dragSlot stays -1, and the moves that
      // follow change nothing.
      for (int slot = 0; slot < kSlots && m_dragSlot < 0; ++slot)
        if (m_levels[slot] == 0) m_dragSlot = slot;
      if (m_dragSlot >= 0) {
        const int slot = m_dragSlot;
        const int level = SetStopLevelFromX(slot, x);
        const int rank = InsertByLevel(slot);
        // The new stop's grey is interpolated between its neighbours, with black at 0 and white at
        // 255 standing in for missing ones. Between 100 with grey 80 and 200 with grey 180, a stop
        // at 150 gets 80 + 100 * 50 / 100 = 130.
        int f = 0, gf = 0, u = 255, gu = 255;
        if (rank + 1 < int(m_order.size())) f = m_levels[m_order[rank + 1]], gf = m_greys[m_order[rank + 1]];
        if (rank > 0) u = m_levels[m_order[rank - 1]], gu = m_greys[m_order[rank - 1]];
        // A stop at 256 over one at 255 with none above has no span to share.
        const int grey = u != f ? gf + (gu - gf) * (level - f) / (u - f) : gf;
        // A lone stop at level 256 lies past the assumed white at 255 and would come out as 256.
        m_greys[slot] = (uint8_t)std::clamp(grey, 0, 255);
        pk3DUIShowCursor(m_hWnd, kCursorHandle);
        Repaint();
      }
    }
    ::SetCapture(m_hWnd);
  });
}

void CMTImport3DToneGradWnd::OnMouseMove(int x, int y) {
  pk3DUIGuard(m_parent, [&] {
    if (::GetCapture() != m_hWnd) {
      int cursor = 0;
      if (HitTest(x) >= 0) cursor = kCursorHandle;
      else if (StopCount() < kSlots) cursor = kCursorAdd;
      pk3DUIShowCursor(m_hWnd, cursor);
      return;
    }
    const int slot = m_dragSlot;
    if (slot < 0 || slot >= kSlots) return;
    RECT client{0, 0, 0, 0};
    ::GetClientRect(m_hWnd, &client);
    const POINT p{x, y};
    if (PtInRect(&client, p)) {
      const int level = SetStopLevelFromX(slot, x);
      const int next = NextInOrder(slot), prev = PrevInOrder(slot);
      const int lower = next >= 0 ? m_levels[next] : 0, upper = prev >= 0 ? m_levels[prev] : 256;
      const int rank = RankOf(slot);
      int other = -1;
      if (rank >= 0 && level > upper && prev >= 0) other = rank - 1;
      else if (rank >= 0 && level < lower && next >= 0) other = rank + 1;
      if (other >= 0) {
        const int neighbour = m_order[other];
        // The greys change slots along with the ranks, so each rank keeps its grey. With 200 (grey
        // 180) over 100 (grey 80), dragging the lower stop to 210 gives it rank 0 and grey 180.
        std::swap(m_greys[slot], m_greys[neighbour]);
        m_order[other] = slot;
        m_order[rank] = neighbour;
      }
    } else {
      // The slot is free now, but m_dragSlot still names it, so moving back into the window gives
      // it a level again.
      m_levels[slot] = 0;
      const int rank = RankOf(slot);
      // Later moves outside find the slot unlisted and so leave the recorded neighbours as they
      // were. The neighbours must be read before the erase, since they are looked up through the
      // slot's rank.
      if (rank >= 0) {
        m_removedSlot = slot;
        m_removedNext = NextInOrder(slot);
        m_removedPrev = PrevInOrder(slot);
        m_order.erase(m_order.begin() + rank);
      }
    }
    pk3DUIShowCursor(m_hWnd, m_levels[slot] > 0 ? kCursorHandle : 0);
    Repaint();
  });
}

void CMTImport3DToneGradWnd::OnButtonUp() {
  pk3DUIGuard(m_parent, [&] {
    if (::GetCapture() != m_hWnd) return;
    ::ReleaseCapture();
    // A slot dragged back in takes its place even when no paint came between.
    PutBackRemovedSlot();
    // A slot released outside the window is forgotten here and stays removed; its level is already
    // 0.
    m_removedSlot = -1;
    m_dragSlot = -1;
    pk3DUIShowCursor(m_hWnd, 0);
    Repaint();
    ::SendMessageA(m_parent, WM_COMMAND, (WPARAM)(DWORD)MAKELONG(::GetDlgCtrlID(m_hWnd), kCodeDragEnded),
                 (LPARAM)m_hWnd);
  });
}

int CMTImport3DToneGradWnd::ProcessWindowMessage(HWND, UINT message, WPARAM, LPARAM lParam, LRESULT* result,
                                                 DWORD mapId) {
  if (mapId != 0) return 0;
  // Signed extraction is needed because under capture a pointer left of or above the window has
  // negative coordinates.
  const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
  switch (message) {
    case WM_ERASEBKGND:
      *result = 1;
      return 1;
    case WM_PAINT:
      return RunMapEntry(result, [&] { OnPaint(); });
    case WM_LBUTTONDOWN:
      return RunMapEntry(result, [&] { OnButtonDown(x); });
    case WM_MOUSEMOVE:
      return RunMapEntry(result, [&] { OnMouseMove(x, y); });
    case WM_LBUTTONUP:
      return RunMapEntry(result, [&] { OnButtonUp(); });
    case WM_RBUTTONUP:
      return RunMapEntry(result, [&] {
        // Gives up the capture, after which moves only choose a cursor and OnButtonUp returns
        // without notifying the parent.
        if (::GetCapture() == m_hWnd) ::ReleaseCapture();
      });
    default:
      return 0;
  }
}

}  // namespace PKTOOL
