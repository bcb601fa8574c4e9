// The geometry of the speed-line tool's smear: for every selected pixel, the pixel it
// takes its colour from. Across the drag direction the area is cut into bands ("lines")
// of random width; within a band the displacement along the direction grows from 0 at
// one edge to the band's random length at the other, so copied pixels form tapering
// streaks. Positions are 16.16 millimetres, angles 16.16 degrees, lengths in the table
// 1/16384 pixel.
#pragma once

#include "PKFPFiltering.h"
#include "PKFPTrig.h"

class PKFPKazeLine {
 public:
  PKFPKazeLine();
  virtual ~PKFPKazeLine() = default;

  int SetCenter(int32_t x, int32_t y);
  int SetAngle(int32_t degrees16);
  int SetSeed(int32_t seed);
  int SetLength(int32_t millimetres16);
  int SetLengthJitter(int32_t percent16);
  // A negative pitch reverses the ramp within each band.
  int SetPitch(int32_t millimetres16);
  int SetWidthJitter(int32_t percent16);
  int Prepare();
  // 1 when the new position lies in the image; the position is replaced either way.
  int MapPoint(int& x, int& y) const;

  PKFPImageInfo m_info;
  int32_t GetLineCount() const { return m_levels.GetCount(); }
  int32_t GetPeriod() const { return m_period; }
  int32_t TableAt(int i) const { return m_table[i]; }

 private:
  int Store(int32_t& field, int32_t value) {
    if (field == value) return 0;
    field = value;
    m_changed = 1;
    return 1;
  }
  int m_changed = 1;
  int32_t m_centerX = 0, m_centerY = 0;
  int m_cx = 0, m_cy = 0;
  int32_t m_angle = 0;
  int32_t m_cosA = 0, m_nsinA = 0, m_cosB = 0, m_sinB = 0;
  int32_t m_seed = 0, m_length = 0, m_lengthJitter = 0, m_pitch = 0, m_widthJitter = 0;
  int32_t m_period = 0;
  PKFPRandom m_levels;
  PKFPRandomValue m_lengths;
  PKFPRandomValue m_widths;
  PKFPRandomSpace m_space;
  PKFPTMemory<int32_t> m_table;
};
