#include "KxWEdit.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "KxFilePath.h"
#include "kxwWindowState.h"
#include "win32/user.h"

namespace {

// Bounds are doubles; an integer range is their truncation toward zero, held
// inside the int range so that huge bounds stay defined.
int TruncateToInt(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return 2147483647;
  if (v <= -2147483648.0) return (int)-2147483648.0;
  return (int)v;
}

}  // namespace

KxWEdit::KxWEdit(HWND hwnd) : m_strFormat("%.1f") {
  if (hwnd) SubclassWindow(hwnd);
}

KxWEdit::~KxWEdit() = default;

void KxWEdit::GetWndClassName(KxString* out) { *out = "EDIT"; }

void KxWEdit::OnAttach() { ApplyTextLimit(); }

int KxWEdit::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                  DWORD mapId) {
  if (mapId != 0) return 0;
  switch (message) {
    case WM_KILLFOCUS:
      return RunMapEntry(result, [&] { OnKillFocus((HWND)wParam); });
    case WM_CHAR:
      return RunMapEntry(result, [&] { OnChar((unsigned)wParam, lParam); });
  }
  return 0;
}

void KxWEdit::SetMode(int mode, int notifyOnEnter) {
  m_nMode = mode;
  m_bNotifyOnEnter = notifyOnEnter;
  if (m_hWnd) ApplyTextLimit();
}

void KxWEdit::SetRealFormat(double kind, double maximum, double minimum, double fallback, int notifyOnEnter,
                            const char* format) {
  m_dMaximum = maximum;
  m_dMinimum = minimum;
  if (fallback < minimum) fallback = minimum;
  if (fallback > maximum) fallback = maximum;
  m_dFallback = fallback;
  m_bMinIsNegative = minimum < 0 ? 1 : 0;
  if (format) m_strFormat = format;
  m_bNotifyOnEnter = notifyOnEnter;
  if (kind == 0) m_nMode = minimum < 0 ? kInt : kIntPositive;
  else m_nMode = minimum < 0 ? kReal : kRealPositive;
  if (m_hWnd) ApplyTextLimit();
}

void KxWEdit::SetUnitText(const char* text) {
  if (!IsNumberMode()) return;
  m_strUnit = text;
  if (m_hWnd) ApplyTextLimit();
}

void KxWEdit::SetUnitTextFromResource(unsigned stringId, HMODULE module) {
  KxString text;
  text.LoadStringA(stringId, 0, module ? module : kxwGetInstanceHandle());
  SetUnitText(text);
}

void KxWEdit::ApplyTextLimit() {
  if (!m_hWnd) return;
  int limit = 0;
  if (m_nMode == kPath) {
    limit = 260;
  } else if (m_nMode == kFileName) {
    limit = 256;
  } else if (IsNumberMode()) {
    int maximum = TruncateToInt(m_dMaximum), minimum = TruncateToInt(m_dMinimum);
    long long m = std::max<long long>(maximum, std::llabs((long long)minimum));
    limit = 1;
    for (long long p = 10; p <= m; p *= 10) ++limit;
    if (minimum < 0) ++limit;
    if (IsRealMode()) {
      int point = m_strFormat.Find(".");
      if (point >= 0) {
        const char* digits = m_strFormat.GetStr() + point + 1;
        int places = 0;
        // The precision of a printf format is at most a few digits; more
        // would not fit the text limit anyway.
        for (int i = 0; i < 4 && digits[i] >= '0' && digits[i] <= '9'; ++i) places = places * 10 + (digits[i] - '0');
        limit += 1 + places;
      }
    }
    if (!m_strUnit.IsEmpty()) limit += m_strUnit.GetLength() + 1;
  } else {
    return;  // plain text keeps the control's own limit
  }
  SendMessageA(m_hWnd, EM_LIMITTEXT, (WPARAM)limit, 0);
}

int KxWEdit::GetTextWithoutUnit(KxString& out) {
  try {
    int length = m_hWnd ? GetWindowTextLengthA(m_hWnd) : 0;
    if (length <= 0) {
      out.Empty();
      return 0;
    }
    std::vector<char> buffer((size_t)length + 1, 0);
    if (GetWindowTextA(m_hWnd, buffer.data(), length + 1) <= 0) {
      out.Empty();
      return 0;
    }
    out = buffer.data();
    if (!m_strUnit.IsEmpty()) {
      int blank = out.Find(" ");
      if (blank >= 0) out.SetLength(blank);
    }
    return 1;
  } catch (...) {
    out.Empty();
    return 0;
  }
}

int KxWEdit::SetTextWithUnit(const char* text) {
  KxString shown(text);
  if (!m_strUnit.IsEmpty()) {
    shown += " ";
    shown += m_strUnit;
  }
  return SetWindowTextA(m_hWnd, shown);
}

int KxWEdit::GetTextToBuffer(char* buffer, int size) {
  if (!buffer || size <= 0 || !m_hWnd) return 0;
  if (GetWindowTextA(m_hWnd, buffer, size) <= 0) return 0;
  if (!m_strUnit.IsEmpty())
    if (char* blank = std::strchr(buffer, ' ')) *blank = 0;
  return 1;
}

void KxWEdit::SetInt(int value) {
  char text[32];
  std::snprintf(text, sizeof text, "%d", value);
  SetTextWithUnit(text);
}

void KxWEdit::SetReal(double value, const char* format) {
  if (IsRealMode()) format = m_strFormat;
  else if (!format) format = "%.1f";
  KxString text;
  text.SetNumber(value, format);
  SetTextWithUnit(text);
}

int KxWEdit::ClampInt(int& value, int correct) {
  int minimum = TruncateToInt(m_dMinimum), maximum = TruncateToInt(m_dMaximum);
  if (value >= minimum && value <= maximum) return 1;
  value = value > maximum ? maximum : minimum;
  if (correct) {
    SetInt(value);
    MessageBeep(MB_ICONWARNING);
  }
  return 0;
}

int KxWEdit::ClampReal(double& value, int correct) {
  if (value >= m_dMinimum && value <= m_dMaximum) return 1;
  // A text that reads as no number at all ("nan") goes to the minimum.
  value = value > m_dMaximum ? m_dMaximum : m_dMinimum;
  if (correct) {
    SetReal(value, m_strFormat);
    MessageBeep(MB_ICONWARNING);
  }
  return 0;
}

int KxWEdit::GetInt(int* out, int correct) {
  KxString text;
  if (!GetTextWithoutUnit(text)) {
    int fallback = TruncateToInt(m_dFallback);
    if (correct) {
      SetInt(fallback);
      MessageBeep(MB_ICONWARNING);
    }
    if (out) *out = fallback;
    return 0;
  }
  int value = text.GetINT32();
  if (!ClampInt(value, correct)) {
    if (out) *out = value;
    return 0;
  }
  if (correct) SetInt(value);
  if (out) *out = value;
  return 1;
}

int KxWEdit::GetInt(long* out, int correct) {
  int value = 0;
  int ok = GetInt(&value, correct);
  if (out) *out = value;
  return ok;
}

int KxWEdit::GetReal(double* out, int correct) {
  KxString text;
  if (!GetTextWithoutUnit(text)) {
    if (correct) {
      SetReal(m_dFallback, nullptr);
      MessageBeep(MB_ICONWARNING);
    }
    if (out) *out = m_dFallback;
    return 0;
  }
  double value = text.GetDOUBLE();
  if (!ClampReal(value, correct)) {
    if (out) *out = value;
    return 0;
  }
  if (correct) SetReal(value, nullptr);
  if (out) *out = value;
  return 1;
}

int KxWEdit::GetPath(KxFilePath& out, int mustExist) {
  KxString text;
  if (!GetTextWithoutUnit(text)) return 0;
  KxFilePath path(text);
  if (mustExist && !path.IsExistence()) {
    MessageBeep(MB_OK);
    return 0;
  }
  out = path;
  return 1;
}

void KxWEdit::SetPath(const KxFilePath& path) { SetTextWithUnit(path); }

int KxWEdit::Validate() {
  if (!m_hWnd) return 1;
  DWORD style = (DWORD)GetWindowLongA(m_hWnd, GWL_STYLE);
  if (!::IsWindowEnabled(m_hWnd) || (style & ES_READONLY) || !m_bValidateEnabled) return 1;
  int ok = 0;
  if (m_nMode == kPath) {
    KxFilePath path;
    ok = GetPath(path, 1);
  } else if (IsRealMode()) {
    double v;
    ok = GetReal(&v, 1);
  } else if (IsNumberMode()) {
    int v;
    ok = GetInt(&v, 1);
  } else {
    KxString text;
    ok = GetTextWithoutUnit(text);
  }
  if (ok) return 1;
  SendMessageA(m_hWnd, EM_SETSEL, 0, -1);
  SendMessageA(m_hWnd, EM_SCROLLCARET, 0, 0);
  return 0;
}

int KxWEdit::CanTypePoint() {
  char text[512] = "";
  GetWindowTextA(m_hWnd, text, sizeof text);
  DWORD start = 0;
  SendMessageA(m_hWnd, EM_GETSEL, (WPARAM)&start, 0);
  return !std::strchr(text, '.') && start != 0;
}

int KxWEdit::CanTypeMinus() {
  char text[512] = "";
  GetWindowTextA(m_hWnd, text, sizeof text);
  DWORD start = 0;
  SendMessageA(m_hWnd, EM_GETSEL, (WPARAM)&start, 0);
  return !std::strchr(text, '-') && start == 0;
}

bool KxWEdit::AcceptsChar(unsigned ch) {
  bool digit = ch >= '0' && ch <= '9';
  switch (m_nMode) {
    // Paths here separate folders with '/', so the path mode takes it and
    // refuses the backslash in its place.
    case kPath: return !std::strchr("\\;,\"*?<>|", (int)ch) || ch == 0;
    case kFileName: return !std::strchr("\\/;:,\"*?<>|", (int)ch) || ch == 0;
    case kReal: return ch == 8 || digit || (ch == '-' && CanTypeMinus()) || (ch == '.' && CanTypePoint());
    case kRealPositive: return ch == 8 || digit || (ch == '.' && CanTypePoint());
    case kInt: return ch == 8 || digit || (ch == '-' && CanTypeMinus());
    case kIntPositive: return ch == 8 || digit;
    default: return true;
  }
}

void KxWEdit::OnChar(unsigned ch, LPARAM repeatAndFlags) {
  // Characters without a scan code come from the program itself (pasting,
  // input methods), not from typing, and are never filtered.
  if ((((DWORD)repeatAndFlags >> 16) & 0xFF) == 0) {
    DefWindowProc(m_hWnd, WM_CHAR, ch, repeatAndFlags);
    return;
  }
  if (ch == '\r' && !(GetWindowLongA(m_hWnd, GWL_STYLE) & ES_WANTRETURN)) {
    HWND self = m_hWnd;
    Validate();
    if (m_bNotifyOnEnter) {
      if (HWND parent = GetParent(self))
        SendMessageA(parent, WM_COMMAND, MAKELONG(GetDlgCtrlID(self), 1), (LPARAM)self);
      return;
    }
  }
  // The other control characters but the carriage return are the system
  // edit's commands (Ctrl+C, Ctrl+V, Ctrl+X, Ctrl+Z), not text: no mode
  // refuses them.
  const unsigned c = ch & 0xFF;
  if ((c >= 0x20 || c == '\r') && !AcceptsChar(c)) {
    MessageBeep(MB_OK);
    return;
  }
  DefWindowProc(m_hWnd, WM_CHAR, ch, repeatAndFlags);
}

void KxWEdit::OnKillFocus(HWND focusWindow) {
  HWND self = m_hWnd;
  if (::IsWindowVisible(self) && !(focusWindow && GetDlgCtrlID(focusWindow) == IDOK)) Validate();
  DefWindowProc(self, WM_KILLFOCUS, (WPARAM)focusWindow, 0);
}
