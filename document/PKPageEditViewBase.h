// What the page document uses of the page edit view embedded in a page
// window: its working layer array (the document's own list, or the opened
// frame's members while a frame is open), its refresh operations, the ruler
// edit state and the selection display state. The real edit view derives
// from this class and from the real page view; both reach the page-view base
// virtually, so the edit view holds one.
#pragma once

#include <cstdint>

#include "KxRect.h"
#include "PKPageViewBase.h"

namespace PKTOOL {

class PKPageDocument;
class PKPageWindowBase;
struct PKLayerOutputRules;

class PKPageEditViewBase : public virtual PKPageViewBase {
public:
  PKPageEditViewBase();
  ~PKPageEditViewBase() override;

  // The document of the window holding the view; null without a window.
  PKPageDocument* GetDocument() const;
  // The frame opened in the view's window, or null.
  PKLayer* GetOpenedFrame() const override;
  int IsFrameEditedInWindow(const PKLayer* frame) const override;
  // Points the working array at the frame's members or the document's list
  // and takes its current layer.
  virtual void SyncLayerArray();
  // Takes the document's list again after it changed (mode as the page
  // view's rebuild takes it). Here the working array is the document's own
  // list, so this is SyncLayerArray; a view with an array of its own rebuilds it.
  virtual void ReloadLayerArray(int mode) { SyncLayerArray(); }
  virtual void Update(int invalidate, int relayout);
  // rect in page pixels.
  virtual void InvalidatePageRect(const KxRect& rect);
  virtual void RefreshCursor();
  virtual void UpdateSelectionTimer();
  // Ruler-object selection mode, and an active concentration, parallel or
  // vanishing-point ruler.
  virtual int IsRulerObjectSelection() const { return 0; }
  virtual int HasActiveSpecialRuler() const { return 0; }
  // The view shows the ruler manipulator (its display option is on).
  virtual int IsRulerManipulatorShown() const { return 0; }
  // The view outlines the text areas, and the panel (frame) areas, of the
  // page; the base, with nothing on a screen, outlines neither.
  virtual int IsTextAreaShown() const { return 0; }
  virtual int IsFrameAreaShown() const { return 0; }
  // Makes a vanishing-point ruler the one strokes snap to (select 1), the
  // next one with cycle 1, or none (select 0). The base has no snapping.
  virtual void SelectVanishRuler(int /*select*/, int /*cycle*/) {}
  // A new special ruler of that object kind (vanishing point, concentration,
  // parallel) becomes the view's active one; the base has none to choose.
  virtual void ChooseSpecialRuler(uint32_t) {}
  // An output preview follows the page's print settings in mode 1 and the
  // application's export settings in the other non-zero modes.
  int GetLayerOutputRules(PKLayerOutputRules& out) const override;
  void GetPreviewOutputOptions(PKPreviewOutputOptions& out) const override;
  void RedrawPageWindow() override { Update(1, 0); }
  void ShowTextInFrame(PKLayer* text) override;
  // The view's text-frame mode (a balloon edited on the page); the view is
  // laid out and painted again.
  virtual void SetTextFrameMode(int flag) {
    textFrameMode = flag ? 1 : 0;
    Update(1, 1);
  }
  // The page point (page pixels at the base resolution) under the centre of
  // what the view shows. The base, with no window to scroll, answers the
  // centre of the document's page ((0, 0) without a document).
  virtual KxPoint GetVisibleCentre() const;
  // The mouse position in the view window's client coordinates; 0 when the
  // view has no window to ask (the base).
  virtual int GetCursorClientPoint(KxPoint& out) const {
    out = KxPoint(0, 0);
    return 0;
  }
  // The painter the view draws a transform's frame with over the page (0
  // none; 1 the view repaints once without it). The base only keeps it.
  virtual void SetOverlayPainter(int painter) { overlayPainter = painter; }

  PKPageWindowBase* window = nullptr;  // not owned; set by the window
  int32_t rulerEdit = 0;           // 1: the ruler-edit switch is on
  int32_t selectionDisplayState = 0;
  int32_t overlayPainter = 0;
  int32_t placement = 0;  // 2 while an image placement floats on the page
};

}  // namespace PKTOOL
