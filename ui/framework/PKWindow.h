// The platform-independent base of the program's own windows (document windows
// and palettes): a window handle with a kind word and the operations the
// application calls on every such window. Document windows use kind 1 for a
// story window and 2 for a page window; palettes keep 0 and say through their
// served-kinds mask which document kinds they serve. The object never owns its
// handle beyond what KxWindow does. User-interface thread only.
#pragma once

#include <cstdint>

#include "KxWindow.h"

namespace PKTOOL {

class PKWindow : public KxWindow {
public:
  static constexpr uint32_t kStoryWindow = 1;
  static constexpr uint32_t kPageWindow = 2;

  PKWindow() = default;
  explicit PKWindow(uint32_t kind) : kind(kind) {}
  ~PKWindow() override;

  // Called once right after the handle is attached; the base redraws.
  virtual void InitialUpdate();
  // Invalidates the whole window when it is visible.
  virtual void Redraw();
  virtual void Update(int what);
  // Every ordinary key of the top document window, pressed (down 1) and
  // released (down 0); 0 when the key was consumed, 1 when not.
  virtual int OnKeyDown(int key, int down);
  // Shift, Ctrl and Alt, pressed and released; 0 when consumed.
  virtual int OnKeyUp(int key, int down);
  // 0 keeps the Tab key for the window instead of the application.
  virtual int AcceptsTab();
  virtual void OnSysColorChange();

  // Matched by the application's window lookups (0 there takes any kind).
  uint32_t kind = 0;
};

}  // namespace PKTOOL
