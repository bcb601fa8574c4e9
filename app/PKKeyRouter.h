// The platform-independent half of key routing: a key that no control kept
// goes to the top document window (and from there to the page view and the
// active tool); a plain key that the window did not consume selects a tool,
// a colour or an action through the shortcut table; everything else is left
// to the accelerator table. Every operation answers 0 when the key is
// consumed and anything else to let it go on. User-interface thread only.
#pragma once

#include <cstdint>

#include "win32/base.h"

namespace PKTOOL {

class PKAccelerator;
class PKKeyRoutingHost;

class PKKeyRouter {
public:
  static constexpr int32_t kFreeTransformTool = 46;

  // Neither is owned; both outlive the router.
  PKKeyRouter(PKAccelerator& table, PKKeyRoutingHost& host) : m_table(table), m_host(host) {}

  int OnKey(HWND window, uint32_t key, int down);
  // Shift, Ctrl and Alt (virtual keys 16, 17, 18).
  int OnModifierKey(HWND window, uint32_t key, int down);
  // A key pressed without modifiers: tool keys cycle through the tools (or
  // colours) that share the key; otherwise an action bound to it runs.
  int FindShortcut(uint32_t key);

  PKAccelerator& GetTable() const { return m_table; }
  PKKeyRoutingHost& GetHost() const { return m_host; }

private:
  void ShowException() const;

  PKAccelerator& m_table;
  PKKeyRoutingHost& m_host;
};

}  // namespace PKTOOL
