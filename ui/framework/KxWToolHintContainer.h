// Tool tips for the controls of a window and for rectangles of it. One
// tool-tip window is made on the first hint; the container's filter relays the
// program's mouse messages to it, and its text requests are answered from the
// hint list. A hint's status part goes to the main frame's status bar while
// its tip shows (message 2025) and the status bar is told when the tip goes
// (message 2024). The owner chains its message map to the container's.
#pragma once

#include "KxTArray.h"
#include "KxWMessageFilter.h"
#include "KxWMessageMap.h"
#include "KxWToolHintInfo.h"
#include "KxWToolTipCtrl.h"

class KxWMessageLoop;

class KxWToolHintContainer : public KxWMessageMap, public KxWMessageFilter {
 public:
  enum { kStatusTextMessage = 2025, kStatusEndMessage = 2024 };
  static constexpr int kTipBufferSize = 80;

  KxWToolHintContainer() = default;
  ~KxWToolHintContainer();
  KxWToolHintContainer(const KxWToolHintContainer&) = delete;
  KxWToolHintContainer& operator=(const KxWToolHintContainer&) = delete;

  void Initialize(KxWMessageLoop* loop, HWND owner);
  void SetHintText(HWND control, const char* text);
  void SetHintTextFromResource(HWND control, UINT stringId);
  void AddRectHint(int key, const char* text, const RECT* rect);
  void AddRectHintFromResource(int key, UINT stringId, const RECT* rect);
  void SetHintRect(int key, const RECT* rect);
  // By key (byControlId 0) or by the control id of a live control (1); null when none.
  KxWToolHintInfo* FindHint(int key, int byControlId);
  // Unregisters the filter, destroys the tool-tip window and deletes every hint.
  void RemoveAll();

  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;
  int PreTranslateMessage(MSG* message) override;

  KxTArray<KxWToolHintInfo*> m_hints;
  KxWMessageLoop* m_pLoop = nullptr;
  KxWWindowT<KxWindow> m_owner;
  KxWToolTipCtrl m_toolTip;
  KxWWindowT<KxWindow> m_statusWindow;

 private:
  void EnsureToolTip();
  int OnGetDispInfo(LPARAM lParam);
  HWND StatusReceiver() const;
};
