// One print job: page side, size mode, paper splitting, printer geometry,
// placements on the paper and what is output.
#pragma once

#include <cstdint>

#include "PKOutputDetails.h"

namespace PKTOOL {

// Where one page image or sheet lies on the paper, in millimetres.
struct PKPrintPlacement {
  int32_t Enable = 0;
  double CenterX = 0.0;
  double CenterY = 0.0;
  double Width = 0.0;
  double Height = 0.0;
};

struct PKPrintSettings {
  int32_t Kind = 0;  // 0 story, 1 page, 2 panel
  int32_t Standalone = 0;
  int32_t Spread = 0;
  int32_t Side = 0;
  // 0 actual size, 1 fit, 2 folded, 3 actual pixels, 4 spread on one sheet,
  // 5 four pages on one sheet (stories), 6 free size.
  int32_t OutputSize = 0;
  int32_t Rotate90 = 0;
  int32_t Separate = 0;
  int32_t SeparateCount = 2;  // 2 to 4
  int32_t PrinterWidth = 0;   // device pixels; 0 until a printer was asked
  int32_t PrinterHeight = 0;
  double PrinterResolution = 0.0;
  PKPrintPlacement LeftPage, RightPage;
  PKPrintPlacement LeftPaper[4], RightPaper[4];
  PKOutputDetails Details;
};

}  // namespace PKTOOL
