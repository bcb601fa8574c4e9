// Effect lines drawn finer than their layer: while an oversampling object
// lives, the filter draws into a 1-bit work layer two, four or eight times
// the resolution of its target (the lower the target's resolution, the finer
// the work layer), and Finish pastes the work layer back into the target,
// averaging each square of work pixels into an ink density
// (PasteEffectLineImage). Above 720 dpi, or when not enabled, the filter
// draws into its target directly.
#pragma once

#include <memory>

#include "KxRect.h"

class KxVOffscreen;

namespace PKTOOL {

class PKBitmapLayer;
class PKFilter;
class PKLayer;

// Paste modes.
enum : int {
  kPasteBlack = 0,
  kPasteWhite = 1,
  kPasteTransparent = 2,
  kPasteTransparentOnBlack = 3,
  kPasteTransparentOnWhite = 4,
};

// Brings the 1-bit work image source (factor times destination's size) into
// destination (1, 2 or 8 bits) inside area (destination pixels): each
// factor x factor square of work pixels is a density q = inked x 255 >> s
// (s = 2, 4, 6). 8 bits: modes 0 and 1 darken p + (255 - p) q / 255, mode 2
// erases p - p q / 255, modes 3 and 4 replace with 255 - q. 1 and 2 bits: a
// halftone screen (85 lines per inch at 45 degrees) gives each pixel a
// threshold; q at or above it writes the mode's line pixel, below it the
// background pixel of modes 3 and 4. With a selection layer only its set
// pixels change; position is the destination layer's position in its own
// pixels.
void PasteEffectLineImage(KxVOffscreen* destination, KxVOffscreen* source, const PKLayer* selectionLayer,
                          const KxRect& area, const KxPoint& position, int mode, int factor);

class PKFilterOverSampling {
public:
  // enable 0: factor 1, the filter draws into its target.
  PKFilterOverSampling(PKFilter* filter, int pasteMode, int enable);
  // Gives the filter its target back when Finish did not.
  ~PKFilterOverSampling();
  PKFilterOverSampling(const PKFilterOverSampling&) = delete;
  PKFilterOverSampling& operator=(const PKFilterOverSampling&) = delete;

  // After drawing: the filter's target again, and with a factor of 2 or more
  // the work layer pasted into it over the filter's area (cut to the active
  // page's selection when the two meet).
  void Finish();

  int GetFactor() const { return m_factor; }
  PKBitmapLayer* GetWorkLayer() const { return m_work.get(); }

  // The factor for a target resolution: 8 up to 180 dpi, 4 up to 360, 2 up
  // to 720, else 1.
  static int FactorFor(double resolution);

private:
  PKFilter* m_filter;
  int m_swapped = 0;
  int m_factor = 1;
  int m_mode;
  PKBitmapLayer* m_real = nullptr;
  std::unique_ptr<PKBitmapLayer> m_work;
};

}  // namespace PKTOOL
