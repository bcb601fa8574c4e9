#include "Trackbar.h"

#include <algorithm>

namespace pkcomctl {
namespace {
constexpr int kThumbLong = 10, kMargin = 8;
}

RECT Trackbar::Channel() const {
  RECT rc = Client();
  if (Vertical()) {
    int x = (rc.left + rc.right) / 2;
    return RECT{x - 2, rc.top + kMargin, x + 2, rc.bottom - kMargin};
  }
  int y = (rc.top + rc.bottom) / 2;
  return RECT{rc.left + kMargin, y - 2, rc.right - kMargin, y + 2};
}

RECT Trackbar::Thumb() const {
  RECT ch = Channel(), rc = Client();
  int span = std::max(1, m_max - m_min);
  if (Vertical()) {
    int len = std::max(0, (int)(ch.bottom - ch.top));
    int y = ch.top + (int)((long long)len * (m_pos - m_min) / span);
    return RECT{rc.left + 3, y - kThumbLong / 2, rc.right - 3, y + kThumbLong / 2};
  }
  int len = std::max(0, (int)(ch.right - ch.left));
  int x = ch.left + (int)((long long)len * (m_pos - m_min) / span);
  return RECT{x - kThumbLong / 2, rc.top + 3, x + kThumbLong / 2, rc.bottom - 3};
}

int Trackbar::PosFromPoint(POINT pt) const {
  RECT ch = Channel();
  int len = Vertical() ? ch.bottom - ch.top : ch.right - ch.left;
  int at = Vertical() ? pt.y - ch.top : pt.x - ch.left;
  if (len <= 0) return m_min;
  long long p = m_min + ((long long)at * (m_max - m_min) + len / 2) / len;
  return (int)std::clamp<long long>(p, m_min, m_max);
}

void Trackbar::Scroll(int code, int pos) {
  HWND target = m_notifyTarget ? m_notifyTarget : GetParent(m_hwnd);
  if (target)
    SendMessageA(target, Vertical() ? WM_VSCROLL : WM_HSCROLL, MAKELONG((WORD)code, (WORD)pos), (LPARAM)m_hwnd);
}

void Trackbar::Move(int pos, int code) {
  pos = std::clamp(pos, m_min, m_max);
  if (pos != m_pos) {
    m_pos = pos;
    Redraw();
  }
  Scroll(code, m_pos);
  if (code != TB_THUMBTRACK) Scroll(TB_ENDTRACK, m_pos);
}

LRESULT Trackbar::ControlMessage(UINT m, WPARAM w, LPARAM l) {
  switch (m) {
    case TBM_GETPOS: return m_pos;
    case TBM_GETRANGEMIN: return m_min;
    case TBM_GETRANGEMAX: return m_max;
    case TBM_SETPOS:
      m_pos = std::clamp((int)l, m_min, m_max);
      if (w) Redraw();
      return 0;
    case TBM_SETRANGE:
    case TBM_SETRANGEMIN:
    case TBM_SETRANGEMAX:
      if (m == TBM_SETRANGE) {
        m_min = (int)(short)LOWORD(l);
        m_max = (int)(short)HIWORD(l);
      } else if (m == TBM_SETRANGEMIN) {
        m_min = (int)l;
      } else {
        m_max = (int)l;
      }
      if (m_max < m_min) std::swap(m_min, m_max);
      m_pos = std::clamp(m_pos, m_min, m_max);
      if (w) Redraw();
      return 0;
    case TBM_SETTIC:
      if ((int)l <= m_min || (int)l >= m_max) return FALSE;  // the ends always have their tics
      m_tics.push_back((int)l);
      std::sort(m_tics.begin(), m_tics.end());
      Redraw();
      return TRUE;
    case TBM_GETTIC: return (int)w >= 0 && (size_t)w < m_tics.size() ? m_tics[(size_t)w] : -1;
    case TBM_CLEARTICS:
      m_tics.clear();
      if (w) Redraw();
      return 0;
    case TBM_GETNUMTICS:
      if (Style() & TBS_NOTICKS) return 0;
      if (Style() & TBS_AUTOTICKS) return 2 + std::max(0, (m_max - m_min - 1) / std::max(1, m_freq));
      return (LRESULT)m_tics.size() + 2;
    case TBM_SETTICFREQ: m_freq = std::max(1, (int)w); Redraw(); return 0;
    case TBM_SETPAGESIZE: { int o = m_page; m_page = (int)l; return o; }
    case TBM_GETPAGESIZE: return m_page;
    case TBM_SETLINESIZE: { int o = m_line; m_line = (int)l; return o; }
    case TBM_GETLINESIZE: return m_line;
    case TBM_SETSEL:
      m_selStart = (int)(short)LOWORD(l);
      m_selEnd = (int)(short)HIWORD(l);
      if (w) Redraw();
      return 0;
    case TBM_SETSELSTART: m_selStart = (int)l; if (w) Redraw(); return 0;
    case TBM_SETSELEND: m_selEnd = (int)l; if (w) Redraw(); return 0;
    case TBM_GETSELSTART: return m_selStart;
    case TBM_GETSELEND: return m_selEnd;
    case TBM_CLEARSEL: m_selStart = m_selEnd = 0; if (w) Redraw(); return 0;
    case TBM_GETTHUMBRECT: if (l) *(RECT*)l = Thumb(); return 0;
    case TBM_GETCHANNELRECT: if (l) *(RECT*)l = Channel(); return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN: {
      SetFocus(m_hwnd);
      POINT pt{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
      RECT th = Thumb();
      if (PtInRect(&th, pt)) {
        m_dragging = true;
        m_dragOffset = Vertical() ? pt.y - (th.top + th.bottom) / 2 : pt.x - (th.left + th.right) / 2;
        SetCapture(m_hwnd);
        return 0;
      }
      // A click on the channel moves a page towards the click.
      int target = PosFromPoint(pt);
      if (target > m_pos) Move(m_pos + m_page, TB_PAGEDOWN);
      else if (target < m_pos) Move(m_pos - m_page, TB_PAGEUP);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (m_dragging) {
        POINT pt{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
        if (Vertical()) pt.y -= m_dragOffset;
        else pt.x -= m_dragOffset;
        int p = PosFromPoint(pt);
        if (p != m_pos) Move(p, TB_THUMBTRACK);
      }
      return 0;
    case WM_LBUTTONUP:
      if (m_dragging) {
        m_dragging = false;
        ReleaseCapture();
        Move(m_pos, TB_THUMBPOSITION);
      }
      return 0;
    case WM_CAPTURECHANGED: m_dragging = false; return 0;
    case WM_KEYDOWN:
      switch (w) {
        case VK_LEFT: case VK_UP: Move(m_pos - m_line, TB_LINEUP); return 0;
        case VK_RIGHT: case VK_DOWN: Move(m_pos + m_line, TB_LINEDOWN); return 0;
        case VK_PRIOR: Move(m_pos - m_page, TB_PAGEUP); return 0;
        case VK_NEXT: Move(m_pos + m_page, TB_PAGEDOWN); return 0;
        case VK_HOME: Move(m_min, TB_TOP); return 0;
        case VK_END: Move(m_max, TB_BOTTOM); return 0;
      }
      break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: Redraw(); break;
    case WM_PAINT: Paint(); return 0;
  }
  return SharedMessage(m, w, l);
}

void Trackbar::Paint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(m_hwnd, &ps);
  if (!dc) return;
  RECT rc = Client();
  HWND parent = GetParent(m_hwnd);
  auto bg = parent ? (HBRUSH)SendMessageA(parent, WM_CTLCOLORSTATIC, (WPARAM)dc, (LPARAM)m_hwnd) : nullptr;
  if (bg) FillRect(dc, &rc, bg);
  else FillSolid(dc, rc, FlatFace());
  RECT ch = Channel();
  FillSolid(dc, ch, GetSysColor(COLOR_WINDOW));
  FrameSolid(dc, ch, FlatLine());
  // Tics under (or beside) the channel: the ends, the set tics, or every m_freq with TBS_AUTOTICKS.
  if (!(Style() & TBS_NOTICKS)) {
    std::vector<int> tics{m_min, m_max};
    if (Style() & TBS_AUTOTICKS)
      for (int v = m_min + m_freq; v < m_max; v += m_freq) tics.push_back(v);
    tics.insert(tics.end(), m_tics.begin(), m_tics.end());
    int span = std::max(1, m_max - m_min);
    for (int v : tics) {
      if (Vertical()) {
        int y = ch.top + (int)((long long)(ch.bottom - ch.top) * (v - m_min) / span);
        FillSolid(dc, RECT{rc.right - 4, y, rc.right - 1, y + 1}, FlatLine());
      } else {
        int x = ch.left + (int)((long long)(ch.right - ch.left) * (v - m_min) / span);
        FillSolid(dc, RECT{x, rc.bottom - 4, x + 1, rc.bottom - 1}, FlatLine());
      }
    }
  }
  if (!(Style() & TBS_NOTHUMB)) {
    RECT th = Thumb();
    FillSolid(dc, th, IsWindowEnabled(m_hwnd) ? GetSysColor(COLOR_HIGHLIGHT) : FlatLine());
    if (GetFocus() == m_hwnd) FrameSolid(dc, th, GetSysColor(COLOR_WINDOWTEXT));
  }
  EndPaint(m_hwnd, &ps);
}

}  // namespace pkcomctl
