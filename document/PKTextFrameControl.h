// The page's balloon frame control. While a balloon is edited in the balloon
// dialogs the page shows its frame rectangle with eight resize handles, its
// text rectangle and its tails with their points; the user drags them with
// the pointer. The control keeps two layers in the page's list meanwhile: a
// preview frame layer (a raster layer showing the frame at its current size)
// and the text layer (a clone it owns or the balloon's own text). The dialogs
// attach a balloon, change it through the operations below, read the frame
// rectangle and the tails back and detach.
//
// Coordinates are page pixels at the page's base resolution, the opened
// panel frame's origin added where the view has one. Tails cross the
// interface (AddTail, GetTail) in 1/9600 inch relative to the frame's
// top-left corner. The control answers the pointer only while the view is in
// text-frame mode and Space is not held. User-interface thread only.
#pragma once

#include <cstdint>

#include "KxPoint.h"
#include "KxRect.h"
#include "KxTArray.h"
#include "PKBitmapControl.h"
#include "PKTextGroupLayer.h"

class KxVOffscreen;

namespace PKTOOL {

class PKPageEditViewBase;
class PKRulerLayer;

// A handle or a tail point.
struct _CTRLPOINT {
  int32_t x = 0, y = 0;
  int32_t savedX = 0, savedY = 0;  // where it was when its drag began
  int32_t shown = 0;               // drawn and hit-testable
  int32_t active = 0;              // can be pressed
  int32_t selected = 0;            // 1 after a press on it, cleared by the next press
  int32_t drag = 0;                // 0 none, 1 pressed, 2 being dragged
};

// The frame or the text: a rectangle (right and bottom exclusive) and the
// pointer position during its drag.
struct _CTRLAREA {
  KxPoint point;
  KxPoint saved;
  KxRect rect;
  int32_t shown = 0;
  int32_t active = 0;
  int32_t selected = 0;
  int32_t drag = 0;
};

// One tail as edited: point 0 is the root on the frame, the last point in use the tip.
struct _TAILCTRLINFO {
  static constexpr int kMaxPoints = 10;
  int32_t count = 0;
  _CTRLPOINT point[kMaxPoints];
};

class PKTextFrameControl : public PKBitmapControl {
public:
  enum Handle { kTopLeft, kLeftMiddle, kBottomLeft, kBottomMiddle, kBottomRight, kRightMiddle, kTopRight, kTopMiddle };
  static constexpr int kHandleCount = 8;
  static constexpr int32_t kRasterFrame = 1;
  static constexpr int32_t kRulerFrame = 0x2000001;
  // Cursor resources shown over the control.
  static constexpr int kCursorMove = 293;
  static constexpr int kCursorTailPoint = 328;
  static constexpr int kCursorSizeWE = 329;
  static constexpr int kCursorSizeNESW = 330;
  static constexpr int kCursorSizeNS = 331;
  static constexpr int kCursorSizeNWSE = 332;
  // Overlay colours (0xAABBGGRR).
  static constexpr uint32_t kCyan = 0xFFFFFF00u;
  static constexpr uint32_t kRed = 0xFF0000FFu;
  static constexpr uint32_t kWhite = 0xFFFFFFFFu;

  explicit PKTextFrameControl(PKPageDocument* owner);
  ~PKTextFrameControl() override;

  // ---- Drawing and release ----
  // The text rectangle, the frame with its handles and the tails over the
  // view, in text-frame mode unless the view suppresses overlays.
  void DrawOverlayOnView(PKPageViewBase* view) override;
  // Deletes the images, the preview frame layer, the frame image copy and an
  // owned text layer (taken out of the page first when still in it).
  virtual void ReleaseContents();

  // ---- Pointer (page pixels; view: the page edit view the event came from) ----
  // 1 when the control takes the press.
  virtual int OnButtonDown(int x, int y, PKPageEditViewBase* view);
  virtual int OnDrag(int x, int y, PKPageEditViewBase* view);
  // 1 when something was pressed or moved.
  virtual int OnButtonUp(int x, int y, PKPageEditViewBase* view);
  // 1 with the cursor resource when the point lies on something of the control.
  virtual int OnHover(int x, int y, int* cursorId, PKPageEditViewBase* view);
  // The page document's offers: the same on the page's edit view.
  int OnPointerDown(const KxPoint& point, uint32_t flags) override;
  int OnPointerDrag(const KxPoint& point, HWND window) override;
  int OnPointerUp(const KxPoint& point, uint32_t flags) override;
  int OnPointerHover(const KxPoint& point, int* cursorId, HWND window) override;

  // 1 once the user changed anything through the control; the dialog reads and resets it.
  virtual int GetChanged() const { return m_changed; }
  virtual void SetChanged(int changed) { m_changed = changed; }

  // ---- Geometry ----
  // Every coordinate and flag of the handles, the frame, the text and the tails 0.
  void ClearHandles();
  // The handles follow the frame rectangle; mode 1 also makes each active,
  // unselected and not dragged.
  void RecomputeHandles(int mode);
  // mode becomes "frame follows text"; the handles are shown unless it is 1.
  void ShowHandles(int mode);
  // Keeps the frame between 1/30 inch and the page's larger side after handle i moved.
  void EnforceFrameSize(int handle);
  // Every tail point about the old centre to the new frame centre.
  void ScaleTails(double sx, double sy, const KxPoint& oldCentre);
  // Offsets in high-resolution page pixels.
  void MoveText(PKPageEditViewBase* view, int dx, int dy);
  void MoveFrame(PKPageEditViewBase* view, int dx, int dy);

  // ---- Balloon editing (the dialogs' operations) ----
  // Starts editing the balloon (null: ends it; the frame and handles are hidden).
  // Throws 8 when the preview frame layer cannot be made.
  virtual void AttachBalloon(PKTextGroupLayer* balloon);
  // Draws the preview frame layer for the current frame, line width, colours and tails.
  virtual void RebuildPreview();
  // The text shown in the text rectangle: own 1 shows a clone put into the
  // page above the current layer, own 0 the layer itself. Null drops it
  // (an owned one is deleted: take it out of the page first).
  virtual void SetTextLayer(PKLayer* text, int own);
  // Takes the preview frame layer (and an owned text layer) out of the page and deletes them.
  virtual void RemovePreviewLayers();
  void SetFrameLeft(int x);
  void SetFrameTop(int y);
  // right = left + w; with keepAspect the height follows the attached aspect.
  void SetFrameWidth(int w, int keepAspect, int rebuild);
  void SetFrameHeight(int h, int keepAspect, int rebuild);
  // Stores both colours (fill 0xffffff: none); with grow 1 a changed width (mm)
  // grows the frame by half the difference on every side.
  virtual void SetLineStyle(double width, int grow, uint32_t outlineColor, uint32_t fillColor);
  // A three-point tail in 1/9600 inch from the frame's top-left corner.
  void AddTail(const _TAILINFO& tail);
  // Removes every tail whose root is selected, last first; 1 when any went.
  virtual int DeleteSelectedTails();
  _TAILINFO GetTail(int index) const;
  void SetDialogFlag(int value) { m_dialogFlag = value; }
  int GetDialogFlag() const { return m_dialogFlag; }
  // After the dialog changed the line or tail settings: the preview drawn again.
  virtual void UpdateFrame() { RebuildPreview(); }

  // ---- State ----
  const _CTRLPOINT& GetHandle(int i) const { return m_handles[i]; }
  const _CTRLAREA& GetFrame() const { return m_frame; }
  const _CTRLAREA& GetText() const { return m_text; }
  const KxRect& GetFrameRect() const { return m_frame.rect; }
  // The frame rectangle, shown and active, as attaching a balloon gives it; the handles follow (mode 1).
  void SetFrameRect(const KxRect& rect);
  void SetTextRect(const KxRect& rect);
  KxTArray<_TAILCTRLINFO>& GetTails() { return m_tails; }
  const KxTArray<_TAILCTRLINFO>& GetTails() const { return m_tails; }
  void SetAspect(int width, int height) {
    m_aspectWidth = width;
    m_aspectHeight = height;
  }
  void SetKeepAspect(int keep) { m_keepAspect = keep ? 1 : 0; }
  int GetKeepAspect() const { return m_keepAspect; }
  int GetFrameFollowsText() const { return m_frameFollowsText; }
  int GetFrameKind() const { return m_frameKind; }
  int GetTailsPossible() const { return m_tailsPossible; }
  double GetLineWidth() const { return m_lineWidth; }
  double GetTailWidth() const { return m_tailWidth; }
  void SetTailWidth(double width) { m_tailWidth = width; }
  uint32_t GetLineColor() const { return m_outlineColor; }
  uint32_t GetFillColor() const { return m_fillColor; }
  const double* GetFrameMargins() const { return m_frameMargins; }
  PKLayer* GetPreviewFrameLayer() const { return m_previewFrame; }
  PKLayer* GetTextLayer() const { return m_textLayer; }
  int OwnsTextLayer() const { return m_ownsTextLayer; }
  PKTextGroupLayer* GetBalloon() const { return m_balloon; }

protected:
  // The page's edit view (null without a window).
  PKPageEditViewBase* View() const;
  // Half the hit box in page pixels: five window pixels, at least one.
  static int HitHalf(const PKPageViewBase* view);

private:
  double Base() const;
  double High() const;
  KxPoint Adjust(int x, int y, const PKPageViewBase* view) const;
  void ClearMarks();
  // Suspends the view's overlays and redraws the page area (page pixels) at once.
  void RedrawAt(PKPageEditViewBase* view, const KxRect& area);
  KxRect LayerArea(const PKLayer* layer) const;
  void MoveTails(int ex, int ey);
  void RemoveFromPage(PKLayer* layer);
  void RebuildRasterPreview();
  void RebuildRulerPreview();
  // The page's lowest derived resolution, at which the preview frame is made.
  double Low() const;
  // The balloon's frame ruler; null for a raster frame.
  PKRulerLayer* FrameRuler() const;
  // The frame rectangle from the top-left and bottom-right handles.
  KxRect HandleRect() const;

  _CTRLPOINT m_handles[kHandleCount];
  _CTRLAREA m_frame;
  _CTRLAREA m_text;
  KxTArray<_TAILCTRLINFO> m_tails;
  PKLayer* m_previewFrame = nullptr;  // owned
  int32_t m_ownsTextLayer = 1;
  PKLayer* m_textLayer = nullptr;         // owned when m_ownsTextLayer
  PKTextGroupLayer* m_balloon = nullptr;  // not owned
  KxVOffscreen* m_frameCopy = nullptr;    // owned
  KxRect m_frameCopyExtent;
  KxPoint m_pointerPoint;
  KxPoint m_lastPoint;
  KxPoint m_pressPoint;
  int32_t m_dialogFlag = 0;
  int32_t m_aspectWidth = 0, m_aspectHeight = 0;
  int32_t m_textOriginX = 0, m_textOriginY = 0;
  int32_t m_frameFollowsText = 0;
  int32_t m_keepAspect = 0;
  int32_t m_frameKind = kRasterFrame;
  int32_t m_tailsPossible = 0;
  double m_frameMargins[4] = {0, 0, 0, 0};  // left, top, right, bottom (mm)
  uint32_t m_outlineColor = 0xFF000000u;
  uint32_t m_fillColor = 0x00FFFFFFu;
  double m_lineWidth = 1.0;  // mm
  double m_tailWidth = 1.0;  // mm
  int32_t m_changed = 0;
};

}  // namespace PKTOOL
