// The shaded preview picture of 3D objects that the 3D file dialog's pane and the
// material icons show: the objects framed by the camera of a new scene and drawn by
// the preview rasteriser in grey, lit by a light fixed to the camera, on white.
#pragma once

#include "JM3DScene.h"

namespace PKTOOL {

// The box of the world corners of objects first .. end - 1 (objects with an
// empty local box add nothing).
void ComputeWorldBounds(JM3DScene& scene, int first, int end, JM3DBox& box);
// Frames objects first .. end - 1 of the scene for its current camera: their
// world box is centred on the origin and scaled to fill the view. With a
// hierarchy only its root is moved and scaled.
void FitObjectsToView(JM3DScene& scene, int first, int end);
// Gives the scene the camera of a newly made scene.
void SetNewSceneCamera(JM3DScene& scene);

// Draws objects first .. end - 1 of the scene, shaded, into the rasteriser's image of
// side x side pixels (8 bits, white where nothing is drawn). The caller reads the image
// (RasterGetImage) and releases it (RasterRelease). False when the image cannot be made.
bool DrawPreviewFaces(JM3DScene& scene, int first, int end, int side);

// The square around the drawn pixels of a side x side picture: left column, bottom row,
// right column, top row (rows counted from the bottom), the shorter extent widened about
// its centre to the longer one within the picture; all 0 and false when nothing is drawn.
// `drawn` (column, row from the bottom) answers whether a pixel holds a face.
template <class Drawn>
bool SquareAroundDrawn(int side, Drawn drawn, int crop[4]) {
  int left = -1, right = -1, bottom = -1, top = -1;
  for (int row = 0; row < side; ++row)
    for (int x = 0; x < side; ++x) {
      if (!drawn(x, row)) continue;
      if (left < 0 || x < left) left = x;
      if (x > right) right = x;
      if (bottom < 0) bottom = row;
      top = row;
    }
  if (left < 0) {
    crop[0] = crop[1] = crop[2] = crop[3] = 0;
    return false;
  }
  if (right - left < top - bottom) {
    const int half = (top - bottom) / 2, centre = (left + right) / 2;
    left = centre - half < 0 ? 0 : centre - half;
    right = centre + half > side - 1 ? side - 1 : centre + half;
  } else {
    const int half = (right - left) / 2, centre = (bottom + top) / 2;
    bottom = centre - half < 0 ? 0 : centre - half;
    top = centre + half > side - 1 ? side - 1 : centre + half;
  }
  crop[0] = left;
  crop[1] = bottom;
  crop[2] = right;
  crop[3] = top;
  return true;
}

}  // namespace PKTOOL
