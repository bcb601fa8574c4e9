// Base of the on-canvas controls a page document owns one of each: the ruler manipulator, the
// effect-line filter control, the print-area control and the balloon text-frame control. Each
// is a layer that never holds page content: it draws handles and outlines over the page view
// (into the view's display bitmap) and takes pointer input before the active tool does. The
// page document offers every pointer event to its controls in a fixed order and stops at the
// first that answers 1. The base draws nothing and consumes nothing.
#pragma once

#include <cstdint>

#include "KxPoint.h"
#include "PKLayer.h"
#include "win32/base.h"

class KxVOffscreen;

namespace PKTOOL {

class PKPageDocument;
class PKPageInfo;
class PKPageViewBase;

class PKBitmapControl : public PKLayer {
public:
  // owner: the page document that owns the control (not owned by it).
  explicit PKBitmapControl(PKPageDocument* owner);
  ~PKBitmapControl() override;
  PKBitmapControl(const PKBitmapControl&) = delete;
  PKBitmapControl& operator=(const PKBitmapControl&) = delete;

  void DrawInto(KxVOffscreen* destination, PKPageViewBase* view, const PKDrawRequest& request) override;
  // Draws the control's handles into the view's display bitmap; nothing in the base.
  void DrawOverlayOnView(PKPageViewBase* view) override;

  // Deletes the control's image and its second work image and clears depth and extent.
  virtual void ReleaseOffscreen();
  // Pointer input in page pixels; 1 when the control consumed the event.
  virtual int OnPointerDown(const KxPoint& point, uint32_t flags);
  virtual int OnPointerDrag(const KxPoint& point, HWND window);
  virtual int OnPointerUp(const KxPoint& point, uint32_t flags);
  // cursorId: the cursor resource to show while over the control.
  virtual int OnPointerHover(const KxPoint& point, int* cursorId, HWND window);

  PKPageDocument* GetOwnerDocument() const { return m_owner; }
  // The owner's page geometry; null without an owner.
  PKPageInfo* GetOwnerPageInfo() const;
  KxVOffscreen* GetWorkImage() const { return m_workImage; }
  void SetWorkImage(KxVOffscreen* image);  // takes ownership

protected:
  // Drag state of the subclasses.
  KxPoint m_dragStart;
  KxPoint m_dragLast;
  KxPoint m_dragOther;

private:
  PKPageDocument* m_owner;
  KxVOffscreen* m_workImage = nullptr;  // owned
};

}  // namespace PKTOOL
