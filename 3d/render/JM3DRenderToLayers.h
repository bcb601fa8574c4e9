#pragma once
// The render of a 3D layer into the images its line and tone layers are made from: an
// outline image, a shadow image, a grid image and a texture image, at the sizes and
// resolutions the output mode and the render settings ask for. The page that edits the
// layer gives the scene, the settings and its page's resolutions; the images are left in
// the four slots for the page document to turn into layers.
#include <cstdint>

#include "JM3DRenderHelpers.h"

class KxVirtualMemory;
class KxVOffscreen;

namespace PKTOOL {
class JM3DScene;
struct tagRENDERSETTINGS;
}

struct JM3DRenderToLayersRequest {
  PKTOOL::JM3DScene* scene = nullptr;
  const PKTOOL::tagRENDERSETTINGS* settings = nullptr;
  int outputMode = 0;  // the mode as edited on the render page (0..15)
  // The page: base resolution R0 and its derived resolutions R1, R2, R3 (600, 300 and 150
  // on a 600 dpi page), its size in pixels at the larger of R0 and R1.
  double pageResolution = 600;
  double resolution1 = 600, resolution2 = 300, resolution3 = 150;
  int pageWidth = 0, pageHeight = 0;
  KxVirtualMemory* memory = nullptr;
  KxVOffscreen* layerImage = nullptr;  // the 3D layer's own image, paged out first
  double light[3] = {0, 0, 1};         // towards the light, camera space
  int smoothing = 0;
  // 1001 depth curve samples (width / 40, nearest to farthest) when the settings use a
  // depth curve, else null.
  const float* depthCurve = nullptr;
  // Called at every progress step: the page marks its render changed and redraws.
  void (*pageChanged)(void* owner) = nullptr;
  void* owner = nullptr;
  int* renderDirty = nullptr;  // set to 0 when the render leaves
};

// The 256 entries the shadow's light intensities are mapped through by the output mode
// and the tone stops of the settings (a grey level each, 255 white).
void JM3DBuildShadeMap(const PKTOOL::tagRENDERSETTINGS& settings, int mode, uint8_t map[256]);

// Each pass shows the program's progress window (KxProgressBar) with its text and step
// count; Escape stops the abortable passes. Renders into new images placed in the slots (outline, shadow, grid, texture; each slot
// must be given). True when done. On Escape, on a failure or on settings it cannot render
// (a resolution index outside 0..3, a grid resolution index outside 0..2) every image it
// made is deleted, the slots are null and the answer is false; nothing is shown.
bool RenderSceneToLayers(const JM3DRenderToLayersRequest& request, KxVOffscreen** outline, KxVOffscreen** shadow,
                         KxVOffscreen** grid, KxVOffscreen** texture);

// The shadow pass alone: every pixel with a surface in the depth image gets
// 255 - map[255 - v] (images of up to 16 bits, ink density v), or the colour g, g, g with
// g = map[the colour's low byte] (deeper images, a grey colour of the light); one progress
// step per 256 x 256 block, paint messages dispatched between blocks. Pixels without a
// surface keep their value.
void JM3DApplyShadeMap(KxVOffscreen* shadow, KxVOffscreen* depth, int width, int height, const uint8_t map[256],
                       JM3DRenderProgress* progress);

// The preview of the render page: the scene rendered into `preview` (its own size and
// depth), shaded through the shade map in the shaded modes, with draft outlines drawn
// into it when the settings have a line width. False on Escape or a failure (the preview
// may be partly drawn); nothing is shown.
bool RenderScenePreview(const JM3DRenderToLayersRequest& request, KxVOffscreen* preview);
