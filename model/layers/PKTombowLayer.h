// Crop-mark layer (type 256): shows the page's print geometry - crop marks
// around the finish frame and the bleed, centre marks, the basic frame and the
// page outline. It keeps no geometry of its own: everything is computed from
// the page's PKPageInfo (shared with the page document, not owned) each time it
// is drawn. On the page view it draws 1-pixel lines in its main colour; for
// export and printing RenderImage builds an 8-bit mark image of the output
// image's size which DrawInto then blends into the page image.
//
// Mark image codes: 0 nothing, 1 outside the finish frame (masked), 2 crop-mark
// line, 3 basic-frame line.
#pragma once

#include "PKLayer.h"

#include "KxGeometryFwd.h"

namespace PKTOOL {

class PKBitmap;
class PKDoItemTombowLayerSetting;
class PKUndoReceiver;
struct PKTombowMarkLine;

class PKTombowLayer : public PKLayer {
public:
  PKTombowLayer();
  ~PKTombowLayer() override;

  uint32_t GetRoleKind() const override { return m_roleKind; }
  void SetRoleKind(uint32_t kind) override { m_roleKind = kind; }
  int HasLayerSettings() const override { return 1; }
  int GetLayerSettingsKind() const override { return 9; }

  // Blends the mark image into the page image within the request rectangle.
  // request.word3 is the mode flag: 1 draws crop marks and basic frame in the
  // main colour; 0 (renderer, export) draws crop marks and makes the masked
  // outside opaque (white on a 2-bit image).
  void DrawInto(KxVOffscreen* pageImage, PKPageViewBase* view, const PKDrawRequest& request) override;
  // Only the basic-frame pixels, blended by coverage.
  void BlendBasicFrameInto(KxVOffscreen* pageImage, PKPageViewBase* view, const PKDrawRequest& request);
  // Draws into the view's display bitmap, when it has one, over its whole area.
  void DrawOverlayOnView(PKPageViewBase* view) override;
  // update: the part of the bitmap to redraw, in bitmap pixels.
  void DrawOverlayOnView(PKBitmap* bitmap, PKPageViewBase* view, const KxRect& update);
  // One crop-mark line: mm at the layer resolution, plus xShift pixels.
  void DrawMarkLineOnView(PKBitmap* bitmap, PKPageViewBase* view, uint32_t color, double x1, double y1, double x2,
                          double y2, int xShift);

  // Builds the mark image for an output image (its size and resolution).
  // Switches are 1 to draw; maskAtFinish 1 masks outside the finish frame
  // itself, 0 outside the frame widened by the bleed; pageSelector 0 first
  // page, 1 second page, other values both pages of a spread.
  void RenderImage(const KxVOffscreen* pageImage, int cropMarks, int basicFrame, int maskOutside, int maskAtFinish,
                   int pageSelector);

  // Base resolution of the page, position (0 mm, 0 mm).
  void Setup(const char* name);
  void DiscardPendingSettings();
  void BeginSettingsEdit();
  // Returns 1 when the crop-mark settings changed; see the source for commit.
  int ApplySettings(const PKPageInfo& info, int commit, PKUndoReceiver* window);
  PKDoItemTombowLayerSetting* GetPendingSettings() const { return m_pending; }

private:
  void RenderOutsideMask(KxVOffscreen* image, int maskAtFinish);
  void RenderMarks(KxVOffscreen* image, int cropMarks, int basicFrame, int pageSelector);
  void DrawPageOutline(PKBitmap* bitmap, PKPageViewBase* view);
  void DrawMarksOnView(PKBitmap* bitmap, PKPageViewBase* view, const KxRect& update, int cropMarks, int basicFrame);

  PKDoItemTombowLayerSetting* m_pending = nullptr;  // owned until handed to the undo manager
};

}  // namespace PKTOOL
