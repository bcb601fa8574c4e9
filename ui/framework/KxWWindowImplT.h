// A window of a registered class over a logic class T: registers its class on
// first creation (name from GetWndClassName, details from GetWndClassInfo) with
// the shared window procedure, and creates the window bound to this object.
#pragma once

#include <cstring>

#include "KxString.h"
#include "KxWWindowImplRootT.h"
#include "KxWWindowProcThunk.h"
#include "kxwWindowState.h"
#include "win32/user.h"

template <class T>
class KxWWindowImplT : public KxWWindowImplRootT<T> {
 public:
  KxWWindowImplT() = default;

  // Class style 11 (redraw on size changes, double clicks), 4 extra window bytes,
  // the program's module, the arrow cursor and the button-face background.
  virtual void GetWndClassInfo(WNDCLASSEXA* wc) {
    wc->style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
    wc->cbWndExtra = 4;
    wc->hInstance = kxwGetInstanceHandle();
    wc->hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc->hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
  }
  void OnFinalMessage(HWND) override {}
  LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override {
    return m_pfnSuperWindowProc ? CallWindowProcA(m_pfnSuperWindowProc, hwnd, message, wParam, lParam)
                                : DefWindowProcA(hwnd, message, wParam, lParam);
  }

  int Create(HWND parent, DWORD style, DWORD exStyle, HMENU menuOrId, const char* title, int x, int y, int width,
             int height) {
    KxString name;
    this->GetWndClassName(&name);
    WNDCLASSEXA existing;
    if (!GetClassInfoExA(kxwGetInstanceHandle(), name, &existing)) {
      WNDCLASSEXA wc;
      std::memset(&wc, 0, sizeof wc);
      wc.cbSize = sizeof wc;
      GetWndClassInfo(&wc);
      wc.lpfnWndProc = KxWWindowProcThunk;
      wc.lpszClassName = name;
      wc.hInstance = kxwGetInstanceHandle();
      if (!RegisterClassExA(&wc)) return 0;
    }
    m_pfnSuperWindowProc = DefWindowProcA;
    HWND h = CreateWindowExA(exStyle, name, title, style, x, y, width, height, parent, menuOrId,
                             kxwGetInstanceHandle(), KxWCreateParam(this));
    if (!h) {
      this->Detach();
      return 0;
    }
    return 1;
  }

  // A visible, bordered child window with no text filling a rectangle of the parent.
  int CreateChild(HWND parent, int id, const RECT& rect) {
    return Create(parent, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_BORDER, 0, (HMENU)(INT_PTR)id, "", rect.left,
                  rect.top, rect.right - rect.left, rect.bottom - rect.top);
  }

  WNDPROC m_pfnSuperWindowProc = nullptr;
};
