#include "KxWToolHintContainer.h"

#include <cstring>

#include "KxWMessageLoop.h"
#include "kxwWindowState.h"
#include "win32/codepage.h"
#include "win32/commctrl.h"
#include "win32/user.h"

namespace {

// Copies text into a buffer of `size` bytes, cut before a double-byte
// character that would not fit whole.
void CopyClipped(char* out, int size, const char* text) {
  int n = 0;
  while (text[n]) {
    int step = IsDBCSLeadByte((BYTE)text[n]) && text[n + 1] ? 2 : 1;
    if (n + step > size - 1) break;
    n += step;
  }
  std::memcpy(out, text, (size_t)n);
  out[n] = 0;
}

}  // namespace

KxWToolHintContainer::~KxWToolHintContainer() { RemoveAll(); }

void KxWToolHintContainer::Initialize(KxWMessageLoop* loop, HWND owner) {
  m_pLoop = loop;
  m_owner.Attach(owner);
}

void KxWToolHintContainer::EnsureToolTip() {
  if (m_toolTip.GetHandle() && IsWindow(m_toolTip.GetHandle())) return;
  m_toolTip.Create(m_owner, WS_POPUP | TTS_ALWAYSTIP, 0, 0, nullptr, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                   CW_USEDEFAULT);
  if (m_pLoop) m_pLoop->AddMessageFilter(this);
}

void KxWToolHintContainer::SetHintText(HWND control, const char* text) {
  EnsureToolTip();
  if (KxWToolHintInfo* hint = FindHint(GetDlgCtrlID(control), 1)) {
    hint->m_text = text;
  } else {
    hint = new KxWToolHintInfo;
    hint->m_control.Attach(control);
    hint->m_text = text;
    m_hints.Add(hint);
    TOOLINFOA ti{};
    ti.cbSize = sizeof ti;
    ti.uFlags = TTF_IDISHWND;
    ti.hwnd = GetParent(control);
    ti.uId = (UINT_PTR)control;
    ti.lpszText = LPSTR_TEXTCALLBACKA;
    SendMessageA(m_toolTip.GetHandle(), TTM_ADDTOOLA, 0, (LPARAM)&ti);
  }
  SendMessageA(m_toolTip.GetHandle(), TTM_ACTIVATE, TRUE, 0);
}

void KxWToolHintContainer::SetHintTextFromResource(HWND control, UINT stringId) {
  KxString text;
  text.LoadStringA(stringId);
  SetHintText(control, text);
}

void KxWToolHintContainer::AddRectHint(int key, const char* text, const RECT* rect) {
  EnsureToolTip();
  if (KxWToolHintInfo* hint = FindHint(key, 0)) {
    hint->m_text = text;
    if (rect) SetHintRect(key, rect);
  } else {
    hint = new KxWToolHintInfo;
    hint->m_nKey = key;
    hint->m_text = text;
    m_hints.Add(hint);
    TOOLINFOA ti{};
    ti.cbSize = sizeof ti;
    ti.hwnd = m_owner;
    ti.uId = (UINT_PTR)key;
    if (rect) ti.rect = *rect;
    ti.lpszText = LPSTR_TEXTCALLBACKA;
    SendMessageA(m_toolTip.GetHandle(), TTM_ADDTOOLA, 0, (LPARAM)&ti);
  }
  SendMessageA(m_toolTip.GetHandle(), TTM_ACTIVATE, TRUE, 0);
}

void KxWToolHintContainer::AddRectHintFromResource(int key, UINT stringId, const RECT* rect) {
  KxString text;
  text.LoadStringA(stringId);
  AddRectHint(key, text, rect);
}

void KxWToolHintContainer::SetHintRect(int key, const RECT* rect) {
  if (!rect || !FindHint(key, 0)) return;
  TOOLINFOA ti{};
  ti.cbSize = sizeof ti;
  ti.hwnd = m_owner;
  ti.uId = (UINT_PTR)key;
  ti.rect = *rect;
  SendMessageA(m_toolTip.GetHandle(), TTM_NEWTOOLRECTA, 0, (LPARAM)&ti);
}

KxWToolHintInfo* KxWToolHintContainer::FindHint(int key, int byControlId) {
  for (int i = 0; i < m_hints.GetCount(); ++i) {
    KxWToolHintInfo* hint = m_hints[i];
    if (!byControlId) {
      if (hint->m_nKey == key) return hint;
    } else if (hint->m_control.GetHandle() && IsWindow(hint->m_control) && GetDlgCtrlID(hint->m_control) == key) {
      return hint;
    }
  }
  return nullptr;
}

void KxWToolHintContainer::RemoveAll() {
  if (m_pLoop) m_pLoop->RemoveMessageFilter(this);
  m_pLoop = nullptr;
  if (m_toolTip.GetHandle() && IsWindow(m_toolTip.GetHandle())) ::DestroyWindow(m_toolTip.GetHandle());
  for (int i = 0; i < m_hints.GetCount(); ++i) delete m_hints[i];
  m_hints.SetSize(0);
}

int KxWToolHintContainer::PreTranslateMessage(MSG* message) {
  if (m_toolTip.GetHandle() && IsWindow(m_toolTip.GetHandle()))
    SendMessageA(m_toolTip.GetHandle(), TTM_RELAYEVENT, 0, (LPARAM)message);
  return 0;
}

HWND KxWToolHintContainer::StatusReceiver() const {
  return m_statusWindow.GetHandle() ? m_statusWindow.GetHandle() : kxwGetMainWnd();
}

int KxWToolHintContainer::OnGetDispInfo(LPARAM lParam) {
  auto* info = (NMTTDISPINFOA*)lParam;
  KxWToolHintInfo* hint = nullptr;
  if (info->uFlags & TTF_IDISHWND) hint = FindHint(GetDlgCtrlID((HWND)info->hdr.idFrom), 1);
  else hint = FindHint((int)info->hdr.idFrom, 0);
  if (!hint || hint->m_text.IsEmpty()) return 0;
  const char* text = hint->m_text;
  const char* feed = std::strchr(text, '\n');
  if (!feed) {
    CopyClipped(info->szText, sizeof info->szText, text);
  } else {
    CopyClipped(info->szText, sizeof info->szText, feed + 1);
    KxString status = hint->m_text;
    status.SetLength((int)(feed - text));
    SendMessageA(StatusReceiver(), kStatusTextMessage, 0, (LPARAM)(const char*)status);
  }
  info->lpszText = info->szText;
  return 1;
}

int KxWToolHintContainer::ProcessWindowMessage(HWND, UINT message, WPARAM, LPARAM lParam, LRESULT* result,
                                               DWORD mapId) {
  if (mapId != 0 || message != WM_NOTIFY || !lParam) return 0;
  const NMHDR* hdr = (const NMHDR*)lParam;
  if (hdr->code == TTN_GETDISPINFOA) {
    if (!OnGetDispInfo(lParam)) return 0;
    *result = 0;
    return 1;
  }
  if (hdr->code == TTN_POP) {
    SendMessageA(StatusReceiver(), kStatusEndMessage, (WPARAM)m_owner.GetHandle(), 0);
    *result = 0;
    return 1;
  }
  return 0;
}
