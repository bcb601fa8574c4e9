// Base of the page-bound on-canvas controls (ruler manipulator, effect-line
// filter control, output-area control, balloon frame control). Each control
// is bound to its page's geometry record and takes pointer input in page
// pixels; an operation answers 1 when the control handled the input. The
// base handles nothing: the controls' own subsystems fill the operations.
#pragma once

#include <cstdint>

#include "win32/base.h"

namespace PKTOOL {

class PKBitmap;
class PKPageInfo;
class PKPageViewBase;

class PKBitmapControl {
public:
  explicit PKBitmapControl(PKPageInfo* pageInfo) : m_pageInfo(pageInfo) {}
  virtual ~PKBitmapControl();
  PKBitmapControl(const PKBitmapControl&) = delete;
  PKBitmapControl& operator=(const PKBitmapControl&) = delete;

  // band: the part of the view's display bitmap being painted.
  virtual void DrawOverlay(PKBitmap* band, PKPageViewBase* view, void* data);
  virtual int PointerDown(int x, int y, uint32_t flags);
  virtual int PointerDrag(int x, int y, HWND window);
  virtual int PointerUp(int x, int y, uint32_t flags);
  // cursorId: the cursor resource to show while over the control.
  virtual int PointerHover(int x, int y, int* cursorId, HWND window);

  PKPageInfo* GetPageInfo() const { return m_pageInfo; }

private:
  PKPageInfo* m_pageInfo;  // not owned: the page's own record
};

}  // namespace PKTOOL
