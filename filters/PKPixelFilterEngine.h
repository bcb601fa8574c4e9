// The program's pixel filter engine: tone tables (brightness and contrast,
// levels, threshold, posterisation) built from one adjustment record, their
// application to tiled images, automatic brightness and contrast from an
// image's histogram, the two binarisations (ordered dither, error
// diffusion). Bound to a page edit view (BindTarget), it
// honours that page's selection; bound to none, as the image placement and the
// layers' conversions use it, it works on whole rectangles.
#pragma once

#include <cstdint>
#include <memory>

#include "PKFilterSelection.h"
#include "PKPixelFilter.h"

namespace PKTOOL {

class PKPixelFilterEngine : public PKPixelFilter {
public:
  // The progress captions the table builders set: "亮度/对比度" and "2值化".
  enum : uint32_t { kBrightnessContrastCaption = 15403, kBinariseCaption = 15408 };

  explicit PKPixelFilterEngine(const _ADJUSTPARAM& params) : PKPixelFilter(params) {}

  void MakeBrightnessContrastTable(uint8_t* table) override;
  int MakeLevelsTable(uint8_t* table) override;
  int MakePosterizeTable(uint8_t* table) override;
  int MakeThresholdTable(uint8_t* table) override;
  int AutoBrightnessContrast(KxVOffscreen* image, const KxRect& rect, int32_t* brightness,
                             int32_t* contrast) override;
  void ApplyTable(KxVOffscreen* target, const KxRect& rect, KxVOffscreen* source, const uint8_t* table) override;
  void ApplyTableChain(KxVOffscreen* target, const KxRect& rect, KxVOffscreen* source, const uint8_t* const* tables,
                       int count) override;
  // Into a 2-bit target (any other target gets black and transparent only).
  using PKPixelFilter::OrderedDither;
  void OrderedDither(KxVOffscreen* target, int tx, int ty, int width, int height, KxVOffscreen* source, int sx, int sy,
                     int invert, int dither) override;
  // Jarvis-Judice-Ninke with threshold 128 over two 8-bit images of one size
  // (target null: in place).
  void ErrorDiffuse(KxVOffscreen* source, KxVOffscreen* target) override;

private:
  // The view's page selection as it applies to the target layer (none when
  // ignored or without a view).
  PKFilterSelection Selection() const;
};

// The 256 counters of the area's densities, counter 255 - value per pixel
// (8- and 24-bit colour, 32-bit image value; other depths are not counted).
void CountHistogram(KxVOffscreen* image, uint32_t* counts, const KxRect& area);

// The significant range of a histogram of 256 counters: runs of bins above
// threshold, a run ending after 30 bins at or below it. low and high are the
// range's bins (low keeps the caller's value when three or more runs begin
// close together); found is 0 when no run wider than 50 bins was seen, and
// wide then 0 when even the occupied bins span no more than 50. Answers 1.
int AnalyseHistogramRange(const uint32_t* counts, int& low, int& high, uint32_t threshold, int& found, int& wide);

// Makes PKPixelFilterEngine objects; the program wires one into its page services.
class PKPixelFilterEngineFactory : public PKPixelFilterFactory {
public:
  std::unique_ptr<PKPixelFilter> CreatePixelFilter(const _ADJUSTPARAM& params) override;
};

}  // namespace PKTOOL
