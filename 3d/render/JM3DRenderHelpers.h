#pragma once
// Small operations the render into layers uses around the renderer: the progress callback
// that also watches Escape, the white fill of the area the model covers, and the ground
// grid drawn into a layer image.
#include <cstdint>

#include "JM3DRasterCore.h"
#include "KxRect.h"

class KxVOffscreen;
class JM3DRenderingImageVO;

namespace PKTOOL {
class JM3DScene;
struct JM3DVector;
}

// Dispatches the thread's queued paint and erase-background messages: the long passes call
// it between blocks so that windows keep being drawn.
void JM3DDispatchPaintMessages();

// What a render reports its progress to: the progress window (step) and the property page
// whose viewport shows the render (pageChanged: marks its render dirty and updates its
// window). Either may be absent.
struct JM3DRenderProgress {
  void (*step)(void* owner) = nullptr;
  void (*pageChanged)(void* owner) = nullptr;
  void* owner = nullptr;
};

// The renderer's callback (JM3DRenderCallback::function; data a JM3DRenderProgress or
// null): with a context, one progress step and the page marked changed; then every pending
// keyboard message of the thread is taken from the queue, and 0 (stop) is answered as soon
// as one of them is Escape pressed, else 1. Other keys are dropped and the render goes on.
int StepRenderProgress(int done, int total, void* context);

struct JM3DFillRequest {
  const JM3DRenderCallback* callback = nullptr;  // asked with (0, 0, null) once per block
  JM3DRenderProgress* progress = nullptr;
};

// Paints paper (1 bit 0, 2 bits white 2, 8 bits 0, deeper opaque white) into `target`
// wherever the set's depth image holds a surface, block by block of the depth image, one
// progress step per block. False as soon as the callback asks to stop (what was filled stays).
bool FillModelAreaWhite(JM3DRenderingImageVO* set, KxVOffscreen* target, const JM3DFillRequest* request);

// The segment between two camera-space points, projected by the scene and drawn into the
// image (whose top-left is the view's clip corner; null clip: the view's origin) with the
// pen width and colour. An end before the near distance is replaced by the segment's point
// at the near distance; a segment wholly before it, or wholly beyond one side of the
// image, draws nothing.
void DrawClippedSegment(const PKTOOL::JM3DVector& a, const PKTOOL::JM3DScene& scene, const PKTOOL::JM3DVector& b,
                        KxVOffscreen* target, const KxRect* clip, int lineWidth, uint32_t colour);

// 42 lines 10 units apart over -100..100 on the world's ground plane y = 0.
void DrawGroundGrid(uint32_t colour, const PKTOOL::JM3DScene& scene, KxVOffscreen* target, const KxRect* clip,
                    int lineWidth);
