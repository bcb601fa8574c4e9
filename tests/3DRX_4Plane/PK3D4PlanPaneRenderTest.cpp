/*
 * Draws small scenes through the perspective and plan renderers into in-memory canvases and checks
 * the resulting pixels. One test runs a table of scene and style combinations, counts the pixels
 * of each value and asks which values occur. The other samples a single perspective pixel under
 * two opposite lights, then checks the mapping from view to pane coordinates by itself.
 */
#include <gtest/gtest.h>

#include <map>

#include "PK3D4PlanPaneRender.h"

using namespace PKTOOL;

namespace {

// A cube of side 10 around the origin, faces wound outwards.
PK3D4PlanObject* AddCube(PK3D4PlanScene& scene) {
  PK3D4PlanObject* o = scene.CreateObject();
  // Bits 0, 1 and 2 of the index choose the sign of x, y and z, so vertex 5 (binary 101) is (1,
  // -1, 1); the quads rely on this numbering.
  for (int i = 0; i < 8; ++i) o->AddVertex({(i & 1) ? 1.0 : -1.0, (i & 2) ? 1.0 : -1.0, (i & 4) ? 1.0 : -1.0});
  const int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  // Each quad becomes a fan from its first corner: {0, 2, 3, 1} gives 0-2-3 and 0-3-1. The cross
  // product for 0-2-3 is (0, 0, -4), which points out of the z = -1 side.
  for (const auto& q : quads)
    for (int t = 0; t < 2; ++t) {
      PK3D4PlanFace f;
      f.vertex[0] = q[0], f.vertex[1] = q[1 + t], f.vertex[2] = q[2 + t];
      const PK3D4PlanVector& a = o->m_vertices[q[0]].position;
      f.normal = Cross(o->m_vertices[q[1 + t]].position - a, o->m_vertices[q[2 + t]].position - a).Normalized();
      for (auto& n : f.cornerNormal) n = f.normal;
      o->m_faces.push_back(f);
    }
  o->ComputeVertexNormals();
  o->ComputeLocalBox();
  o->SetTransform({5, 5, 5}, {0, 0.4, 0}, {0, 0, 0});
  return o;
}

// The perspective canvas has one byte per pixel and the plan canvas four; the counting methods
// depend on that.
struct Panes {
  PK3DCanvas persp, plan;
  tagPANEVIEW perspView, planView;
  Panes() {
    persp.Init();
    persp.SetBitCount(8);
    persp.Create(200, 200);
    plan.Init();
    plan.SetBitCount(32);
    plan.Create(200, 200);
    perspView = {0, 100, 0, 0, 100, 100};
    planView = {1, 100, 0, 0, 100, 100};  // 10 world units: 48 pixels
  }
  ~Panes() {
    persp.Free();
    plan.Free();
  }
  // How many pixels have each value.
  std::map<uint32_t, int> Perspective() const {
    std::map<uint32_t, int> m;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 200; ++x) ++m[persp.bits[y * persp.stride + x]];
    return m;
  }
  std::map<uint32_t, int> Plan() const {
    std::map<uint32_t, int> m;
    // The stride is in bytes, so the row offset is added before the cast to 32-bit pixels.
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 200; ++x) ++m[reinterpret_cast<const uint32_t*>(plan.bits + y * plan.stride)[x]];
    return m;
  }
};

TEST(FourPlanePanes, WhatEachPaneShows) {
  struct Case {
    const char* name;
    bool cube, selected, hidden;
    int shade, wireframe, grids;
    // Perspective greys that must be present / absent; plan colours present.
    std::vector<uint32_t> perspHas, perspLacks, planHas;
  } cases[] = {
      {"empty", false, false, false, 1, 0, 0, {162}, {0, 146}, {k4PlanPaneBackground}},
      {"selected wireframe", true, true, false, 0, 1, 0, {79}, {146, 0}, {k4PlanSelectedPlan}},
      {"shaded, no wireframe", true, false, false, 1, 0, 0, {0}, {146}, {k4PlanObjectLine}},
      {"shaded with wireframe", true, false, false, 1, 1, 0, {0, 146}, {}, {k4PlanObjectLine}},
      {"hidden", true, false, true, 1, 1, 0, {162}, {0, 146}, {k4PlanObjectLine}},
      {"grids", false, false, false, 1, 0, 1, {191}, {}, {0xFF808F80, 0xFF8F8080, 0xFF80808F}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PK3D4PlanScene scene;
    if (c.cube) {
      PK3D4PlanObject* o = AddCube(scene);
      o->m_selected = c.selected;
      o->m_hidden = c.hidden;
    }
    Panes p;
    PK3D4PlanPaneStyle style;
    style.shade = c.shade;
    style.wireframe = c.wireframe;
    style.perspectiveGrid = style.planGrid = c.grids;
    RenderPerspectivePane(scene, p.persp, p.perspView, style);
    RenderPlanPane(scene, p.plan, p.planView, style);
    const auto persp = p.Perspective(), plan = p.Plan();
    for (uint32_t g : c.perspHas) EXPECT_GT(persp.count(g), 0u) << "grey " << g;
    for (uint32_t g : c.perspLacks) EXPECT_EQ(persp.count(g), 0u) << "grey " << g;
    for (uint32_t colour : c.planHas) EXPECT_GT(plan.count(colour), 0u) << std::hex << colour;
    // With nothing to draw, one distinct value per pane means that no stray pixel appeared beside
    // the background.
    if (!c.cube && !c.grids) {
      EXPECT_EQ(persp.size(), 1u);
      EXPECT_EQ(plan.size(), 1u);
    }
  }
}

TEST(FourPlanePanes, ShadingFollowsTheLight) {
  PK3D4PlanScene scene;
  AddCube(scene)->SetTransform({5, 5, 5}, {0, 0, 0}, {0, 0, 0});  // the front face square to the camera's x
  Panes p;
  PK3D4PlanPaneStyle style;
  style.light[0] = 0, style.light[1] = 0, style.light[2] = 1;  // from the viewer
  RenderPerspectivePane(scene, p.persp, p.perspView, style);
  const int front = p.persp.bits[100 * p.persp.stride + 100];
  style.light[2] = -1;  // from behind: the ambient quarter only
  // The canvas still holds the bright picture, so the next reading also depends on this render
  // replacing it. A quarter of 255 is 63.75, cut to 63.
  RenderPerspectivePane(scene, p.persp, p.perspView, style);
  const int back = p.persp.bits[100 * p.persp.stride + 100];
  EXPECT_GT(front, 200);
  EXPECT_EQ(back, 63);
  // The view point lands where the pane's scale, offset and centre put it.
  const tagPANEVIEW v{0, 100, 0.5, -0.25, 10, 20};
  // x = 10 + 100 * (0.25 + 0.5) = 85 and y = 20 - 100 * (0.5 - 0.25) = -5: rows grow downwards,
  // and a point above the pane is not clamped.
  const POINT q = ProjectToPane(v, 0.25, 0.5);
  EXPECT_EQ(q.x, 85);
  EXPECT_EQ(q.y, -5);
}

}  // namespace
