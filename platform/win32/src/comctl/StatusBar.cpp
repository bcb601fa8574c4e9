/*
 * Docks a bar to an edge of its parent and shows either a row of text parts or one simple text.
 * ControlMessage stores parts and texts, and Paint asks PartRect for the place of each one it
 * draws. A part stores just its right edge; its left edge is the right edge of the part before it.
 * The simple text lives apart from the parts, so switching modes loses neither. Two plain
 * functions at the end create such a bar and draw status text into a caller's DC.
 */
#include "StatusBar.h"

#include <algorithm>
#include <cstring>

namespace pkcomctl {

// Runs on WM_CREATE and on WM_SIZE. Its own SetWindowPos can raise another WM_SIZE, but that ends
// once the size no longer changes.
void StatusBar::Align() {
  DWORD style = Style();
  HWND parent = GetParent(m_hwnd);
  if (!parent || (style & (CCS_NORESIZE | CCS_NOPARENTALIGN))) return;
  RECT pr{};
  GetClientRect(parent, &pr);
  int h = std::max(m_minHeight, LineHeight() + 6);
  // CCS_BOTTOM contains the CCS_TOP bit, so the style is masked with CCS_BOTTOM and compared;
  // testing the CCS_TOP bit alone would also match a bottom bar.
  bool top = (style & CCS_BOTTOM) == CCS_TOP;
  SetWindowPos(m_hwnd, nullptr, 0, top ? 0 : pr.bottom - h, pr.right, h, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Outside simple mode i must be a valid part index. With right edges 100, 250 and -1 on a bar 400
// wide, the parts span 0..100, 100..250 and 250..400. A part after one that reaches the bar's end,
// or whose edge lies left of its neighbour's, gets zero width instead of a negative one.
RECT StatusBar::PartRect(int i) const {
  RECT rc = Client();
  if (m_simple) return rc;
  int left = i > 0 ? m_parts[(size_t)i - 1].right : 0;
  if (left < 0) left = rc.right;
  int right = m_parts[(size_t)i].right < 0 ? rc.right : m_parts[(size_t)i].right;
  return RECT{left, rc.top, std::max(left, right), rc.bottom};
}

bool StatusBar::SetText(int part, UINT flags, LPCSTR text) {
  Part* p = part == SB_SIMPLEID ? &m_simplePart : part < (int)m_parts.size() ? &m_parts[(size_t)part] : nullptr;
  if (!p) return false;
  p->flags = flags;
  // For an owner-drawn part the pointer is an opaque value for the parent: it is stored as it came
  // and not read as a string.
  if (flags & SBT_OWNERDRAW) {
    p->data = (LPARAM)text;
    p->text.clear();
  } else {
    std::string t = text ? text : "";
    p->text = t.substr(0, (size_t)ClipLength(t, kMaxText));
  }
  Redraw();
  return true;
}

LRESULT StatusBar::ControlMessage(UINT m, WPARAM w, LPARAM l) {
  switch (m) {
    case WM_CREATE:
      Align();
      break;
    case WM_SIZE: Align(); return 0;
    case SB_SETPARTS: {
      auto* rights = (const int*)l;
      int n = (int)w;
      if (n <= 0 || n > kMaxParts || !rights) return FALSE;
      // Parts that survive the resize keep their text and flags; added ones start empty.
      m_parts.resize((size_t)n);
      for (int i = 0; i < n; ++i) m_parts[(size_t)i].right = rights[i];
      Redraw();
      return TRUE;
    }
    case SB_GETPARTS: {
      auto* out = (int*)l;
      if (out)
        for (int i = 0; i < std::min((int)w, (int)m_parts.size()); ++i) out[i] = m_parts[(size_t)i].right;
      return (LRESULT)m_parts.size();
    }
    case SB_SETTEXTA: return SetText((int)(w & 0xFF), (UINT)(w & 0xFF00), (LPCSTR)l);
    case SB_GETTEXTA:
    case SB_GETTEXTLENGTHA: {
      int part = (int)(w & 0xFF);
      // SB_SIMPLEID reads the simple text just in simple mode, while SetText accepts it in either
      // mode, so that text can be set before the switch.
      const Part* p = part == SB_SIMPLEID && m_simple ? &m_simplePart
                      : part < (int)m_parts.size()   ? &m_parts[(size_t)part]
                                                     : nullptr;
      if (!p) return 0;
      if (p->flags & SBT_OWNERDRAW) return m == SB_GETTEXTA ? (LRESULT)p->data : 0;
      // The size + 1 copies the terminator too, so the caller's buffer needs room for up to
      // kMaxText + 1 = 512 bytes.
      if (m == SB_GETTEXTA && l) memcpy((char*)l, p->text.c_str(), p->text.size() + 1);
      return MAKELONG((WORD)p->text.size(), (WORD)p->flags);
    }
    case SB_SIMPLE:
      m_simple = w != 0;
      Redraw();
      return 0;
    case SB_ISSIMPLE: return m_simple;
    case SB_GETRECT:
      if (!l || (!m_simple && (int)w >= (int)m_parts.size()) || (int)w < 0) return FALSE;
      *(RECT*)l = PartRect(m_simple ? 0 : (int)w);
      return TRUE;
    // Just stored here; the new height shows at the next Align.
    case SB_SETMINHEIGHT: m_minHeight = (int)w; return 0;
    case SB_GETBORDERS:
      if (auto* b = (int*)l) b[0] = 0, b[1] = 2, b[2] = 2;
      return TRUE;
    case WM_SETTEXT:
      SetText(0, 0, (LPCSTR)l);
      break;  // the window text follows too
    case WM_PAINT: Paint(); return 0;
  }
  return SharedMessage(m, w, l);
}

void StatusBar::Paint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(m_hwnd, &ps);
  if (!dc) return;
  RECT rc = Client();
  FillSolid(dc, rc, FlatFace());
  FillSolid(dc, RECT{rc.left, rc.top, rc.right, rc.top + 1}, FlatLine());
  HGDIOBJ old = SelectObject(dc, Font());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  int count = m_simple ? 1 : (int)m_parts.size();
  for (int i = 0; i < count; ++i) {
    const Part& p = m_simple ? m_simplePart : m_parts[(size_t)i];
    RECT r = PartRect(i);
    // A separator stands between two parts, so the last part and the simple text get none.
    if (!(p.flags & SBT_NOBORDERS) && !m_simple && i + 1 < count)
      FillSolid(dc, RECT{r.right - 1, r.top + 3, r.right, r.bottom - 2}, FlatLine());
    RECT t = r;
    InflateRect(&t, -4, -2);
    if (p.flags & SBT_OWNERDRAW) {
      DRAWITEMSTRUCT di{};
      di.CtlID = (UINT)GetDlgCtrlID(m_hwnd);
      di.itemID = m_simple ? SB_SIMPLEID : (UINT)i;
      di.hwndItem = m_hwnd;
      di.hDC = dc;
      di.rcItem = t;
      di.itemData = (ULONG_PTR)p.data;
      // The parent draws into this paint's DC before SendMessage returns, which is why di may live
      // on the stack.
      if (HWND parent = GetParent(m_hwnd)) SendMessageA(parent, WM_DRAWITEM, di.CtlID, (LPARAM)&di);
      continue;
    }
    DrawTextA(dc, p.text.c_str(), (int)p.text.size(), &t, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_EXPANDTABS);
  }
  SelectObject(dc, old);
  EndPaint(m_hwnd, &ps);
}

}  // namespace pkcomctl

// The zero size is enough, since WM_CREATE runs Align, which sizes the bar to the parent unless
// the style forbids it.
HWND CreateStatusWindowA(LONG style, LPCSTR text, HWND parent, UINT id) {
  return CreateWindowExA(0, STATUSCLASSNAMEA, text, (DWORD)style, 0, 0, 0, 0, parent, (HMENU)(UINT_PTR)id, nullptr,
                         nullptr);
}

void DrawStatusTextA(HDC dc, LPCRECT rect, LPCSTR text, UINT) {
  if (!dc || !rect) return;
  pkcomctl::FillSolid(dc, *rect, pkcomctl::FlatFace());
  RECT t = *rect;
  InflateRect(&t, -4, -2);
  // The DC is the caller's, so its background mode is put back at the end. A null text still gets
  // the background filled.
  int mode = SetBkMode(dc, TRANSPARENT);
  if (text) DrawTextA(dc, text, -1, &t, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
  SetBkMode(dc, mode);
}
