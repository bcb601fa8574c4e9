// The tool-tip control wrapper.
#pragma once

#include "KxWControl.h"

class KxWToolTipCtrl : public KxWControl {
 public:
  explicit KxWToolTipCtrl(HWND hwnd = nullptr) : KxWControl(hwnd) {}
  void GetWndClassName(KxString* out) override;

  // Creates the tip window, owned by `owner`, with the given TTS_ style.
  int CreateTip(HWND owner, DWORD style);
  // A non-zero id names the tool (window, id); id 0 makes the window itself the
  // tool, owned by its parent. text may be LPSTR_TEXTCALLBACK; rect null
  // leaves the tool's rectangle empty.
  int AddTool(HWND window, const char* text, const RECT* rect, UINT_PTR id);
  // Moves the tool (identified as AddTool identifies it) to a new rectangle.
  void SetToolRect(HWND window, UINT_PTR id, const RECT& rect);
  void DelTool(HWND window, UINT_PTR id);
  int GetToolCount() const;
  // Hands a mouse message of window `from` to the tip (TTM_RELAYEVENT), so it
  // shows and hides with the pointer; nothing before the tip exists.
  void RelayEvent(HWND from, UINT message, WPARAM wParam, LPARAM lParam);
};
