/*
 * Feeds key-down and key-up messages from the message handler into one capture step, which
 * rebuilds the shortcut, shows its text and judges its validity. The parent is notified last
 * through a synchronous SendMessage, so its handler already sees the new capture and validity.
 * Everything other than key and character messages falls through to the base edit.
 */
#include "KxWShortcutEdit.h"

#include "KxString.h"
#include "PKAccelKeys.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

constexpr uint16_t kSpaceCode = 0x0300;


}  // namespace

int16_t KxWShortcutEdit::ReadModifiers() const {
  int16_t flags = 0;
  // GetKeyState sets the high bit of a short while the key is down, so a held key reads as
  // negative.
  if (::GetKeyState(VK_CONTROL) < 0) flags |= PKAccelItem::kCtrl;
  if (::GetKeyState(VK_SHIFT) < 0) flags |= PKAccelItem::kShift;
  if (::GetKeyState(VK_MENU) < 0) flags |= PKAccelItem::kAlt;
  return flags;
}

void KxWShortcutEdit::ClearCapture() {
  m_capture.Clear();
  m_valid = 0;
  if (m_hWnd) ::SetWindowTextA(m_hWnd, "");
}

void KxWShortcutEdit::OnKey(uint32_t virtualKey, int press) {
  uint16_t key = m_capture.m_keyCode;
  int16_t flags = m_capture.m_flags;
  // A plain printable key where plain keys are no capture starts over.
  bool readFlags = key == 0;
  if (!(keyMode & kPlainKeys) && pkIsPrintableKey(key) && flags == 0) {
    key = 0;
    readFlags = true;
  }
  // With a key already captured the old flags stay, so releasing Ctrl after Ctrl+A still leaves
  // Ctrl+A.
  if (readFlags && (keyMode & kReadModifiers)) flags = ReadModifiers();
  if (virtualKey == VK_SHIFT || virtualKey == VK_CONTROL || virtualKey == VK_MENU) {
    // A new modifier press clears the key.
    if (press) key = 0;
  } else if (press) {
    key = VirtualKeyToKeyCode(virtualKey);
    if (key == kSpaceCode) key = 0;
    if (keyMode & kReadModifiers) flags = ReadModifiers();
  }
  m_capture.Set(0, key, flags);
  KxString text;
  m_capture.GetKeyText(text);
  if (m_hWnd) ::SetWindowTextA(m_hWnd, text.GetStr());
  key = m_capture.m_keyCode;
  // Without kPlainKeys, A alone gives 0 and Ctrl+A gives 1; modifiers alone give 0 because key is
  // 0.
  m_valid = (keyMode & kPlainKeys) || !pkIsPrintableKey(key) || flags != 0 ? (key != 0 ? 1 : 0) : 0;
  if (m_hWnd)
    ::SendMessageA(::GetParent(m_hWnd), WM_COMMAND, MAKELONG(::GetDlgCtrlID(m_hWnd), kCaptured), (LPARAM)m_hWnd);
}

int KxWShortcutEdit::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                          DWORD mapId) {
  if (mapId == 0) switch (message) {
      case WM_KEYDOWN:
      case WM_SYSKEYDOWN:
        OnKey(static_cast<uint32_t>(wParam), 1);
        *result = 0;
        return 1;
      case WM_KEYUP:
      case WM_SYSKEYUP:
        OnKey(static_cast<uint32_t>(wParam), 0);
        *result = 0;
        return 1;
      case WM_CHAR:
      case WM_SYSCHAR:
        *result = 0;
        return 1;
    }
  return KxWEdit::ProcessWindowMessage(hwnd, message, wParam, lParam, result, mapId);
}

}  // namespace PKTOOL
