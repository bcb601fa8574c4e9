#pragma once
// The software renderer of a 3D scene: projects the scene for the view size, then draws
// every face in front of the near distance with a z-buffer into the images of an image
// set: the shade image (lit grey as ink density, or as a grey colour in images deeper than
// 16 bits), the normal image (camera-space normals) and the depth image ((z - near) / z).
// No graphics library is used. Long renders stay responsive through the callback, which
// the caller uses to pump paint messages and to watch for Escape.
#include "JM3DRasterCore.h"
#include "KxRect.h"

class KxVirtualMemory;
class JM3DRenderingImageVO;

namespace PKTOOL {
class JM3DScene;
}

class JM3DRenderer {
public:
  explicit JM3DRenderer(PKTOOL::JM3DScene* scene) : m_scene(scene) {}

  // Smoothing on: the corner normals are interpolated over each face; off: each face is
  // shaded with its own normal.
  void SetSmoothing(int on) { m_smoothing = on != 0; }

  // Sets the scene's view size to width x height, lets the set make its images in the pool
  // (a shade image of shadeDepth bits unless the set has an external one; the clip's size
  // when a clip is given, whose top-left corner is the images' origin) and draws the faces.
  // light: the direction towards the light in camera space (normalised here). textured:
  // faces with a texture write their texture grey unlit; otherwise the grey multiplies the
  // lit intensity. The callback gets (i, 100, data) at every hundredth of the work; false
  // as soon as it answers 0, else true. False also without a scene, set or size.
  bool Render(KxVirtualMemory* pool, JM3DRenderingImageVO* set, int shadeDepth, const KxRect* clip, int width,
              int height, const double light[3], int textured, const JM3DRenderCallback* callback);

private:
  PKTOOL::JM3DScene* m_scene;
  bool m_smoothing = false;
};
