// A 60-line 30 % dot screen over a whole B4 page at 600 dpi (6071 x 8598), drawn block by
// block into a 32-bit page image through a 1-bit tone area covering the page, as a tone
// layer draws it: once with a fresh work data (the screen is built, then drawn) and once
// with the work data of an earlier draw. The reference is pixman compositing the same
// screened tile (one period of the screen, black with the screen's coverage as alpha) as a
// repeating source with PIXMAN_OP_OVER_REVERSE into the same page image's blocks, which
// fills what the layers in front left uncovered, as the tone blend does.
//
// Before the timing the two results are compared on every pixel: coverage within 1 of
// pixman's alpha and colour within 2 of pixman's premultiplied colour shown over white.
// Both sides clear their page (outside the timing) before every iteration.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "KxRect.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "PKToneRasteriser.h"
#include "PKToneWorkData.h"

using namespace PKTOOL;

namespace {

constexpr int kW = 6071, kH = 8598, kEdge = 256;

struct TonePage {
  KxVOffscreen* page = nullptr;    // the tone's target (white, uncovered)
  KxVOffscreen* pixman = nullptr;  // pixman's target (premultiplied, 0)
  KxVOffscreen* area = nullptr;    // the tone layer's image: ink over the whole page
  PKToneDrawParams tone;
  std::vector<uint32_t> tile;      // one period of the screen, premultiplied black
  int period = 0;

  TonePage() {
    kxCreateVirtualMemoryInFolder(1, 50, nullptr);
    page = KxVOffscreen::CreateOffscreen(32);
    page->Create(kxGetVirtualMemory(), kW, kH, 600.0);
    page->SetClearColor(uint32_t{0x00FFFFFF});
    pixman = KxVOffscreen::CreateOffscreen(32);
    pixman->Create(kxGetVirtualMemory(), kW, kH, 600.0);
    pixman->SetClearColor(uint32_t{0});
    area = KxVOffscreen::CreateOffscreen(1);
    area->Create(kxGetVirtualMemory(), kW, kH, 600.0);
    area->RectFill(KxRect(0, 0, kW, kH), 0, 0xFF000000);
    tone.kind = 1;
    tone.density = 30;
    tone.linesPerInch = 60.0;
    tone.angle = 45;
    Clear(page);
    Clear(pixman);
    // The screened tile: one period of what the tone lays on an uncovered pixel.
    PKToneWorkData work;
    DrawAll(&work);
    period = static_cast<int>(work.screenCache.period);
    tile.resize(static_cast<size_t>(period) * period);
    for (size_t i = 0; i < tile.size(); ++i) {
      const int a = work.screenCache.opacities[i];
      const int alpha = a == 0 ? 0 : 255 - (((256 - (a - 1)) * 255) >> 8);
      tile[i] = static_cast<uint32_t>(alpha) << 24;
    }
    Clear(page);
  }
  ~TonePage() {
    KxVOffscreen::DeleteOffscreen(page);
    KxVOffscreen::DeleteOffscreen(pixman);
    KxVOffscreen::DeleteOffscreen(area);
  }

  static void Clear(KxVOffscreen* image) { image->RectFill(KxRect(0, 0, kW, kH), 1, 0); }

  PKToneDrawRecord Record() const {
    PKToneDrawRecord r;
    r.target = page;
    r.toneArea = area;
    r.toneAreaRect = KxRect(0, 0, kW, kH);
    return r;
  }

  // The tone drawn block by block, as the page renderer asks for it.
  void DrawAll(PKToneWorkData* work) {
    PKToneDrawRecord r = Record();
    for (int y = 0; y < kH; y += kEdge)
      for (int x = 0; x < kW; x += kEdge) {
        r.clip = KxRect(x, y, std::min(x + kEdge, kW), std::min(y + kEdge, kH));
        DrawToneParams(tone, r, work, 0);
      }
  }

  // pixman: the repeating tile composited into every block of its page.
  void CompositeAll() {
    pixman_image_t* src =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, period, period, tile.data(), period * 4);
    pixman_image_set_repeat(src, PIXMAN_REPEAT_NORMAL);
    KxVOffscreenAutoLock lock(pixman, 1);
    for (int y = 0; y < kH; y += kEdge)
      for (int x = 0; x < kW; x += kEdge) {
        pixman->MoveCursor(x, y);
        KxRect block;
        uint8_t* base = nullptr;
        if (!pixman->GetCurrentBlock(block, base) || !base) continue;
        pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, kEdge, kEdge,
                                                       reinterpret_cast<uint32_t*>(base), pixman->GetBlockRowBytes());
        const int w = std::min(kEdge, kW - x), h = std::min(kEdge, kH - y);
        pixman_image_composite32(PIXMAN_OP_OVER_REVERSE, src, nullptr, dst, x, y, 0, 0, 0, 0, w, h);
        pixman_image_unref(dst);
      }
    pixman_image_unref(src);
  }

  bool Matches() {
    Clear(page);
    Clear(pixman);
    PKToneWorkData work;
    DrawAll(&work);
    CompositeAll();
    KxVOffscreenAutoLock a(page, 0), b(pixman, 0);
    int inked = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        page->MoveCursor(x, y);
        pixman->MoveCursor(x, y);
        const uint8_t* p = page->GetCurrentAddress();
        const uint8_t* q = pixman->GetCurrentAddress();
        if (!p || !q) return false;
        if (std::abs(p[3] - q[3]) > 1) return false;
        for (int c = 0; c < 3; ++c)
          if (std::abs(p[c] - (q[c] + 255 - q[3])) > 2) return false;
        inked += p[3] != 0;
      }
    // The screen leaves paper between the dots and inks about 30 % of the page.
    return inked > kW / 10 * kH && inked < kW * kH;
  }
};

TonePage& Page() {
  static TonePage page;
  return page;
}

bool Checked() {
  static const bool same = Page().Matches();
  return same;
}

void ToneDrawB4(benchmark::State& state) {
  if (!Checked()) return state.SkipWithError("the tone differs from pixman's composite of its tile");
  TonePage& p = Page();
  for (auto _ : state) {
    state.PauseTiming();
    TonePage::Clear(p.page);
    state.ResumeTiming();
    PKToneWorkData work;
    p.DrawAll(&work);
  }
}
BENCHMARK(ToneDrawB4)->Unit(benchmark::kMillisecond);

void ToneDrawB4Cached(benchmark::State& state) {
  if (!Checked()) return state.SkipWithError("the tone differs from pixman's composite of its tile");
  TonePage& p = Page();
  PKToneWorkData work;
  p.DrawAll(&work);
  for (auto _ : state) {
    state.PauseTiming();
    TonePage::Clear(p.page);
    state.ResumeTiming();
    p.DrawAll(&work);
  }
}
BENCHMARK(ToneDrawB4Cached)->Unit(benchmark::kMillisecond);

// The reference of both cases (registered under each case's name).
void ToneDrawB4_Ref(benchmark::State& state) {
  if (!Checked()) return state.SkipWithError("the tone differs from pixman's composite of its tile");
  TonePage& p = Page();
  for (auto _ : state) {
    state.PauseTiming();
    TonePage::Clear(p.pixman);
    state.ResumeTiming();
    p.CompositeAll();
  }
}
BENCHMARK(ToneDrawB4_Ref)->Unit(benchmark::kMillisecond);
BENCHMARK(ToneDrawB4_Ref)->Name("ToneDrawB4Cached_Ref")->Unit(benchmark::kMillisecond);

}  // namespace
