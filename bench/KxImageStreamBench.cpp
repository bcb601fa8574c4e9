// The image stream of a B4 8-bit page at 600 dpi (compressed blocks) against zlib
// compressing and inflating the same blocks one by one at the same level into plain
// buffers. Before the timing, the stream is read back and compared with the page block
// by block, and the stream's size must be zlib's total plus at most 16 bytes a block and
// 256 for the whole (the stream's sections, a flag and length words per block).
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstring>
#include <memory>
#include <vector>

#include "KxArchiveMem.h"
#include "KxVOffscreenAutoLock.h"
#include "KxZLib.h"
#include "shapes/ShapesBenchSupport.h"

namespace {

using namespace shapes_bench;

// Panel borders, a screened grey area and some hatching: flat paper dominates, as on a page.
const ImagePtr& Page() {
  static const ImagePtr page = [] {
    ImagePtr im = MakeImage(8, kPageWidth, kPageHeight);
    KxVOffscreenAutoLock lock(im.get(), 1);
    const KxRect bars[] = {{600, 600, 5471, 640}, {600, 7958, 5471, 7998}, {600, 600, 640, 7998},
                           {5431, 600, 5471, 7998}, {640, 3000, 5431, 3030}, {3000, 640, 3030, 3000}};
    for (const KxRect& r : bars) im->RectFill(r, 0, 0xFF000000);
    for (int y = 3100; y < 5000; ++y) {
      im->MoveCursor(700, y);
      for (int x = 700; x < 2900; ++x) {
        im->Set8BitColor(((x / 6 + y / 6) % 2) ? 96 : 0);
        im->NextCursorX();
      }
    }
    for (int y = 700; y < 2900; ++y) {
      im->MoveCursor(3100, y);
      for (int x = 3100; x < 5400; ++x) {
        im->Set8BitColor((x + y) % 17 < 3 ? 255 : 0);
        im->NextCursorX();
      }
    }
    return im;
  }();
  return page;
}

// The page's existing blocks, their bytes copied out.
const std::vector<std::vector<uint8_t>>& Blocks() {
  static const std::vector<std::vector<uint8_t>> blocks = [] {
    std::vector<std::vector<uint8_t>> out;
    KxVOffscreen& im = *Page();
    RECT extent{};
    KxTArray<RECT> area;
    int count = im.GetExtentBlock(extent) ? im.GetBlockArea(KxRect(extent), area, 1) : 0;
    KxVOffscreenAutoLock lock(&im, 0);
    for (int i = 0; i < count; ++i) {
      im.MoveCursor(area[i].left, area[i].top);
      if (const uint8_t* base = im.GetBaseAddress()) out.emplace_back(base, base + im.GetBlockBytes());
    }
    return out;
  }();
  return blocks;
}

int Level() { return KxZLib().GetCompressionLevel(); }

struct Compressed {
  std::vector<std::vector<Bytef>> blocks;
  size_t total = 0;
};

void CompressAll(Compressed& c) {
  c.total = 0;
  c.blocks.resize(Blocks().size());
  for (size_t i = 0; i < Blocks().size(); ++i) {
    const std::vector<uint8_t>& b = Blocks()[i];
    std::vector<Bytef>& out = c.blocks[i];
    out.resize(compressBound(b.size()));
    uLongf n = out.size();
    compress2(out.data(), &n, b.data(), b.size(), Level());
    out.resize(n);
    c.total += n;
  }
}

std::vector<uint8_t> Stream() {
  KxArchiveMem ar(1, 0);
  KxVOffscreen::Write(ar, Page().get(), 1);
  std::vector<uint8_t> bytes(ar.GetImageEnd());
  std::memcpy(bytes.data(), ar.Lock(), bytes.size());
  ar.Unlock();
  return bytes;
}


KxArchiveMem* ArchiveFor(const std::vector<uint8_t>& bytes) {
  auto* ar = new KxArchiveMem(1, 0);
  ar->Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
  return ar;
}

// The stream read back equals the page block by block, and its size is zlib's plus framing.
bool StreamMatches() {
  static const bool same = [] {
    std::vector<uint8_t> bytes = Stream();
    Compressed ref;
    CompressAll(ref);
    if (bytes.size() < ref.total || bytes.size() > ref.total + 16 * Blocks().size() + 256) return false;
    std::unique_ptr<KxArchiveMem> ar(ArchiveFor(bytes));
    ar->SetMode(2 | 8);
    ImagePtr back(KxVOffscreen::Read(*ar));
    if (!back) return false;
    RECT extent{};
    KxTArray<RECT> area;
    int count = back->GetExtentBlock(extent) ? back->GetBlockArea(KxRect(extent), area, 1) : 0;
    KxVOffscreenAutoLock lock(back.get(), 0);
    size_t n = 0;
    for (int i = 0; i < count; ++i) {
      back->MoveCursor(area[i].left, area[i].top);
      const uint8_t* base = back->GetBaseAddress();
      if (!base) continue;
      if (n >= Blocks().size() || std::memcmp(base, Blocks()[n].data(), Blocks()[n].size()) != 0) return false;
      ++n;
    }
    return n == Blocks().size();
  }();
  return same;
}

void ImageStreamWrite(benchmark::State& state) {
  if (!StreamMatches()) return state.SkipWithError("the stream differs from the page or from zlib's size");
  for (auto _ : state) {
    KxArchiveMem ar(1, 0);
    KxVOffscreen::Write(ar, Page().get(), 1);
    benchmark::DoNotOptimize(ar.GetImageEnd());
  }
  state.counters["blocks"] = double(Blocks().size());
}
BENCHMARK(ImageStreamWrite)->Unit(benchmark::kMillisecond);

void ImageStreamWrite_Ref(benchmark::State& state) {
  Compressed c;
  for (auto _ : state) {
    CompressAll(c);
    benchmark::DoNotOptimize(c.total);
  }
}
BENCHMARK(ImageStreamWrite_Ref)->Unit(benchmark::kMillisecond);

void ImageStreamRead(benchmark::State& state) {
  if (!StreamMatches()) return state.SkipWithError("the stream differs from the page or from zlib's size");
  std::unique_ptr<KxArchiveMem> ar(ArchiveFor(Stream()));
  for (auto _ : state) {
    ar->SetMode(2 | 8);
    ImagePtr back(KxVOffscreen::Read(*ar));
    benchmark::DoNotOptimize(back.get());
  }
}
BENCHMARK(ImageStreamRead)->Unit(benchmark::kMillisecond);

// Like the image's read, each pass inflates every block into memory of its own
// that the pass allocates fresh (the image's read makes a new image).
void ImageStreamRead_Ref(benchmark::State& state) {
  Compressed c;
  CompressAll(c);
  const size_t blockBytes = Blocks().empty() ? 0 : Blocks()[0].size();
  for (auto _ : state) {
    std::unique_ptr<uint8_t[]> out(new uint8_t[blockBytes * c.blocks.size()]);
    uint8_t* at = out.get();
    for (const std::vector<Bytef>& b : c.blocks) {
      uLongf n = blockBytes;
      uncompress(at, &n, b.data(), b.size());
      at += blockBytes;
    }
    benchmark::DoNotOptimize(out.get());
  }
}
BENCHMARK(ImageStreamRead_Ref)->Unit(benchmark::kMillisecond);

}  // namespace
