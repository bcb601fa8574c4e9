/*
 * Holds the host interface's out-of-line base parts, where a host that overrides GetParentHandle
 * inherits a working view rectangle.
 */
#include "PKPageViewParent.h"

#include "qzw/qzwWindow.h"
#include "win32/windows.h"

namespace PKTOOL {

PKPageViewParent::~PKPageViewParent() = default;

void PKPageViewParent::GetViewRect(KxRect& out) {
  out = KxRect();
  HWND hwnd = GetParentHandle();
  RECT client{};
  qzPortRect(hwnd, &client);
  out = client;
}

}  // namespace PKTOOL
