// Smooths the stair steps of a grey image in place. Every row, then every
// column, is cut into runs of similar grey; where a run and a similar run on
// the neighbouring line start or end at different places (a step in an edge)
// the pixels along the step are blended with a linear ramp between the grey
// outside the run and the run's own grey, and the ends of longer runs on a
// consistent edge are blended too. Blended values are collected in two scratch
// images (blend and corner) and written back at the end. A value of 0 in the
// scratch images means nothing was written there.
//
// Columns are treated as lines of the image turned a quarter turn: position p
// of column x is the pixel (x, H - 1 - p), so a column is read from the bottom
// up. Lines of any length are handled: the run tables are sized to the line.
#pragma once

#include <cstdint>
#include <vector>

class KxVOffscreen;

namespace PKTOOL {

class PKLayer;

class PKRegionScanner {
public:
  struct Run {
    int start;  // first position
    int end;    // one past the last position
    int value;
  };

  void Reset() { m_blank = 0; }
  // Smooths the source layer's 8-bit image inside the rectangle grown by one
  // pixel (clamped to the image; an empty rectangle means the whole image).
  // Returns 1, or 0 when the layer has no 8-bit image.
  int Scan(PKLayer* source, int left, int top, int right, int bottom);

  int splitThreshold = 42;
  int similarity = 64;

private:
  int Value(int line, int p) const;
  uint8_t& Blend(int line, int p);
  uint8_t& Corner(int line, int p);
  void ScanLine(int line, int slot);
  void SmoothPass(int direction);
  // The runs of a neighbouring line that start inside R and end inside R with a similar value.
  void FindMatches(int slot, const Run& r, const Run*& startsInside, const Run*& endsInside) const;
  void BlendStep(int line, const std::vector<int>& positions, int n, int outside, bool nextLine);
  void BlendEnd(int line, int from, int count, int stepDir, int outside);
  int Write(bool zeroSeen, double x) const;
  bool Similar(int a, int b) const;

  uint8_t m_blank = 0;
  int m_direction = 1;
  // The scan rectangle and the source read into a plain buffer over it.
  int m_left = 0, m_top = 0, m_right = 0, m_bottom = 0, m_height = 0;
  std::vector<uint8_t> m_source, m_blend, m_corner;
  // Per direction: lines and positions.
  int m_firstLine = 0, m_lineCount = 0, m_firstPos = 0, m_posCount = 0;
  std::vector<Run> m_runs[3];
  std::vector<int> m_runIndex[3];
};

}  // namespace PKTOOL
