// The page renderer and the page file, on a whole B4 page at 600 dpi (6071 x 8598) with ten
// layers - four 1-bit line-art layers, three 8-bit grey layers over panels and three 2-bit
// tone layers over panels (BenchPage.h).
//
// PageRender: the layers composited block by block into the page view's 32-bit colour cache,
// against pixman compositing the same layers (a1 and a8 masks under black ink, the tone layers
// as pictures) into one white 32-bit page image, each layer over the rectangle its content lies
// in (the tiled layers create only the blocks their content touches, as pages do). Both pages
// are compared pixel by pixel before the timing.
//
// PageSave / PageOpen: the page saved into a fresh folder and opened again, against zlib at the
// save's level compressing exactly the blocks the save writes plus writing the saved files'
// bytes into as many files (the save), and reading those files plus inflating those blocks
// into fresh block memory (the open). Before the timing the saved page must open to the same
// pixels and the reference's blocks must inflate back to the layers' blocks.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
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
#include "PKBlockWalker.h"
#include "PKRender.h"
#include "BenchCold.h"
#include "BenchPage.h"

#ifdef PK_BENCH_DOCUMENT
#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "KxFilePath.h"
#include "PKPageDocument.h"
#endif

#ifdef PK_BENCH_PIXMAN
#include "BenchPixmanPage.h"
#endif

using namespace PKTOOL;

namespace {

using namespace benchpage;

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
  if (!RenderMatches()) return state.SkipWithError("the page differs from pixman's composite");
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

// The same page rendered at a reduced zoom: the page image at 1/N of the layers' resolution
// (N = 2, 4, 8, 16), every block of it composited from the layers (warm, as PageRender: the
// layers' reduced levels made in the untimed pass). Beside PageRender: what a reduced view of
// the page costs against the full one. Before the timing the page is compared with the one
// composited from the layers' pixels (levels off), pixel for pixel.
struct ReducedPage {
  PKRender render;
  KxTArray<RECT> blocks;
  int count = 0;
  explicit ReducedPage(int n) {
    ThePage();
    render.Create(0, 600.0);
    render.Resize((kW + n - 1) / n, (kH + n - 1) / n, 600.0 / n);
    count = render.GetPageImage()->GetBlockArea(render.GetPageImage()->GetRect(), blocks, 1);
  }
  int Pass() { return RenderAll(render, blocks, count); }
  std::vector<uint32_t> Pixels() {
    KxVOffscreen* cache = render.GetPageImage();
    std::vector<uint32_t> out;
    KxVOffscreenAutoLock lock(cache, 0);
    for (int y = 0; y < cache->GetHeight(); ++y) {
      cache->MoveCursor(0, y);
      for (int x = 0; x < cache->GetWidth(); ++x, cache->NextCursorX()) out.push_back(cache->Get32BitColor());
    }
    return out;
  }
};

// Once per zoom and process: the page through the layers' reduced levels is, pixel for pixel,
// the page composited from their pixels.
bool ReducedCheck(int n);
bool ReducedMatches(int n) {
  static std::map<int, bool> checked;
  const auto it = checked.find(n);
  return it != checked.end() ? it->second : (checked[n] = ReducedCheck(n));
}
bool ReducedCheck(int n) {
  ReducedPage counted(n);
  PKSetReducedLevels(false);
  counted.Pass();
  PKSetReducedLevels(true);
  ReducedPage levels(n);
  levels.Pass();
  const bool same = counted.Pixels() == levels.Pixels();
  std::fprintf(stderr, "PageRenderReduced/%d: %s the page composited from the layers' pixels\n", n,
               same ? "the same pixels as" : "differs from");
  return same;
}

void PageRenderReduced(benchmark::State& state) {
  const int n = int(state.range(0));
  if (!ReducedMatches(n)) return state.SkipWithError("the reduced page differs from the one counted from pixels");
  ReducedPage page(n);
  page.Pass();
  for (auto _ : state) benchmark::DoNotOptimize(page.Pass());
}
BENCHMARK(PageRenderReduced)->Arg(2)->Arg(4)->Arg(8)->Arg(16)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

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
  if (!RenderMatches()) return state.SkipWithError("the page differs from pixman's composite");
  FirstPass(state);
}
BENCHMARK(PageRenderCold)->Iterations(1)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// The first render of a process: meaningful only run alone (--benchmark_filter=^PageRenderFirst$),
// when the cache's blocks are memory the process never touched before ("faults" shows it). The
// pixels are the ones the cases above check against pixman.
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
    root = fs::temp_directory_path() / ("pk_pagebench" + std::to_string(::getpid()));
    fs::create_directories(root / "page");
    file = root / "page" / "page.qpg";
    FillPageDocument(doc);  // the same pixels as the render case's layers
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

// The save's thumbnail alone: the page drawn at 75 dpi into a new 32-bit image (the save's
// RenderPreview call), for information beside PageSave.
void PageThumbnail(benchmark::State& state) {
  SavedPage& saved = TheSavedPage();
  for (auto _ : state) {
    KxVOffscreen* preview = saved.doc.RenderPreview(75.0, nullptr, 1, 0, 0, 1);
    benchmark::DoNotOptimize(preview);
    KxVOffscreen::DeleteOffscreen(preview);
  }
}
BENCHMARK(PageThumbnail)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// The save's work done with zlib and plain files: every block the save writes (the present
// blocks of each layer image's extent) compressed by compress2 at the save's level (zlib's
// default), and the saved files' bytes written into as many files, each committed as the save
// commits its files (written to a temporary name, flushed to the disk, renamed into place and
// the folder flushed).
struct SaveRef {
  std::vector<std::vector<uint8_t>> blocks;      // the blocks' bytes
  std::vector<std::vector<uint8_t>> compressed;  // each block as compress2 makes it
  std::vector<std::pair<fs::path, std::string>> files;  // relative path, bytes
  size_t blockBytes = 0;

  SaveRef() {
    SavedPage& saved = TheSavedPage();
    const PKLayerArray& layers = saved.doc.GetLayers();
    for (int i = 0; i < layers.GetCount(); ++i) {
      KxVOffscreen* image = layers.GetLayer(i)->GetImage();
      if (!image) continue;
      RECT extent{};
      if (!image->GetExtentBlock(extent)) continue;
      KxTArray<RECT> area;
      const int n = image->GetBlockArea(KxRect(extent), area, 1);
      const size_t size = size_t(image->GetBlockBytes());
      KxVOffscreenAutoLock lock(image, 0);
      for (int k = 0; k < n; ++k) {
        image->MoveCursor(area[k].left, area[k].top);
        const uint8_t* base = image->GetBaseAddress();
        if (base) blocks.emplace_back(base, base + size);
      }
    }
    for (const auto& b : blocks) {
      uLongf length = compressBound(uLong(b.size()));
      std::vector<uint8_t> out(length);
      compress2(out.data(), &length, b.data(), uLong(b.size()), Z_DEFAULT_COMPRESSION);
      out.resize(length);
      compressed.push_back(std::move(out));
      blockBytes = std::max(blockBytes, b.size());
    }
    const fs::path from = saved.file.parent_path();
    for (const auto& entry : fs::recursive_directory_iterator(from))
      if (entry.is_regular_file()) files.emplace_back(fs::relative(entry.path(), from), FileBytes(entry.path()));
  }

  // Every compressed block inflates back to its block.
  bool RoundTrips() const {
    std::vector<uint8_t> out(blockBytes);
    for (size_t i = 0; i < blocks.size(); ++i) {
      uLongf length = uLongf(out.size());
      if (uncompress(out.data(), &length, compressed[i].data(), uLong(compressed[i].size())) != Z_OK ||
          length != blocks[i].size() || std::memcmp(out.data(), blocks[i].data(), length) != 0)
        return false;
    }
    return !blocks.empty();
  }

  void Save(const fs::path& folder) {
    std::vector<uint8_t> scratch(compressBound(uLong(blockBytes)));
    for (const auto& b : blocks) {
      uLongf length = uLongf(scratch.size());
      compress2(scratch.data(), &length, b.data(), uLong(b.size()), Z_DEFAULT_COMPRESSION);
      benchmark::DoNotOptimize(scratch.data());
    }
    for (const auto& [name, bytes] : files) {
      const fs::path target = folder / name;
      fs::create_directories(target.parent_path());
      const std::string temp = target.string() + ".tmp";
      const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
      if (fd < 0) continue;
      size_t done = 0;
      while (done < bytes.size()) {
        const ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (w <= 0) break;
        done += size_t(w);
      }
      ::fsync(fd);
      ::close(fd);
      ::rename(temp.c_str(), target.c_str());
      const int dir = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (dir >= 0) ::fsync(dir), ::close(dir);
    }
  }

  // The matching read: every file read whole, every block inflated into fresh block memory.
  size_t Open(const fs::path& folder) const {
    size_t total = 0;
    for (const auto& entry : files) total += FileBytes(folder / entry.first).size();
    for (const auto& c : compressed) {
      std::unique_ptr<uint8_t[]> block(new uint8_t[blockBytes]);
      uLongf length = uLongf(blockBytes);
      uncompress(block.get(), &length, c.data(), uLong(c.size()));
      total += length;
      benchmark::DoNotOptimize(block.get());
    }
    return total;
  }
};

SaveRef& TheSaveRef() {
  static SaveRef ref;
  return ref;
}

bool SaveRefMatches() {
  static const bool same = [] {
    SaveRef& ref = TheSaveRef();
    size_t packed = 0, files = 0;
    for (const auto& c : ref.compressed) packed += c.size();
    for (const auto& f : ref.files) files += f.second.size();
    std::fprintf(stderr, "page: %zu blocks compress to %zu bytes; %zu files of %zu bytes in all\n",
                 ref.blocks.size(), packed, ref.files.size(), files);
    return ref.RoundTrips();
  }();
  return same;
}

void PageSave_Ref(benchmark::State& state) {
  if (!SaveOpenMatches()) return state.SkipWithError("the saved page does not open to the same layers");
  if (!SaveRefMatches()) return state.SkipWithError("the reference's blocks do not inflate back");
  SavedPage& saved = TheSavedPage();
  SaveRef& ref = TheSaveRef();
  for (auto _ : state) {
    const fs::path folder = saved.NextFolder();
    ref.Save(folder);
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

void PageOpen_Ref(benchmark::State& state) {
  if (!SaveOpenMatches()) return state.SkipWithError("the saved page does not open to the same layers");
  if (!SaveRefMatches()) return state.SkipWithError("the reference's blocks do not inflate back");
  SavedPage& saved = TheSavedPage();
  SaveRef& ref = TheSaveRef();
  for (auto _ : state) benchmark::DoNotOptimize(ref.Open(saved.file.parent_path()));
}
BENCHMARK(PageOpen_Ref)->Unit(benchmark::kMillisecond)->UseRealTime();

#endif

#ifdef PK_BENCH_PIXMAN

// pixman compositing the same ten layers (a1 and a8 masks under black ink, tone layers as
// pictures) into a white 32-bit page image, each layer over the rectangle its content lies in,
// as the renderer composites only the blocks a layer has.
struct PixmanPage {
  std::vector<uint32_t> bits = std::vector<uint32_t>(size_t(kW) * kH);
  pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, kH, bits.data(), kW * 4);
  PixmanPage() {
    for (pixman_image_t* m : Layers().images) {
      pixman_image_set_transform(m, nullptr);
      pixman_image_set_filter(m, PIXMAN_FILTER_NEAREST, nullptr, 0);
    }
  }
  ~PixmanPage() { pixman_image_unref(dst); }
  void Pass() {
    std::fill(bits.begin(), bits.end(), 0xFFFFFFFFu);
    CompositeLayers(dst, [](int k, int* x, int* y, int* w, int* h, int* sx, int* sy) {
      const KxRect a = AreaOf(k);
      *x = *sx = a.left, *y = *sy = a.top, *w = a.Width(), *h = a.Height();
      return true;
    });
  }
};

// Once per process: the renderer's page against pixman's, every pixel's three colour bytes.
// Both blend with 8-bit integer arithmetic but round differently, so each byte may differ by
// up to 2 levels.
bool RenderMatches() {
  static const bool same = [] {
    PKRender render;
    render.Create(0, 600.0);
    render.Resize(kW, kH, 600.0);
    KxTArray<RECT> blocks;
    const int n = render.GetPageImage()->GetBlockArea(KxRect(0, 0, kW, kH), blocks, 1);
    RenderAll(render, blocks, n);
    PixmanPage ref;
    ref.Pass();
    KxVOffscreen* cache = render.GetPageImage();
    int worst = 0;
    int64_t over = 0;
    {
      KxVOffscreenAutoLock lock(cache, 0);
      for (int y = 0; y < kH; ++y) {
        cache->MoveCursor(0, y);
        for (int x = 0; x < kW; ++x, cache->NextCursorX()) {
          const uint32_t a = cache->Get32BitColor(), b = ref.bits[size_t(y) * kW + x];
          for (int shift = 0; shift < 24; shift += 8) {
            const int d = std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF));
            worst = std::max(worst, d);
            over += d > 2;
          }
        }
      }
    }
    std::fprintf(stderr, "page: pixman's page compared, largest difference %d levels\n", worst);
    if (over) std::fprintf(stderr, "page: %lld bytes differ by more than 2 levels\n", (long long)over);
    return over == 0;
  }();
  return same;
}

void PageRender_Ref(benchmark::State& state) {
  if (!RenderMatches()) return state.SkipWithError("the page differs from pixman's composite");
  PixmanPage ref;
  ref.Pass();  // the page image's memory touched, as the renderer's warm pass
  for (auto _ : state) {
    ref.Pass();
    benchmark::DoNotOptimize(ref.bits.data());
  }
  state.SetItemsProcessed(state.iterations() * int64_t(kW) * kH);
}
BENCHMARK(PageRender_Ref)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

#else

bool RenderMatches() { return true; }  // no reference to compare with

#endif

}  // namespace
