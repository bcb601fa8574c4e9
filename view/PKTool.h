// The base of every tool: what all tools share of the page edit view's input
// (the start and last pointer positions with a drag threshold of 4 pixels,
// automatic scrolling near the view border, the XOR cursor outline and rubber
// band drawn through a context clipped to the view), snapping to the page's
// snap lines, access to the view, page, current layer and selection, and the
// pending drawing context the undo items read. The tool framework (tools/)
// derives every tool from it; what the base needs of the framework above the
// view (kind names, preferences, the shortcut table) it asks PKToolHost.
//
// The view sets `view` before each call. Operations answering an int answer 1
// unless stated otherwise; OnToolCommand answers 0 when it handled the
// command. OnRightButtonUp answers 1 when the window may show its context
// menu; the key operations answer 0 when they consumed the key.
// User-interface thread only.
#pragma once

#include <cstdint>

#include "KxRect.h"
#include "KxRgn.h"
#include "KxTArray.h"
#include "PKEditContext.h"
#include "PKToolEvent.h"

class KxCursor;
class KxGdi;
class KxString;

namespace PKTOOL {

class PKDoItemRuler;
class PKLayer;
class PKPageDocument;
class PKPageEditView;
class PKSelectArea;
class PKStrokeSegmentDrawer;
class PKToolParam;
class PKVectorData;
struct PKGuideRequest;
struct _VCURVE;
struct _VPEN;
struct _VSTROKE;
struct _VVPRESSURE;

// The pending drawing context a drawing tool keeps while its undo item is
// open: the page, the changed rectangle and the page's layer backup (the
// edit context the undo items take) and eight settings words.
struct PKToolContext : PKEditContext {
  int32_t settings[8] = {0, 1, 0, 0, 0, 0, 1, 0};
};

class PKTool {
public:
  // Option flags: bit 0 drawing tool, bit 1 scroll while dragging, bit 3
  // rubber band while dragging, bit 5 may show the brush-outline cursor.
  enum : uint32_t { kOptDraw = 0x1, kOptAutoScroll = 0x2, kOptRubberBand = 0x8, kOptBrushCursor = 0x20 };
  enum : int { kDragThreshold = 4, kDefaultCursorId = 141, kToneCursorId = 993 };

  explicit PKTool(uint32_t optionFlags = 0);
  virtual ~PKTool();
  PKTool(const PKTool&) = delete;
  PKTool& operator=(const PKTool&) = delete;

  // ---- Virtual operations, in their slot order ----
  virtual PKToolParam* GetParam() { return param; }
  // flags bit 0: the kind's display name into out (1); else 0.
  virtual int GetName(KxString& out, int flags);
  // flags bit 2: the kind's icon resource id; else 0.
  virtual int GetIconId(int flags);
  // The tool can work on the current layer; asked before every left press.
  virtual int CanStart() { return 1; }
  // A left press that CanStart refused: the tool says why when it knows (an
  // alert); the base says nothing.
  virtual void ExplainRefusal() {}
  // flags bit 0: name, " [setting]" and "(key)"; else out is left untouched.
  virtual int GetDisplayName(KxString& out, int flags);
  virtual int ShowsBrushCursor();
  // 1: a left double click goes to OnDoubleClick, else it is a press.
  virtual int WantsDoubleClick() { return 1; }
  virtual int Activate();
  virtual int Deactivate();
  virtual void OnButtonDown(PKToolEvent* event);
  virtual void OnDrag(PKToolEvent* event);
  virtual void OnButtonUp(PKToolEvent* event);
  virtual int OnDoubleClick(PKToolEvent*) { return 1; }
  virtual void OnRightButtonDown(PKToolEvent* event);
  virtual void OnRightDrag(PKToolEvent* event);
  virtual int OnRightButtonUp(PKToolEvent* event);
  virtual int OnRightDoubleClick(PKToolEvent*) { return 1; }
  virtual void OnMove(PKToolHoverEvent* event);
  virtual void OnLeave();
  virtual int OnKeyDown(PKToolKeyEvent* event);
  virtual int OnKeyUp(PKToolKeyEvent* event);
  // Commands kCmdToolCheckSmoothIn to kCmdToolCheckSelectCloseGap of the selected tool; 0 when handled.
  virtual int OnToolCommand(int) { return 1; }
  virtual int OnViewChanged(PKPageEditView*) { return 1; }
  // The view painted the window rectangle again: feedback drawn outside it
  // is erased, since the painted area no longer matches it.
  virtual void OnAreaRedrawn(const KxRect& windowRect) { EraseCursorFeedbackOutside(windowRect); }
  // Draws the cursor outline again after the view repainted.
  virtual int DrawCursor(PKPageEditView* target);
  // A double click on the tool's palette button.
  virtual void OnToolButtonDoubleClick() {}
  // Called on the active tool before the palette selects another one.
  virtual void CancelOperation() {}
  virtual void SetCursor(KxCursor& cursor, int x, int y);
  virtual void DrawCursorShape(KxGdi* dc, int x, int y);
  virtual void DrawDragRect(KxGdi* dc, int x0, int y0, int x1, int y1);
  virtual void DrawDragFeedback(int x, int y, int eraseOnly);
  // A selection tool moving the existing selection takes no pen packets.
  virtual int IsMovingSelection() const { return 0; }
  // The object-selection tool's guide settings for a guide added from the
  // ruler bands; 0 when the tool has none.
  virtual int GetGuideSettings(PKGuideRequest&) const { return 0; }
  // Where DrawSegmentsPressure appends the points it collects; null: nowhere.
  virtual KxTArray<POINT>* GetCollectedPointList() { return nullptr; }

  // ---- View, page and layer ----
  // The view; without one, the top page window's edit view (kept).
  PKPageEditView* GetView();
  PKPageDocument* GetPage();
  PKLayer* GetCurrentLayer();
  PKSelectArea* GetSelectArea();

  // ---- Drawing into the view ----
  // The view's context clipped to its drawable rectangle; null without a view.
  KxGdi* BeginViewDraw();
  void EndViewDraw(KxGdi* dc);
  void UpdateCursor(int x, int y);
  void DrawCursorFeedback(KxCursor* cursor, int x, int y, int eraseOnly);
  void EraseCursorFeedback();
  void EraseCursorFeedbackOutside(const KxRect& rect);
  KxRect GetDragRect(int x, int y) const;
  // Scrolls by 20 pixels when the pointer is within 20 pixels of the border;
  // moved (may be null) gets minus the steps. 1 when the view scrolled.
  int AutoScroll(KxPoint point, KxPoint* moved);
  // Moves the point onto the nearest snap line within 16 view pixels; 1 when
  // a line snapped; each axis takes its nearest line, the first of equals.
  int SnapPoint(KxPoint& point, int isViewPoint);

  // ---- Raster drawing (PKToolRaster.cpp) ----
  // Paints a changed page rectangle in the view at once and refreshes the
  // same area in the page's other windows.
  void RedrawRect(const KxRect& pageRect);
  // Grows the rectangle by 8 pixels and cuts it to the page canvas; an empty
  // result is (0, 0, 0, 0).
  void InflateAndClipToPage(KxRect& pageRect, PKLayer* layer);
  // Fills the polygon (layer pixels) into a raster, tone, mask, reverse or
  // selection layer with the colour word, inside the page's selection; 1-bit
  // and 2-bit layers take a partial alpha as an ordered dither. Other layers
  // are left alone.
  void DrawShapeToRaster(PKLayer* layer, const POINT* points, int count, uint32_t color);
  // Draw the straight pieces between consecutive samples, or the curve pieces
  // with their pressure entries, into a layer image through the tool's
  // segment drawer (vector units of the layer's grid), inside clip (layer
  // pixels) and the selection. out gets the changed page rectangle grown by
  // InflateAndClipToPage. With collectPoints the drawn centres (layer pixels)
  // are appended to the tool's collected point list. 1 when anything was drawn.
  int DrawSegments(PKLayer* layer, PKVectorData* data, const _VSTROKE* samples, int count, const _VPEN& pen,
                   uint32_t color, int flags, KxRect& out, PKSelectArea* selection, const KxRect& clip);
  int DrawSegmentsPressure(PKLayer* layer, PKVectorData* data, const _VCURVE* curves, int count,
                           const _VVPRESSURE* entries, const _VPEN& pen, uint32_t color, int flags, KxRect& out,
                           PKSelectArea* selection, const KxRect& clip, int collectPoints);

  // ---- Pending drawing context ----
  // Makes the page's undo manager finish any pending drawing, then (re)fills
  // the tool's context for the page.
  PKToolContext* PrepareDrawContext(PKPageDocument* page);
  // 0 when there was none.
  int FreePendingContext();
  PKToolContext* GetPendingContext() const { return pendingContext; }

  // ---- Ruler undo item (PKToolRuler.cpp) ----
  // Opens one undo step around a change of the ruler layer (null: the
  // current layer), named after the tool; an item still open is closed first.
  void BeginRulerChange(PKLayer* layer);
  // Closes it: created non-zero records the layer the change made (undo
  // removes it whole), else the recorded layer's rulers after the change.
  // Nothing without an open ruler item.
  void EndRulerChange(PKLayer* layer, int created);

  // ---- State ----
  uint32_t GetOptionFlags() const { return optionFlags; }
  void SetParam(PKToolParam* record) { param = record; }
  void SetCursorId(int id) { cursorId = id; }
  int GetCursorId() const { return cursorId; }
  const KxPoint& GetStartPoint() const { return startPoint; }
  const KxPoint& GetLastPoint() const { return lastPoint; }
  int IsDragging() const { return dragging; }
  int IsButtonDown() const { return buttonDown; }
  int IsFeedbackDrawn() const { return feedbackDrawn; }
  int IsRubberBandDrawn() const { return rubberBandDrawn; }
  int IsItemOpen() const { return itemOpen; }

  int32_t kind = 0;                  // set by the tool factory after construction
  PKPageEditView* view = nullptr;    // not owned

protected:
  // A changed layer rectangle as the page rectangle of a drawing; 0 when empty.
  int ChangedLayerToPage(PKLayer* layer, const KxRect& changed, KxRect& out);
  // A drawing tool hands its segment drawer once, when it is made; a tool
  // without one draws no segments.
  void SetSegmentDrawer(PKStrokeSegmentDrawer* drawer) { segmentDrawer = drawer; }

  uint32_t optionFlags;
  int32_t cursorId = kDefaultCursorId;
  KxRgn clipRegion;
  KxPoint startPoint;
  KxPoint lastPoint;
  int32_t dragging = 0;
  int32_t buttonDown = 0;
  int32_t feedbackDrawn = 0;
  int32_t feedbackX = 0, feedbackY = 0;
  int32_t rubberBandDrawn = 0;
  PKToolParam* param = nullptr;             // not owned (the tool manager's)
  PKToolContext* pendingContext = nullptr;  // owned
  PKDoItemRuler* rulerItem = nullptr;       // owned while open
  int32_t itemOpen = 0;
  PKStrokeSegmentDrawer* segmentDrawer = nullptr;  // not owned (the drawing tool's)
};

// What a colour word (alpha in the high byte) draws into a layer of the
// depth: the pixel value, the density, whether 1-bit and 2-bit layers dither,
// and the dither level 0 to 16 (16 draws solid, so the flag is then clear).
void ResolveDrawColor(int depth, uint32_t color, uint32_t& pixel, uint32_t& density, int& dither, int& level);

// Kinds whose tools take tablet pen input (the pen column of the tool-kind list).
int IsDigitizingToolKind(int32_t kind);

}  // namespace PKTOOL
