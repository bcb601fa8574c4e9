// Redrawing the four panes of the four-plane view (a shaded perspective pane with outline
// hulls, three plan wireframes over their grids, every view projected again) for a
// 20,000-triangle sphere, beside the 3D engine rendering the same triangles once into one
// image of the pane's size. Before the timing the panes are checked: the sphere covers
// the middle of the perspective pane, shaded and outlined, and shows in every plan pane.
// FourPanes reports the ratio as the counter "vs_engine" (goal: 4.5).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "JM3DRenderer.h"
#include "JM3DRenderingImageVO.h"
#include "KxVirtualMemory.h"
#include "PK3D4PlanPaneRender.h"
#include "TestScenes.h"

namespace {

using namespace PKTOOL;

constexpr int kPaneWidth = 480, kPaneHeight = 360;

struct FourPaneModel {
  JM3DScene engine;
  PK3D4PlanScene scene;
  PK3D4PlanObject* object = nullptr;
  PK3DCanvas canvas[4];
  tagPANEVIEW view[4];
  PK3D4PlanPaneStyle style;
  double light[3] = {0.4, 0.5, -0.768};
  FourPaneModel() {
    const JM3DObject* sphere = test_scenes::AddSphere(engine, 14, 101, 100, {0, 0, 0});  // 20,000 faces
    engine.SetViewSize(kPaneWidth, kPaneHeight, 1);
    object = scene.CreateObject();
    for (const JM3DVector& v : sphere->m_vertices) object->AddVertex({v.x, v.y, v.z});
    // The test sphere's faces turn clockwise seen from outside; the view shows the faces
    // that turn counter-clockwise, so the copy takes each face's corners the other way round
    // (and its normals outwards).
    for (const JM3DFace& f : sphere->m_faces) {
      PK3D4PlanFace face;
      const int order[3] = {0, 2, 1};
      for (int k = 0; k < 3; ++k) {
        const JM3DFace& s = f;
        face.vertex[k] = s.vertex[order[k]];
        const JM3DVector& n = s.cornerNormal[order[k]];
        face.cornerNormal[k] = {-n.x, -n.y, -n.z};
      }
      face.normal = {-f.normal.x, -f.normal.y, -f.normal.z};
      object->m_faces.push_back(face);
    }
    object->ComputeVertexNormals();
    object->ComputeLocalBox();
    object->SetTransform({1, 1, 1}, {0, 0, 0}, {0, 0, 0});
    for (int i = 0; i < 4; ++i) {
      canvas[i].Init();
      canvas[i].SetBitCount(i == 0 ? 8 : 32);
      canvas[i].Create(kPaneWidth, kPaneHeight);
      view[i] = {i, i == 0 ? kPaneHeight / 2 : 320, 0, 0, kPaneWidth / 2, kPaneHeight / 2};
    }
    style.shade = 1;
    style.planGrid = 1;
    style.perspectiveGrid = 1;
    for (int a = 0; a < 3; ++a) style.light[a] = light[a];
  }
  size_t Count() const { return object->m_faces.size(); }
  // Every view projected again, as after the object was turned, and the four panes drawn.
  void Redraw() {
    object->m_projectionDirty = 1;
    object->m_hullDirty = 1;
    scene.viewsDirty = 1;
    RenderPerspectivePane(scene, canvas[0], view[0], style);
    for (int i = 1; i < 4; ++i) RenderPlanPane(scene, canvas[i], view[i], style);
  }
};

FourPaneModel& TheFourPaneModel() {
  static FourPaneModel model;
  return model;
}

// Empty when the panes show what they should.
std::string CheckPanes() {
  static std::string verdict = [] {
    FourPaneModel& m = TheFourPaneModel();
    m.Redraw();
    const PK3DCanvas& p = m.canvas[0];
    long drawn = 0, outline = 0;
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) {
        const uint8_t g = p.bits[size_t(y) * p.stride + x];
        drawn += g != 162 && g != 191;
        outline += g == 0;
      }
    const uint8_t centre = p.bits[size_t(p.height / 2) * p.stride + p.width / 2];
    long plan[3] = {0, 0, 0};
    for (int i = 1; i < 4; ++i)
      for (int y = 0; y < m.canvas[i].height; ++y)
        for (int x = 0; x < m.canvas[i].width; ++x)
          plan[i - 1] += reinterpret_cast<const uint32_t*>(m.canvas[i].bits + size_t(y) * m.canvas[i].stride)[x] ==
                         k4PlanObjectLine;
    char text[256] = "";
    if (drawn < long(kPaneWidth) * kPaneHeight / 20 || outline == 0 || centre == 162 || centre == 0 ||
        *std::min_element(plan, plan + 3) < 1000)
      std::snprintf(text, sizeof text, "panes wrong: perspective %ld drawn, %ld outline, centre %d; plan %ld %ld %ld", drawn,
                    outline, centre, plan[0], plan[1], plan[2]);
    else
      std::printf("output check: perspective %ld pixels drawn (%ld outline), plan panes %ld / %ld / %ld line pixels\n",
                  drawn, outline, plan[0], plan[1], plan[2]);
    return std::string(text);
  }();
  return verdict;
}

double g_engineSeconds = 0;

void FourPanes_Engine(benchmark::State& state) {
  static const bool pool = [] {
    kxCreateVirtualMemoryInFolder(1, 50, nullptr);
    return true;
  }();
  (void)pool;
  FourPaneModel& m = TheFourPaneModel();
  double fastest = 1e30;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    JM3DRenderingImageVO set(600);
    m.engine.m_viewChanged = 1;
    JM3DRenderer(&m.engine).Render(kxGetVirtualMemory(), &set, 8, nullptr, kPaneWidth, kPaneHeight, m.light, 0, nullptr);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    fastest = std::min(fastest, seconds);
    state.SetIterationTime(seconds);
    state.PauseTiming();
    set.Release();
    state.ResumeTiming();
  }
  g_engineSeconds = fastest;
  state.counters["triangles"] = double(m.Count());
}
BENCHMARK(FourPanes_Engine)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

void FourPanes(benchmark::State& state) {
  const std::string verdict = CheckPanes();
  if (!verdict.empty()) return state.SkipWithError(verdict.c_str());
  FourPaneModel& m = TheFourPaneModel();
  double fastest = 1e30;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    m.Redraw();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    fastest = std::min(fastest, seconds);
    state.SetIterationTime(seconds);
  }
  state.counters["triangles"] = double(m.Count());
  if (g_engineSeconds > 0) {
    state.counters["vs_engine"] = fastest / g_engineSeconds;
    std::printf("four panes of %d x %d, %zu triangles: %.2f ms, the 3D engine's one image %.2f ms, ratio %.2f\n",
                kPaneWidth, kPaneHeight, m.Count(), fastest * 1e3, g_engineSeconds * 1e3, fastest / g_engineSeconds);
  }
}
BENCHMARK(FourPanes)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
