// Waveform: pixels move horizontally by a wave running down the rows and vertically by
// the same wave running along the columns. The wave sums one to twenty sine, triangle or
// square waves whose lengths and heights are drawn from ranges by a seeded generator, so
// the same seed gives the same picture. Normalized coordinates keep the aspect ratio;
// positions pushed outside wrap around or repeat the edge.
#pragma once

#include "PKFPTransform.h"

class PKFPWaveform {
 public:
  virtual ~PKFPWaveform() = default;
  PKFPTransform& GetTransform() { return m_transform; }
  int SetWaveType(int32_t value) { return Store(m_waveType, value); }
  int SetEdgeMode(int32_t value) { return Store(m_edgeMode, value); }
  int SetGeneratorCount(int32_t value) { return Store(m_count, value); }
  // Wave lengths of 0 or below would divide by zero: refused (answers 0).
  int SetMinWavelength(int32_t value) { return value > 0 ? Store(m_minLength, value) : 0; }
  int SetMaxWavelength(int32_t value) { return value > 0 ? Store(m_maxLength, value) : 0; }
  int SetMinAmplitude(int32_t value) { return Store(m_minAmplitude, value); }
  int SetMaxAmplitude(int32_t value) { return Store(m_maxAmplitude, value); }
  int SetHorizontalScale(int32_t value) { return Store(m_horizontal, value); }
  int SetVerticalScale(int32_t value) { return Store(m_vertical, value); }
  int SetSeed(int32_t value) { return Store(m_seed, value); }
  int Prepare();
  int Map(int& x, int& y);

  int32_t m_waveType = 1, m_edgeMode = 1, m_count = 1;
  int32_t m_minLength = 0, m_maxLength = 0, m_minAmplitude = 0, m_maxAmplitude = 0;
  int32_t m_horizontal = 100, m_vertical = 100, m_seed = 0;

 private:
  int Store(int32_t& field, int32_t value) {
    if (field == value) return 0;
    field = value;
    m_dirty = 1;
    return 1;
  }
  PKFPTransform m_transform;
  int m_dirty = 1;
  PKFPTMemory<int32_t> m_dx, m_dy;
};

class PKFPWaveformFiltering : public PKFPTransformFiltering<PKFPWaveform> {
 public:
  static constexpr uint32_t kFilterId = 10119;
  PKFPWaveformFiltering();
  void DescribeParams(PKFPParam& block) override;
  void LoadParams(const PKFPParam& block, int fromFile) override;
  void SaveParams(PKFPParam& block) override;
  int SetValue(int tag, int32_t value) override;
  int SetPair(int tag, int32_t first, int32_t second) override;
};
