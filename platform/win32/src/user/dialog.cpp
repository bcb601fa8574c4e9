// Dialogs from templates in dialog units, the modal dialog loop, dialog
// navigation (Tab, arrows, Enter, Escape) and message boxes.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <string>

#include "UserState.h"
#include "win32/font.h"
#include "win32/gdi.h"
#include "win32/resources.h"

namespace pkuser {
namespace {


struct DialogInfo {
  bool ended = false;
  INT_PTR result = 0;
  HWND savedFocus = nullptr;
  WORD defId = IDOK;
  int baseX = 6, baseY = 12;  // dialog base units in pixels (font average width and height)
  HFONT font = nullptr;       // the template's font, owned by the dialog
};

std::map<HWND, DialogInfo>& Infos() {
  static auto* m = new std::map<HWND, DialogInfo>;
  return *m;
}

DialogInfo* Info(HWND h) {
  Lock lk(S().lock);
  auto it = Infos().find(h);
  return it == Infos().end() ? nullptr : &it->second;
}

// Special messages whose dialog-procedure answer is the result itself.
bool DirectResult(UINT m) {
  return m == WM_CTLCOLORMSGBOX || m == WM_CTLCOLOREDIT || m == WM_CTLCOLORLISTBOX || m == WM_CTLCOLORBTN ||
         m == WM_CTLCOLORDLG || m == WM_CTLCOLORSCROLLBAR || m == WM_CTLCOLORSTATIC || m == WM_COMPAREITEM ||
         m == WM_VKEYTOITEM || m == WM_CHARTOITEM || m == WM_QUERYDRAGICON || m == WM_INITDIALOG;
}

bool IsTabStop(HWND c) {
  DWORD st = (DWORD)GetWindowLongA(c, GWL_STYLE);
  return (st & WS_TABSTOP) && (st & WS_VISIBLE) && !(st & WS_DISABLED);
}

HWND FirstTabStop(HWND dlg) {
  for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    if (IsTabStop(c)) return c;
  return nullptr;
}

// A child that holds controls of its own in the dialog's tab order (a child
// dialog from a template with DS_CONTROL, for one).
bool IsControlParent(HWND c) {
  return (GetWindowLongA(c, GWL_EXSTYLE) & WS_EX_CONTROLPARENT) && (GetWindowLongA(c, GWL_STYLE) & WS_VISIBLE);
}

void AddControls(HWND parent, std::vector<HWND>& v) {
  for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    if (IsControlParent(c)) AddControls(c, v);
    else v.push_back(c);
  }
}

// Controls of the dialog in creation (tab) order: the Z order from top to
// bottom, with the controls of control parents in their place.
std::vector<HWND> Controls(HWND dlg) {
  std::vector<HWND> v;
  AddControls(dlg, v);
  return v;
}

// Whether the control's text marks ch as its mnemonic ("&W"; "&&" is a plain &).
bool HasMnemonic(HWND c, int ch) {
  char text[256] = "";
  GetWindowTextA(c, text, sizeof text);
  for (const char* p = text; *p; ++p) {
    if (*p != '&') continue;
    if (p[1] == '&') {
      ++p;
      continue;
    }
    const unsigned char m = (unsigned char)p[1];
    return m < 0x80 && ch < 0x80 && std::tolower(m) == std::tolower(ch);
  }
  return false;
}

HWND ControlOf(HWND dlg, HWND h) {
  // The control of the dialog's order that contains h.
  while (h && GetParent(h) != dlg && !(GetParent(h) && IsControlParent(GetParent(h)) && IsChild(dlg, h)))
    h = GetParent(h);
  return h;
}

HWND CreateFromTemplate(HINSTANCE inst, const PkDialogTemplate* t, HWND owner, DLGPROC proc, LPARAM param) {
  if (!t) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  int baseX = 6, baseY = 12;
  HFONT font = nullptr;
  if ((t->style & DS_SETFONT) && t->pointSize) {
    // Base units are the font's own: its height, and the average width of the
    // Latin letters rounded to whole pixels.
    font = CreateFontA(-((t->pointSize * 96 + 36) / 72), 0, 0, 0, t->weight ? t->weight : FW_NORMAL, t->italic, 0, 0,
                       t->charset ? t->charset : DEFAULT_CHARSET, 0, 0, 0, 0, t->faceName.c_str());
    HDC dc = font ? CreateCompatibleDC(nullptr) : nullptr;
    if (dc) {
      HGDIOBJ old = SelectObject(dc, font);
      TEXTMETRICA tm{};
      SIZE size{};
      static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
      if (GetTextMetricsA(dc, &tm) && tm.tmHeight > 0 && GetTextExtentPoint32A(dc, kLetters, 52, &size) && size.cx > 0) {
        baseY = tm.tmHeight;
        baseX = (size.cx / 26 + 1) / 2;
      }
      SelectObject(dc, old);
      DeleteDC(dc);
    }
  }
  DWORD style = t->style;
  bool child = (style & WS_CHILD) != 0;
  RECT r{0, 0, t->cx * baseX / 4, t->cy * baseY / 8};
  HMENU menu = (t->menuOrdinal && !child) ? LoadMenuA(inst, MAKEINTRESOURCEA(t->menuOrdinal)) : nullptr;
  AdjustWindowRectEx(&r, style & ~WS_VISIBLE, menu != nullptr, t->exStyle);
  POINT pos{t->x * baseX / 4, t->y * baseY / 8};
  if (owner && !child && !(style & DS_ABSALIGN)) ClientToScreen(owner, &pos);
  const char* cls = t->className.empty() ? "#32770" : t->className.c_str();
  DWORD exStyle = t->exStyle | ((style & DS_CONTROL) && child ? WS_EX_CONTROLPARENT : 0);
  HWND dlg = CreateWindowExA(exStyle, cls, t->caption.c_str(), style & ~WS_VISIBLE, pos.x, pos.y,
                             r.right - r.left, r.bottom - r.top, owner, child ? nullptr : menu, inst, nullptr);
  if (!dlg) {
    if (font) DeleteObject(font);
    return nullptr;
  }
  {
    Lock lk(S().lock);
    DialogInfo& di = Infos()[dlg];
    di.baseX = baseX;
    di.baseY = baseY;
    di.font = font;
  }
  if (font) SendMessageA(dlg, WM_SETFONT, (WPARAM)font, FALSE);
  SetWindowLongPtrA(dlg, DWLP_DLGPROC, (LONG_PTR)proc);
  for (const PkDialogItemTemplate& it : t->items) {
    std::string text = it.textOrdinal ? "#" + std::to_string(it.textOrdinal) : it.text;
    HWND c = CreateWindowExA(it.exStyle | WS_EX_NOPARENTNOTIFY, it.className.empty() ? "STATIC" : it.className.c_str(),
                             text.c_str(), it.style | WS_CHILD, it.x * baseX / 4, it.y * baseY / 8,
                             it.cx * baseX / 4, it.cy * baseY / 8, dlg, (HMENU)(INT_PTR)it.id, inst, nullptr);
    if (!c) {
      DestroyWindow(dlg);
      return nullptr;
    }
    if (font) SendMessageA(c, WM_SETFONT, (WPARAM)font, FALSE);
  }
  if (style & DS_CENTER) CenterDialog(dlg, owner);
  HWND first = FirstTabStop(dlg);
  LRESULT init = SendMessageA(dlg, WM_INITDIALOG, (WPARAM)first, param);
  if (!IsWindow(dlg)) return nullptr;
  if (init && first) {
    // The focus goes to the first control (or to the control the procedure chose).
    if ((style & WS_VISIBLE) || !child) SetFocus(FirstTabStop(dlg));
  }
  if ((style & WS_VISIBLE) && !(Info(dlg) && Info(dlg)->ended)) ShowWindow(dlg, SW_SHOW);
  return dlg;
}

}  // namespace

LRESULT DefDlgProcInternal(HWND hwnd, UINT m, WPARAM w, LPARAM l) { return DefDlgProcA(hwnd, m, w, l); }

void CenterDialog(HWND dlg, HWND owner) {
  RECT r, ref;
  GetWindowRect(dlg, &r);
  MONITORINFO mi{sizeof mi};
  GetMonitorInfoA(MonitorFromWindow(owner ? owner : dlg, MONITOR_DEFAULTTOPRIMARY), &mi);
  if (owner && IsWindowVisible(owner) && !IsIconic(owner)) GetWindowRect(owner, &ref);
  else ref = mi.rcWork;
  int w = r.right - r.left, h = r.bottom - r.top;
  int x = (ref.left + ref.right) / 2 - w / 2, y = (ref.top + ref.bottom) / 2 - h / 2;
  x = std::max<int>(mi.rcWork.left, std::min<int>(x, mi.rcWork.right - w));
  y = std::max<int>(mi.rcWork.top, std::min<int>(y, mi.rcWork.bottom - h));
  SetWindowPos(dlg, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}


}  // namespace pkuser

using namespace pkuser;

namespace {
// Loads the template of a dialog named by number (null with the last error set).
std::unique_ptr<PkDialogTemplate> LoadTemplate(HINSTANCE inst, LPCSTR name) {
  auto t = std::make_unique<PkDialogTemplate>();
  if (!IS_INTRESOURCE(name) || !pkLoadDialogTemplate(inst, (DWORD)(uintptr_t)name, *t)) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  return t;
}
}  // namespace

LRESULT DefDlgProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  DLGPROC proc = (DLGPROC)GetWindowLongPtrA(hwnd, DWLP_DLGPROC);
  if (proc) {
    SetWindowLongPtrA(hwnd, DWLP_MSGRESULT, 0);
    INT_PTR r = proc(hwnd, message, wParam, lParam);
    if (r) {
      if (DirectResult(message)) return r;
      return IsWindow(hwnd) ? GetWindowLongPtrA(hwnd, DWLP_MSGRESULT) : 0;
    }
    if (DirectResult(message) && message != WM_INITDIALOG) {
      // Not handled: the default colour and answers below.
    }
  }
  switch (message) {
    case WM_INITDIALOG: return 0;
    case WM_CLOSE: {
      HWND cancel = GetDlgItem(hwnd, IDCANCEL);
      if (cancel && !IsWindowEnabled(cancel)) return 0;
      PostMessageA(hwnd, WM_COMMAND, MAKELONG(IDCANCEL, BN_CLICKED), (LPARAM)cancel);
      return 0;
    }
    case WM_GETFONT: {
      DialogInfo* di = Info(hwnd);
      return di ? (LRESULT)di->font : 0;
    }
    case DM_GETDEFID: {
      DialogInfo* di = Info(hwnd);
      return di ? MAKELONG(di->defId, DC_HASDEFID) : 0;
    }
    case DM_SETDEFID:
      if (DialogInfo* di = Info(hwnd)) di->defId = (WORD)wParam;
      return TRUE;
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        HWND f = GetFocus();
        if (f && IsChild(hwnd, f))
          if (DialogInfo* di = Info(hwnd)) di->savedFocus = f;
      } else if (!HIWORD(wParam) && (!GetFocus() || !IsChild(hwnd, GetFocus()))) {
        // Active again (a message box it showed has gone): the focus goes
        // back to its control, else its keys would reach no control.
        SendMessageA(hwnd, WM_SETFOCUS, 0, 0);
      }
      return 0;
    case WM_SETFOCUS: {
      DialogInfo* di = Info(hwnd);
      HWND f = di && di->savedFocus && IsWindow(di->savedFocus) ? di->savedFocus : FirstTabStop(hwnd);
      if (f) SetFocus(f);
      return 0;
    }
    case WM_NCDESTROY: {
      LRESULT r = DefWindowProcA(hwnd, message, wParam, lParam);
      HFONT font = nullptr;
      {
        Lock lk(S().lock);
        auto it = Infos().find(hwnd);
        if (it != Infos().end()) font = it->second.font;
        Infos().erase(hwnd);
      }
      if (font) DeleteObject(font);
      return r;
    }
    case WM_ERASEBKGND: {
      RECT c;
      GetClientRect(hwnd, &c);
      if (wParam) FillRect((HDC)wParam, &c, GetSysColorBrush(COLOR_BTNFACE));
      return 1;
    }
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: return DefWindowProcA(hwnd, message, wParam, lParam);
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

HWND pkCreateDialogIndirect(HINSTANCE inst, const PkDialogTemplate* t, HWND owner, DLGPROC proc, LPARAM param) {
  return CreateFromTemplate(inst, t, owner, proc, param);
}

HWND CreateDialogParamA(HINSTANCE inst, LPCSTR name, HWND owner, DLGPROC proc, LPARAM param) {
  auto t = LoadTemplate(inst, name);
  return CreateFromTemplate(inst, t.get(), owner, proc, param);
}

INT_PTR pkDialogBoxIndirect(HINSTANCE inst, const PkDialogTemplate* t, HWND owner, DLGPROC proc, LPARAM param) {
  if (!t) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return -1;
  }
  // The owner is the top-level window; it is disabled while the dialog runs.
  if (owner) owner = GetAncestor(owner, GA_ROOT);
  PkDialogTemplate visible = *t;
  visible.style &= ~WS_VISIBLE;
  bool ownerWasEnabled = owner && IsWindowEnabled(owner);
  HWND dlg = CreateFromTemplate(inst, &visible, owner, proc, param);
  if (!dlg) return -1;
  if (ownerWasEnabled) EnableWindow(owner, FALSE);
  DialogInfo* di = Info(dlg);
  if (di && !di->ended) {
    ShowWindow(dlg, SW_SHOW);
    if (!GetFocus() || !IsChild(dlg, GetFocus()))
      if (HWND f = FirstTabStop(dlg)) SetFocus(f);
  }
  INT_PTR result = 0;
  for (;;) {
    di = Info(dlg);
    if (!di || !IsWindow(dlg)) {
      result = di ? di->result : 0;
      break;
    }
    if (di->ended) {
      result = di->result;
      break;
    }
    MSG msg;
    BOOL got = GetMessageA(&msg, nullptr, 0, 0);
    if (got == 0) {
      // The quit message ends the dialog and is posted again for the outer loop.
      PostQuitMessage((int)msg.wParam);
      break;
    }
    if (got == -1) continue;
    if (!IsDialogMessageA(dlg, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
  if (ownerWasEnabled && IsWindow(owner)) EnableWindow(owner, TRUE);
  if (IsWindow(dlg)) {
    if (owner && IsWindow(owner) && GetActiveWindow() == dlg) SetActiveWindow(owner);
    DestroyWindow(dlg);
  }
  return result;
}

INT_PTR DialogBoxParamA(HINSTANCE inst, LPCSTR name, HWND owner, DLGPROC proc, LPARAM param) {
  auto t = LoadTemplate(inst, name);
  return pkDialogBoxIndirect(inst, t.get(), owner, proc, param);
}

BOOL EndDialog(HWND dlg, INT_PTR result) {
  DialogInfo* di = Info(dlg);
  if (!di) return FALSE;
  di->ended = true;
  di->result = result;
  // The owner is enabled before the dialog goes, so activation can return to it.
  HWND owner = GetWindow(dlg, GW_OWNER);
  if (owner) EnableWindow(owner, TRUE);
  ShowWindow(dlg, SW_HIDE);
  // Wake the loop if it waits for a message.
  PostMessageA(dlg, WM_NULL, 0, 0);
  return TRUE;
}

HWND GetNextDlgTabItem(HWND dlg, HWND control, BOOL previous) {
  std::vector<HWND> v = Controls(dlg);
  if (v.empty()) return nullptr;
  control = ControlOf(dlg, control);
  int n = (int)v.size();
  int start = -1;
  for (int i = 0; i < n; ++i)
    if (v[(size_t)i] == control) start = i;
  for (int k = 1; k <= n; ++k) {
    int i = start < 0 ? (previous ? n - k : k - 1) : ((start + (previous ? -k : k)) % n + n) % n;
    if (IsTabStop(v[(size_t)i])) return v[(size_t)i];
  }
  return control;
}

HWND GetNextDlgGroupItem(HWND dlg, HWND control, BOOL previous) {
  std::vector<HWND> v = Controls(dlg);
  control = ControlOf(dlg, control);
  int n = (int)v.size();
  int at = -1;
  for (int i = 0; i < n; ++i)
    if (v[(size_t)i] == control) at = i;
  if (at < 0) return nullptr;
  // The group: from the control with WS_GROUP at or before `at` up to the next WS_GROUP.
  auto isGroup = [&](int i) { return (GetWindowLongA(v[(size_t)i], GWL_STYLE) & WS_GROUP) != 0; };
  int first = at;
  while (first > 0 && !isGroup(first)) --first;
  int last = at;
  while (last + 1 < n && !isGroup(last + 1)) ++last;
  int size = last - first + 1;
  for (int k = 1; k <= size; ++k) {
    int i = first + ((at - first + (previous ? -k : k)) % size + size) % size;
    DWORD st = (DWORD)GetWindowLongA(v[(size_t)i], GWL_STYLE);
    if ((st & WS_VISIBLE) && !(st & WS_DISABLED)) return v[(size_t)i];
  }
  return control;
}

// Alt and a letter: the next control after the focus whose text marks the
// letter. A label or group box hands the focus to the control after it; a push
// button is pressed, a check box or radio button clicked; anything else takes
// the focus, an edit with its text selected.
static bool DialogMnemonic(HWND dlg, int ch) {
  std::vector<HWND> v = Controls(dlg);
  const int n = (int)v.size();
  HWND focus = ControlOf(dlg, GetFocus());
  int start = -1;
  for (int i = 0; i < n; ++i)
    if (v[(size_t)i] == focus) start = i;
  for (int k = 1; k <= n; ++k) {
    HWND c = v[(size_t)((start + k) % n + n) % n];
    const DWORD st = (DWORD)GetWindowLongA(c, GWL_STYLE);
    if (!(st & WS_VISIBLE) || (st & WS_DISABLED) || !HasMnemonic(c, ch)) continue;
    const LRESULT code = SendMessageA(c, WM_GETDLGCODE, 0, 0);
    if (code & DLGC_STATIC) {
      c = GetNextDlgTabItem(dlg, c, FALSE);
      if (!c) return true;
    } else if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
      SendMessageA(dlg, WM_COMMAND, MAKELONG(GetDlgCtrlID(c), BN_CLICKED), (LPARAM)c);
      return true;
    } else if (code & DLGC_BUTTON) {
      SetFocus(c);
      SendMessageA(c, BM_CLICK, 0, 0);
      return true;
    }
    SetFocus(c);
    if (SendMessageA(c, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessageA(c, EM_SETSEL, 0, -1);
    return true;
  }
  return false;
}

BOOL IsDialogMessageA(HWND dlg, LPMSG msg) {
  if (!msg || !IsWindow(dlg)) return FALSE;
  if (msg->hwnd != dlg && !IsChild(dlg, msg->hwnd)) return FALSE;
  if (msg->message == WM_KEYDOWN) {
    LRESULT code = msg->hwnd ? SendMessageA(msg->hwnd, WM_GETDLGCODE, msg->wParam, (LPARAM)msg) : 0;
    bool wantsAll = code & (DLGC_WANTMESSAGE | DLGC_WANTALLKEYS);
    switch (msg->wParam) {
      case VK_TAB:
        if (wantsAll || (code & DLGC_WANTTAB)) break;
        if (HWND next = GetNextDlgTabItem(dlg, GetFocus(), (GetKeyState(VK_SHIFT) & 0x8000) != 0)) {
          SetFocus(next);
          if (SendMessageA(next, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessageA(next, EM_SETSEL, 0, -1);
        }
        return TRUE;
      case VK_LEFT:
      case VK_RIGHT:
      case VK_UP:
      case VK_DOWN:
        if (wantsAll || (code & DLGC_WANTARROWS)) break;
        if (HWND next = GetNextDlgGroupItem(dlg, GetFocus(), msg->wParam == VK_LEFT || msg->wParam == VK_UP)) {
          SetFocus(next);
          if (SendMessageA(next, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) SendMessageA(next, BM_CLICK, 0, 0);
        }
        return TRUE;
      case VK_RETURN: {
        if (wantsAll) break;
        HWND f = GetFocus();
        WORD id;
        HWND ctl;
        LRESULT fcode = f && IsChild(dlg, f) ? SendMessageA(f, WM_GETDLGCODE, 0, 0) : 0;
        if (fcode & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
          id = (WORD)GetDlgCtrlID(f);
          ctl = f;
        } else {
          LRESULT def = SendMessageA(dlg, DM_GETDEFID, 0, 0);
          id = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
          ctl = GetDlgItem(dlg, id);
        }
        if (ctl && !IsWindowEnabled(ctl)) {
          MessageBeep(0);
          return TRUE;
        }
        SendMessageA(dlg, WM_COMMAND, MAKELONG(id, BN_CLICKED), (LPARAM)ctl);
        return TRUE;
      }
      case VK_ESCAPE: {
        if (wantsAll) break;
        HWND cancel = GetDlgItem(dlg, IDCANCEL);
        if (cancel && !IsWindowEnabled(cancel)) return TRUE;
        SendMessageA(dlg, WM_COMMAND, MAKELONG(IDCANCEL, BN_CLICKED), (LPARAM)cancel);
        return TRUE;
      }
    }
  }
  if (msg->message == WM_SYSCHAR && DialogMnemonic(dlg, (int)msg->wParam)) return TRUE;
  // A letter typed while the focus is on a control that takes no typing (a
  // button, a check box) is a mnemonic as it is with Alt.
  if (msg->message == WM_CHAR && msg->wParam > ' ') {
    const LRESULT code = SendMessageA(msg->hwnd, WM_GETDLGCODE, msg->wParam, (LPARAM)msg);
    if (!(code & (DLGC_WANTCHARS | DLGC_WANTALLKEYS | DLGC_WANTMESSAGE)) && DialogMnemonic(dlg, (int)msg->wParam))
      return TRUE;
  }
  TranslateMessage(msg);
  DispatchMessageA(msg);
  return TRUE;
}

BOOL MapDialogRect(HWND dlg, LPRECT r) {
  DialogInfo* di = Info(dlg);
  if (!di || !r) return FALSE;
  r->left = r->left * di->baseX / 4;
  r->right = r->right * di->baseX / 4;
  r->top = r->top * di->baseY / 8;
  r->bottom = r->bottom * di->baseY / 8;
  return TRUE;
}

LONG GetDialogBaseUnits() { return MAKELONG(6, 12); }

LRESULT SendDlgItemMessageA(HWND dlg, int id, UINT m, WPARAM w, LPARAM l) {
  HWND c = GetDlgItem(dlg, id);
  return c ? SendMessageA(c, m, w, l) : 0;
}

BOOL SetDlgItemTextA(HWND dlg, int id, LPCSTR text) {
  HWND c = GetDlgItem(dlg, id);
  return c ? SetWindowTextA(c, text) : FALSE;
}

UINT GetDlgItemTextA(HWND dlg, int id, LPSTR text, int max) {
  HWND c = GetDlgItem(dlg, id);
  if (!c) {
    if (text && max > 0) text[0] = 0;
    return 0;
  }
  return (UINT)GetWindowTextA(c, text, max);
}

BOOL SetDlgItemInt(HWND dlg, int id, UINT value, BOOL isSigned) {
  std::string s = isSigned ? std::to_string((int)value) : std::to_string(value);
  return SetDlgItemTextA(dlg, id, s.c_str());
}

UINT GetDlgItemInt(HWND dlg, int id, BOOL* ok, BOOL isSigned) {
  char buf[64];
  if (ok) *ok = FALSE;
  if (!GetDlgItemTextA(dlg, id, buf, sizeof buf)) return 0;
  char* end;
  const char* p = buf;
  while (*p == ' ') ++p;
  long long v = strtoll(p, &end, 10);
  while (*end == ' ') ++end;
  if (end == p || *end || (!isSigned && (v < 0 || v > 0xFFFFFFFFLL)) ||
      (isSigned && (v < INT32_MIN || v > INT32_MAX)))
    return 0;
  if (ok) *ok = TRUE;
  return (UINT)v;
}

BOOL CheckDlgButton(HWND dlg, int id, UINT check) {
  HWND c = GetDlgItem(dlg, id);
  if (!c) return FALSE;
  SendMessageA(c, BM_SETCHECK, check, 0);
  return TRUE;
}

UINT IsDlgButtonChecked(HWND dlg, int id) { return (UINT)SendDlgItemMessageA(dlg, id, BM_GETCHECK, 0, 0); }

BOOL CheckRadioButton(HWND dlg, int first, int last, int check) {
  for (int id = first; id <= last; ++id) CheckDlgButton(dlg, id, id == check ? BST_CHECKED : BST_UNCHECKED);
  return TRUE;
}

// --- Message boxes ----------------------------------------------------------------------

PK_DECLARE_RESOURCES(pkWin32);

namespace {

constexpr int kMessageLabel = 0xFFFF;
constexpr int kMessageIcon = 0xFFFE;  // the icon the box's type names, left of the text

// The system icon a message box's type names (MB_ICONHAND ... MB_ICONASTERISK), or null.
LPCSTR MessageIconName(UINT type) {
  switch (type & MB_ICONMASK) {
    case MB_ICONHAND: return IDI_HAND;
    case MB_ICONQUESTION: return IDI_QUESTION;
    case MB_ICONEXCLAMATION: return IDI_EXCLAMATION;
    case MB_ICONASTERISK: return IDI_ASTERISK;
    default: return nullptr;
  }
}

// Lays the box out around its text as the dialog's font draws it: the text
// whole (lines broken where they would pass the widest the box may be), the
// buttons in a row under it, each wide enough for its label, the box as
// large as both need, and as its caption needs to show its title whole, and
// centred again.
void LayOutMessageBox(HWND dlg) {
  HWND label = GetDlgItem(dlg, kMessageLabel);
  if (!label) return;
  RECT units{12, 10, 50, 14};  // margin, gap above the buttons, a button's least size
  MapDialogRect(dlg, &units);
  const int margin = units.left, gap = units.top, buttonWidth = units.right, buttonHeight = units.bottom;
  const int space = std::max(4, margin / 3);  // between buttons
  MONITORINFO mi{sizeof mi};
  GetMonitorInfoA(MonitorFromWindow(dlg, MONITOR_DEFAULTTOPRIMARY), &mi);
  const int widest = std::max(200, (int)(mi.rcWork.right - mi.rcWork.left) * 3 / 5);

  HDC dc = GetDC(label);
  HGDIOBJ old = SelectObject(dc, (HGDIOBJ)SendMessageA(label, WM_GETFONT, 0, 0));
  char text[4096] = "";
  GetWindowTextA(label, text, sizeof text);
  RECT textBox{0, 0, widest, 0};
  DrawTextA(dc, text, -1, &textBox, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS);
  // The icon, when the box has one, stands at the top left and the text beside it.
  HWND icon = GetDlgItem(dlg, kMessageIcon);
  const int iconSize = GetSystemMetrics(SM_CXICON);
  const int textLeft = icon ? margin + iconSize + margin : margin;
  std::vector<HWND> buttons;
  std::vector<int> widths;
  int row = 0;
  for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    if (c == label || c == icon) continue;
    char caption[256] = "";
    GetWindowTextA(c, caption, sizeof caption);
    RECT b{0, 0, 0, 0};
    DrawTextA(dc, caption, -1, &b, DT_CALCRECT | DT_SINGLELINE);
    buttons.push_back(c);
    widths.push_back(std::max<int>(buttonWidth, b.right + 2 * space + 4));
    row += widths.back() + (row ? space : 0);
  }
  SelectObject(dc, old);
  ReleaseDC(label, dc);

  // Wide enough for the text, the buttons and the caption's title (the
  // program's name, which an alert must show whole).
  char caption[256] = "";
  GetWindowTextA(dlg, caption, sizeof caption);
  RECT frameOnly{0, 0, 0, 0};
  AdjustWindowRectEx(&frameOnly, (DWORD)GetWindowLongA(dlg, GWL_STYLE), FALSE, (DWORD)GetWindowLongA(dlg, GWL_EXSTYLE));
  const int captionClient = CaptionWidthFor(caption, (DWORD)GetWindowLongA(dlg, GWL_STYLE),
                                            (DWORD)GetWindowLongA(dlg, GWL_EXSTYLE)) -
                            (frameOnly.right - frameOnly.left);
  const int clientWidth = std::max({textLeft + (int)textBox.right + margin, row + 2 * margin, captionClient});
  // A text shorter than the icon stands level with the icon's middle.
  const int textHeight = (int)textBox.bottom;
  const int bodyHeight = icon ? std::max(iconSize, textHeight) : textHeight;
  SetWindowPos(label, nullptr, textLeft, margin + (bodyHeight - textHeight) / 2, clientWidth - textLeft - margin,
               textHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  if (icon) SetWindowPos(icon, nullptr, margin, margin, iconSize, iconSize, SWP_NOZORDER | SWP_NOACTIVATE);
  const int buttonTop = margin + bodyHeight + gap;
  // The buttons keep their order from left to right (the tab order starts
  // at the default one), the row against the right margin.
  int x = clientWidth - margin - row;
  std::vector<size_t> order(buttons.size());
  std::vector<LONG> lefts(buttons.size());
  for (size_t i = 0; i < order.size(); ++i) {
    RECT r;
    GetWindowRect(buttons[i], &r);
    order[i] = i, lefts[i] = r.left;
  }
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return lefts[a] < lefts[b]; });
  for (size_t i : order) {
    SetWindowPos(buttons[i], nullptr, x, buttonTop, widths[i], buttonHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    x += widths[i] + space;
  }
  RECT frame{0, 0, clientWidth, buttonTop + buttonHeight + margin};
  AdjustWindowRectEx(&frame, (DWORD)GetWindowLongA(dlg, GWL_STYLE), FALSE, (DWORD)GetWindowLongA(dlg, GWL_EXSTYLE));
  SetWindowPos(dlg, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  CenterDialog(dlg, GetWindow(dlg, GW_OWNER));
}

INT_PTR MessageBoxProc(HWND dlg, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_INITDIALOG) {
    // l: the default button's id in the low word, the box's type (its icon) in the high word.
    if (LPCSTR name = MessageIconName((UINT)HIWORD(l)))
      SendDlgItemMessageA(dlg, kMessageIcon, STM_SETICON, (WPARAM)LoadIconA(nullptr, name), 0);
    LayOutMessageBox(dlg);
    SendMessageA(dlg, DM_SETDEFID, (WPARAM)LOWORD(l), 0);
    return TRUE;
  }
  if (m == WM_COMMAND && HIWORD(w) == BN_CLICKED) {
    WORD id = LOWORD(w);
    if (id == IDCANCEL && !GetDlgItem(dlg, IDCANCEL)) {
      // Escape without a Cancel button: the only button of an OK box answers it.
      if (GetDlgItem(dlg, IDOK) && !GetDlgItem(dlg, IDNO)) id = IDOK;
      else return TRUE;
    }
    EndDialog(dlg, id);
    return TRUE;
  }
  return FALSE;
}

// The label of a message box button in the interface's language.
std::string ButtonLabel(int id) {
  static const struct {
    int id;
    UINT text;
    const char* fallback;
  } kLabels[] = {{IDOK, 800, "OK"},          {IDCANCEL, 801, "Cancel"}, {IDABORT, 802, "&Abort"},
                 {IDRETRY, 803, "&Retry"},   {IDIGNORE, 804, "&Ignore"}, {IDYES, 805, "&Yes"},
                 {IDNO, 806, "&No"}};
  for (const auto& l : kLabels) {
    if (l.id != id) continue;
    char text[64];
    if (LoadStringA(pkResourceModule(pk_resources_pkWin32()), l.text, text, sizeof text) > 0) return text;
    return l.fallback;
  }
  return {};
}

}  // namespace

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  static const int sets[][3] = {
      {IDOK, 0, 0},          {IDOK, IDCANCEL, 0}, {IDABORT, IDRETRY, IDIGNORE},
      {IDYES, IDNO, IDCANCEL}, {IDYES, IDNO, 0},    {IDRETRY, IDCANCEL, 0},
  };
  UINT kind = type & MB_TYPEMASK;
  if (kind > 5) kind = 0;
  int def = (int)((type & MB_DEFMASK) >> 8);
  // A first layout in dialog units; the box measures its text and buttons
  // with its font when it starts (LayOutMessageBox).
  PkDialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER | WS_VISIBLE;
  t.cx = 180;
  t.cy = 60;
  if (caption) {
    t.caption = caption;
  } else {
    char error[64] = "Error";
    LoadStringA(pkResourceModule(pk_resources_pkWin32()), 807, error, sizeof error);
    t.caption = error;
  }
  PkDialogItemTemplate label;
  label.style = SS_LEFT | WS_VISIBLE;
  label.x = 12;
  label.y = 10;
  label.cx = 156;
  label.cy = 12;
  label.id = kMessageLabel;
  label.className = "STATIC";
  label.text = text ? text : "";
  t.items.push_back(label);
  if (MessageIconName(type)) {
    PkDialogItemTemplate icon;
    icon.style = SS_ICON | WS_VISIBLE;
    icon.x = 12;
    icon.y = 10;
    icon.cx = 20;
    icon.cy = 20;
    icon.id = kMessageIcon;
    icon.className = "STATIC";
    t.items.push_back(icon);
  }
  int count = 0;
  while (count < 3 && sets[kind][count]) ++count;
  if (def >= count) def = 0;
  std::vector<PkDialogItemTemplate> buttons;
  for (int i = 0; i < count; ++i) {
    PkDialogItemTemplate b;
    b.style = WS_VISIBLE | WS_TABSTOP | (i == def ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    b.x = (short)(8 + i * 54);
    b.y = 30;
    b.cx = 50;
    b.cy = 14;
    b.id = (DWORD)sets[kind][i];
    b.className = "BUTTON";
    b.text = ButtonLabel(sets[kind][i]);
    buttons.push_back(b);
  }
  // The default button comes first in the tab order, so the focus starts there.
  std::rotate(buttons.begin(), buttons.begin() + def, buttons.begin() + def + 1);
  buttons[0].style |= WS_GROUP;
  t.items.insert(t.items.end(), buttons.begin(), buttons.end());
  HWND o = owner ? owner : GetActiveWindow();
  INT_PTR r = pkDialogBoxIndirect(nullptr, &t, o, MessageBoxProc,
                                  (LPARAM)MAKELONG(sets[kind][def], type & MB_ICONMASK));
  return r <= 0 ? 0 : (int)r;
}
