// One image output (page or story export, print-shop data): source sizes of each
// area, output size and resolutions, and what is output.
#pragma once

#include <cstdint>

#include "KxLength.h"
#include "PKOutputDetails.h"

namespace PKTOOL {

struct PKOutputSettings {
  static constexpr double kMaxZoom = 400.0;  // percent
  static constexpr double kMinZoom = 0.1;

  int32_t Kind = 0;        // 0 story, 1 page, 2 one panel
  int32_t Standalone = 0;  // 1: page not shown as part of a story window
  int32_t Spread = 0;      // 1: two-page spread
  int32_t Side = 0;        // 0 left, 1 right, 2 both as one image
  int32_t SizeUnit = 0;    // 0 pixels, 1 centimetres
  KxLength Width, Height;
  double DstResolution = 600.0;  // dpi, 72 to 2400
  KxLength WholeWidth, WholeHeight;          // area 2
  KxLength BleedWidth, BleedHeight;          // area 1
  KxLength FinishWidth, FinishHeight;        // area 0
  KxLength SelectionWidth, SelectionHeight;  // area 3, pixels
  double SrcResolution = 600.0;
  double Zoom = 100.0;  // percent of source pixels
  PKOutputDetails Details;

  // Every dialog set-up clamps the zoom into 0.1 .. 400 percent.
  void ClampZoom() {
    if (!(Zoom >= kMinZoom)) Zoom = kMinZoom;
    if (Zoom > kMaxZoom) Zoom = kMaxZoom;
  }
};

}  // namespace PKTOOL
