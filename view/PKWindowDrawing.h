// A drawing surface for one call of a view's drawing operation: the one the
// caller gave, or else the view window's own, taken for the call and released
// at its end. The surface is locked (port lock) while the object lives, so
// every path out of the operation unlocks it.
#pragma once

#include "KxGdi.h"
#include "KxWindow.h"

namespace PKTOOL {

class PKWindowDrawing {
public:
  PKWindowDrawing(const KxWindow& window, KxGdi* given) : m_window(window), m_gdi(given) {
    if (!m_gdi) m_gdi = m_owned = window.GetGDI();
    if (m_gdi) m_gdi->LockPort();
  }
  ~PKWindowDrawing() {
    if (m_gdi) m_gdi->UnlockPort();
    if (m_owned) m_window.ReleaseGDI(m_owned);
  }
  PKWindowDrawing(const PKWindowDrawing&) = delete;
  PKWindowDrawing& operator=(const PKWindowDrawing&) = delete;

  // Null when the window has no handle and none was given.
  KxGdi* get() const { return m_gdi; }
  KxGdi* operator->() const { return m_gdi; }
  explicit operator bool() const { return m_gdi != nullptr; }

private:
  const KxWindow& m_window;
  KxGdi* m_gdi = nullptr;
  KxGdi* m_owned = nullptr;
};

}  // namespace PKTOOL
