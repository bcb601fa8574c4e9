// Redrawing the four panes of the four-plane view (a shaded perspective pane with outline
// hulls, three plan wireframes over their grids, every view projected again) for a
// 20,000-triangle sphere, beside the 3D engine rendering the same triangles once into one
// image of the pane's size. Before the timing the panes are checked: the sphere covers
// the middle of the perspective pane, shaded and outlined, and shows in every plan pane.
// FourPanes reports the ratio as the counter "vs_engine" (goal: 4.5). FourPanes_Window
// redraws the same scene through the split view window's whole paint: the four panes
// rendered, the perspective pane composed with its page, and every overlay (page frame,
// camera and its frame, the selected sphere's handles and manipulation control, the axis
// markers, the splitter), checked first on the composed picture.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "JM3DRenderer.h"
#include "JM3DRenderingImageVO.h"
#include "KxVirtualMemory.h"
#include "PK3D4PlanPaneRender.h"
#include "PKW4PlaneViewSplit.h"
#include "win32/gdi.h"
#include "win32/user.h"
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

// The dialog as the split view sees it, with the settings of the model above.
struct BenchOwner : PK4PlaneViewOwner {
  PK3D4PlanScene scene;
  PKW4PlaneViewSplit* split = nullptr;
  double zoom = 0.1;
  int redraw = 0x110100;
  PK3D4PlanScene* GetScene() override { return &scene; }
  int GetPaperWidth() override { return 4960; }
  int GetPaperHeight() override { return 7015; }
  double* GetMagnification() override { return &zoom; }
  void SetMagnification(const double*, int) override {}
  int GetShowCamera() override { return 1; }
  int GetShowCameraFrame() override { return 1; }
  int GetWireframe() override { return 0; }
  int GetShade() override { return 1; }
  int GetPerspectiveGrid() override { return 1; }
  int GetPlanGrid() override { return 1; }
  int GetShowBackground() override { return 0; }
  void GetLightDirection(double out[3]) override {
    const double* l = TheFourPaneModel().light;
    out[0] = l[0], out[1] = l[1], out[2] = l[2];
  }
  RECT GetFrameRect() override { return {300, 300, 4660, 6715}; }
  int GetRedrawFlags() override { return redraw; }
  void SetRedrawFlags(int m) override { redraw = m; }
  void SetRedraw(int m, int) override { redraw = m; }
  void RefreshPanel() override {}
  void FlushPanelRefresh() override {}
  void UpdateHideChecks() override {}
  int GetDragMode() override { return 4; }
  void SetDragMode(int) override {}
  int GetCameraMode() override { return 0; }
  void SetCameraMode(int) override {}
  int GetDragPending() override { return 0; }
  void SetDragPending(int) override {}
  void StoreDragStartScale(double) override {}
  void StoreDragStartRotation(const PK3D4PlanVector&) override {}
  void StoreDragStartPosition(const PK3D4PlanVector&) override {}
  void RecordCameraUndo(int, int) override {}
  void RecordObjectUndo(int, int) override {}
  int GetTreeShown() override { return 0; }
  int GetTreePane() override { return 3; }
  KxVOffscreen* GetPagePreview() override { return nullptr; }
  KxVOffscreen* GetViewImage(int) override { return nullptr; }
  std::vector<int>* GetViewImageBlocks(int) override { return nullptr; }
  int GetPreviewLevel() override { return -1; }
  double GetPreviewLevelPercent() override { return 100; }
};

// The split view over a copy of the sphere, its panes about 480 x 360 (the plan panes
// exactly, the perspective pane less its horizontal scroll bar).
struct WindowModel {
  BenchOwner owner;
  PKW4PlaneViewSplit split;
  PK3D4PlanObject* object = nullptr;
  HWND host = nullptr;
  HDC screen = nullptr, mem = nullptr;
  HBITMAP bitmap = nullptr;
  int width = 0, height = 0;
  WindowModel() {
    const PK3D4PlanObject& src = *TheFourPaneModel().object;
    object = owner.scene.CreateObject();
    object->m_vertices = src.m_vertices;
    object->m_faces = src.m_faces;
    object->SetTransform({1, 1, 1}, {0, 0, 0}, {0, 0, 0});
    object->m_selected = 1;
    owner.split = &split;
    split.SetOwner(&owner);
    width = 961 + GetSystemMetrics(SM_CXVSCROLL);
    height = 721;
    host = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, width, height, nullptr, nullptr, nullptr, nullptr);
    split.Create(host, WS_CHILD | WS_VISIBLE, 0, (HMENU)9003, "", 0, 0, width, height);
    split.m_splitX = 480;
    split.m_splitY = 360;
    split.Layout();
    split.SetSelected(0);
    screen = GetDC(split.GetHandle());
    mem = CreateCompatibleDC(screen);
    bitmap = CreateCompatibleBitmap(screen, width, height);
    SelectObject(mem, bitmap);
  }
  // Every view projected again, as after the object was turned, and the whole client
  // area painted with mask 0x110100.
  void Redraw() {
    object->m_projectionDirty = 1;
    object->m_hullDirty = 1;
    owner.scene.viewsDirty = 1;
    split.DrawClient(mem, 0x110100, true);
  }
};

WindowModel& TheWindowModel() {
  static WindowModel model;
  return model;
}

std::string CheckWindow() {
  static std::string verdict = [] {
    WindowModel& m = TheWindowModel();
    m.Redraw();
    // Count what the composed picture shows in each pane.
    long page = 0, shaded = 0, magenta = 0, frame = 0, handle = 0;
    for (int i = 0; i < 4; ++i) {
      const RECT& r = m.split.GetPaneRect(i);
      for (int y = r.top; y < r.bottom; y += 1)
        for (int x = r.left; x < r.right; x += 1) {
          const COLORREF c = GetPixel(m.mem, x, y);
          if (i == 0) {
            page += c == RGB(255, 255, 255);
            shaded += GetRValue(c) == GetGValue(c) && GetGValue(c) == GetBValue(c) && c != RGB(255, 255, 255) &&
                      c != RGB(162, 162, 162) && c != RGB(81, 81, 81);
            frame += c == RGB(255, 0, 0);
          } else {
            magenta += c == RGB(255, 0, 255);
            handle += c == RGB(0, 255, 0);
          }
        }
    }
    char text[256] = "";
    if (page < 10000 || shaded < 10000 || magenta < 30000 || frame < 100 || handle < 100)
      std::snprintf(text, sizeof text, "window wrong: page %ld, shaded %ld, frame %ld; plan magenta %ld, handles %ld", page,
                    shaded, frame, magenta, handle);
    else
      std::printf("window check: page %ld, shaded sphere %ld, page frame %ld pixels; plan panes %ld selected-line, %ld "
                  "handle pixels\n", page, shaded, frame, magenta, handle);
    return std::string(text);
  }();
  return verdict;
}

void FourPanes_Window(benchmark::State& state) {
  const std::string verdict = CheckWindow();
  if (!verdict.empty()) return state.SkipWithError(verdict.c_str());
  WindowModel& m = TheWindowModel();
  double fastest = 1e30;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    m.Redraw();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    fastest = std::min(fastest, seconds);
    state.SetIterationTime(seconds);
  }
  state.counters["triangles"] = double(m.object->m_faces.size());
  if (g_engineSeconds > 0) {
    state.counters["vs_engine"] = fastest / g_engineSeconds;
    const RECT& p = m.split.GetPaneRect(0);
    std::printf("split view paint, panes %ld x %ld (perspective) and 480 x 360, %zu triangles, overlays and page: "
                "%.2f ms, the 3D engine's one image %.2f ms, ratio %.2f\n",
                p.right - p.left, p.bottom - p.top, m.object->m_faces.size(), fastest * 1e3, g_engineSeconds * 1e3,
                fastest / g_engineSeconds);
  }
}
BENCHMARK(FourPanes_Window)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
