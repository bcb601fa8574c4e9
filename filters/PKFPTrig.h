// Integer trigonometry and seeded random tables of the framework filters.
//
// Angles are in 1/65536 of a turn (an angle wraps by masking with 0xFFFF); sines and
// fractions are 16.16 fixed point. The tables are built once per process and read-only
// afterwards; the full turn is the constant 6.283184 (not 2 pi to double precision),
// which the table entries must match.
#pragma once

#include <cstdint>

#include "PKFPMemory.h"

// 65536 entries, one per angle step.
extern int32_t PKFPSineTable[65536];
// 32768 entries: the angle whose tangent is k / 32767.
extern int32_t PKFPAtanTable[32768];

void PKFPInitTrigTables();
// S(i) with the index taken modulo 65536.
inline int32_t PKFPSin(int32_t i) { return PKFPSineTable[i & 0xFFFF]; }
// The angle of (x, y), 0 to 65536 (both in -65535..65535).
int32_t PKFPAtan2(int32_t x, int32_t y);
// floor(sqrt(a * a + b * b)) without overflow.
int32_t PKFPHypot(int32_t a, int32_t b);

// A line of the wind-line layout: its index and the fraction 0..65535 across it.
struct SRandomSpace {
  int32_t line;
  int32_t fraction;
};

class PKFPRandom {
 public:
  virtual ~PKFPRandom() = default;
  // count values 0..range from the seed; the same seed and count keep the table.
  void Generate(int32_t seed, int32_t count, int32_t range);
  int32_t GetRange() const { return m_range; }
  int32_t GetCount() const { return static_cast<int32_t>(m_table.GetCount()); }
  int32_t operator[](int i) const { return m_table[i]; }

 private:
  int32_t m_seed = 0;
  PKFPTMemory<int32_t> m_table;
  int32_t m_range = 0;
};

class PKFPRandomValue {
 public:
  virtual ~PKFPRandomValue() = default;
  void Attach(PKFPRandom* random);
  // Level i of 0..range: low + (high - low) * (i / range)^power.
  void Build(double low, double high, double power);
  PKFPRandom* GetRandom() const { return m_random; }
  int32_t operator[](int level) const { return m_table[level]; }

 private:
  PKFPRandom* m_random = nullptr;
  PKFPTMemory<int32_t> m_table;
};

class PKFPRandomSpace {
 public:
  virtual ~PKFPRandomSpace() = default;
  void Build(const PKFPRandomValue& widths, int32_t count);
  const SRandomSpace& operator[](int i) const { return m_table[i]; }
  int32_t GetCount() const { return static_cast<int32_t>(m_table.GetCount()); }

 private:
  PKFPTMemory<SRandomSpace> m_table;
};
