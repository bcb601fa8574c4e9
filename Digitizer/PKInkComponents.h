// The ink components of a Tablet PC as the Tablet PC digitizer uses them: the
// overlay on the window, the tablets and their metrics, and the cursor's
// tablet. This platform has none: its components answer that the machine is
// not a Tablet PC. Other implementations feed ink from elsewhere (tests).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "win32/windows.h"

struct PKInkMetric {
  bool supported = false;
  int32_t min = 0, max = 0;
  float resolution = 0;
};

struct PKInkTablet {
  std::string plugAndPlayId;  // UTF-8
  bool integrated = false;    // the hardware capability bit 1
  PKInkMetric x, y, pressure;
};

// Event interests of the overlay.
enum { kInkInterestNewPackets = 2, kInkInterestCursorButtonDown = 4, kInkInterestCursorButtonUp = 5,
       kInkInterestCursorInRange = 6, kInkInterestCursorOutOfRange = 7, kInkInterestMouseMove = 12 };

class PKInkComponents {
 public:
  virtual ~PKInkComponents() = default;
  virtual bool IsTabletPC() = 0;
  // Makes the overlay and connects the event sink; false when that fails.
  virtual bool CreateOverlay() = 0;
  virtual void ReleaseOverlay() = 0;
  virtual std::vector<PKInkTablet> Tablets() = 0;
  virtual bool SetWindow(HWND hwnd) = 0;
  virtual void SetEventInterest(int event, bool listen) = 0;
  virtual bool Enabled() = 0;
  virtual void SetEnabled(bool enabled) = 0;
  virtual void SetCollectionMode(int mode) = 0;  // 0 ink only, 1 gestures only
  // Dynamic rendering, redraw, anti-aliasing off and the no-operation raster
  // operation: collected ink is never drawn.
  virtual void SetInvisible() = 0;
  virtual void SetMousePointer(int pointer) = 0;
  virtual void InkSpaceToPixel(HDC dc, int* x, int* y) = 0;
  // The index in Tablets() of the cursor's tablet, -1 when it has none.
  virtual int CursorTablet(int cursor) = 0;
  virtual bool CursorInverted(int cursor) = 0;

  // The platform's own components.
  static std::unique_ptr<PKInkComponents> System();
};
