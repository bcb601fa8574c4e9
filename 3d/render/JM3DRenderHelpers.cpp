/*
 * Supports the long render passes: it keeps windows painting, watches for Escape, and puts the
 * paper fill and the ground grid into layer images. The grid goes line by line from world to
 * camera space, is cut at the near distance, projected and drawn. The fill walks the created
 * blocks of the depth image and asks the request's callback before each one. The message functions
 * work on the calling thread's queue, so they must run on the thread that owns the windows.
 */
#include "JM3DRenderHelpers.h"

#include <cmath>
#include <cstring>

#include "JM3DPixelWriter.h"
#include "JM3DRenderingImageVO.h"
#include "JM3DScene.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "win32/user_msg.h"
#include "win32/user_wnd.h"

using PKTOOL::JM3DScene;
using PKTOOL::JM3DVector;

void JM3DDispatchPaintMessages() {
  MSG msg;
  // Windows keeps reporting WM_PAINT until the window validates its area, so the first loop ends
  // only when the handlers dispatched to do that.
  for (UINT kind : {static_cast<UINT>(WM_PAINT), static_cast<UINT>(WM_ERASEBKGND)})
    while (PeekMessageA(&msg, nullptr, kind, kind, PM_REMOVE)) DispatchMessageA(&msg);
}

int StepRenderProgress(int, int, void* context) {
  if (auto* progress = static_cast<JM3DRenderProgress*>(context)) {
    if (progress->step) progress->step(progress->owner);
    if (progress->pageChanged) progress->pageChanged(progress->owner);
  }
  MSG msg;
  // The null window handle takes messages for all windows of this thread. Messages queued behind
  // the Escape stay in the queue.
  while (PeekMessageA(&msg, nullptr, WM_KEYFIRST, 0x108, PM_REMOVE))
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) return 0;
  return 1;
}

bool FillModelAreaWhite(JM3DRenderingImageVO* set, KxVOffscreen* target, const JM3DFillRequest* request) {
  KxVOffscreen* depth = set ? set->GetDepthImage() : nullptr;
  // Having nothing to fill answers true, because callers take false as a request to stop.
  if (!depth || !target) return true;
  const JM3DPixelWriter paper = GetPixelWriter(target->GetBitCount(), 0);
  if (!paper) return true;
  const int width = set->GetWidth(), height = set->GetHeight();
  KxVOffscreenAutoLock depthLock(depth, 0), targetLock(target, 1);
  int across = 0, down = 0;
  depth->GetBlockCount(&across, &down);
  for (int by = 0; by < down; ++by)
    for (int bx = 0; bx < across; ++bx) {
      // A block that was never created holds no surface, so it is skipped without a progress step.
      if (!depth->IsCreatedBlockByIndex(bx, by)) continue;
      if (request && request->progress && request->progress->step) request->progress->step(request->progress->owner);
      // The data passed is null, so StepRenderProgress only looks for Escape here; the progress
      // step was already made on the line above.
      if (request && request->callback && request->callback->function &&
          request->callback->function(0, 0, nullptr) == 0)
        return false;
      const int x0 = bx * KxVOffscreen::kBlockEdge, y0 = by * KxVOffscreen::kBlockEdge;
      const int x1 = std::min(x0 + KxVOffscreen::kBlockEdge, width), y1 = std::min(y0 + KxVOffscreen::kBlockEdge, height);
      for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
          depth->MoveCursor(x, y);
          float z;
          // The depth is copied out of byte memory, which avoids reading it through a float
          // pointer.
          std::memcpy(&z, depth->GetCurrentAddress(), sizeof z);
          if (z == JM3DRenderingImageVO::kNoDepth) continue;
          target->MoveCursor(x, y);
          paper(target);
        }
    }
  if (request && request->progress && request->progress->pageChanged)
    request->progress->pageChanged(request->progress->owner);
  return true;
}

void DrawClippedSegment(const JM3DVector& a, const JM3DScene& scene, const JM3DVector& b, KxVOffscreen* target,
                        const KxRect* clip, int lineWidth, uint32_t colour) {
  if (!target) return;
  JM3DVector pa, pb;
  double factor = 0;
  bool inA = scene.ProjectCameraPoint(a, pa, factor), inB = scene.ProjectCameraPoint(b, pb, factor);
  // Exactly one end lies before the near distance, so that end is replaced. With near 10 and z
  // running from 5 to 25, t is 0.25.
  if (inA != inB) {
    double t = 0;
    if (!scene.NearPlaneCrossing(t, a.z, b.z)) return;
    // The point of the segment at the near distance (t runs from a to b).
    JM3DVector cut = a + (b - a) * t;
    // Sets the exact distance, since rounding in the interpolation could leave the point just
    // before it and make the projection fail.
    cut.z = scene.m_nearDistance;
    if (!scene.ProjectCameraPoint(cut, inA ? pb : pa, factor)) return;
  } else if (!inA) {
    return;
  }
  const int left = clip ? clip->left : 0, top = clip ? clip->top : 0;
  // Truncation goes towards zero, so -0.4 becomes 0; the clip corner is subtracted after it.
  const int x1 = static_cast<int>(std::trunc(pa.x)) - left, y1 = static_cast<int>(std::trunc(pa.y)) - top;
  const int x2 = static_cast<int>(std::trunc(pb.x)) - left, y2 = static_cast<int>(std::trunc(pb.y)) - top;
  const int w = target->GetWidth(), h = target->GetHeight();
  // Drops only segments with both ends beyond the same side. One that passes a corner outside the
  // image still goes to DrawSegment.
  if ((x1 < 0 && x2 < 0) || (x1 > w && x2 > w) || (y1 < 0 && y2 < 0) || (y1 > h && y2 > h)) return;
  target->DrawSegment(x1, y1, x2, y2, lineWidth, colour, 0, 0);
}

void DrawGroundGrid(uint32_t colour, const JM3DScene& scene, KxVOffscreen* target, const KxRect* clip,
                    int lineWidth) {
  // Each step draws one line along z and one along x: i = 3 gives the lines at x = 30 and z = 30.
  for (int i = -10; i <= 10; ++i) {
    const double x = 10.0 * i;
    DrawClippedSegment(scene.WorldToCamera({x, 0, 100}), scene, scene.WorldToCamera({x, 0, -100}), target, clip,
                       lineWidth, colour);
    DrawClippedSegment(scene.WorldToCamera({100, 0, x}), scene, scene.WorldToCamera({-100, 0, x}), target, clip,
                       lineWidth, colour);
  }
}
