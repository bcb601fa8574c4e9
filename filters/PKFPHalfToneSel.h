// A dot screen of threshold values for putting grey into 1- and 2-bit layers: circular
// dots of a screen ruling (lines per inch) and angle at the layer's resolution. A grey
// value v sets a pixel when v >= its threshold (1..255), so 0 never sets one and 255
// always does. Levels finer than the pixels of one cell come from 256 sub-levels spread
// over groups of 16 x 16 cells in ordered-dither order.
#pragma once

#include <cstdint>
#include <memory>

struct PKFPHalfToneCell;

// The screen vector (A, B) of a ruling and angle at a resolution, halves away from zero.
void PKFPScreenVector(double resolution, double lpi, double angle, int& a, int& b);
// The direction of (X, Y) in 1/1024 turns, counted from the x axis towards y (0..1023):
// the tie-break between points at the same distance from the dot's centre.
int32_t PKFPAngle1024(int32_t X, int32_t Y);
// The spot value of a cell point (x', y' in 0..1) for the circular dot (type 17).
int32_t PKFPSpotValue(double x, double y);

class PKFPHalfToneSel {
 public:
  PKFPHalfToneSel();
  virtual ~PKFPHalfToneSel();
  PKFPHalfToneSel(const PKFPHalfToneSel&) = delete;
  PKFPHalfToneSel& operator=(const PKFPHalfToneSel&) = delete;

  // Rebuilds the cell only when a parameter changed; answers 1 when it was rebuilt.
  int Setup(int type, double resolution, double lpi, double angle);
  // width x height thresholds (rows of stride bytes) for the image rectangle at (x, y).
  void Render(uint8_t* buffer, int stride, int x, int y, int width, int height) const;
  int GetCellSize() const;

 private:
  std::unique_ptr<PKFPHalfToneCell> m_cell;
  int m_type = 17;
  double m_resolution = 0, m_lpi = 0, m_angle = 0;
};
