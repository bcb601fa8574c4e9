// Undo of raster changes (bench/RESULTS.md, "Undo").
//
// UndoRedoWholeB4: one undo and one redo of a change covering a whole B4
// 600-dpi 8-bit layer (6071 x 8598, 816 blocks), after the change was undone
// once (so both states are kept), against UndoRedoWholeB4_Ref: two memcpy of
// the layer's blocks into a buffer of their size, the least any restore of
// that many pixels costs.
//
// UndoStrokeMemory: a 2,000-sample pen stroke drawn with the layer's drawing
// calls over a grey B4 layer; the counters are the memory the stroke's undo
// item holds against the bytes of the blocks the stroke's segments touched
// (x_blocks, after the change), and with both states kept against twice
// those bytes (x_blocks_undone).
#include <benchmark/benchmark.h>

#ifdef PK_BENCH_COMMANDS

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include "KxRect.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "PKBitmapLayerBackup.h"
#include "PKDoItemBitmapLayer.h"
#include "PKEditContext.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerTypes.h"
#include "PKPageDocument.h"
#include "PKServicesWiring.h"

using namespace PKTOOL;

namespace {

constexpr int kW = 6071, kH = 8598;

struct B4Page {
  std::unique_ptr<PKPageDocument> doc;
  PKLayer* layer = nullptr;

  B4Page() {
    static const bool pool = [] {
      kxCreateVirtualMemoryInFolder(1, 50, nullptr);
      return true;
    }();
    (void)pool;
    pkWireServices();
    doc = std::make_unique<PKPageDocument>();
    *doc->GetPageInfo() = PKPageInfo(600.0, kW, kH);
    layer = doc->AddLayer(kW, kH, 8, 600.0, nullptr, kLayerRaster, -1);
    doc->GetLayers().InsertLayer(layer, 1, -1);
    layer->GetImage()->RectFill(KxRect(0, 0, kW, kH), 0, 0xFF808080u);
    doc->BackupLayer(layer);
  }
  PKEditContext Context() {
    PKEditContext context;
    doc->BeginLayerEdit(context);
    return context;
  }
};

// Every pixel of the 8-bit layer, row by row.
std::vector<uint8_t> Pixels(KxVOffscreen* image) {
  std::vector<uint8_t> out(size_t(kW) * kH);
  KxVOffscreenAutoLock lock(image, 0);
  for (int y = 0; y < kH; ++y) {
    image->MoveCursor(0, y);
    for (int x = 0; x < kW; ++x) {
      out[size_t(y) * kW + x] = uint8_t(image->Get8BitColor());
      image->NextCursorX();
    }
  }
  return out;
}

int BlockCount(KxVOffscreen* image) {
  int across = 0, down = 0;
  image->GetBlockCount(&across, &down);
  return across * down;
}

void UndoRedoWholeB4(benchmark::State& state) {
  B4Page page;
  auto item = std::make_unique<PKDoItemBitmapLayer>();
  item->SetLayerId(page.layer->GetId());
  item->Begin(page.layer);
  const std::vector<uint8_t> before = Pixels(page.layer->GetImage());
  page.layer->GetImage()->RectFill(KxRect(0, 0, kW, kH), 0, 0xFF202020u);
  const std::vector<uint8_t> after = Pixels(page.layer->GetImage());
  item->AddChangedRect(KxRect(0, 0, kW, kH));
  PKEditContext context = page.Context();
  if (!item->Finish(page.layer, &context)) return state.SkipWithError("no item");
  context = page.Context();
  item->Undo(&context);  // keeps the after state once
  // Undo and redo must give back each state's pixels exactly, as the reference's copies do.
  if (Pixels(page.layer->GetImage()) != before) return state.SkipWithError("undo did not restore the layer");
  context = page.Context();
  item->Redo(&context);
  if (Pixels(page.layer->GetImage()) != after) return state.SkipWithError("redo did not restore the change");
  context = page.Context();
  item->Undo(&context);
  for (auto _ : state) {
    context = page.Context();
    item->Redo(&context);
    context = page.Context();
    item->Undo(&context);
  }
  // Every timed pair ended in an undo: the layer holds the state before the change again.
  if (Pixels(page.layer->GetImage()) != before) return state.SkipWithError("the timed undo did not restore the layer");
  state.counters["blocks"] = BlockCount(page.layer->GetImage());
}

void UndoRedoWholeB4_Ref(benchmark::State& state) {
  B4Page page;
  KxVOffscreen* image = page.layer->GetImage();
  const size_t blockBytes = static_cast<size_t>(image->GetBlockBytes());
  const int blocks = BlockCount(image);
  std::vector<uint8_t> layer(blockBytes * blocks, 0x80), kept(blockBytes * blocks, 0x20);
  for (auto _ : state) {
    std::memcpy(layer.data(), kept.data(), layer.size());
    benchmark::ClobberMemory();
    std::memcpy(kept.data(), layer.data(), kept.size());
    benchmark::ClobberMemory();
  }
  if (layer != kept || layer[0] != 0x20) return state.SkipWithError("the copies differ");
  state.counters["blocks"] = blocks;
}

void UndoStrokeMemory(benchmark::State& state) {
  B4Page page;
  KxVOffscreen* image = page.layer->GetImage();
  // A wavy stroke across the page, 2,000 samples, 6 pixels wide.
  constexpr int kSamples = 2000, kSize = 6;
  std::vector<KxPoint> samples;
  for (int i = 0; i < kSamples; ++i) {
    const double t = i / double(kSamples - 1);
    samples.emplace_back(int(300 + t * (kW - 600)), int(kH / 2 + std::sin(t * 12.0) * kH / 3));
  }
  auto item = std::make_unique<PKDoItemBitmapLayer>();
  item->SetLayerId(page.layer->GetId());
  item->Begin(page.layer);
  std::set<int> touched;
  for (int i = 1; i < kSamples; ++i) {
    const KxPoint a = samples[i - 1], b = samples[i];
    image->DrawSegment(a.x, a.y, b.x, b.y, kSize, 0xFF000000u, 0, 0);
    const KxRect r(std::min(a.x, b.x) - kSize, std::min(a.y, b.y) - kSize, std::max(a.x, b.x) + kSize + 1,
                   std::max(a.y, b.y) + kSize + 1);
    item->AddChangedRect(r);
    for (int y = std::max<int>(r.top, 0) >> 8; y <= (std::min<int>(r.bottom, kH) - 1) >> 8; ++y)
      for (int x = std::max<int>(r.left, 0) >> 8; x <= (std::min<int>(r.right, kW) - 1) >> 8; ++x)
        touched.insert(y * 1000 + x);
  }
  PKEditContext context = page.Context();
  if (!item->Finish(page.layer, &context)) state.SkipWithError("no item");
  const double touchedBytes = double(touched.size()) * image->GetBlockBytes();
  const double held = double(item->GetUsedMemory(0));
  context = page.Context();
  item->Undo(&context);
  const double heldBoth = double(item->GetUsedMemory(0));
  for (auto _ : state) benchmark::DoNotOptimize(item->GetUsedMemory(0));
  state.counters["touched_blocks"] = double(touched.size());
  state.counters["x_blocks"] = held / touchedBytes;
  state.counters["x_blocks_undone"] = heldBoth / (2 * touchedBytes);
}

}  // namespace

BENCHMARK(UndoRedoWholeB4)->Unit(benchmark::kMillisecond);
BENCHMARK(UndoRedoWholeB4_Ref)->Unit(benchmark::kMillisecond);
BENCHMARK(UndoStrokeMemory)->Iterations(1);

#endif  // PK_BENCH_COMMANDS
