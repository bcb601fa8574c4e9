// A static text that acts as a link: underlined, blue, red while the pointer
// is over it, with a hand cursor and an optional tooltip. A click opens the
// target (a web address, file or folder) through the shell, or the link's own
// text when no target is set.
#pragma once

#include "KxString.h"
#include "KxWStatic.h"
#include "KxWToolTipCtrl.h"

class KxWHyperLink : public KxWStatic {
 public:
  static constexpr UINT_PTR kToolId = 1000;
  static constexpr COLORREF kNormalColor = RGB(0, 0, 255);
  static constexpr COLORREF kHotColor = RGB(255, 0, 0);

  explicit KxWHyperLink(HWND hwnd = nullptr);
  ~KxWHyperLink() override;
  KxWHyperLink(const KxWHyperLink&) = delete;
  KxWHyperLink& operator=(const KxWHyperLink&) = delete;
  void OnAttach() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  void SetToolTipText(const char* text);
  void Draw(HDC dc);
  HWND GetToolTipWindow() const { return m_toolTip.GetHandle(); }

  KxWToolTipCtrl m_toolTip;
  KxString m_strTarget;
  int32_t m_bMouseInside = 0;
  HFONT m_hFont = nullptr;
  KxString m_strTipText;
};
