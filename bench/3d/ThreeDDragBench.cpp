// One step of a drag in the 3D layer page: the user turns the camera (or the
// selected object) on the page and the page's working group is drawn again
// (PKW3DRXView::OnPagePointerDrag: the turn, then the viewport drawing the
// ground grid and the scene into the group's 32-bit image). The scene is a
// sphere of 20,000 faces on a B4 page (6071 x 8598 at 600 dpi).
//
// ThreeDDragStep: the working group covering the page at the page's own
// resolution (600 dpi). ThreeDDragStep_150: the same at 150 dpi, the
// resolution a new 3D layer's group has on such a page and the one the 3D
// page gives its working group (a 16th of the pixels). The page view's own
// repaint that follows each step in the program (the fit view's) is not in
// these figures; it is the ViewFit case of ViewBench.cpp.
//
// Before the timing both are checked: one drag step must draw the sphere and
// the grid into the group's image, covering a like share of the page at both
// resolutions.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "KxVOffscreen.h"
#include "KxVirtualMemory.h"
#include "PKGroupLayer.h"
#include "PKLayerFactory.h"
#include "PKLayerTypes.h"
#include "PKPageInfo.h"
#include "PKW3DRXView.h"
#include "TestScenes.h"

namespace {

using namespace PKTOOL;

constexpr int kPageW = 6071, kPageH = 8598;  // B4 at 600 dpi

struct DragCase {
  PKPageInfo info{600.0, kPageW, kPageH};
  std::unique_ptr<PKLayer> made;
  PKGroupLayer* group = nullptr;
  PKW3DRXView* view = nullptr;
  int step = 0;
  explicit DragCase(double resolution) {
    kxCreateVirtualMemoryInFolder(1, 50, nullptr);
    made.reset(CreateLayer(kLayerGroup, -1, &info));
    group = dynamic_cast<PKGroupLayer*>(made.get());
    if (!group) return;
    const int w = info.GetPageWidth().GetAsPixel(resolution), h = info.GetPageHeight().GetAsPixel(resolution);
    group->CreateImage(w, h, 32, resolution, "3D");
    auto* work = dynamic_cast<PKBitmapLayer*>(CreateLayer(kLayerRasterV3, 2, &info));
    if (work) {
      work->CreateImage(w, h, 8, resolution, "work");
      group->InsertChildAtBottom(work);
    }
    auto* v = new PKW3DRXView;
    if (!group->Attach3DView(v, 1)) return;
    view = v;
    test_scenes::AddSphere(view->GetScene(), 14, 101, 100, {0, 0, 0});  // 20,000 faces
    view->OnPagePointerDown(kPageW / 2, kPageH / 2, 0);
  }
  // One drag step of 8 page pixels, back and forth.
  void Step() {
    const int dx = (step++ & 1) ? -8 : 8;
    view->OnPagePointerDrag(kPageW / 2 + dx, kPageH / 2 + dx / 2);
  }
  // The share of the image's blocks that hold pixels.
  double Covered() const {
    KxVOffscreen* image = group->GetImage();
    int across = 0, down = 0;
    const int n = image->GetBlockCount(&across, &down);
    int exist = 0;
    for (int i = 0; i < n; ++i) exist += image->GetBlockExist(i) ? 1 : 0;
    return n ? static_cast<double>(exist) / n : 0;
  }
};

// Made once and kept to the end of the process (the view stays bound to its group).
DragCase& TheCase(double resolution) {
  static DragCase* at600 = new DragCase(600.0);
  static DragCase* at150 = new DragCase(150.0);
  return resolution == 600.0 ? *at600 : *at150;
}

std::string Check() {
  static const std::string verdict = [] {
    DragCase& a = TheCase(600.0);
    DragCase& b = TheCase(150.0);
    if (!a.view || !b.view) return std::string("the 3D view could not be bound to the group");
    a.Step();
    b.Step();
    const double ca = a.Covered(), cb = b.Covered();
    std::fprintf(stderr, "3D drag step: %dx%d image at 600 dpi, %.1f %% of its blocks drawn; at 150 dpi %.1f %%\n",
                 a.group->GetImage()->GetWidth(), a.group->GetImage()->GetHeight(), ca * 100, cb * 100);
    if (a.group->GetImage()->GetWidth() != kPageW) return std::string("the 600-dpi image is not the page's size");
    if (ca < 0.05 || cb < 0.05) return std::string("the drag step drew (almost) nothing");
    if (std::fabs(ca - cb) > 0.25) return std::string("the two resolutions draw different pictures");
    return std::string();
  }();
  return verdict;
}

void ThreeDDragStep(benchmark::State& state) {
  if (const std::string why = Check(); !why.empty()) return state.SkipWithError(why.c_str());
  DragCase& c = TheCase(600.0);
  for (auto _ : state) c.Step();
}
BENCHMARK(ThreeDDragStep)->Unit(benchmark::kMillisecond);

void ThreeDDragStep_150(benchmark::State& state) {
  if (const std::string why = Check(); !why.empty()) return state.SkipWithError(why.c_str());
  DragCase& c = TheCase(150.0);
  for (auto _ : state) c.Step();
}
BENCHMARK(ThreeDDragStep_150)->Unit(benchmark::kMillisecond);

}  // namespace
