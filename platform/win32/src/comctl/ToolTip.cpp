#include "ToolTip.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace pkcomctl {
namespace {

constexpr UINT_PTR kShowTimer = 1, kPopTimer = 2;

// Windows subclassed for TTF_SUBCLASS tools: their old procedure and the tooltips
// that relay their mouse messages.
struct Subclassed {
  WNDPROC old = nullptr;
  std::vector<HWND> tips;
};
std::mutex& SubLock() {
  static std::mutex m;
  return m;
}
std::map<HWND, Subclassed>& Subs() {
  static auto* m = new std::map<HWND, Subclassed>;
  return *m;
}

LRESULT RelayProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  Subclassed s;
  {
    std::lock_guard<std::mutex> lk(SubLock());
    auto it = Subs().find(h);
    if (it == Subs().end()) return DefWindowProcA(h, m, w, l);
    s = it->second;
    if (m == WM_NCDESTROY) {
      SetWindowLongPtrA(h, GWLP_WNDPROC, (LONG_PTR)s.old);
      Subs().erase(it);
    }
  }
  if ((m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) || m == WM_MOUSELEAVE) {
    MSG msg{h, m, w, l, (DWORD)GetMessageTime(), {}};
    GetCursorPos(&msg.pt);
    for (HWND tip : s.tips)
      if (IsWindow(tip)) SendMessageA(tip, TTM_RELAYEVENT, 0, (LPARAM)&msg);
  }
  return CallWindowProcA(s.old, h, m, w, l);
}

}  // namespace

ToolTip::~ToolTip() {
  std::lock_guard<std::mutex> lk(SubLock());
  for (auto& [h, s] : Subs()) s.tips.erase(std::remove(s.tips.begin(), s.tips.end(), m_hwnd), s.tips.end());
}

void ToolTip::Subclass(HWND hwnd) {
  std::lock_guard<std::mutex> lk(SubLock());
  auto it = Subs().find(hwnd);
  if (it == Subs().end()) {
    Subclassed s;
    s.old = (WNDPROC)SetWindowLongPtrA(hwnd, GWLP_WNDPROC, (LONG_PTR)RelayProc);
    it = Subs().emplace(hwnd, s).first;
  }
  if (std::find(it->second.tips.begin(), it->second.tips.end(), m_hwnd) == it->second.tips.end())
    it->second.tips.push_back(m_hwnd);
}

int ToolTip::Delay(int which) const {
  if (m_delays[which] >= 0) return m_delays[which];
  int base = m_delays[TTDT_AUTOMATIC] >= 0 ? m_delays[TTDT_AUTOMATIC] : (int)GetDoubleClickTime();
  return which == TTDT_AUTOPOP ? base * 10 : which == TTDT_RESHOW ? base / 5 : base;
}

int ToolTip::Find(const TOOLINFOA* info) const {
  if (!info) return -1;
  for (size_t i = 0; i < m_tools.size(); ++i)
    if (m_tools[i].hwnd == info->hwnd && m_tools[i].id == info->uId) return (int)i;
  return -1;
}

int ToolTip::ToolAt(HWND hwnd, POINT pt) const {
  for (size_t i = 0; i < m_tools.size(); ++i) {
    const Tool& t = m_tools[i];
    if (t.flags & TTF_TRACK) continue;
    if (t.flags & TTF_IDISHWND) {
      if ((HWND)t.id == hwnd) return (int)i;
    } else if (t.hwnd == hwnd && PtInRect(&t.rect, pt)) {
      return (int)i;
    }
  }
  return -1;
}

void ToolTip::Store(Tool& t, const TOOLINFOA* info) {
  t.flags = info->uFlags;
  t.hwnd = info->hwnd;
  t.id = info->uId;
  t.rect = info->rect;
  t.hinst = info->hinst;
  t.data = info->lParam;
  t.callback = IsCallbackText(info->lpszText);
  t.text.clear();
  if (t.callback || !info->lpszText) return;
  if (IS_INTRESOURCE(info->lpszText)) {
    char buf[kMaxText + 1] = "";
    LoadStringA(info->hinst, (UINT)(UINT_PTR)info->lpszText, buf, sizeof buf);
    t.text = buf;
  } else {
    std::string s = info->lpszText;
    t.text = s.substr(0, (size_t)ClipLength(s, kMaxText));
  }
}

void ToolTip::Fill(const Tool& t, TOOLINFOA* info, int textCap) const {
  info->uFlags = t.flags;
  info->hwnd = t.hwnd;
  info->uId = t.id;
  info->rect = t.rect;
  info->hinst = t.hinst;
  info->lParam = t.data;
  if (info->lpszText && !IsCallbackText(info->lpszText) && !IS_INTRESOURCE(info->lpszText)) {
    if (t.callback) CopyOut("", info->lpszText, textCap);
    else CopyOut(t.text, info->lpszText, textCap);
  }
}

std::string ToolTip::TextOf(const Tool& t) const {
  if (!t.callback) return t.text;
  NMTTDISPINFOA di{};
  di.hdr.hwndFrom = m_hwnd;
  di.hdr.idFrom = t.id;
  di.hdr.code = TTN_GETDISPINFOA;
  di.uFlags = t.flags;
  di.lParam = t.data;
  di.hinst = t.hinst;
  if (t.hwnd) SendMessageA(t.hwnd, WM_NOTIFY, t.id, (LPARAM)&di);
  std::string out;
  if (di.lpszText && IS_INTRESOURCE(di.lpszText)) {
    char buf[kMaxText + 1] = "";
    LoadStringA(di.hinst, (UINT)(UINT_PTR)di.lpszText, buf, sizeof buf);
    out = buf;
  } else if (di.lpszText && !IsCallbackText(di.lpszText)) {
    out = di.lpszText;
  } else {
    di.szText[sizeof di.szText - 1] = 0;
    out = di.szText;
  }
  return out.substr(0, (size_t)ClipLength(out, kMaxText));
}

void ToolTip::Relay(const MSG& msg) {
  if (!m_active || m_tracking) return;
  if (msg.message == WM_LBUTTONDOWN || msg.message == WM_RBUTTONDOWN || msg.message == WM_MBUTTONDOWN) {
    Pop();
    KillTimer(m_hwnd, kShowTimer);
    return;
  }
  if (msg.message == WM_MOUSELEAVE) {
    m_hover = -1;
    KillTimer(m_hwnd, kShowTimer);
    Pop();
    return;
  }
  if (msg.message != WM_MOUSEMOVE) return;
  // Only the active application's windows get tips, unless TTS_ALWAYSTIP.
  if (!(Style() & TTS_ALWAYSTIP) && GetActiveWindow() == nullptr) return;
  POINT pt{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
  m_pointer = msg.pt;
  if (m_pointer.x == 0 && m_pointer.y == 0) {
    m_pointer = pt;
    ClientToScreen(msg.hwnd, &m_pointer);
  }
  int tool = ToolAt(msg.hwnd, pt);
  if (tool == m_hover) return;
  m_hover = tool;
  bool wasShown = m_current >= 0;
  Pop();
  KillTimer(m_hwnd, kShowTimer);
  if (tool < 0) return;
  // Moving from one tool to the next while a tip shows uses the shorter reshow delay.
  bool recent = wasShown || (GetTickCount() - m_lastPop) < (DWORD)Delay(TTDT_RESHOW);
  int delay = recent ? Delay(TTDT_RESHOW) : Delay(TTDT_INITIAL);
  if (delay <= 0) Show(tool, m_pointer, false);
  else SetTimer(m_hwnd, kShowTimer, (UINT)delay, nullptr);
}

void ToolTip::Show(int tool, POINT at, bool tracking) {
  if (tool < 0 || tool >= (int)m_tools.size()) return;
  const Tool t = m_tools[(size_t)tool];
  m_shownText = TextOf(t);
  if (m_shownText.empty()) return;  // nothing to show
  m_current = tool;
  MeasureDC dc(Font());
  RECT calc{0, 0, m_maxWidth > 0 ? m_maxWidth : 10000, 0};
  DrawTextA(dc, m_shownText.c_str(), -1, &calc, DT_CALCRECT | (m_maxWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE));
  bool balloon = (Style() & TTS_BALLOON) != 0;
  int w = calc.right + 8, h = calc.bottom + 6 + (balloon ? 8 : 0);
  POINT pos = at;
  if (!tracking) {
    if (t.flags & TTF_CENTERTIP) {
      RECT r = t.rect;
      if (t.flags & TTF_IDISHWND) GetClientRect((HWND)t.id, &r);
      POINT c{(r.left + r.right) / 2, r.bottom};
      ClientToScreen((t.flags & TTF_IDISHWND) ? (HWND)t.id : t.hwnd, &c);
      pos = POINT{c.x - w / 2, c.y + 2};
    } else {
      pos.y += 20;
    }
  } else if (!(t.flags & TTF_ABSOLUTE)) {
    pos.x += 4;
    pos.y += 4;
  }
  NMHDR hdr{m_hwnd, t.id, TTN_SHOW};
  LRESULT placed = t.hwnd ? SendMessageA(t.hwnd, WM_NOTIFY, t.id, (LPARAM)&hdr) : 0;
  if (placed) {
    RECT r{};
    GetWindowRect(m_hwnd, &r);
    pos = POINT{r.left, r.top};  // the owner placed the tip itself
  }
  SetWindowPos(m_hwnd, HWND_TOPMOST, pos.x, pos.y, w, h, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  InvalidateRect(m_hwnd, nullptr, TRUE);
  if (!tracking && Delay(TTDT_AUTOPOP) > 0) SetTimer(m_hwnd, kPopTimer, (UINT)Delay(TTDT_AUTOPOP), nullptr);
}

void ToolTip::Pop() {
  KillTimer(m_hwnd, kPopTimer);
  if (m_current < 0) return;
  const Tool t = m_tools[(size_t)m_current];
  m_current = -1;
  ShowWindow(m_hwnd, SW_HIDE);
  m_lastPop = GetTickCount();
  NMHDR hdr{m_hwnd, t.id, TTN_POP};
  if (t.hwnd) SendMessageA(t.hwnd, WM_NOTIFY, t.id, (LPARAM)&hdr);
}

LRESULT ToolTip::ControlMessage(UINT m, WPARAM w, LPARAM l) {
  auto* info = (TOOLINFOA*)l;
  switch (m) {
    case TTM_ADDTOOLA: {
      if (!info) return FALSE;
      int i = Find(info);
      Tool t;
      Store(t, info);
      if (i >= 0) m_tools[(size_t)i] = t;
      else m_tools.push_back(t);
      if (t.flags & TTF_SUBCLASS) Subclass((t.flags & TTF_IDISHWND) ? (HWND)t.id : t.hwnd);
      return TRUE;
    }
    case TTM_DELTOOLA: {
      int i = Find(info);
      if (i < 0) return 0;
      if (m_current == i) Pop();
      m_tools.erase(m_tools.begin() + i);
      if (m_current > i) --m_current;
      m_hover = -1;
      return 0;
    }
    case TTM_GETTOOLCOUNT: return (LRESULT)m_tools.size();
    case TTM_NEWTOOLRECTA: {
      int i = Find(info);
      if (i >= 0) m_tools[(size_t)i].rect = info->rect;
      return 0;
    }
    case TTM_UPDATETIPTEXTA: {
      int i = Find(info);
      if (i < 0) return 0;
      Tool& t = m_tools[(size_t)i];
      TOOLINFOA copy{};
      Fill(t, &copy, 0);
      copy.lpszText = info->lpszText;
      copy.hinst = info->hinst;
      Store(t, &copy);
      if (m_current == i) {
        m_shownText = TextOf(t);
        Redraw();
      }
      return 0;
    }
    case TTM_GETTEXTA: {
      int i = Find(info);
      if (i < 0 || !info->lpszText) return 0;
      int cap = w ? (int)w : 80;  // without a size the buffer is the classic 80 bytes
      return CopyOut(TextOf(m_tools[(size_t)i]), info->lpszText, cap);
    }
    case TTM_GETTOOLINFOA: {
      int i = Find(info);
      if (i < 0) return FALSE;
      Fill(m_tools[(size_t)i], info, 80);
      return TRUE;
    }
    case TTM_SETTOOLINFOA: {
      int i = Find(info);
      if (i < 0) return 0;
      Store(m_tools[(size_t)i], info);
      return 0;
    }
    case TTM_ENUMTOOLSA:
      if ((int)w < 0 || (size_t)w >= m_tools.size() || !info) return FALSE;
      Fill(m_tools[(size_t)w], info, 80);
      return TRUE;
    case TTM_GETCURRENTTOOLA:
      if (m_current < 0) return FALSE;
      if (info) Fill(m_tools[(size_t)m_current], info, 80);
      return TRUE;
    case TTM_ACTIVATE:
      m_active = w != 0;
      if (!m_active) Pop();
      return 0;
    case TTM_RELAYEVENT:
      if (l) Relay(*(const MSG*)l);
      return 0;
    case TTM_SETDELAYTIME:
      if (w <= TTDT_INITIAL) {
        if (w == TTDT_AUTOMATIC) std::fill(std::begin(m_delays), std::end(m_delays), -1);
        m_delays[w] = (int)(short)LOWORD(l);
      }
      return 0;
    case TTM_GETDELAYTIME: return w <= TTDT_INITIAL ? Delay((int)w) : 0;
    case TTM_SETMAXTIPWIDTH: {
      int old = m_maxWidth;
      m_maxWidth = (int)l;
      return old;
    }
    case TTM_GETMAXTIPWIDTH: return m_maxWidth;
    case TTM_POP: Pop(); return 0;
    case TTM_UPDATE:
      if (m_current >= 0) Show(m_current, m_tracking ? m_trackPos : m_pointer, m_tracking);
      return 0;
    case TTM_TRACKACTIVATE: {
      int i = Find(info);
      if (!w) {
        m_tracking = false;
        Pop();
      } else if (i >= 0) {
        m_tracking = true;
        Show(i, m_trackPos, true);
      }
      return 0;
    }
    case TTM_TRACKPOSITION:
      m_trackPos = POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
      if (m_tracking && m_current >= 0) Show(m_current, m_trackPos, true);
      return 0;
    case WM_TIMER:
      if (w == kShowTimer) {
        KillTimer(m_hwnd, kShowTimer);
        if (m_hover >= 0) Show(m_hover, m_pointer, false);
      } else if (w == kPopTimer) {
        Pop();
      }
      return 0;
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_NCHITTEST: return HTTRANSPARENT;
    case WM_PAINT: Paint(); return 0;
  }
  return SharedMessage(m, w, l);
}

void ToolTip::Paint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(m_hwnd, &ps);
  if (!dc) return;
  RECT rc = Client();
  bool balloon = (Style() & TTS_BALLOON) != 0;
  FillSolid(dc, rc, GetSysColor(COLOR_INFOBK));
  RECT body = rc;
  if (balloon) {
    // A balloon's tail: a small notch at the top left pointing to the tool.
    body.top += 8;
    for (int k = 0; k < 8; ++k) FillSolid(dc, RECT{12, k, 12 + k + 1, k + 1}, FlatLine());
    FillSolid(dc, RECT{rc.left, rc.top, rc.right, body.top}, GetSysColor(COLOR_INFOBK));
    for (int k = 0; k < 8; ++k) FillSolid(dc, RECT{12, k, 13, k + 1}, FlatLine());
  }
  FrameSolid(dc, body, GetSysColor(COLOR_INFOTEXT));
  HGDIOBJ old = SelectObject(dc, Font());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
  RECT t = body;
  InflateRect(&t, -4, -3);
  UINT fmt = (m_maxWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE) | ((Style() & TTS_NOPREFIX) ? DT_NOPREFIX : 0);
  DrawTextA(dc, m_shownText.c_str(), -1, &t, fmt);
  SelectObject(dc, old);
  EndPaint(m_hwnd, &ps);
}

}  // namespace pkcomctl
