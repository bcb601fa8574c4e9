// Thinning and vectorising a B4 600-dpi 1-bit line drawing: the thinning
// (load and thin to the end) beside scikit-image's skeletonize on the same
// bitmap (a python3 process that times skeletonize alone), and the whole
// raster-to-vector conversion beside potrace tracing the same bitmap. The
// outputs are checked once before timing: the skeletons hold about as many
// pixels (within 5 %), and both vectorisers give lines.
#include <benchmark/benchmark.h>
#include <potracelib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "KxVOffscreenAutoLock.h"
#include "PKBitmapLayer.h"
#include "PKFilterThining.h"
#include "PKFilterVectorize.h"
#include "PKLayerFactory.h"
#include "PKLayerTypes.h"
#include "PKPageInfo.h"
#include "PKServices.h"
#include "PKVector.h"
#include "ShapesBenchSupport.h"

namespace {

using namespace shapes_bench;
using namespace PKTOOL;

// Pen lines 3 to 9 pixels wide wandering over the page (a fixed seed).
std::vector<uint8_t> MakeDrawing() {
  // One byte per pixel, 0 or 1, in rows of kPageWidth. The 1-bit image, the raw file for python
  // and the potrace map are all filled from this one array, so every side works on the same
  // drawing.
  std::vector<uint8_t> bits(size_t(kPageWidth) * size_t(kPageHeight), 0);
  uint32_t seed = 12345;
  // The state wraps modulo 2^32. Its low 8 bits are dropped because the low bits of such a
  // generator repeat after short periods; what remains is 0 to 65535.
  auto next = [&seed]() {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) & 0xFFFF;
  };
  // Sets the pixels whose centre distance is at most r. Clipping is done per pixel, so a stroke
  // may wander off the page and come back.
  auto disk = [&](double cx, double cy, double r) {
    for (int y = int(cy - r); y <= int(cy + r) + 1; ++y)
      for (int x = int(cx - r); x <= int(cx + r) + 1; ++x)
        if (x >= 0 && y >= 0 && x < kPageWidth && y < kPageHeight && (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r)
          bits[size_t(y) * size_t(kPageWidth) + size_t(x)] = 1;
  };
  for (int stroke = 0; stroke < 700; ++stroke) {
    double x = next() % kPageWidth, y = next() % kPageHeight;
    double heading = next() / 65536.0 * 6.283;
    // The remainder 0 to 6 gives radii 1.5 to 4.5 in half steps: 6 gives 1.5 + 3.0 = 4.5, a line
    // about 9 pixels wide.
    const double r = 1.5 + (next() % 7) / 2.0;
    const int steps = 100 + next() % 400;
    for (int i = 0; i < steps; ++i) {
      // Each step turns by -0.05 to just under 0.05 radians and moves one pixel. That is less than
      // the smallest radius, so neighbouring disks overlap and the line has no gaps.
      heading += (int(next() % 200) - 100) / 2000.0;
      x += std::cos(heading), y += std::sin(heading);
      disk(x, y, r);
    }
  }
  return bits;
}

const std::vector<uint8_t>& Drawing() {
  static const std::vector<uint8_t> bits = MakeDrawing();
  return bits;
}

ImagePtr DrawingImage() {
  ImagePtr image = MakeImage(1, kPageWidth, kPageHeight);
  // Declared after the image, so the lock is released before the image could be destroyed.
  // Returning the image moves ownership only; the raw pointer held here stays valid.
  KxVOffscreenAutoLock lock(image.get(), 1);
  const auto& bits = Drawing();
  for (int y = 0; y < kPageHeight; ++y)
    for (int x = 0; x < kPageWidth; ++x)
      if (bits[size_t(y) * size_t(kPageWidth) + size_t(x)]) {
        image->MoveCursor(x, y);
        image->Set1BitColor(1);
      }
  return image;
}

int ThinOurs(KxVOffscreen* image) {
  PKFilterThining t;
  t.Load(image, KxVOffscreen::cbBlack2Bit, image->GetRect(), 0);
  t.Thin(1000, 0);
  // Counting the non-zero cells gives the figure compared with skeletonize's sum. The count is
  // part of what Thinning times.
  int kept = 0;
  for (int y = 0; y < t.GetHeight(); ++y)
    for (int x = 0; x < t.GetWidth(); ++x) kept += t.GetCell(x, y) != 0;
  return kept;
}

// skeletonize in a python3 process: its own timing of skeletonize (seconds)
// and the skeleton's pixel count; none when scikit-image is missing.
struct Skeletonized {
  double seconds;
  long count;
};
std::optional<Skeletonized> Skeletonize() {
  // Written on the first call and reused by later ones; the process id keeps parallel runs apart.
  // If the file can't be opened the path is still returned, python then fails on it, and the
  // caller gets no result.
  static const std::string raw = [] {
    const std::string path = "/tmp/pk-thin-bench-" + std::to_string(getpid()) + ".raw";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
      std::fwrite(Drawing().data(), 1, Drawing().size(), f);
      std::fclose(f);
    }
    return path;
  }();
  // The shell command puts this text between single quotes, so it must not contain one. The
  // arguments are path, width, height; reshape takes rows first, hence argv[3] before argv[2].
  const std::string script =
      "import sys, time, numpy as np\n"
      "from skimage.morphology import skeletonize\n"
      "a = np.fromfile(sys.argv[1], dtype=np.uint8).reshape(int(sys.argv[3]), int(sys.argv[2])) != 0\n"
      "t = time.perf_counter(); s = skeletonize(a); t = time.perf_counter() - t\n"
      "print(t, int(s.sum()))\n";
  const std::string command = "/usr/bin/python3 -c '" + script + "' " + raw + " " + std::to_string(kPageWidth) + " " +
                              std::to_string(kPageHeight) + " 2>/dev/null";
  FILE* p = popen(command.c_str(), "r");
  if (!p) return std::nullopt;
  Skeletonized s{};
  // Errors go to /dev/null, so a failed import or a missing file shows only as fewer than two
  // values read here.
  const int read = std::fscanf(p, "%lf %ld", &s.seconds, &s.count);
  pclose(p);
  if (read != 2) return std::nullopt;
  return s;
}

void Thinning(benchmark::State& state) {
  ImagePtr image = DrawingImage();
  // Runs once per process, even if the benchmark function is entered again. The tolerance is an
  // integer twentieth of the reference count: for 10,000 pixels, 500 either way.
  static const bool checked = [&] {
    const int ours = ThinOurs(image.get());
    const std::optional<Skeletonized> theirs = Skeletonize();
    return theirs && std::abs(ours - theirs->count) <= theirs->count / 20;
  }();
  if (!checked) {
    state.SkipWithError("the skeleton differs from skeletonize's by more than 5 % (or scikit-image is missing)");
    return;
  }
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(ThinOurs(image.get()));
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
}

void Thinning_Ref(benchmark::State& state) {
  for (auto _ : state) {
    const std::optional<Skeletonized> s = Skeletonize();
    if (!s) {
      state.SkipWithError("python3-skimage is missing");
      return;
    }
    // The time measured inside python is reported, so starting the interpreter, importing and
    // reading the file are left out.
    state.SetIterationTime(s->seconds);
  }
}

// Members are destroyed in reverse order: the source layer first, then the page it was created
// with, then the services scope. Keep this order when adding members.
struct VectorizePage {
  std::optional<PKServicesScope> engine;
  PKPageInfo page{600, kPageWidth, kPageHeight};
  std::unique_ptr<PKLayer> source;
  VectorizePage() {
    engine.emplace(pkServicesChanged(pkWireVectorEngine));
    source.reset(CreateLayer(kLayerRasterV3, 1, &page));
    auto* raster = static_cast<PKBitmapLayer*>(source.get());
    raster->CreateImage(kPageWidth, kPageHeight, 1, 600.0, "lines");
    ImagePtr drawn = DrawingImage();
    raster->GetImage()->CommonCopy(0, 0, kPageWidth, kPageHeight, drawn.get(), 0, 0, 0, 0);
  }
  // Strokes made, over the target and the layers it spilled into.
  int Convert() {
    // A new target for each call, so no strokes from an earlier pass are in it. Making and
    // deleting it falls within the timed part.
    std::unique_ptr<PKLayer> target(CreateLayer(kLayerVector, 1, &page));
    static_cast<PKBitmapLayer*>(target.get())->CreateImage(kPageWidth, kPageHeight, 2, 600.0, "traced");
    KxTArray<PKLayer*> extras;
    PKVectorizeSettings settings;
    settings.maxWidth = 20;
    settings.overflow = &extras;
    PKFilterVectorize vectorize(nullptr);
    const int made = vectorize.ConvertLayer(source.get(), target.get(), settings);
    // The layers collected through settings.overflow belong to this function and are deleted here.
    for (int i = 0; i < extras.GetSize(); ++i) delete extras[i];
    return made;
  }
};

// The drawing in potrace's bitmap form, made once outside the timing.
constexpr int kWordBits = 8 * int(sizeof(potrace_word));
// Rounded up to whole words: with 64-bit words, a row of 100 pixels takes (100 + 63) / 64 = 2.
constexpr int kWordsPerRow = (kPageWidth + kWordBits - 1) / kWordBits;
const std::vector<potrace_word>& PotraceMap() {
  static const std::vector<potrace_word> map = [] {
    const auto& bits = Drawing();
    std::vector<potrace_word> m(size_t(kWordsPerRow) * size_t(kPageHeight), 0);
    // The leftmost pixel goes to the highest bit of its word. With 64-bit words, x = 70 lands in
    // word 1, shifted by 63 - 6 = 57.
    for (int y = 0; y < kPageHeight; ++y)
      for (int x = 0; x < kPageWidth; ++x)
        if (bits[size_t(y) * size_t(kPageWidth) + size_t(x)])
          m[size_t(y) * size_t(kWordsPerRow) + size_t(x / kWordBits)] |= potrace_word(1)
                                                                         << (kWordBits - 1 - x % kWordBits);
    return m;
  }();
  return map;
}

int TracePaths() {
  // The bitmap struct wants a non-const pointer, but potrace_trace takes the bitmap as const and
  // only reads it, so the shared map stays unchanged.
  potrace_bitmap_t bitmap{kPageWidth, kPageHeight, kWordsPerRow, const_cast<potrace_word*>(PotraceMap().data())};
  potrace_param_t* param = potrace_param_default();
  potrace_state_t* traced = potrace_trace(param, &bitmap);
  int paths = 0;
  // An incomplete trace counts as 0 paths, which fails the check in Vectorize. The next links
  // reach every path, holes included.
  if (traced && traced->status == POTRACE_STATUS_OK)
    for (potrace_path_t* p = traced->plist; p; p = p->next) ++paths;
  potrace_state_free(traced);
  potrace_param_free(param);
  return paths;
}

void Vectorize(benchmark::State& state) {
  VectorizePage page;
  static const bool checked = page.Convert() > 0 && TracePaths() > 0;
  if (!checked) {
    state.SkipWithError("a vectoriser gave no lines");
    return;
  }
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(page.Convert());
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
}

void Vectorize_Ref(benchmark::State& state) {
  // Builds the map, and the drawing under it, before the first timed pass.
  PotraceMap();
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(TracePaths());
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
}

// Manual time makes the framework use the values given to SetIterationTime. The fixed two
// iterations stop it from searching for a count with passes this slow.
BENCHMARK(Thinning)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(Thinning_Ref)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(Vectorize)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(Vectorize_Ref)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
