// Normalized coordinates of a filter area for the distortion filters, and the filtering
// template that runs an inverse mapping over a destination block.
//
// A normalized coordinate is an integer where -32768 is the area's left (top) edge, 0 its
// centre and 32767 just inside its right (bottom) edge: 65536 units span the width
// (height). With keep-aspect the longer side keeps that scale and the shorter side uses
// the same unit over part of the range. The inverse tables give for every normalized
// value from -32768 to 32768 the 16.16 pixel position, clamped into the area, so a
// normalized coordinate always maps to a pixel of the area.
#pragma once

#include <cstdint>
#include <span>

#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PKFPFiltering.h"
#include "PKFPMemory.h"
#include "PKFPParam.h"

class PKFPTransform {
 public:
  virtual ~PKFPTransform() = default;
  void Setup(const PKFPImageInfo& info, int keepAspect);

  int X(int column) const { return m_x[column - m_info.left]; }
  int Y(int row) const { return m_y[row - m_info.top]; }
  // The source column (row) of a normalized x (y) in -32768..32768.
  int Column(int u) const { return (m_xInverse[u + 32768] + 32768) >> 16; }
  int Row(int v) const { return (m_yInverse[v + 32768] + 32768) >> 16; }
  int InsideX(int u) const { return u >= m_minX && u <= m_maxX; }
  int InsideY(int v) const { return v >= m_minY && v <= m_maxY; }

  const PKFPImageInfo& GetInfo() const { return m_info; }
  int m_minX = -32768, m_minY = -32768, m_maxX = 32767, m_maxY = 32767;

 private:
  PKFPImageInfo m_info;
  PKFPTMemory<int32_t> m_x, m_y, m_xInverse, m_yInverse;
};

// Reads pixels of a tiled image at its depth (1-bit 0/1, 2-bit 0..3 as stored, 8-bit
// 0..255), keeping the block under the cursor between reads. The caller holds a read lock.
class PKFPPixelReader {
 public:
  explicit PKFPPixelReader(KxVOffscreen* image) : m_image(image), m_depth(image->GetBitCount()) {}
  int Read(int x, int y) {
    const int index = m_image->GetBlockIndexFast(x, y);
    if (index != m_index) {
      m_image->MoveCursor(x, y);
      m_index = index;
      m_base = m_image->GetBaseAddress();
      m_left = x & ~(KxVOffscreen::kBlockEdge - 1);
      m_top = y & ~(KxVOffscreen::kBlockEdge - 1);
      m_stride = m_image->GetBlockRowBytes();
    }
    if (!m_base) return 0;
    const int bx = x - m_left;
    const uint8_t* row = m_base + static_cast<long>(y - m_top) * m_stride;
    switch (m_depth) {
      case 1: return (row[bx >> 3] >> (7 - (bx & 7))) & 1;
      case 2: return (row[bx >> 2] >> (2 * (3 - (bx & 3)))) & 3;
      case 8: return row[bx];
      default: return 0;
    }
  }
  int GetDepth() const { return m_depth; }

 private:
  KxVOffscreen* m_image;
  int m_depth;
  int m_index = -1;
  const uint8_t* m_base = nullptr;
  int m_left = 0, m_top = 0, m_stride = 0;
};

// Runs a transform T (Prepare, Map) over each destination block: every destination pixel
// takes the snapshot's pixel that Map names, or 0 when it has none. Source pixels always
// come from the snapshot, never from blocks already written.
// A parameter of a transform filter that is a 16.16 value of its transform; a
// filter's values are tags 1, 2, ... in the order of its table.
template <class T>
struct PKFPFixedValue {
  int32_t (T::*get)() const;
  int (T::*set)(int32_t value);
};

template <class T>
class PKFPTransformFiltering : public PKFPFiltering {
 public:
  explicit PKFPTransformFiltering(int keepAspect = 0) { m_transform.GetTransform().Setup(GetImageInfo(), keepAspect); }
  T& GetTransformObject() { return m_transform; }

  void FilterBlock(PKFPBlockImage& view) override { Filter(view, nullptr); }
  void FilterMaskedBlock(PKFPBlockImage& view, PKFPBlockImage& mask) override { Filter(view, &mask); }

 protected:
  using FixedValue = PKFPFixedValue<T>;

  // The values found in a block of this filter's id; the others are kept.
  void LoadFixedValues(const PKFPParam& block, uint32_t filterId, std::span<const FixedValue> values) {
    PKFPParamReader r(block);
    if (r.GetFilterId() != filterId) return;
    for (int16_t tag = 1; tag <= int16_t(values.size()); ++tag)
      if (r.Find(tag, kPKFPFixed)) SetFixedValue(tag, r.GetInt(), values);
  }
  void SaveFixedValues(PKFPParam& block, uint32_t filterId, std::span<const FixedValue> values) {
    PKFPSetParam w(&block, filterId);
    for (size_t i = 0; i < values.size(); ++i) w.AddFixed(int16_t(i + 1), (m_transform.*values[i].get)());
  }
  // Whether the value changed (the preview restarts then); another tag answers
  // its distance past the last one.
  int SetFixedValue(int tag, int32_t value, std::span<const FixedValue> values) {
    const int count = int(values.size());
    if (tag < 1 || tag > count) return tag - count;
    const int changed = (m_transform.*values[size_t(tag - 1)].set)(value);
    if (changed) RestartPreview();
    return changed;
  }

  T m_transform;

 private:
  void Filter(PKFPBlockImage& view, PKFPBlockImage* mask) {
    KxVOffscreen* snapshot = GetSnapshot();
    const KxRect& a = view.GetArea();
    const int step = view.GetPixelBytes();
    if (!m_transform.Prepare()) {
      for (int y = a.top; y < a.bottom; ++y)
        for (int x = a.left; x < a.right; ++x) *view.PixelAt(x, y) = 0;
      return;
    }
    const int depth = snapshot->GetBitCount();
    if (depth != 1 && depth != 2 && depth != 8) return;
    KxVOffscreenAutoLock lock(snapshot, 0);
    PKFPPixelReader reader(snapshot);
    for (int y = a.top; y < a.bottom; ++y) {
      uint8_t* out = view.PixelAt(a.left, y);
      const uint8_t* m = mask ? mask->PixelAt(a.left, y) : nullptr;
      for (int x = a.left; x < a.right; ++x, out += step) {
        if (m && !*m++) continue;
        int sx = x, sy = y;
        *out = m_transform.Map(sx, sy) ? static_cast<uint8_t>(reader.Read(sx, sy)) : 0;
      }
    }
  }
};
