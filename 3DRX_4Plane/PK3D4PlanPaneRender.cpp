/*
 * Draws the scene's objects into the pane canvases: shaded or wireframe for pane 0, wireframe for
 * the three plan panes. Both render functions call scene.Update() before they read any projected
 * point, facing flag or view normal, because the update is what stores these in the vertices and
 * faces. ProjectToPane then turns the stored points into pixels. Grid lines belong to no object,
 * so they are projected from world space while drawing.
 */
#include "PK3D4PlanPaneRender.h"

#include <cmath>

namespace PKTOOL {

POINT ProjectToPane(const tagPANEVIEW& v, double x, double y) {
  POINT p;
  p.x = LONG(std::trunc((v.offsetX + x) * v.scale)) + v.centreX;
  p.y = v.centreY - LONG(std::trunc((v.offsetY + y) * v.scale));
  return p;
}

namespace {

// A world segment carried into the pane's view space, cut at the near plane where one end
// lies behind it, and drawn.
void DrawWorldSegment(const PK3D4PlanScene& scene, PK3DCanvas& canvas, const tagPANEVIEW& v,
                      const PK3D4PlanVector& a, const PK3D4PlanVector& b) {
  const bool ortho = v.pane != 0;
  PK3D4PlanVector ca = scene.TransformByView(v.pane, a), cb = scene.TransformByView(v.pane, b), qa, qb;
  // The orthographic projection never fails, so the cut below concerns pane 0 only.
  bool okA = scene.ProjectCamera(ortho, ca, qa), okB = scene.ProjectCamera(ortho, cb, qb);
  if (!okA && !okB) return;
  if (!okA || !okB) {
    double t;
    if (!scene.NearCrossing(ca.z, cb.z, t)) return;
    const PK3D4PlanVector cut = ca + (cb - ca) * t;
    if (!okA) okA = scene.ProjectCamera(ortho, cut, qa);
    else okB = scene.ProjectCamera(ortho, cut, qb);
    if (!okA || !okB) return;
  }
  auto px = [&](const PK3D4PlanVector& q) { return float((v.offsetX + q.x) * v.scale + v.centreX); };
  auto py = [&](const PK3D4PlanVector& q) { return float(v.centreY - (v.offsetY + q.y) * v.scale); };
  canvas.DrawLineF(px(qa), py(qa), float(qa.z), px(qb), py(qb), float(qb.z));
}

// Grid lines every 10 units from -100 to 100 in the plane of two axes; at 0 a line may
// take a colour of its own.
void DrawGrid(const PK3D4PlanScene& scene, PK3DCanvas& canvas, const tagPANEVIEW& v, int plane, uint32_t colour,
              uint32_t zeroFirst, uint32_t zeroSecond) {
  // Counting in whole steps makes the middle line exactly 0, so the k == 0 colour test needs no
  // tolerance; 21 lines run each way.
  for (int k = -10; k <= 10; ++k) {
    const double d = 10.0 * k;
    PK3D4PlanVector a0, a1, b0, b1;
    switch (plane) {
      case 1:  // ground plane y = 0
        a0 = {d, 0, 100}, a1 = {d, 0, -100}, b0 = {100, 0, d}, b1 = {-100, 0, d};
        break;
      case 2:  // z = 0
        a0 = {d, 100, 0}, a1 = {d, -100, 0}, b0 = {100, d, 0}, b1 = {-100, d, 0};
        break;
      default:  // x = 0
        a0 = {0, d, 100}, a1 = {0, d, -100}, b0 = {0, 100, d}, b1 = {0, -100, d};
        break;
    }
    canvas.SetColor(k == 0 ? zeroFirst : colour);
    DrawWorldSegment(scene, canvas, v, a0, a1);
    canvas.SetColor(k == 0 ? zeroSecond : colour);
    DrawWorldSegment(scene, canvas, v, b0, b1);
  }
}

// A quarter of full brightness is ambient: g = 1 gives 255, g = 0.5 gives 159, and g just above 0
// meets the 63 used for normals turned from the light. Both vectors must have unit length, since g
// above 1 would leave the range of a byte.
uint8_t Shade(const double light[3], const PK3D4PlanVector& n) {
  const double g = light[0] * n.x + light[1] * n.y + light[2] * n.z;
  return g > 0 ? uint8_t((0.75 * g + 0.25) * 255) : 63;
}

}  // namespace

void RenderPerspectivePane(PK3D4PlanScene& scene, PK3DCanvas& canvas, const tagPANEVIEW& view,
                           const PK3D4PlanPaneStyle& style) {
  // Camera z grows away from the viewer while the style's light z points towards the viewer, hence
  // the sign change.
  const double light[3] = {style.light[0], style.light[1], -style.light[2]};
  canvas.SetColor(k4PlanPaneBackground);
  canvas.Clear();
  scene.Update();
  for (const PK3D4PlanObject* o : scene.objects) {
    if (o->m_nullObject || o->m_hidden) continue;
    const uint32_t line = o->m_selected ? k4PlanSelectedPerspective : k4PlanObjectLine;
    const bool outline = style.shade && o->m_outline && !o->m_noOutline;
    const size_t n = o->m_vertices.size();
    for (const PK3D4PlanFace& f : o->m_faces) {
      // The cast turns a negative index into a huge one, so one comparison rejects both ends of
      // the range.
      if (size_t(f.vertex[0]) >= n || size_t(f.vertex[1]) >= n || size_t(f.vertex[2]) >= n) continue;
      const PK3D4PlanVertex* v[3] = {&o->m_vertices[f.vertex[0]], &o->m_vertices[f.vertex[1]],
                                     &o->m_vertices[f.vertex[2]]};
      // Comes before the face's own visibility test, because hull faces turned away from the
      // viewer are the ones that show as a rim around the object.
      if (outline && f.hullBackFacing) {
        POINT h[3];
        for (int k = 0; k < 3; ++k) h[k] = ProjectToPane(view, v[k]->hullProjected.x, v[k]->hullProjected.y);
        canvas.SetColor(k4PlanOutlineFace);
        canvas.FillTriangle(h[0].x, h[0].y, float(v[0]->hullProjected.z), h[1].x, h[1].y, float(v[1]->hullProjected.z),
                            h[2].x, h[2].y, float(v[2]->hullProjected.z));
      }
      if (!f.visibleInView[0]) continue;
      POINT s[3];
      float z[3];
      for (int k = 0; k < 3; ++k) {
        s[k] = ProjectToPane(view, v[k]->projected[0].x, v[k]->projected[0].y);
        z[k] = float(v[k]->projected[0].z);
      }
      canvas.SetColor(line);
      if (style.shade) {
        uint32_t grey[3];
        // Repeats the shade in all three colour bytes: 159 (0x9F) becomes 0xFF9F9F9F.
        for (int k = 0; k < 3; ++k) grey[k] = 0xFF000000u | 0x010101u * Shade(light, f.viewNormal[k]);
        canvas.FillShadedTriangle(s[0].x, s[0].y, z[0], grey[0], s[1].x, s[1].y, z[1], grey[1], s[2].x, s[2].y, z[2],
                                  grey[2]);
        // These edges lie on the triangle just filled and are drawn without depth; the plain
        // wireframe below passes depths.
        if (style.wireframe)
          for (int k = 0; k < 3; ++k) canvas.DrawLine2D(s[k].x, s[k].y, s[(k + 1) % 3].x, s[(k + 1) % 3].y);
      } else if (style.wireframe) {
        for (int k = 0; k < 3; ++k)
          canvas.DrawLine(s[k].x, s[k].y, z[k], s[(k + 1) % 3].x, s[(k + 1) % 3].y, z[(k + 1) % 3]);
      }
    }
  }
  if (style.perspectiveGrid) DrawGrid(scene, canvas, view, 1, k4PlanPerspectiveGrid, k4PlanPerspectiveGrid, k4PlanPerspectiveGrid);
}

void RenderPlanPane(PK3D4PlanScene& scene, PK3DCanvas& canvas, const tagPANEVIEW& view,
                    const PK3D4PlanPaneStyle& style) {
  const int i = view.pane;
  // Pane 0 and unknown panes return before the canvas is touched.
  if (i < 1 || i > 3) return;
  canvas.SetColor(k4PlanPaneBackground);
  canvas.Clear();
  scene.Update();
  // Drawn first, so that the objects' lines, which carry no depth, go over the grid.
  if (style.planGrid) {
    // The line along which a coordinate is 0 takes that coordinate's colour.
    constexpr uint32_t kX0 = 0xFF8F8080, kY0 = 0xFF808F80, kZ0 = 0xFF80808F;
    if (i == 1) DrawGrid(scene, canvas, view, 1, 0xFF808F80, kX0, kZ0);
    else if (i == 2) DrawGrid(scene, canvas, view, 2, 0xFF80808F, kX0, kY0);
    else DrawGrid(scene, canvas, view, 3, 0xFF8F8080, kY0, kZ0);
  }
  for (const PK3D4PlanObject* o : scene.objects) {
    // m_hidden is not looked at: a hidden object leaves the perspective pane but stays in the plan
    // panes.
    if (o->m_nullObject) continue;
    canvas.SetColor(o->m_selected ? k4PlanSelectedPlan : k4PlanObjectLine);
    const size_t n = o->m_vertices.size();
    for (const PK3D4PlanFace& f : o->m_faces) {
      if (!f.visibleInView[i]) continue;
      if (size_t(f.vertex[0]) >= n || size_t(f.vertex[1]) >= n || size_t(f.vertex[2]) >= n) continue;
      POINT s[3];
      for (int k = 0; k < 3; ++k) {
        const PK3D4PlanVector& q = o->m_vertices[f.vertex[k]].projected[i];
        s[k] = ProjectToPane(view, q.x, q.y);
      }
      for (int k = 0; k < 3; ++k) canvas.DrawLine2D(s[k].x, s[k].y, s[(k + 1) % 3].x, s[(k + 1) % 3].y);
    }
  }
}

}  // namespace PKTOOL
