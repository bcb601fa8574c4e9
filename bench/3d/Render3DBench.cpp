// Rendering a 100,000-triangle scene (a finely cut sphere over a ground square) into B4
// 600-dpi shade, normal and depth images, beside Mesa's llvmpipe rendering the scene's
// camera-space faces with the same projection and size on one thread (the judge
// process of the renderer's tests, LP_NUM_THREADS=1; its time is its fastest clear, draw
// and finish, without reading the images back). Before the timing the three images are
// compared with Mesa's: coverage and depth may differ only on pixels whose centres lie on
// an edge. Render3D reports the ratio to Mesa as the counter "vs_mesa" (goal: 2.0).
// Render3DSphere and Render3DSphere_Mesa do the same with the 3D page's 20,000-face sphere
// (the drag step's model, bench/3d/ThreeDDragBench.cpp) over the ground square.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "JM3DRenderSettings.h"
#include "JM3DRenderToLayers.h"
#include "JM3DRenderer.h"
#include "JM3DRenderingImageVO.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "MesaJudge.h"
#include "TestScenes.h"

namespace {

constexpr int kWidth = 6071, kHeight = 8598;

// A sphere over a ground square, seen from the scene's default camera turned a little:
// of 224 x 224 quads, 99,906 faces; of 101 x 100, 20,002.
struct Model {
  PKTOOL::JM3DScene scene;
  std::vector<float> corners, normals;  // camera space, for the judge
  mesa_judge::Camera camera;
  double light[3] = {0.4, 0.5, -0.768};
  Model(int rings, int segments) {
    test_scenes::AddSphere(scene, 14, rings, segments, {0, 2, 0});
    test_scenes::AddGround(scene, 40, -12);
    scene.SetCameraRotation({25, 20, 0});
    scene.SetViewSize(kWidth, kHeight, 1);
    test_scenes::CameraSpaceFaces(scene, corners, normals);
    camera.focal = static_cast<float>(scene.m_projectionFactor);
    camera.originX = static_cast<float>(scene.m_screenOriginX);
    camera.originY = static_cast<float>(scene.m_screenOriginY);
    camera.nearZ = static_cast<float>(scene.m_nearDistance);
    const double len = std::sqrt(light[0] * light[0] + light[1] * light[1] + light[2] * light[2]);
    for (int a = 0; a < 3; ++a) camera.light[a] = static_cast<float>(light[a] / len);
  }
  size_t Count() const { return corners.size() / 9; }
};

enum Mesh { kFine, kSphere20k };

Model& TheModel(Mesh mesh) {
  static Model fine(224, 224), sphere(101, 100);
  return mesh == kFine ? fine : sphere;
}

// The whole render: the scene projected for the size, the images made, the faces drawn.
void RenderOurs(Mesh mesh, JM3DRenderingImageVO& set) {
  static const bool pool = [] {
    kxCreateVirtualMemoryInFolder(1, 50, nullptr);
    return true;
  }();
  (void)pool;
  Model& m = TheModel(mesh);
  m.scene.m_viewChanged = 1;  // projects again, as a render after a camera change does
  JM3DRenderer(&m.scene).Render(kxGetVirtualMemory(), &set, 8, nullptr, kWidth, kHeight, m.light, 0, nullptr);
}

double g_mesaSeconds[2] = {0, 0};

// Our images beside Mesa's, once a mesh: empty when they agree, else what differs.
std::string CheckAgainstMesa(Mesh mesh) {
  static std::string verdicts[2];
  static bool checked[2] = {false, false};
  if (checked[mesh]) return verdicts[mesh];
  checked[mesh] = true;
  verdicts[mesh] = [mesh] {
    Model& m = TheModel(mesh);
    mesa_judge::Images ref;
    std::string error;
    if (!mesa_judge::Render(PK_MESA_JUDGE, m.corners, m.normals, m.camera, kWidth, kHeight, &ref, &error, 0, 1))
      return error;
    JM3DRenderingImageVO set(600);
    RenderOurs(mesh, set);
    long covered = 0, coverage = 0, depth = 0, shade = 0, normal = 0;
    KxVOffscreen *d = set.GetDepthImage(), *s = set.GetShadeImage(), *n = set.GetNormalImage();
    KxVOffscreenAutoLock l1(d, 0), l2(s, 0), l3(n, 0);
    for (int y = 0; y < kHeight; ++y) {
      d->MoveCursor(0, y);
      s->MoveCursor(0, y);
      n->MoveCursor(0, y);
      for (int x = 0; x < kWidth; ++x, d->NextCursorX(), s->NextCursorX(), n->NextCursorX()) {
        const size_t i = static_cast<size_t>(y) * kWidth + x;
        float z = JM3DRenderingImageVO::kNoDepth;
        if (d->GetCurrentAddress()) std::memcpy(&z, d->GetCurrentAddress(), sizeof z);
        const bool mine = z != JM3DRenderingImageVO::kNoDepth, theirs = ref.depth[i] < 1e29f;
        covered += theirs;
        if (mine != theirs) ++coverage;
        if (!mine || !theirs) continue;
        depth += std::fabs(z - ref.depth[i]) > 1e-5f;
        shade += std::abs(s->Get8BitColor() - ref.shade[i]) > 1;
        const uint32_t rgb = n->Get24BitColor();
        bool off = false;
        for (int a = 0; a < 3; ++a) off |= std::abs(static_cast<int>((rgb >> (8 * a)) & 0xFF) - ref.normal[i * 3 + a]) > 1;
        normal += off;
      }
    }
    char text[256] = "";
    if (covered < static_cast<long>(kWidth) * kHeight / 4 || coverage > covered / 500 || depth > covered / 500 ||
        shade > covered / 500 || normal > covered / 500)
      std::snprintf(text, sizeof text, "differs from Mesa: covered %ld, coverage %ld, depth %ld, shade %ld, normal %ld",
                    covered, coverage, depth, shade, normal);
    else
      std::printf("output check: %ld pixels covered; differing coverage %ld, depth %ld, shade %ld, normal %ld\n",
                  covered, coverage, depth, shade, normal);
    return std::string(text);
  }();
  return verdicts[mesh];
}

void RenderMesa(benchmark::State& state, Mesh mesh) {
  const std::string verdict = CheckAgainstMesa(mesh);
  if (!verdict.empty()) return state.SkipWithError(verdict.c_str());
  Model& m = TheModel(mesh);
  for (auto _ : state) {
    mesa_judge::Images timing;
    std::string error;
    if (!mesa_judge::Render(PK_MESA_JUDGE, m.corners, m.normals, m.camera, kWidth, kHeight, &timing, &error, 3, 1))
      return state.SkipWithError(error.c_str());
    g_mesaSeconds[mesh] = timing.seconds;
    state.SetIterationTime(timing.seconds);
  }
  state.counters["triangles"] = static_cast<double>(m.Count());
}

void Render3D_Mesa(benchmark::State& state) { RenderMesa(state, kFine); }
BENCHMARK(Render3D_Mesa)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
void Render3DSphere_Mesa(benchmark::State& state) { RenderMesa(state, kSphere20k); }
BENCHMARK(Render3DSphere_Mesa)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void RenderTimed(benchmark::State& state, Mesh mesh) {
  const std::string verdict = CheckAgainstMesa(mesh);
  if (!verdict.empty()) return state.SkipWithError(verdict.c_str());
  double fastest = 1e30;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    JM3DRenderingImageVO set(600);
    RenderOurs(mesh, set);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    fastest = std::min(fastest, seconds);
    state.SetIterationTime(seconds);
    state.PauseTiming();
    set.Release();
    state.ResumeTiming();
  }
  const size_t count = TheModel(mesh).Count();
  state.counters["triangles"] = static_cast<double>(count);
  if (g_mesaSeconds[mesh] > 0) {
    state.counters["vs_mesa"] = fastest / g_mesaSeconds[mesh];
    std::printf("3D render, B4 600 dpi, %zu triangles: ours %.3f s, Mesa llvmpipe (1 thread) %.3f s, ratio %.2f\n",
                count, fastest, g_mesaSeconds[mesh], fastest / g_mesaSeconds[mesh]);
  }
}

void Render3D(benchmark::State& state) { RenderTimed(state, kFine); }
BENCHMARK(Render3D)->Iterations(4)->UseManualTime()->Unit(benchmark::kMillisecond);
void Render3DSphere(benchmark::State& state) { RenderTimed(state, kSphere20k); }
BENCHMARK(Render3DSphere)->Iterations(4)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same sphere all the way into the images its line and tone layers are made from, as
// the 3D layer's render does on a B4 600-dpi page with the render settings' defaults
// (outline and shaded tone at 600 dpi): the render above plus outline and shade map. No
// library does this part; its time is recorded beside the pair.
void Render3DSphereToLayers(benchmark::State& state) {
  Model& m = TheModel(kSphere20k);
  static const bool pool = [] {
    kxCreateVirtualMemoryInFolder(1, 50, nullptr);
    return true;
  }();
  (void)pool;
  PKTOOL::tagRENDERSETTINGS settings;
  KxVOffscreen* layerImage = KxVOffscreen::CreateOffscreen(32);
  layerImage->Create(kxGetVirtualMemory(), (kWidth + 3) / 4, (kHeight + 3) / 4, 150);
  JM3DRenderToLayersRequest request;
  request.scene = &m.scene;
  request.settings = &settings;
  request.outputMode = settings.outputMode;
  request.pageWidth = kWidth;
  request.pageHeight = kHeight;
  request.memory = kxGetVirtualMemory();
  request.layerImage = layerImage;
  for (int a = 0; a < 3; ++a) request.light[a] = m.light[a];
  int dirty = 1;
  request.renderDirty = &dirty;
  const auto render = [&](KxVOffscreen* (&slots)[4]) {
    m.scene.m_viewChanged = 1;
    return RenderSceneToLayers(request, &slots[0], &slots[1], &slots[2], &slots[3]);
  };
  const auto release = [](KxVOffscreen* (&slots)[4]) {
    for (KxVOffscreen*& image : slots)
      if (image) KxVOffscreen::DeleteOffscreen(image), image = nullptr;
  };
  // Checked once before the timing: the outline holds line where the sphere's edges stand
  // and none elsewhere, at the page's size and 600 dpi, and the tone image is made.
  long inked = 0, sampled = 0;
  {
    KxVOffscreen* slots[4] = {};
    const bool done = render(slots);
    KxVOffscreen* outline = slots[0];
    if (done && outline && slots[1]) {
      KxVOffscreenAutoLock lock(outline, 0);
      for (int y = 0; y < outline->GetHeight(); y += 8) {
        outline->MoveCursor(0, y);
        for (int x = 0; x < outline->GetWidth(); ++x, outline->NextCursorX()) {
          ++sampled;
          if (!outline->GetCurrentAddress()) continue;
          switch (outline->GetBitCount()) {
            case 1: inked += outline->Get1BitColor() != 0; break;
            case 2: inked += outline->Get2BitColor() != 0; break;
            default: inked += outline->Get8BitColor() != 0; break;
          }
        }
      }
    }
    const bool sound = done && outline && slots[1] && inked > 0 && inked < sampled &&
                       outline->GetWidth() == kWidth && outline->GetResolution() == 600;
    release(slots);
    if (!sound) {
      KxVOffscreen::DeleteOffscreen(layerImage);
      return state.SkipWithError("no outline and tone images at the page's size and 600 dpi");
    }
  }
  for (auto _ : state) {
    KxVOffscreen* slots[4] = {};
    const auto start = std::chrono::steady_clock::now();
    render(slots);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    release(slots);
  }
  KxVOffscreen::DeleteOffscreen(layerImage);
  state.counters["outline_nonzero_sampled"] = static_cast<double>(inked);
}
BENCHMARK(Render3DSphereToLayers)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
