/*
 * Builds 256-entry tone tables from clamped straight lines and resets the target a filter is bound
 * to. The contrast and brightness builders choose the end points and leave the line itself to
 * MakeRampTable; ComposeTable then folds two tables into one.
 */
#include "PKPixelFilter.h"

#include <algorithm>
#include <cmath>

#include "PKPageServices.h"

namespace PKTOOL {

namespace {

int RoundHalfAway(long double v) { return int(v < 0 ? -std::floor(-v + 0.5L) : std::floor(v + 0.5L)); }

uint8_t Clamp255(long double v) { return uint8_t(std::clamp<long double>(v, 0, 255)); }

}  // namespace

PKPixelFilter::~PKPixelFilter() = default;

PKPixelFilterFactory::~PKPixelFilterFactory() = default;

void PKPixelFilter::MakeIdentityTable(uint8_t* table) {
  for (int i = 0; i < 256; ++i) table[i] = uint8_t(i);
}

void MakeRampTable(int x0, int y0, int x1, int y1, uint8_t* table) {
  for (int x = 0; x < std::min(x0, 256); ++x) table[x] = Clamp255(y0);
  const long double slope = x1 == x0 ? 0.0L : (long double)(y1 - y0) / (long double)(x1 - x0);
  const int intercept = RoundHalfAway(y0 - x0 * slope);
  for (int x = std::max(x0, 0); x < std::min(x1, 256); ++x) {
    const int v = RoundHalfAway(slope * x + intercept);
    table[x] = uint8_t(v > 255 ? 255 : v < 0 ? 0 : v);
  }
  for (int x = std::max(x1, 0); x < 256; ++x) table[x] = Clamp255(y1);
}

// Works in place: an entry is read just before it is overwritten, so outer must not be the same
// array as table.
void PKPixelFilter::ComposeTable(const uint8_t* outer, uint8_t* table) {
  for (int i = 0; i < 256; ++i) table[i] = outer[table[i]];
}

// A positive value cuts the ends off the input, a negative one off the output: 27 spreads inputs
// 27..228 over 0..255, -27 squeezes 0..255 into 27..228.
int PKPixelFilter::MakeContrastRamp(int c, uint8_t* table) {
  if (c >= 1 && c <= 127)
    MakeRampTable(c, 0, 255 - c, 255, table);
  else if (c <= -1 && c >= -127)
    MakeRampTable(0, -c, 255, 255 + c, table);
  else
    return 0;
  return 1;
}

int PKPixelFilter::MakeBrightnessRamp(int b, uint8_t* table) {
  if (b >= 1 && b <= 127)
    MakeRampTable(b, 0, 255, 255 - b, table);
  else if (b <= -1 && b >= -127)
    MakeRampTable(0, -b, 255 + b, 255, table);
  else
    return 0;
  return 1;
}

PKPixelFilter& PKPixelFilter::BindTarget(int headless) {
  showProgress = ignoreSelection = 0;
  captionId = 0;
  layer = nullptr;
  view = headless ? nullptr : pkGetPageServices()->GetActivePageEditView();
  return *this;
}

}  // namespace PKTOOL
