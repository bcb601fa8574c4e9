// Opening and saving that page (page file and ten layer files) against copying its files.
//
// A whole B4 page at 600 dpi (6071 x 8598) with ten layers - four 1-bit line-art layers,
// three 8-bit grey layers over panels and three 2-bit tone layers over panels - composited
// block by block into the page view's 32-bit colour cache, against libvips compositing the
// same layers (grey + alpha, topmost first) with the dest-over blend mode into memory.
// The layers have the same pixels on both sides; the tiled layers create only the blocks
// their panels touch, as pages do, while libvips takes whole images.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "KxRect.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVOffscreenCache.h"
#include "KxVirtualMemory.h"
#include "PKBitmapLayer.h"
#include "PKLayerArray.h"
#include "PKPageInfo.h"
#include "PKServicesWiring.h"
#include "PKRender.h"
#include "BenchCold.h"
#include "BenchPage.h"

#ifdef PK_BENCH_DOCUMENT
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "KxFilePath.h"
#include "PKLayerFactory.h"
#include "PKPageDocument.h"
#endif

#ifdef PK_BENCH_VIPS
#include <vips/vips.h>
#endif

using namespace PKTOOL;

namespace {

using namespace benchpage;

// Grey and alpha of a layer pixel as libvips takes it (black ink, white for 2-bit white).
void GreyAlpha(int k, int v, uint8_t* out) {
  const int depth = DepthOf(k);
  if (depth == 1) {
    out[0] = 0;
    out[1] = v ? 255 : 0;
  } else if (depth == 8) {
    out[0] = 0;
    out[1] = uint8_t(v);
  } else {
    out[0] = v == 2 ? 255 : 0;
    out[1] = v ? 255 : 0;
  }
}

// One pass of the renderer over every block of the page, each block freed first.
int RenderAll(PKRender& render, const KxTArray<RECT>& blocks, int n) {
  PKRenderParams params;
  render.GetPageCache()->SetCached(static_cast<const KxRect*>(nullptr), 0);  // frees every block
  int drawn = 0;
  for (int i = 0; i < n; ++i) drawn += render.RenderBlock(KxRect(blocks[i]), KxPoint(0, 0), ThePage().list, params, nullptr, 7);
  return drawn;
}

bool RenderMatches();

// Warm: one untimed pass first, so the pool holds the cache's blocks from then on.
void PageRender(benchmark::State& state) {
  if (!RenderMatches()) return state.SkipWithError("the page differs from libvips' composite");
  ThePage();
  PKRender render;
  render.Create(0, 600.0);
  render.Resize(kW, kH, 600.0);
  KxTArray<RECT> blocks;
  const int n = render.GetPageImage()->GetBlockArea(KxRect(0, 0, kW, kH), blocks, 1);
  RenderAll(render, blocks, n);
  const long faults = benchcold::MinorFaults();
  for (auto _ : state) benchmark::DoNotOptimize(RenderAll(render, blocks, n));
  state.counters["faults"] = double(benchcold::MinorFaults() - faults) / double(state.iterations());
  state.SetItemsProcessed(state.iterations() * int64_t(kW) * kH);
}
BENCHMARK(PageRender)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// A new renderer's first pass; "faults" counts the pages it touched first.
void FirstPass(benchmark::State& state) {
  ThePage();
  PKRender render;
  render.Create(0, 600.0);
  render.Resize(kW, kH, 600.0);
  KxTArray<RECT> blocks;
  const int n = render.GetPageImage()->GetBlockArea(KxRect(0, 0, kW, kH), blocks, 1);
  const long faults = benchcold::MinorFaults();
  for (auto _ : state) benchmark::DoNotOptimize(RenderAll(render, blocks, n));
  state.counters["faults"] = double(benchcold::MinorFaults() - faults);
}

// Cold: a new renderer's first pass, once per repetition, after other renderers ran (the pool
// may hand back chunks an earlier renderer emptied).
void PageRenderCold(benchmark::State& state) {
  if (!RenderMatches()) return state.SkipWithError("the page differs from libvips' composite");
  FirstPass(state);
}
BENCHMARK(PageRenderCold)->Iterations(1)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// The first render of a process: meaningful only run alone (--benchmark_filter=^PageRenderFirst$),
// when the cache's blocks are memory the process never touched before ("faults" shows it). The
// pixels are the ones the cases above check against libvips.
void PageRenderFirst(benchmark::State& state) { FirstPass(state); }
BENCHMARK(PageRenderFirst)->Iterations(1)->Repetitions(1)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

#ifdef PK_BENCH_DOCUMENT

namespace fs = std::filesystem;

// The page saved once into a private folder; each save case writes a fresh page folder.
struct SavedPage {
  fs::path root;
  fs::path file;  // root/page/page.qpg
  PKPageDocument doc;
  int serial = 0;

  SavedPage() {
    ThePage();  // makes the pool and installs the draw entry
    root = fs::temp_directory_path() / ("pk_pagebench" + std::to_string(::getpid()));
    fs::create_directories(root / "page");
    file = root / "page" / "page.qpg";
    *doc.GetPageInfo() = PKPageInfo(600.0, kW, kH);
    PKLayer* paper = CreateLayer(1, -1, doc.GetPageInfo());
    paper->SetName("DummyLayer");
    doc.GetLayers().InsertLayer(paper, 1, 0);
    for (int k = 0; k < kLayers; ++k) {
      PKLayer* layer = CreateLayer(1, 1, doc.GetPageInfo());
      auto* raster = static_cast<PKBitmapLayer*>(layer);
      raster->CreateImage(kW, kH, DepthOf(k), 600.0, ("layer" + std::to_string(k)).c_str());
      Page::Fill(k, raster->GetImage());  // the same pixels as the render case's layers
      doc.GetLayers().InsertLayer(layer, 1, -1);
    }
    doc.GetLayers().SetCurrentIndex(1);
    KxFilePath path(file.c_str());
    doc.OnSaveDocument(&path);
  }
  ~SavedPage() {
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }
  fs::path NextFolder() { return root / ("copy" + std::to_string(++serial)); }
};

SavedPage& TheSavedPage() {
  static SavedPage page;
  return page;
}

// Every block of two images of one size holds the same bytes; a block one image lacks must be
// all clear (zero bytes) in the other.
bool SameBlocks(KxVOffscreen* a, KxVOffscreen* b) {
  if (!a || !b || a->GetBitCount() != b->GetBitCount() || a->GetWidth() != b->GetWidth() ||
      a->GetHeight() != b->GetHeight())
    return false;
  KxTArray<RECT> blocks;
  const int n = a->GetBlockArea(KxRect(0, 0, a->GetWidth(), a->GetHeight()), blocks, 0);
  const size_t bytes = size_t(a->GetBlockBytes());
  const std::vector<uint8_t> zero(bytes, 0);
  KxVOffscreenAutoLock lockA(a, 0), lockB(b, 0);
  for (int i = 0; i < n; ++i) {
    KxRect rect;
    uint8_t *pa = nullptr, *pb = nullptr;
    a->MoveCursor(blocks[i].left, blocks[i].top);
    b->MoveCursor(blocks[i].left, blocks[i].top);
    if (!a->GetCurrentBlock(rect, pa)) pa = nullptr;
    if (!b->GetCurrentBlock(rect, pb)) pb = nullptr;
    if (std::memcmp(pa ? pa : zero.data(), pb ? pb : zero.data(), bytes) != 0) return false;
  }
  return true;
}

std::string FileBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Once per process: a page saved as the timed save does and opened as the timed open does
// has every layer's pixels of the saved document, and a copy of the page folder as the
// reference makes has every file's bytes.
bool SaveOpenMatches() {
  static const bool same = [] {
    SavedPage& saved = TheSavedPage();
    const fs::path folder = saved.NextFolder();
    fs::create_directories(folder);
    KxFilePath path((folder / "page.qpg").c_str());
    if (saved.doc.OnSaveDocument(&path) != 1) {
      std::fprintf(stderr, "page: the save into %s failed\n", folder.c_str());
      return false;
    }
    PKPageDocument opened;
    KxFilePath openPath((folder / "page.qpg").c_str());
    opened.OnOpenDocument(openPath);
    // The drawing layers with their images, bottom first. An opened page also lists a ruler
    // layer beside each drawing layer and loads the paper layer's image, so the last kLayers
    // images of each side are compared.
    auto images = [](const PKLayerArray& layers) {
      std::vector<KxVOffscreen*> out;
      for (int i = 0; i < layers.GetCount(); ++i)
        if (KxVOffscreen* image = layers.GetLayer(i)->GetImage()) out.push_back(image);
      return out;
    };
    const std::vector<KxVOffscreen*> want = images(saved.doc.GetLayers()), got = images(opened.GetLayers());
    bool ok = want.size() >= size_t(kLayers) && got.size() >= size_t(kLayers);
    for (int k = 0; ok && k < kLayers; ++k) {
      ok = SameBlocks(want[want.size() - kLayers + k], got[got.size() - kLayers + k]);
      if (!ok) std::fprintf(stderr, "page: layer %d differs after saving and opening\n", k);
    }
    const fs::path copy = saved.NextFolder();
    fs::copy(saved.file.parent_path(), copy, fs::copy_options::recursive);
    for (const auto& entry : fs::recursive_directory_iterator(saved.file.parent_path())) {
      if (!ok) break;
      if (!entry.is_regular_file()) continue;
      ok = FileBytes(entry.path()) == FileBytes(copy / fs::relative(entry.path(), saved.file.parent_path()));
      if (!ok) std::fprintf(stderr, "page: the copy of %s differs\n", entry.path().c_str());
    }
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    fs::remove_all(copy, ignored);
    return ok;
  }();
  return same;
}

void PageSave(benchmark::State& state) {
  if (!SaveOpenMatches()) return state.SkipWithError("the saved page does not open to the same layers");
  SavedPage& saved = TheSavedPage();
  for (auto _ : state) {
    const fs::path folder = saved.NextFolder();
    fs::create_directories(folder);
    KxFilePath path((folder / "page.qpg").c_str());
    benchmark::DoNotOptimize(saved.doc.OnSaveDocument(&path));
    state.PauseTiming();
    fs::remove_all(folder);
    state.ResumeTiming();
  }
}
BENCHMARK(PageSave)->Unit(benchmark::kMillisecond)->UseRealTime();

// Copying the saved page folder's files (page file, thumbnail, layer files) to a new folder.
void PageSave_Ref(benchmark::State& state) {
  if (!SaveOpenMatches()) return state.SkipWithError("the saved page does not open to the same layers");
  SavedPage& saved = TheSavedPage();
  for (auto _ : state) {
    const fs::path folder = saved.NextFolder();
    fs::copy(saved.file.parent_path(), folder, fs::copy_options::recursive);
    state.PauseTiming();
    fs::remove_all(folder);
    state.ResumeTiming();
  }
}
BENCHMARK(PageSave_Ref)->Unit(benchmark::kMillisecond)->UseRealTime();

void PageOpen(benchmark::State& state) {
  if (!SaveOpenMatches()) return state.SkipWithError("the saved page does not open to the same layers");
  SavedPage& saved = TheSavedPage();
  for (auto _ : state) {
    PKPageDocument doc;
    KxFilePath path(saved.file.c_str());
    doc.OnOpenDocument(path);
    benchmark::DoNotOptimize(doc.GetLayers().GetCount());
  }
}
BENCHMARK(PageOpen)->Unit(benchmark::kMillisecond)->UseRealTime();

// Reading every file of the saved page folder into memory.
void PageOpen_Ref(benchmark::State& state) {
  if (!SaveOpenMatches()) return state.SkipWithError("the saved page does not open to the same layers");
  SavedPage& saved = TheSavedPage();
  for (auto _ : state) {
    size_t total = 0;
    for (const auto& entry : fs::recursive_directory_iterator(saved.file.parent_path())) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      total += bytes.size();
    }
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(PageOpen_Ref)->Unit(benchmark::kMillisecond)->UseRealTime();

#endif

#ifdef PK_BENCH_VIPS

struct VipsLayers {
  std::vector<std::vector<uint8_t>> pixels;
  std::vector<VipsImage*> images;  // topmost layer first
  VipsLayers() {
    for (int k = kLayers - 1; k >= 0; --k) {
      std::vector<uint8_t> data(size_t(kW) * kH * 2);
      for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) GreyAlpha(k, Value(k, x, y), &data[(size_t(y) * kW + x) * 2]);
      VipsImage* im = vips_image_new_from_memory(data.data(), data.size(), kW, kH, 2, VIPS_FORMAT_UCHAR);
      im->Type = VIPS_INTERPRETATION_B_W;
      images.push_back(im);
      pixels.push_back(std::move(data));
    }
  }
};

VipsLayers& TheVipsLayers() {
  static VipsLayers layers;
  return layers;
}

bool StartVips() {
  static const bool started = [] {
    if (VIPS_INIT("pk_bench")) return false;
    vips_cache_set_max(0);
    return true;
  }();
  return started;
}

// One reference run: dest-over of every layer behind the ones above it, cast back to bytes
// and written to memory, in grey (the cheapest compositing space libvips offers).
void VipsComposite(benchmark::State& state, int threads) {
  if (!StartVips()) {
    state.SkipWithError("libvips did not start");
    return;
  }
  VipsLayers& layers = TheVipsLayers();
  vips_concurrency_set(threads);
  std::vector<int> modes(kLayers - 1, VIPS_BLEND_MODE_DEST_OVER);
  for (auto _ : state) {
    VipsImage* out = nullptr;
    VipsImage* bytes = nullptr;
    if (vips_composite(layers.images.data(), &out, kLayers, modes.data(), "compositing_space",
                       VIPS_INTERPRETATION_B_W, nullptr) ||
        vips_cast_uchar(out, &bytes, nullptr)) {
      state.SkipWithError("vips_composite failed");
      break;
    }
    size_t size = 0;
    void* memory = vips_image_write_to_memory(bytes, &size);
    benchmark::DoNotOptimize(memory);
    g_free(memory);
    g_object_unref(bytes);
    g_object_unref(out);
  }
  state.SetItemsProcessed(state.iterations() * int64_t(kW) * kH);
}

// Once per process: the renderer's page, as shown over white paper, against libvips' composite
// flattened over white. The renderer blends with 8-bit integer steps layer by layer, libvips
// in floating point, so each grey may differ by up to 3 levels.
bool RenderMatches() {
  static const bool same = [] {
    if (!StartVips()) return false;
    PKRender render;
    render.Create(0, 600.0);
    render.Resize(kW, kH, 600.0);
    KxTArray<RECT> blocks;
    const int n = render.GetPageImage()->GetBlockArea(KxRect(0, 0, kW, kH), blocks, 1);
    RenderAll(render, blocks, n);
    VipsLayers& layers = TheVipsLayers();
    vips_concurrency_set(0);
    std::vector<int> modes(kLayers - 1, VIPS_BLEND_MODE_DEST_OVER);
    VipsImage *out = nullptr, *bytes = nullptr;
    if (vips_composite(layers.images.data(), &out, kLayers, modes.data(), "compositing_space", VIPS_INTERPRETATION_B_W,
                       nullptr) ||
        vips_cast_uchar(out, &bytes, nullptr))
      return false;
    size_t size = 0;
    auto* ref = static_cast<uint8_t*>(vips_image_write_to_memory(bytes, &size));
    g_object_unref(bytes);
    g_object_unref(out);
    if (!ref || size != size_t(kW) * kH * 2) return false;
    KxVOffscreen* cache = render.GetPageImage();
    int worst = 0;
    int64_t over = 0;
    {
      KxVOffscreenAutoLock lock(cache, 0);
      for (int y = 0; y < kH; ++y) {
        cache->MoveCursor(0, y);
        for (int x = 0; x < kW; ++x, cache->NextCursorX()) {
          const uint8_t* g = ref + (size_t(y) * kW + x) * 2;
          const int shown = (g[0] * g[1] + 255 * (255 - g[1]) + 127) / 255;
          const int d = std::abs(int(cache->Get32BitColor() & 0xFF) - shown);
          worst = std::max(worst, d);
          over += d > 3;
        }
      }
    }
    g_free(ref);
    if (over) std::fprintf(stderr, "page: %lld pixels differ by more than 3 levels, at most %d\n", (long long)over, worst);
    return over == 0;
  }();
  return same;
}

// One thread: the same work on one core as the renderer does; CPU time compares.
void PageRender_Ref(benchmark::State& state) {
  if (!RenderMatches()) return state.SkipWithError("the page differs from libvips' composite");
  VipsComposite(state, 1);
}
BENCHMARK(PageRender_Ref)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// libvips' own worker threads, by wall time, for information.
void PageRender_RefThreads(benchmark::State& state) {
  if (!RenderMatches()) return state.SkipWithError("the page differs from libvips' composite");
  VipsComposite(state, 0);
}
BENCHMARK(PageRender_RefThreads)->Unit(benchmark::kMillisecond)->UseRealTime();

#else

bool RenderMatches() { return true; }  // no reference to compare with

#endif

}  // namespace
