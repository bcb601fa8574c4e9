// What the image placement asks of the pixel filter engine: tone tables built
// from one adjustment record, tables applied to 8-bit images, automatic
// brightness and contrast, and the binarisations into 1- and 2-bit images;
// with the table helpers and the cubic resize, which need no engine.
// The engine itself lives with the filters; a placement reaches it through
// the factory it was given, so it runs without one as long as no adjustment
// or binarisation is asked for. User-interface thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "KxRect.h"

class KxVOffscreen;

namespace PKTOOL {

class PKLayer;
class PKPageEditViewBase;

// One tone adjustment: the parameter record of the pixel filter.
struct _ADJUSTPARAM {
  int32_t brightness = 0;  // -127..127
  int32_t contrast = 0;    // -127..127
  int32_t reserved1 = 0;
  int32_t threshold = 0;    // of the binarisation table, 0..255
  int32_t levelsCount = 0;  // posterisation levels (the table clamps it to 2..20)
  int32_t reserved2 = 0;
  double levelInput[3] = {};
  int32_t levelOutput[3] = {};
  int32_t reserved3 = 0;
  double reserved4 = 0;
  int32_t reserved5[3] = {};
  int32_t spare = 0;  // carried, never stored by the placement
  int32_t pointCount = 0;
  struct Point {
    int32_t x = 0, y = 0;
  } points[32];
  uint8_t curve[256] = {};  // the tone curve: entry i is the output for input i
  uint8_t spareTail[4] = {};
};

// A straight line clamped into a table: below x0 the value y0, from x1 on the
// value y1, between them slope x + intercept rounded half away from zero.
void MakeRampTable(int x0, int y0, int x1, int y1, uint8_t* table);

class PKPixelFilter {
public:
  explicit PKPixelFilter(const _ADJUSTPARAM& params) : params(params) {}
  virtual ~PKPixelFilter();

  // Entry i = i.
  static void MakeIdentityTable(uint8_t* table);
  // table[i] = outer[table[i]]: the result applies table first, then outer.
  static void ComposeTable(const uint8_t* outer, uint8_t* table);
  // The ramp of one contrast or brightness value; 0 (table unchanged) for 0
  // or a value outside -127..127.
  static int MakeContrastRamp(int contrast, uint8_t* table);
  static int MakeBrightnessRamp(int brightness, uint8_t* table);
  // 256-entry tables from the record; the levels, posterisation and
  // threshold builders answer 1.
  virtual void MakeBrightnessContrastTable(uint8_t* table) = 0;
  virtual int MakeLevelsTable(uint8_t* table) = 0;
  virtual int MakePosterizeTable(uint8_t* table) = 0;
  virtual int MakeThresholdTable(uint8_t* table) = 0;
  // Brightness and contrast from the image's histogram; 0 when it cannot.
  virtual int AutoBrightnessContrast(KxVOffscreen* image, const KxRect& rect, int32_t* brightness,
                                     int32_t* contrast) = 0;
  // Writes table[source pixel] into target inside rect (and the selection).
  virtual void ApplyTable(KxVOffscreen* target, const KxRect& rect, KxVOffscreen* source, const uint8_t* table) = 0;
  // The tables one after the other, in one pass.
  virtual void ApplyTableChain(KxVOffscreen* target, const KxRect& rect, KxVOffscreen* source,
                               const uint8_t* const* tables, int count) = 0;
  // Binarisations of source into a 1- or 2-bit target: the area (sx, sy,
  // width, height) of source into target at (tx, ty); invert swaps ink and no
  // ink; dither 0 thresholds 16- and 32-bit sources plainly.
  virtual void OrderedDither(KxVOffscreen* target, int tx, int ty, int width, int height, KxVOffscreen* source, int sx,
                             int sy, int invert, int dither) = 0;
  void OrderedDither(KxVOffscreen* target, const KxRect& rect, KxVOffscreen* source) {
    OrderedDither(target, rect.left, rect.top, rect.Width(), rect.Height(), source, rect.left, rect.top, 0, 1);
  }
  virtual void ErrorDiffuse(KxVOffscreen* source, KxVOffscreen* target) = 0;

  // Four-point cubic (Lagrange) resampling of the 8-bit area (sx, sy, sw, sh)
  // onto (tx, ty, tw, th) of another 8-bit image, rows first, then columns,
  // in 12.20 fixed point; edge samples repeat. Each size must be at least 2.
  // The passes use no state of the filter.
  static void ResizeCubic(KxVOffscreen* target, int tx, int ty, int tw, int th, KxVOffscreen* source, int sx, int sy,
                          int sw, int sh);
  // The row pass: rows rows of sw pixels from (sx, sy) become tw pixels from (tx, ty).
  static void ResampleRows(KxVOffscreen* target, int tx, int ty, int tw, KxVOffscreen* source, int sx, int sy, int sw,
                           int rows);
  // The column pass: columns columns of sh pixels from (sx, sy) become th pixels from (tx, ty).
  static void ResampleColumns(KxVOffscreen* target, int tx, int ty, int th, KxVOffscreen* source, int sx, int sy,
                              int columns, int sh);

  // Clears the layer, the flags and the caption; headless 0 takes the page
  // edit view of the top-most page window (which may be none), otherwise none.
  PKPixelFilter& BindTarget(int headless);

  _ADJUSTPARAM params;
  // Whose page's selection is honoured and whose current layer converts
  // between the target's pixels and the page; null: no selection.
  PKPageEditViewBase* view = nullptr;
  PKLayer* layer = nullptr;  // the target's layer; null: the view's current layer
  int showProgress = 0;      // a progress bar with one step per block
  int ignoreSelection = 0;
  uint32_t captionId = 0;  // the progress bar's caption (a string id)
};

class PKPixelFilterFactory {
public:
  virtual ~PKPixelFilterFactory();
  // A filter holding a copy of params, bound to no window.
  virtual std::unique_ptr<PKPixelFilter> CreatePixelFilter(const _ADJUSTPARAM& params) = 0;
};

}  // namespace PKTOOL
