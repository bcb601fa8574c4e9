// The window that shows one page document: zoomed, rotated by whole degrees and
// mirrored, inside a scrollable window, redrawn progressively block by block from
// the renderer's page cache into a display bitmap. The page window embeds one
// as its edit view, the navigator palette one as its navigate view; the view is
// always a member of its host, never allocated on its own.
//
// Four coordinate spaces: window (client pixels of the host's window), canvas
// (the scrollable plane: window + scroll position - view rect's top-left),
// page (pixels at the page's base resolution R; the opened frame's origin when
// a frame is shown alone) and layer (a layer's own grid at its resolution, at
// its position counted in pixels of the page's high resolution R2). Zooms are
// in 1/4096 (4096 = 100 %); the matrix is 12-bit fixed point.
//
// The member functions are spread over one source file per concern:
// PKPageView.cpp (construction, layer array, opened frame, display modes,
// invalidation, timers), PKPageViewCoords.cpp (transform and conversions),
// PKPageViewZoom.cpp (zoom, rotation, scrolling), PKPageViewPaint.cpp
// (progressive redraw), PKPageViewBlit.cpp (display conversions and blits),
// PKPageViewOverlay.cpp (overlay, selection outline, ruler bands),
// PKPageViewRulerScale.cpp (ruler scale, transform and frame boxes),
// PKPageViewNotify.cpp (selection timer, display flags, binding) and
// PKPageViewUpdates.cpp (special rulers). What reaches every view of a
// document at once is in PKPageViewUpdates.h.
#pragma once

#include <cstdint>

#include "KxBitmap.h"
#include "KxPoint.h"
#include "KxPointD.h"
#include "KxRect.h"
#include "KxSize.h"
#include "KxTArray.h"
#include "KxWindow.h"
#include "PKLayerArray.h"
#include "PKPageViewBase.h"
#include "PKViewDisplayFlags.h"

class KxGdi;
class KxLength;
class KxString;
class KxVOffscreen;

namespace PKTOOL {

class PKBitmap;
class PKLayer;
class PKPageDocument;
class PKPageViewParent;
class PKRender;
struct PKSelectTransformRecord;

class PKPageView : public KxWindow, public virtual PKPageViewBase {
public:
  int GetSnapSwitch(int which) const override {
    return which == kSnapMaster ? snap : which == kSnapGuides ? snapToGuides : which == kSnapGrid ? snapToGrid
           : which == kSnapRulers ? snapToRuler : 0;
  }
  // Window timers of the view.
  static constexpr unsigned kTimerRedraw = 16000;       // one redraw pass, 10 ms
  static constexpr unsigned kTimerOutline = 16001;      // marching ants, 333 ms
  static constexpr unsigned kTimerFastScroll = 16002;   // full redraw after fast scrolling, 300 ms
  static constexpr unsigned kTimerPendingDraw = 16003;  // closes the pending drawing undo item
  static constexpr int kRulerBand = 22;                 // width of the ruler bands
  static constexpr int kScrollBarH = 10000;             // child control ids of the scroll bars
  static constexpr int kScrollBarV = 10001;

  // ---- Page view: construction, layer array, opened frame, display modes ----
  PKPageView();
  ~PKPageView() override;
  PKPageView(const PKPageView&) = delete;
  PKPageView& operator=(const PKPageView&) = delete;
  using KxWindow::Invalidate;

  // Virtual operations in the order of the class's table.
  void Destroy() override;
  virtual void OnSize();
  virtual void OnViewTimer(unsigned id);
  // One redraw pass; 1 when it finished.
  virtual int Paint(KxGdi* dc, const KxRect* rect);
  virtual int IsAnyLayerModified();

  PKLayerArray* GetLayerArray() const override;
  PKLayerArray* GetTargetLayerArray() const;
  PKLayer* GetLayerAt(int index) const;  // no range check
  PKLayer* GetCurrentLayer() const override;
  int GetCurrentLayerIndex() const;
  int GetLayerCount() const;
  int CountSelectedLayers(int flag) const;
  PKLayer* GetWorkLayer() const;
  void LoadLayerArray(int mode);
  void SyncLayerArray();

  void OpenFrame(PKLayer* frame);
  KxPoint GetFrameOrigin(double resolution, int flag) const override;
  KxPoint GetFrameOriginPx(int flag) const override;
  void SetWholePageDisplay(int whole, int keepCentre);
  void SetShowPageImage(int flag);

  void SetShowRulers(int flag);
  void SetShowTransparent(int flag);
  void SetShowRulerManipulator(int flag);
  void SetEffectLineMode(int flag);
  void SetPrintAreaMode(int flag);
  void SetOutputPreviewMode(int mode);

  // pageRect null: the whole page. groups: 1 current layer, 2 above, 4 below,
  // 8 selected, 7 everything (every block of the rect is composited again).
  void Invalidate(const KxRect* pageRect, int groups);
  // Only marks the page cache's blocks of the rect for compositing again (null:
  // the whole page); the window is not invalidated. A tool that paints the
  // area at once (PKTool::RedrawRect) uses it.
  void MarkCacheDirty(const KxRect* pageRect);
  int Update(int invalidate, int relayout);
  void ResetDisplay();
  void Recompute();

  // ---- View coordinates ----
  PKPageDocument* GetDocument() const;
  KxRect GetViewRect(int flag) const override;
  KxPoint GetViewCenter(int flag) const;
  int IsPointInRulerBand(int x, int y, int side) const;
  int GetScrollX() const;
  int GetScrollY() const;
  void SetScrollX(int position);
  void SetScrollY(int position);
  int GetScrollWidth() const;
  int GetScrollHeight() const;
  double GetZoomScale() const override;
  int GetRotationAngle() const override;
  int GetFlipHorizontal() const override { return mirrorH; }
  int GetFlipVertical() const override { return mirrorV; }

  KxPoint WindowToCanvas(int x, int y) const;
  KxPointD WindowToCanvasD(double x, double y) const;
  KxRect WindowToCanvasRect(const KxRect& rect) const;
  KxPointD CanvasToWindowD(double x, double y) const;

  // Integer transform between page and canvas.
  KxPoint PageToWindow(int x, int y) const;
  KxPoint WindowToPage(int u, int v) const;
  KxRect PageToCanvasRectPlain(const KxRect& rect) const;
  KxRect PageToCanvasRect(const KxRect& rect) const;
  // Floating-point transform between page and canvas.
  KxPointD PageToWindowDRaw(double x, double y) const;
  KxPointD WindowToPageD(double u, double v) const;
  // Page and window.
  KxPointD PageToWindowD(double x, double y) const override;
  KxPointD WindowToPageD2(double x, double y) const override;
  KxPoint PageToWindowPoint(int x, int y) const override;
  KxPoint WindowToPagePoint(int x, int y) const;
  KxRect PageToWindowRectPlain(const KxRect& rect) const;
  KxRect PageToWindowRect(const KxRect& rect) const override;
  KxRect WindowToPageRect(const KxRect& rect) const;
  KxRect WindowToPageBoundingRect(const KxRect& rect) const;

  int PageToWindowLength(int v) const;
  // Whole window pixels, truncated; a double length keeps its fraction.
  int WindowToPageLength(int v) const;
  using PKPageViewBase::WindowToPageLength;
  int InchToPixel(double inches) const;
  int InchToPixelRounded(double inches) const;
  double PixelToInch(int pixels) const;

  // A null layer gives the input back unchanged.
  KxPoint PageToLayerPoint(int x, int y, const PKLayer* layer) const;
  KxRect PageToLayerRect(const KxRect& rect, const PKLayer* layer) const;
  KxPoint LayerToPagePoint(int x, int y, const PKLayer* layer) const;
  KxPointD LayerToPageD(double x, double y, const PKLayer* layer) const;
  KxRect LayerToPageRect(const KxRect& rect, const PKLayer* layer) const;

  KxSize GetCanvasSize(double resolution, int flag) const override;
  KxSize GetCanvasPixelSize(int flag) const;
  static int GetRenderZoom(int zoom);
  int GetNextZoomStep(int zoom, int up) const;
  void SaveCenter();
  void UpdateProtectArea();
  void UpdateTransform();

  // ---- Zoom, rotation and scrolling ----
  // point: window point to centre on, or null.
  void SetZoom(double scale, const KxPoint* point, int force);
  void ZoomByStep(int up, const KxPoint* point);
  void ZoomToRect(const KxRect& rect);
  void ZoomActualPixels();
  void ZoomToFit(int exact);
  // The zoom at which the page (or the opened frame) fits the view, snapped to
  // a power of two unless exact; 0 when there is nothing to fit.
  double FitScale(int exact) const;
  // Whether ZoomToFit(exact) would change nothing: the zoom is the fitting one
  // and the page is in the middle.
  int IsWholePageShown(int exact) const;
  void ZoomPrintSize();
  int SetRotation(int which, int angle, int mirrorHorizontal, int mirrorVertical);
  void UpdateScrollBars(int saveCentre);
  // Recomputes the scroll ranges for the view's present size and redraws;
  // recentre 1 first brings the page's centre to the view's centre (the
  // zoom stays), else the saved centre stays in the middle.
  void UpdateScrollRanges(int recentre);
  void ScrollBy(int dx, int dy, int immediate, int finish);
  // Puts the bars back at positions a view was left with (a page opened
  // again): a position inside its bar's present range is set exactly, one
  // outside keeps the bar where it is; when a bar moved, the centre is saved
  // from the new positions and the view is drawn anew.
  void RestoreScrollPositions(int x, int y);

  // ---- Progressive redraw and painting ----
  void OnPaint(KxGdi* dc, const KxRect* rect);
  int PaintPage(KxGdi* dc, const KxRect* rect);
  int SmartDraw(KxGdi* dc);
  int SmartDrawB(KxGdi* dc);
  int RenderForNavigator(KxGdi* dc);
  int RenderDirtyBlocks(const KxRect* rect, int mark, int* count, int wholeBlocks, int markOnly);
  void OrderDirtyList(const KxRect& cacheRect, int count);

  // ---- View blits ----
  // placement: the canvas point shown at the bitmap's pixel (0, 0) is its
  // top-left corner. dest receives the bitmap area written.
  int CopySame(PKBitmap* bitmap, KxVOffscreen* cache, const KxRect& placement, const KxRect& source, KxRect& dest);
  int CopyRotated90(PKBitmap* bitmap, KxVOffscreen* cache, const KxRect& placement, const KxRect& source,
                    KxRect& dest);
  int CopyRotated180(PKBitmap* bitmap, KxVOffscreen* cache, const KxRect& placement, const KxRect& source,
                     KxRect& dest);
  int CopyRotated270(PKBitmap* bitmap, KxVOffscreen* cache, const KxRect& placement, const KxRect& source,
                     KxRect& dest);
  int CopyRotated(PKBitmap* bitmap, KxVOffscreen* cache, const KxRect& placement, KxRect& update, int quality,
                  int block);
  // When the page views' CopyRotated reads one cache row per bitmap row (the nearest sample of
  // a reduced view whose rows run along the cache's rows), marks in rows (count of them, one
  // per cache row) every row it can read for the bitmap's pixels, whatever block's call reads
  // it, and returns true; else marks nothing and returns false. With cols (colCount of them,
  // one per cache column) it marks the cache columns it can read the same way.
  bool MarkSampledRows(const PKBitmap* bitmap, const KxRect& placement, uint8_t* rows, int count,
                       uint8_t* cols = nullptr, int colCount = 0) const;
  bool ReuseDisplayBuffer(int force);
  // The page edit view lays its overlay over the display bitmap; target's
  // pixel (0, 0) is rect's top-left.
  void ComposeOverlay(PKBitmap* target, const KxRect& rect);
  void BlitBitmap(KxGdi* dc, int x, int y, int w, int h, PKBitmap* bitmap);
  void BlitBitmapRect(KxGdi* dc, int x, int y, int w, int h, PKBitmap* bitmap, int sx, int sy, int sw, int sh);
  PKBitmap* GetDisplayBitmap() const override { return displayBitmap; }

  // ---- View overlays, selection outline and ruler bands ----
  void Relayout(int mode, KxRect* rect);
  void ShowLinePreview(KxPoint from, KxPoint to, int noLine);
  int BuildSelectionOutline(KxRect& out);
  int BuildSelectionOutlineTransformed(KxRect& out);
  int DrawSelectionOutline(KxGdi* dc);
  void SetOverlayPainter(int value);
  void UpdateRulerBitmaps();
  int DrawRulers(KxGdi* dc);

  // ---- View overlays and ruler scale ----
  int RulerLengthToWindow(const KxLength& length, int vertical) const;
  void DrawTransformBox(KxGdi* dc);
  // 1 while DrawTransformBox draws: a selection transform is shown in the view
  // and the page's selection has an active transform record.
  int ShowsTransformBox() const;
  // The figure of a transform box on a context already in exclusive-or mode:
  // the four edges, a handle square on each corner and edge middle, and the
  // centre mark. The view's box and the transform tool's outline are this one
  // figure, so either erases the other.
  static void DrawTransformFigure(KxGdi& dc, const KxPoint corner[4], KxPoint centre);
  int DrawFrameBox(KxGdi* dc);
  int RenderTransformMask(PKBitmap* mask, KxVOffscreen* source, const PKSelectTransformRecord& record,
                          const KxRect& rect);
  // Puts the composed overlay of rect (null: the whole view) on the screen.
  int FlushOverlay(const KxRect* rect);

  // ---- View notifications and layer helpers ----
  int HasSelection() const;
  void UpdateLayerExtents();
  void UpdateSelectionTimer();
  int MakeUniqueLayerName(KxString& name);
  void SetShowGridArea(int flag);
  void SetShowTextArea(int flag);
  void SetShowWorkInfo(int flag);
  void SetShowPageSerial(int flag);
  void SetShowPageNumber(int flag);
  void AttachParent(PKPageViewParent* parent);
  void OnActivate(int active);

  // ---- View-wide updates and special rulers ----
  void SelectVanishRuler(int select, int cycle);
  void SelectConcentrateRuler(int select, int cycle);
  void SelectParallelRuler(int select, int cycle);
  void SetSnapToGuides(int flag);
  void SetSnapToGrid(int flag);
  void SetSnapToRuler(int flag);

  // ---- Fields, in declaration order ----
  // The opened frame, the whole-page display (pageDisplayFlag1), the show page
  // image flag (pageDisplayFlag2), the page image opacity (dimming, 1/256) and
  // the output preview mode are fields of PKPageViewBase, which the draw list
  // reads; the view keeps enteredGroup equal to openedFrame.
  PKPageViewParent* parent = nullptr;  // not owned
  PKRender* renderer = nullptr;        // owned, made by AttachParent

  // Transform state.
  int32_t zoom = 4096;
  int32_t renderZoom = 4096;
  KxPoint savedCenter;          // page point kept under the view centre
  KxSize zoomedCanvasSize;      // canvas x zoom / 4096
  KxSize rotatedCanvasSize;     // box holding the rotated zoomed canvas
  KxSize renderCanvasSize;      // canvas x render zoom / 4096
  KxPoint origin;               // canvas position of the rotated box
  int32_t transformed = 0;      // angle not 0 or a mirror set
  int32_t angle = 0;            // whole degrees, clockwise on the screen
  int32_t mirrorH = 0;
  int32_t mirrorV = 0;
  KxPoint scrollMargin = KxPoint(100, 100);
  int32_t matA = 0, matC = 0, matB = 0, matD = 0;  // canvas = (a x + b y, c x + d y), 4096 = 1
  int32_t cosA = 0, sinA = 0;                      // x 4096, rounded
  int64_t offE = 0, offF = 0;                      // forward offset
  int64_t offG = 0, offH = 0;                      // inverse offset

  int32_t redrawOrder = 0;    // 0 centre out, 1 columns right, 2 columns left, 3 list, 4 rows up
  int32_t renderWord2 = 0;    // handed unchanged to the renderer
  int32_t renderWord1 = 1;
  int32_t progressive = 1;    // redraw in timed passes of at most 99 ms
  int32_t incremental = 0;    // a tool updates a small area
  PKBitmap* outlineBitmap = nullptr;  // owned, 1 bit
  int32_t outlineReady = 0;
  int32_t antsPhase = 0;
  int32_t cursorRefreshState = 0;
  int32_t selectionTransform = 0;
  int32_t cursorKind = 0;
  int32_t wholeRedrawPending = 0;
  KxTArray<KxRect> dirtyList;  // page-cache rects still to convert
  double minZoom = 0.0078125;
  double maxZoom = 8.0;
  int32_t navigate = 0;
  int32_t snap = 0;
  int32_t snapToGuides = 0;
  int32_t snapToGrid = 0;
  int32_t snapToRuler = 0;
  int32_t vanishRulerActive = 0;
  int32_t concentrateRulerActive = 0;
  int32_t parallelRulerActive = 0;
  uint16_t rulerRedraw = 0x1000;  // 1 top band, 2 left band, 0x1000 re-create both
  KxBitmap topBandBitmap;
  KxBitmap leftBandBitmap;
  PKViewDisplayFlags display;
  int32_t effectLineMode = 0;
  int32_t printAreaMode = 0;
  int32_t overlaySuppressed = 0;
  // A tool is marking an area or drawing a stroke and has feedback of its own
  // on the window (rubber bands, traced edges, previews): the selection
  // outline's animation waits, since its repaint of the selection's bounds
  // would cut that feedback up. Tools set it at the press that starts and
  // clear it when the area or stroke ends; an automatic scroll clears it for
  // the scroll's own repaint of the whole view.
  int32_t toolStroke = 0;
  int32_t steppedRenderZoom = 1;
  PKLayerArray viewLayers;  // entry 0 owned (the work layer), the rest the document's

  // Display buffer and the state its contents belong to.
  int32_t displayWidth = -1, displayHeight = -1;
  int32_t displayAngle = -1, displayScrollX = -1, displayScrollY = -1, displayZoom = -1;
  PKBitmap* displayBitmap = nullptr;  // owned, 32 bits
  // Overlay bitmap and the state it was built for.
  int32_t overlayWidth = -1, overlayHeight = -1;
  int32_t overlayAngle = -1, overlayScrollX = -1, overlayScrollY = -1, overlayZoom = -1;
  PKBitmap* overlayBitmap = nullptr;  // owned, 32 bits, alpha in the fourth byte
  int32_t fastScrollCount = 0;
  int32_t linkedScrolling = 1;

protected:
  // The view that decides the frame: this one, or the top page window's view
  // for the navigate view (null when there is no page window).
  const PKPageView* GetDecidingView() const;
  // Re-creates the page cache at the render canvas size when it differs.
  void ResizeRenderer();
  // After a display mode changed what the overlays show.
  void ShowOverlayChange();

  // ---- PKPageViewPaint.cpp: helpers of the redraw passes ----
public:
  // 1 once a failed block render has been reported; a pass that completes without
  // failure clears it, so a later failure is reported again.
  int32_t redrawErrorReported = 0;

protected:
  // Renders one dirty entry; setup is the pass's render set-up. A failure to read the
  // page is reported once and leaves the block as the cache has it.
  int RenderEntry(const KxRect& entry, void* setup);
  // One redraw pass: general false converts at ratio 1 without transform, true takes the
  // rotated or scaled path.
  int RunPass(KxGdi* dc, bool general);

public:
  // ---- PKPageViewOverlay.cpp, PKPageViewRulerScale.cpp ----
  // The ruler scale in a band rect (kind 0 the top band rightward from the
  // origin, 1 leftward, 2 the left band downward, 3 upward); kept with the
  // view, whose band bitmaps it fills.
  void DrawRulerBand(KxGdi* dc, int left, int top, int right, int bottom, int kind);
  // The layers' and page controls' marks, drawn into the overlay bitmap.
  void DrawOverlayMarks();
};

}  // namespace PKTOOL
