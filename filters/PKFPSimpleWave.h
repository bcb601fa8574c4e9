// Simple wave: every pixel of the area moves along one direction by a sine of its
// position across that direction (parallel waves). Parameters: direction (16.16 degrees),
// amplitude (16.16 percent of the area's size) and number of waves (16.16).
#pragma once

#include "PKFPTransform.h"

class PKFPSimpleWave {
 public:
  virtual ~PKFPSimpleWave() = default;
  PKFPTransform& GetTransform() { return m_transform; }
  int SetDirection(int32_t value);
  int SetAmplitude(int32_t value);
  // A count of 0 or below would divide the wave by zero: refused (answers 0).
  int SetWaveCount(int32_t value);
  int32_t GetDirection() const { return m_direction; }
  int32_t GetAmplitude() const { return m_amplitude; }
  int32_t GetWaveCount() const { return m_waveCount; }
  int Prepare();
  int Map(int& x, int& y);

 private:
  PKFPTransform m_transform;
  int m_dirty = 1;
  int32_t m_direction = 0;
  int32_t m_cos1 = 0, m_minusSin = 0, m_cos2 = 0, m_sin = 0;
  int32_t m_amplitude = 0;
  int32_t m_waveCount = 0;
  PKFPTMemory<int32_t> m_table;
};

class PKFPSimpleWaveFiltering : public PKFPTransformFiltering<PKFPSimpleWave> {
 public:
  static constexpr uint32_t kFilterId = 10114;
  PKFPSimpleWaveFiltering();
  void DescribeParams(PKFPParam& block) override;
  void LoadParams(const PKFPParam& block, int fromFile) override;
  void SaveParams(PKFPParam& block) override;
  int SetValue(int tag, int32_t value) override;
};
