/*
 * Holds a list of tabs with one current tab, lays them out in rows and draws a framed body below
 * them. Tab rectangles are not kept up to date on each change: code that needs them runs Layout
 * first, which rebuilds m_rects and m_rows from the current texts, images, font and client width.
 * Mouse and keyboard selection go through Select, which talks to the parent, while TCM_SETCURSEL
 * changes the tab silently. Inserting and deleting shift m_cur so that it stays on the same tab.
 */
#include "TabControl.h"

#include <algorithm>

namespace pkcomctl {

// Rebuilds m_rects with one entry per tab, so an index valid for m_tabs is valid there until the
// tabs change again.
void TabControl::Layout() {
  RECT rc = Client();
  MeasureDC dc(Font());
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  int iw = 0, ih = 0;
  if (m_images) ImageList_GetIconSize(m_images, &iw, &ih);
  // A fixed height wins; otherwise the taller of text and icon gets 6 pixels of padding, so
  // 13-pixel text beside a 16-pixel icon gives rows of 22.
  m_rowHeight = m_fixed.cy > 0 ? m_fixed.cy : std::max((int)tm.tmHeight, ih) + 6;
  m_rects.assign(m_tabs.size(), RECT{});
  int x = 0, row = 0;
  for (size_t i = 0; i < m_tabs.size(); ++i) {
    SIZE sz{};
    GetTextExtentPoint32A(dc, m_tabs[i].text.c_str(), (int)m_tabs[i].text.size(), &sz);
    // The 12 pixels are the padding around the text and iw + 4 the icon with its gap; Paint uses
    // the same 6-pixel left inset and 4-pixel gap, so change them together.
    int w = m_fixed.cx > 0 ? m_fixed.cx : sz.cx + 12 + (m_tabs[i].image >= 0 && m_images ? iw + 4 : 0);
    // With x > 0 a tab wider than the control stays on its row rather than leaving an empty one
    // above it. With a client width of 200 and tabs 80 wide, the third would end at 240, so it
    // starts row 1 at x = 0.
    if ((Style() & TCS_MULTILINE) && x > 0 && x + w > rc.right) {
      x = 0;
      ++row;
    }
    m_rects[i] = RECT{x, row * m_rowHeight, x + w, (row + 1) * m_rowHeight};
    x += w;
  }
  m_rows = row + 1;
}

RECT TabControl::ItemRect(int i) {
  Layout();
  return m_rects[(size_t)i];
}

int TabControl::HitTest(POINT pt) {
  Layout();
  for (int i = 0; i < Count(); ++i)
    if (PtInRect(&m_rects[(size_t)i], pt)) return i;
  return -1;
}

// The parent is asked while m_cur is still the old tab and told once it is the new one, so
// TCM_GETCURSEL inside each notification answers to match. Choosing the current tab again or an
// invalid index sends nothing.
void TabControl::Select(int i, bool notify) {
  if (!Valid(i) || i == m_cur) return;
  if (notify && Notify(TCN_SELCHANGING)) return;
  m_cur = m_focus = i;
  Redraw();
  if (notify) Notify(TCN_SELCHANGE);
}

// Changes just the fields named in the mask, so TCM_SETITEM can update one and leave the rest.
// Callback texts are stored as empty, since tabs do not ask the parent for text.
void TabControl::SetItem(Tab& t, const TCITEMA* item) {
  if (item->mask & TCIF_TEXT) t.text = item->pszText && !IsCallbackText(item->pszText) ? item->pszText : "";
  if (item->mask & TCIF_IMAGE) t.image = item->iImage;
  if (item->mask & TCIF_PARAM) t.data = item->lParam;
  if (item->mask & TCIF_STATE) t.state = (t.state & ~item->dwStateMask) | (item->dwState & item->dwStateMask);
}

LRESULT TabControl::ControlMessage(UINT m, WPARAM w, LPARAM l) {
  switch (m) {
    case TCM_GETITEMCOUNT: return Count();
    case TCM_INSERTITEMA: {
      auto* item = (const TCITEMA*)l;
      if (!item || (int)w < 0) return -1;
      // An index past the end appends.
      int at = std::min((int)w, Count());
      Tab t;
      SetItem(t, item);
      m_tabs.insert(m_tabs.begin() + at, t);
      // Keeps the selection on the same tab: with tab 1 current, an insertion at 0 makes it 2.
      if (m_cur >= at) ++m_cur;
      if (m_cur < 0) m_cur = 0;  // the first tab inserted becomes the selection
      Redraw();
      return at;
    }
    case TCM_SETITEMA: {
      auto* item = (const TCITEMA*)l;
      if (!item || !Valid((int)w)) return FALSE;
      SetItem(m_tabs[(size_t)w], item);
      Redraw();
      return TRUE;
    }
    case TCM_GETITEMA: {
      auto* item = (TCITEMA*)l;
      if (!item || !Valid((int)w)) return FALSE;
      const Tab& t = m_tabs[(size_t)w];
      if (item->mask & TCIF_TEXT) CopyOut(t.text, item->pszText, item->cchTextMax);
      if (item->mask & TCIF_IMAGE) item->iImage = t.image;
      if (item->mask & TCIF_PARAM) item->lParam = t.data;
      if (item->mask & TCIF_STATE) item->dwState = t.state & item->dwStateMask;
      return TRUE;
    }
    case TCM_DELETEITEM:
      if (!Valid((int)w)) return FALSE;
      m_tabs.erase(m_tabs.begin() + (int)w);
      // Deleting the current tab leaves none selected and does not notify the parent; a deletion
      // before it moves the index down by one.
      if (m_cur == (int)w) m_cur = -1;
      else if (m_cur > (int)w) --m_cur;
      if (m_focus >= Count()) m_focus = -1;
      Redraw();
      return TRUE;
    case TCM_DELETEALLITEMS:
      m_tabs.clear();
      m_cur = m_focus = -1;
      Redraw();
      return TRUE;
    case TCM_GETCURSEL: return m_cur;
    // Unlike TCM_SETCURFOCUS, this neither asks nor tells the parent. It answers the old index,
    // which is -1 if no tab was selected.
    case TCM_SETCURSEL: {
      if (!Valid((int)w)) return -1;
      int old = m_cur;
      m_cur = m_focus = (int)w;
      Redraw();
      return old;
    }
    case TCM_GETCURFOCUS: return m_focus;
    case TCM_SETCURFOCUS: if (Valid((int)w)) Select((int)w, true); return 0;
    case TCM_GETITEMRECT:
      if (!Valid((int)w) || !l) return FALSE;
      *(RECT*)l = ItemRect((int)w);
      return TRUE;
    case TCM_HITTEST: {
      auto* hit = (TCHITTESTINFO*)l;
      if (!hit) return -1;
      int i = HitTest(hit->pt);
      hit->flags = i >= 0 ? TCHT_ONITEM : TCHT_NOWHERE;
      return i;
    }
    case TCM_ADJUSTRECT: {
      // TRUE: display area to window rectangle; FALSE: window rectangle to display area.
      auto* r = (RECT*)l;
      if (!r) return 0;
      // Needed first because m_rows depends on the present width and tabs.
      Layout();
      int top = m_rows * m_rowHeight;
      if (w) {
        r->top -= top + 2;
        InflateRect(r, 2, 0);
        r->bottom += 2;
      } else {
        // With one row of 22 pixels, the window rectangle 0,0,200,150 becomes the display area
        // 2,24,198,148, and the other branch turns that back. The checks below collapse a
        // rectangle that is too small instead of letting it invert.
        r->top += top + 2;
        InflateRect(r, -2, 0);
        r->bottom -= 2;
        if (r->bottom < r->top) r->bottom = r->top;
        if (r->right < r->left) r->right = r->left;
      }
      return 0;
    }
    case TCM_SETITEMSIZE: {
      LRESULT old = MAKELONG((WORD)m_fixed.cx, (WORD)m_fixed.cy);
      // A side of zero or less means that Layout measures it from the text, font and images.
      m_fixed = SIZE{(int)(short)LOWORD(l), (int)(short)HIWORD(l)};
      Redraw();
      return old;
    }
    case TCM_GETROWCOUNT: Layout(); return m_rows;
    case TCM_SETIMAGELIST: {
      HIMAGELIST old = m_images;
      m_images = (HIMAGELIST)l;
      Redraw();
      return (LRESULT)old;
    }
    case TCM_GETIMAGELIST: return (LRESULT)m_images;
    // Makes a dialog deliver the arrow keys here instead of moving the focus with them.
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN: {
      int i = HitTest(POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)});
      if (i >= 0) {
        if (!(Style() & TCS_FOCUSNEVER)) SetFocus(m_hwnd);
        Select(i, true);
      }
      return 0;
    }
    case WM_RBUTTONUP: Notify(NM_RCLICK); return 0;
    case WM_KEYDOWN: {
      NMTCKEYDOWN k{};
      k.wVKey = (WORD)w;
      // The parent hears of the key before the tabs are counted, so changes it makes while
      // answering are taken into account.
      Notify(TCN_KEYDOWN, &k.hdr);
      if (!Count()) break;
      int from = m_cur < 0 ? 0 : m_cur;
      // Arrow keys stop at the ends, because Select ignores the tab that is already current.
      // Ctrl+Tab goes round: adding Count() - 1 is one step back, so with 4 tabs Shift takes 0 to
      // 3.
      if (w == VK_LEFT) Select(std::max(0, from - 1), true);
      else if (w == VK_RIGHT) Select(std::min(Count() - 1, from + 1), true);
      else if (w == VK_HOME) Select(0, true);
      else if (w == VK_END) Select(Count() - 1, true);
      else if (w == VK_TAB && GetKeyState(VK_CONTROL) < 0)
        Select((from + (GetKeyState(VK_SHIFT) < 0 ? Count() - 1 : 1)) % Count(), true);
      return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS: Redraw(); break;
    case WM_PAINT: Paint(); return 0;
  }
  return SharedMessage(m, w, l);
}

void TabControl::Paint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(m_hwnd, &ps);
  if (!dc) return;
  Layout();
  RECT rc = Client();
  FillSolid(dc, rc, FlatFace());
  RECT body{rc.left, m_rows * m_rowHeight, rc.right, rc.bottom};
  FrameSolid(dc, body, FlatLine());
  HGDIOBJ old = SelectObject(dc, Font());
  SetBkMode(dc, TRANSPARENT);
  int iw = 0, ih = 0;
  if (m_images) ImageList_GetIconSize(m_images, &iw, &ih);
  for (int i = 0; i < Count(); ++i) {
    RECT r = m_rects[(size_t)i];
    bool cur = i == m_cur;
    // The other tabs start 2 pixels lower, which makes the current one stand out.
    if (!cur) r.top += 2;
    FillSolid(dc, r, cur ? GetSysColor(COLOR_WINDOW) : FlatFace());
    FrameSolid(dc, RECT{r.left, r.top, r.right, r.bottom + (cur ? 1 : 0)}, FlatLine());
    // Wipes the line under the current tab so that it opens into the body. This works because the
    // body frame was drawn before the tabs.
    if (cur) FillSolid(dc, RECT{r.left + 1, r.bottom - 1, r.right - 1, r.bottom + 1}, GetSysColor(COLOR_WINDOW));
    RECT t = r;
    t.left += 6;
    const Tab& tab = m_tabs[(size_t)i];
    if (tab.image >= 0 && m_images) {
      ImageList_Draw(m_images, tab.image, dc, t.left, (t.top + t.bottom - ih) / 2, ILD_TRANSPARENT);
      t.left += iw + 4;
    }
    SetTextColor(dc, GetSysColor(cur ? COLOR_HIGHLIGHT : COLOR_BTNTEXT));
    DrawTextA(dc, tab.text.c_str(), (int)tab.text.size(), &t, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
    if (cur && GetFocus() == m_hwnd) {
      RECT f = r;
      InflateRect(&f, -2, -2);
      DrawFocusRect(dc, &f);
    }
  }
  SelectObject(dc, old);
  EndPaint(m_hwnd, &ps);
}

}  // namespace pkcomctl
