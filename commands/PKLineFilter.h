// The work object of the line correction filters: one run of line edit
// (smoothing and joining of lines), line width correction or vector dust
// removal on one layer of a page. Vector layers change their strokes through
// the vector engine; raster layers their pixels (the raster line joiner, the
// page's image smoothing passes, a square dilation to thicken and the
// thinning engine to thin). Each run adds at most one undo step to the page
// and answers whether it did.
//
// The area of a run: with a selection in force, the selection's bounds taken
// into the layer's pixels; without one, the extent of the layer image's
// blocks grown by 50 pixels. Both are cut to the layer.
#pragma once

#include <cstdint>
#include <vector>

#include "KxRect.h"

class KxVOffscreen;

namespace PKTOOL {

class PKCommandSettingsDataFilterLineVolume;
class PKCommandSettingsDataFilterModifyLine;
class PKDoItemVectorLayer;
class PKLayer;
class PKPageDocument;
class PKPageEditViewBase;

class PKLineFilter {
public:
  explicit PKLineFilter(PKPageDocument* page);
  ~PKLineFilter();
  PKLineFilter(const PKLineFilter&) = delete;
  PKLineFilter& operator=(const PKLineFilter&) = delete;

  // Fills the work and selection rectangles for the target layer; 0 when
  // there is nothing to do.
  int ComputeArea();

  // Line edit of layer; 1 when an undo step was added.
  int ModifyLines(PKLayer* layer, const PKCommandSettingsDataFilterModifyLine& settings);
  int SmoothVectorLines(const PKCommandSettingsDataFilterModifyLine& settings, PKDoItemVectorLayer* item);
  // Raster steps: 1 when pixels may have changed; changed gets their rectangle.
  int JoinRasterLines(const PKCommandSettingsDataFilterModifyLine& settings, KxRect& changed);
  int SmoothRasterLines(int strength, KxRect& changed);
  // Deletes the strokes of a vector layer shorter than sizeMm; always 0.
  int RemoveVectorDust(PKLayer* layer, double sizeMm);

  // Line width correction of layer; 1 when an undo step was added. Raster
  // layers take the methods thicken and thin only.
  int ChangeLineWidth(PKLayer* layer, const PKCommandSettingsDataFilterLineVolume& settings);
  int ChangeVectorLineWidth(const PKCommandSettingsDataFilterLineVolume& settings, PKDoItemVectorLayer* item);
  int ChangeRasterLineWidth(const PKCommandSettingsDataFilterLineVolume& settings, KxRect& changed);
  // Square dilation of the target's ink by a pixels on every side inside the
  // work rectangle and the selection. A user abort ends it quietly with what
  // was written.
  void ThickenRasterLines(int a);
  // The two kernels: 8-bit values (each pixel takes the largest value of the
  // (2a + 1) square around it in work, the layer's area as it was) and 1- and
  // 2-bit images (black spreads over the square; white and transparent
  // pixels under it turn black).
  void ThickenGreyLines(KxVOffscreen* layerImage, KxVOffscreen* work, KxVOffscreen* selection, int a);
  void ThickenLowDepthLines(KxVOffscreen* layerImage, KxVOffscreen* work, KxVOffscreen* selection, int a);

  const KxRect& GetWorkRect() const { return m_workRect; }
  const KxRect& GetSelectionRect() const { return m_selectionRect; }
  PKLayer* GetSelectionLayer() const { return m_selectionLayer; }
  void SetTargetLayer(PKLayer* layer) { m_layer = layer; }

  // The running maximum over a window of 2a + 1 along one axis of `lanes`
  // parallel runs of n values (value i of lane l at data[i * along + l]);
  // places outside the run count as 0. Its cost per value does not depend on
  // a (van Herk and Gil-Werman's two sweeps per block of 2a + 1).
  static void MaxOverWindow(uint8_t* data, int n, int lanes, std::ptrdiff_t along, int a,
                            std::vector<uint8_t>& forward, std::vector<uint8_t>& backward);

private:
  // The vector stroke edit shared by smoothing, dust and width: runs op
  // (which fills changed) and keeps a partial result of a user abort when
  // something changed; then draws the changed strokes into the layer image.
  template <class Op>
  int RunVectorOperation(KxRect& changed, Op op);
  void RedrawVectorRect(const KxRect& changed);
  // The dilation of a byte area (rows of the work rectangle) by a.
  void DilateArea(std::vector<uint8_t>& area, int a) const;

  PKPageDocument* m_page;
  PKPageEditViewBase* m_view;
  PKLayer* m_layer = nullptr;
  PKLayer* m_selectionLayer = nullptr;
  KxRect m_selectionRect;  // the work rectangle in selection-layer pixels
  KxRect m_workRect;       // target-layer pixels, exclusive right and bottom
};

}  // namespace PKTOOL
