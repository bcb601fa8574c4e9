#include "PKPageViewParent.h"

#include "win32/windows.h"

namespace PKTOOL {

PKPageViewParent::~PKPageViewParent() = default;

void PKPageViewParent::GetViewRect(KxRect& out) {
  out = KxRect();
  HWND hwnd = GetParentHandle();
  RECT client{};
  if (hwnd && ::GetClientRect(hwnd, &client)) out = client;
}

}  // namespace PKTOOL
