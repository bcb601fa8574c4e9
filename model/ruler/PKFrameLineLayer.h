// Frame-line ruler layer (kLayerFrameLine).
#pragma once

#include "PKRulerLayer.h"

namespace PKTOOL {

class PKFrameLineLayer : public PKRulerLayer {
public:
  PKFrameLineLayer();
  ~PKFrameLineLayer() override;
  // As the ruler layer's, under this kind's code.
  void Initialize(const char* name) override;
  // Frame lines keep the raster drawing of their own image, not the rulers'
  // rendering, until they draw their frames themselves.
  void DrawInto(KxVOffscreen* destination, PKPageViewBase* view, const PKDrawRequest& request) override {
    PKBitmapLayer::DrawInto(destination, view, request);
  }
  void DrawIntoOverMask(KxVOffscreen* destination, KxVOffscreen* mask, PKPageViewBase* view,
                        const PKDrawRequest& request) override {
    PKBitmapLayer::DrawIntoOverMask(destination, mask, view, request);
  }
  void DrawOverlayOnView(PKPageViewBase* view) override { PKBitmapLayer::DrawOverlayOnView(view); }

  // A frame attached to a raster layer prints as that layer's lines.
  void SetRoleKind(uint32_t kind) override;
  // Moving the frames leaves the frame image behind until it is rebuilt.
  void MoveBy(KxPoint offset) override;
  void MoveSelection(const KxPoint& offset, int whole) override;
  int IsImageStale() const { return m_imageStale; }

  // Joins the two selected frames into one panel: the pair of facing,
  // antiparallel edges (within 3 degrees, facing corners within 20 mm) whose
  // side edges line up (within 8 degrees) is left out and every other vertex
  // of both frames kept, the first frame's widths on the result. Answers 1
  // when merged; 0 after the alert that says why (none for an open frame).
  int MergeSelectedRulers();

private:
  int m_imageStale = 0;
};

}  // namespace PKTOOL
