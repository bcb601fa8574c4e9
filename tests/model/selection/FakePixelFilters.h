// A pixel filter engine simple enough to follow by hand, for the placement
// tests: brightness adds, posterisation splits at 128, levels give the middle
// output; automatic values are 10, 20.
#pragma once

#include <algorithm>
#include <memory>

#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PKPixelFilter.h"

namespace seltest {

using PKTOOL::_ADJUSTPARAM;
using PKTOOL::PKPixelFilter;
using PKTOOL::PKPixelFilterFactory;

struct FakeFilter : PKPixelFilter {
  // The counts are kept apart from the filter so that they outlast it; tablesInPass holds the
  // length of the latest chain, not a sum.
  struct Calls {
    int autoValues = 0, applyTable = 0, applyTables = 0, tablesInPass = 0;
  };
  FakeFilter(const _ADJUSTPARAM& p, Calls* c) : PKPixelFilter(p), calls(c) {}
  void MakeBrightnessContrastTable(uint8_t* t) override {
    // Contrast plays no part. With brightness 10, entry 40 becomes 50 and entry 250 stops at 255
    // instead of wrapping.
    for (int i = 0; i < 256; ++i) t[i] = uint8_t(std::clamp(i + params.brightness, 0, 255));
  }
  int MakeLevelsTable(uint8_t* t) override {
    // A constant table: whatever earlier tables in a chain produced, the result is this one value.
    std::fill(t, t + 256, uint8_t(params.levelOutput[1]));
    return 1;
  }
  int MakePosterizeTable(uint8_t* t) override {
    for (int i = 0; i < 256; ++i) t[i] = i < 128 ? 0 : 255;
    return 1;
  }
  int MakeThresholdTable(uint8_t*) override { return 1; }
  int AutoBrightnessContrast(KxVOffscreen*, const KxRect&, int32_t* b, int32_t* c) override {
    ++calls->autoValues;
    *b = 10;
    *c = 20;
    return 1;
  }
  // A single table goes through the same loop as a chain but leaves tablesInPass untouched.
  void ApplyTable(KxVOffscreen* target, const KxRect& r, KxVOffscreen* source, const uint8_t* table) override {
    ++calls->applyTable;
    const uint8_t* one[] = {table};
    Map(target, r, source, one, 1);
  }
  void ApplyTableChain(KxVOffscreen* target, const KxRect& r, KxVOffscreen* source, const uint8_t* const* tables,
                       int count) override {
    ++calls->applyTables;
    calls->tablesInPass = count;
    Map(target, r, source, tables, count);
  }
  void OrderedDither(KxVOffscreen*, int, int, int, int, KxVOffscreen*, int, int, int, int) override {}
  void ErrorDiffuse(KxVOffscreen*, KxVOffscreen*) override {}
  static void Map(KxVOffscreen* target, const KxRect& r, KxVOffscreen* source, const uint8_t* const* tables,
                  int count) {
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) {
        uint8_t v;
        {
          // The inner block releases the source before the target is locked, so the two locks
          // never overlap, even when both are one image.
          KxVOffscreenAutoLock lock(source, 0);
          source->MoveCursor(x, y);
          v = source->Get8BitColor();
        }
        // Each table indexes with the previous one's output, so order matters: 40 inverted then
        // raised by 10 gives 225, raised first it gives 205.
        for (int i = 0; i < count; ++i) v = tables[i][v];
        KxVOffscreenAutoLock lock(target, 1);
        target->MoveCursor(x, y);
        target->Set8BitColor(v);
      }
  }
  // Not owned: it points into the factory, which must outlive its filters.
  Calls* calls;
};

struct FakeFilters : PKPixelFilterFactory {
  std::unique_ptr<PKPixelFilter> CreatePixelFilter(const _ADJUSTPARAM& p) override {
    return std::make_unique<FakeFilter>(p, &calls);
  }
  FakeFilter::Calls calls;
};

}  // namespace seltest
