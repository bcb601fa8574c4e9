/*
 * Keeps a position inside a range and paints the share of that range it has covered. The messages
 * that move the position go through SetPos, which clamps it, and a new range clamps the old
 * position again. Colours left at CLR_DEFAULT are looked up from the system at paint time.
 */
#include "ProgressBar.h"

#include <algorithm>

namespace pkcomctl {

// The limits may come in either order, so they are sorted first: std::clamp needs its lower bound
// not above its upper one.
int ProgressBar::SetPos(int pos) {
  int old = m_pos;
  m_pos = std::clamp(pos, std::min(m_low, m_high), std::max(m_low, m_high));
  if (m_pos != old) Redraw();
  return old;
}

LRESULT ProgressBar::ControlMessage(UINT m, WPARAM w, LPARAM l) {
  switch (m) {
    case PBM_SETRANGE:
    case PBM_SETRANGE32: {
      LRESULT old = MAKELONG((WORD)m_low, (WORD)m_high);
      if (m == PBM_SETRANGE) {
        m_low = (int)(short)LOWORD(l);
        m_high = (int)(short)HIWORD(l);
      } else {
        m_low = (int)w;
        m_high = (int)l;
      }
      // SetPos redraws just when the position changes, so the Redraw below covers a new range
      // around an unchanged position.
      SetPos(m_pos);
      Redraw();
      return old;
    }
    case PBM_GETRANGE: {
      if (auto* r = (PBRANGE*)l) *r = PBRANGE{m_low, m_high};
      return w ? m_low : m_high;
    }
    case PBM_SETPOS: return SetPos((int)w);
    case PBM_DELTAPOS: return SetPos(m_pos + (int)w);
    case PBM_GETPOS: return m_pos;
    case PBM_SETSTEP: {
      int old = m_step;
      m_step = (int)w;
      return old;
    }
    case PBM_STEPIT: {
      // Stepping past the end wraps to the start, so a bar that steps forever keeps moving.
      int next = m_pos + m_step;
      // With range 0..100, step 10 and position 95, next is 105 and becomes 0 + 5 % 100 = 5. The
      // max(1, ...) avoids a division by zero on an empty range.
      if (next > std::max(m_low, m_high) || next < std::min(m_low, m_high)) next = m_low + (next - m_high) % std::max(1, m_high - m_low);
      return SetPos(next);
    }
    case PBM_SETBARCOLOR:
    case PBM_SETBKCOLOR: {
      COLORREF& c = m == PBM_SETBARCOLOR ? m_bar : m_bk;
      COLORREF old = c;
      c = (COLORREF)l;
      Redraw();
      return old;
    }
    case WM_PAINT: Paint(); return 0;
  }
  return SharedMessage(m, w, l);
}

void ProgressBar::Paint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(m_hwnd, &ps);
  if (!dc) return;
  RECT rc = Client();
  FillSolid(dc, rc, m_bk == CLR_DEFAULT ? GetSysColor(COLOR_WINDOW) : m_bk);
  FrameSolid(dc, rc, FlatLine());
  int span = m_high - m_low;
  RECT in = rc;
  InflateRect(&in, -1, -1);
  // An empty or reversed range draws no bar, which also keeps zero out of the divisions below.
  if (span > 0 && m_pos > m_low) {
    RECT bar = in;
    if (Style() & PBS_VERTICAL)
      bar.top = in.bottom - (int)((long long)(in.bottom - in.top) * (m_pos - m_low) / span);
    else
      bar.right = in.left + (int)((long long)(in.right - in.left) * (m_pos - m_low) / span);
    FillSolid(dc, bar, m_bar == CLR_DEFAULT ? GetSysColor(COLOR_HIGHLIGHT) : m_bar);
  }
  EndPaint(m_hwnd, &ps);
}

}  // namespace pkcomctl
