// The cloud filter: a seeded fractal height field (midpoint displacement on a 1024 x 1024
// torus, so it tiles without seams), sampled turned by 45 degrees with bicubic weights at
// 75 cells per inch, and pasted into the layer as ink through a lookup table; on 1- and
// 2-bit layers through a dot screen of 85 lines per inch at 45 degrees first.
#pragma once

#include <cstdint>

#include "PKFPFiltering.h"
#include "PKFPHalfToneSel.h"

// The paste lookup table of a source kind (8: grey, 1: set or not), a destination depth
// and the two paste modes; rebuilt only when one of the four changes.
class PKFPBitColorTable {
 public:
  const uint8_t* Get(int kind, int depth, int modeA, int modeB);

 private:
  PKFPMemory m_table;
  int m_kind = 0, m_depth = 0, m_modeA = 0, m_modeB = 0;
};

class PKFPCloud {
 public:
  PKFPCloud();
  virtual ~PKFPCloud() = default;
  int SetSeed(int32_t seed);
  int32_t GetSeed() const { return m_seed; }
  void Generate();
  // One 8-bit value per pixel of the area (image pixels), row 0 the area's top row.
  void Render(PKFPRaster& out, const KxRect& area);
  double HeightAt(int x, int y) const { return m_height[size_t(y & 1023) * 1024 + (x & 1023)]; }

  int m_halftoneChanged = 1;
  PKFPImageInfo m_info;
  PKFPBitColorTable m_paste;

 private:
  int m_regenerate = 1;
  int32_t m_seed = 0;
  PKFPRasterImage m_thresholds;
  PKFPHalfToneSel m_screen;
  PKFPTMemory<double> m_height;
};

// A filtering that pastes a generator's output into each block through the table.
template <class T>
class PKFPPasteFiltering : public PKFPFiltering {
 public:
  PKFPPasteFiltering() {
    m_generator.m_halftoneChanged = 1;
    m_generator.m_info = GetImageInfo();
  }
  const uint8_t* GetPasteTable(int modeA, int modeB) {
    const int depth = GetImageInfo().depth;
    return m_generator.m_paste.Get(depth == 8 ? 8 : 1, depth, modeA, modeB);
  }
  void FilterBlock(PKFPBlockImage& view) override { Paste(view, nullptr); }
  void FilterMaskedBlock(PKFPBlockImage& view, PKFPBlockImage& mask) override { Paste(view, &mask); }

 protected:
  T m_generator;

 private:
  void Paste(PKFPBlockImage& view, PKFPBlockImage* mask) {
    const KxRect& a = view.GetArea();
    if (m_work.GetWidth() < view.GetBlockWidth() || m_work.GetHeight() < view.GetBlockHeight())
      m_work.Allocate(view.GetBlockWidth(), view.GetBlockHeight(), 8);
    m_generator.Render(m_work, a);
    const uint8_t* table = GetPasteTable(m_pasteModeA, m_pasteModeB);
    if (!table) return;
    const int shift = view.GetBlockDepth();
    const int step = view.GetPixelBytes();
    for (int y = a.top; y < a.bottom; ++y) {
      uint8_t* out = view.PixelAt(a.left, y);
      const uint8_t* m = mask ? mask->PixelAt(a.left, y) : nullptr;
      const uint8_t* source = m_work.Row(y - a.top);
      for (int x = a.left; x < a.right; ++x, out += step, ++source) {
        if (m && !*m++) continue;
        *out = table[*out + (static_cast<int>(*source) << shift)];
      }
    }
  }
  PKFPRasterImage m_work;
};

class PKFPCloudFiltering : public PKFPPasteFiltering<PKFPCloud> {
 public:
  static constexpr uint32_t kFilterId = 20190;
  // seconds: the time of day, which gives a new cloud its seed (0..1000).
  explicit PKFPCloudFiltering(int seconds);
  void DescribeParams(PKFPParam& block) override;
  void LoadParams(const PKFPParam&, int) override {}
  void SaveParams(PKFPParam& block) override;
  int SetValue(int tag, int32_t value) override;
  int IsOneShot() override { return 1; }
  virtual void ApplyParams(const PKFPParam& block);
  PKFPCloud& GetCloud() { return m_generator; }
};
