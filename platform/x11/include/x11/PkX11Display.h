// The X11 display: each shown top-level window is an X window that shows its
// surface (through MIT-SHM when the server has it, else XPutImage), damaged
// rectangles only. X input becomes window-system input on an event thread of
// its own; work that must run on the user-interface thread (moves, closing,
// activation) is posted to it. Pens found through XInput2 feed the tablet
// driver. A lost connection posts WM_CLOSE to the owner-less top-level windows
// (the program's normal shut-down) and turns every later call into nothing;
// X errors are logged, never fatal.
#pragma once

#include <memory>
#include <vector>

#include "win32/windows.h"

class PkX11Display : public PkDisplay {
 public:
  // Connects (null: $DISPLAY); null when there is no display. Call on the
  // user-interface thread, before windows are shown.
  static std::unique_ptr<PkX11Display> Open(const char* name);
  // The program's start: registers the tablet driver's module "WINTAB32" and,
  // when $DISPLAY names a display that answers, opens it and installs it as the
  // window system's display. Null when running headless. Keep the result for
  // the program's life; destroying it uninstalls it.
  static std::unique_ptr<PkX11Display> StartIfPresent();
  ~PkX11Display() override;

  void WindowShown(HWND hwnd, BOOL shown) override;
  void WindowMoved(HWND hwnd, const RECT& screenRect) override;
  void WindowDestroyed(HWND hwnd) override;
  void SurfaceChanged(HWND hwnd, const RECT& screenRect) override;
  void FlushSurfaces() override;
  std::shared_ptr<void> SurfaceMemory(HWND top, int width, int height) override;
  void CaptureChanged(HWND hwnd) override;
  void TopLevelOrderChanged(const std::vector<HWND>& topFirst) override;
  void CursorChanged(HCURSOR cursor) override;
  void TextChanged(HWND hwnd, const char* text) override;
  bool TypesText() override { return true; }
  void ClipboardChanged(const char* ansiText) override;
  int ForeignClipboardText(std::string* ansi) override;
  // The largest clipboard text or dropped file list taken from another client
  // (64 MiB and 16 MiB); larger transfers fail with a message.
  void SetTransferLimit(size_t bytes);

  // The X window of a top-level window (0 when it has none).
  unsigned long XWindowOf(HWND hwnd) const;
  // Reads the window's pixels back from the server (BGRX rows, width x height).
  bool ReadBack(HWND hwnd, std::vector<uint32_t>* pixels, int* width, int* height);
  bool UsesShm() const;
  bool Lost() const;
  // Waits until the server has handled every request and the event thread has
  // delivered every event received so far.
  void Sync();

  struct Impl;  // public for the Xlib callbacks of the source file

 private:
  PkX11Display();
  std::unique_ptr<Impl> m;
};
