// The root of the framework's window templates: the window part over T and the
// message map, with the handled flag of the message-map convention (a handler
// clears it to decline a message).
#pragma once

#include <type_traits>

#include "KxWBoundWindow.h"
#include "KxWWindowT.h"

template <class T>
class KxWWindowImplRootT : public KxWWindowT<T>, public KxWBoundWindow {
 public:
  KxWWindowImplRootT() = default;
  virtual ~KxWWindowImplRootT() = default;

  void BindHandle(HWND hwnd) override {
    if (hwnd) this->Attach(hwnd);
    else this->Detach();
  }
  void OnAttach() override {}
  void SetHandled(int handled) { m_bHandled = handled; }
  int IsHandled() const { return m_bHandled; }

  // Calls the handler of a matched map entry. The handled flag is 1 during the
  // call and the handler's value (0 for one that returns nothing) goes to
  // *result. A handler that cleared the flag declines the message: the flag is
  // set back to 1 and the answer is 0, so the map goes on with its following
  // entries and, when none takes the message, the default procedure answers.
  template <class Handler>
  int RunMapEntry(LRESULT* result, Handler&& handler) {
    m_bHandled = 1;
    if constexpr (std::is_void_v<std::invoke_result_t<Handler&>>) {
      handler();
      *result = 0;
    } else {
      *result = static_cast<LRESULT>(handler());
    }
    if (m_bHandled) return 1;
    m_bHandled = 1;
    return 0;
  }

  int32_t m_bHandled = 1;
};
