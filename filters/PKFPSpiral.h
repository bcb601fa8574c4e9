// Spiral and zigzag: each pixel of the area turns about the centre by an angle that
// depends on its distance from the centre, looked up in a table of sine and cosine per
// radius. The spiral's angle is largest at the centre and falls to zero at the inscribed
// ellipse (twist in 16.16 degrees, pull the exponent of the fall-off); the zigzag's swings
// back and forth (rotation in 16.16 degrees, number of waves to the ellipse).
#pragma once

#include "PKFPTransform.h"

struct SSinCos {
  int32_t sine;
  int32_t cosine;
};

class PKFPSpiral {
 public:
  virtual ~PKFPSpiral() = default;
  PKFPTransform& GetTransform() { return m_transform; }
  int SetTwist(int32_t value);
  int SetPull(int32_t value);
  int32_t GetTwist() const { return m_twist; }
  int32_t GetPull() const { return m_pull; }
  int Prepare();
  int Map(int& x, int& y) { return MapThrough(m_transform, m_table, x, y); }
  // The rotation by the table entry of the pixel's radius.
  static int MapThrough(const PKFPTransform& t, const PKFPTMemory<SSinCos>& table, int& x, int& y);

 private:
  PKFPTransform m_transform;
  int m_dirty = 1;
  int32_t m_twist = 0;
  int32_t m_pull = 0;
  PKFPTMemory<SSinCos> m_table;
};

class PKFPZigzag {
 public:
  virtual ~PKFPZigzag() = default;
  PKFPTransform& GetTransform() { return m_transform; }
  int SetRotation(int32_t value);
  int SetWaveCount(int32_t value);
  int32_t GetRotation() const { return m_rotation; }
  int32_t GetWaveCount() const { return m_waveCount; }
  int Prepare();
  int Map(int& x, int& y) { return PKFPSpiral::MapThrough(m_transform, m_table, x, y); }

 private:
  PKFPTransform m_transform;
  int m_dirty = 1;
  int32_t m_rotation = 0;
  int32_t m_waveCount = 0;
  PKFPTMemory<SSinCos> m_table;
};

class PKFPSpiralFiltering : public PKFPTransformFiltering<PKFPSpiral> {
 public:
  static constexpr uint32_t kFilterId = 10115;
  PKFPSpiralFiltering();
  void DescribeParams(PKFPParam& block) override;
  void LoadParams(const PKFPParam& block, int fromFile) override;
  void SaveParams(PKFPParam& block) override;
  int SetValue(int tag, int32_t value) override;
};

class PKFPZigzagFiltering : public PKFPTransformFiltering<PKFPZigzag> {
 public:
  static constexpr uint32_t kFilterId = 10116;
  PKFPZigzagFiltering();
  void DescribeParams(PKFPParam& block) override;
  void LoadParams(const PKFPParam& block, int fromFile) override;
  void SaveParams(PKFPParam& block) override;
  int SetValue(int tag, int32_t value) override;
};
