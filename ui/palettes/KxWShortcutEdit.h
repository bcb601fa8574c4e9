// An edit that captures a shortcut instead of text: key presses and releases
// become a key code with the modifier flags held (Ctrl 1, Shift 2, Alt 4),
// shown as the key's text; typed characters never appear, and Alt
// combinations and F10 are captured instead of opening the menu. After each
// key it tells its parent (WM_COMMAND, code 2).
#pragma once

#include <cstdint>

#include "KxWEdit.h"
#include "PKAccelItem.h"

namespace PKTOOL {

class KxWShortcutEdit : public KxWEdit {
public:
  // Key mode bits: a printable key without modifiers is a capture; the
  // modifier keys are read from the keyboard.
  enum : uint16_t { kPlainKeys = 1, kReadModifiers = 2 };
  enum : WORD { kCaptured = 2 };

  KxWShortcutEdit() = default;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  // One key pressed (press 1) or released (press 0).
  void OnKey(uint32_t virtualKey, int press);
  // Forgets the capture and empties the text.
  void ClearCapture();

  const PKAccelItem& GetCapture() const { return m_capture; }
  int IsValid() const { return m_valid; }
  uint16_t keyMode = 0xFFFF;

protected:
  // The modifier flags the keyboard holds now.
  virtual int16_t ReadModifiers() const;

private:
  PKAccelItem m_capture;
  int32_t m_valid = 0;
};

}  // namespace PKTOOL
