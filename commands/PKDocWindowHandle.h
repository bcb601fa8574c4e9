// A document window as the commands hold it: PKCommandContext::window and the
// window calls of the command host (PKCommandHost). Only the host that handed
// a handle out reads it back: the base host's handles are page windows of the
// page-window list (PKPageWindowBase), the application's its document windows.
// A handle is made from no other pointer by itself and allows no arithmetic;
// the empty handle is no window.
#pragma once

#include <cstddef>

namespace PKTOOL {

class PKDocWindowHandle {
public:
  constexpr PKDocWindowHandle() = default;
  constexpr PKDocWindowHandle(std::nullptr_t) {}

  // The handle of a host's window object; the host reads it back with the
  // same Window type.
  template <class Window>
  static PKDocWindowHandle Of(Window* window) {
    PKDocWindowHandle handle;
    handle.m_window = window;
    return handle;
  }
  template <class Window>
  Window* Get() const {
    return static_cast<Window*>(m_window);
  }

  explicit operator bool() const { return m_window != nullptr; }
  friend bool operator==(PKDocWindowHandle, PKDocWindowHandle) = default;

private:
  void* m_window = nullptr;
};

}  // namespace PKTOOL
