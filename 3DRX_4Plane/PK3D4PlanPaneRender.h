// What the four panes show of the scene: the perspective pane rendered shaded (with the
// objects' outline hulls in black behind them) or as a wireframe into an 8-bit grey
// canvas, the three plan panes as coloured wireframes over a plan grid into 32-bit
// canvases. The overlays drawn with the GDI (page frame, camera, handles, markers) are
// the split view's.
#pragma once

#include "PK3D4PlanScene.h"
#include "PK3DCanvas.h"
#include "win32/base.h"

namespace PKTOOL {

// Canvas colours (0xAARRGGBB; the perspective canvas keeps the low byte as its grey).
inline constexpr uint32_t k4PlanPaneBackground = 0x00A2A2A2;
inline constexpr uint32_t k4PlanObjectLine = 0xFF2E3192;
inline constexpr uint32_t k4PlanSelectedPerspective = 0xFF00004F;
inline constexpr uint32_t k4PlanSelectedPlan = 0xFFFF00FF;
inline constexpr uint32_t k4PlanOutlineFace = 0xFF000000;
inline constexpr uint32_t k4PlanPerspectiveGrid = 0xFFBFD9BF;

// The projection parameters of one pane: view units to pixels.
struct tagPANEVIEW {
  int pane = 0;
  int scale = 320;            // pixels per view unit
  double offsetX = 0, offsetY = 0;  // view units
  int centreX = 0, centreY = 0;     // pixels
};

// A view point into the pane: x = trunc((ox + x) s) + cx, y = cy - trunc((oy + y) s).
POINT ProjectToPane(const tagPANEVIEW& view, double x, double y);

struct PK3D4PlanPaneStyle {
  int shade = 1;
  int wireframe = 0;
  int perspectiveGrid = 0;
  int planGrid = 0;
  double light[3] = {0, 0, 1};  // the light direction, its z towards the viewer
};

// Renders pane 0 into its 8-bit canvas (cleared first) after bringing the scene up to date.
void RenderPerspectivePane(PK3D4PlanScene& scene, PK3DCanvas& canvas, const tagPANEVIEW& view,
                           const PK3D4PlanPaneStyle& style);
// Renders plan pane view.pane (1 top, 2 front, 3 side) into its 32-bit canvas.
void RenderPlanPane(PK3D4PlanScene& scene, PK3DCanvas& canvas, const tagPANEVIEW& view,
                    const PK3D4PlanPaneStyle& style);

}  // namespace PKTOOL
