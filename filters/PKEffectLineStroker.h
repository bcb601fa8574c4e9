// The drawing side every effect-line filter shares once it has placed a
// stroke: the line colour for the paste mode, the pen, the taper profile
// (nine widths rising in and nine falling out, or a full width at an end
// without a taper), and the stroke engine drawing on the target layer within
// the filter's area and the page's selection. While the stroker lives, the
// target image draws at the layer's resolution.
#pragma once

#include "KxRect.h"
#include "PKVectorDataBase.h"
#include "PKVectorDraw.h"
#include "PKVectorTypes.h"

class KxVOffscreen;

namespace PKTOOL {

class PKBitmapLayer;
class PKSelectArea;

// Vector units per inch: the strokes' coordinates.
inline constexpr double kEffectLineVectorUnits = 4800.0;
// Millimetres in vector units, truncated.
double pkEffectLineMmToVector(double mm);

// The 15-bit generator of the lines' variations: each draw advances the state
// and answers it.
struct PKEffectLineRandom {
  uint32_t s;
  uint32_t Next() {
    s = (s * 2045u + 9378u) & 0x7FFFu;
    return s;
  }
  // The next draw as u in [0, 1).
  double NextUnit() { return Next() / 32768.0; }
};

class PKEffectLineStroker {
public:
  // area: the filter's area in layer pixels; overFactor: the oversampling
  // factor (above 1 the lines are drawn in ink and the modes act later);
  // lineWidth: vector units.
  PKEffectLineStroker(PKBitmapLayer* target, const KxRect& area, int paste, int overFactor, bool taperIn,
                      bool taperOut, double lineWidth);
  ~PKEffectLineStroker();
  PKEffectLineStroker(const PKEffectLineStroker&) = delete;
  PKEffectLineStroker& operator=(const PKEffectLineStroker&) = delete;

  // Starts drawing on the layer; the transparent-on-black or -white modes
  // first fill the area with that colour. false when the layer cannot be
  // drawn on (then nothing is drawn).
  bool Begin();
  // The pen's tip for the next strokes (vector units).
  void SetTipSize(double size);
  // One stroke along the quadratic curve p0-p1-p2, tapered over inRate and
  // outRate percent of its length at the ends that taper.
  void Stroke(const KxPoint& p0, const KxPoint& p1, const KxPoint& p2, double inRate, double outRate);
  // Ends the drawing (also when the stroker goes).
  void End();

private:
  PKBitmapLayer* m_target;
  KxVOffscreen* m_image;
  double m_savedResolution;
  KxRect m_area;
  RECT m_clip;
  int m_paste;
  int m_overFactor;
  bool m_in, m_out;
  uint32_t m_color = 0xFF000000u;
  _VBIGPENHEAD m_pen{};
  _VVPRESSURE m_profile[18];
  int m_count = 0;
  PKSelectArea* m_selection = nullptr;
  PKVectorDataBase m_base;
  PKVectorDraw m_draw;
  bool m_drawing = false;
};

}  // namespace PKTOOL
