// The print layout a page keeps as its own: which pages of a spread are
// printed, size mode, rotation, split printing, the printer page and the
// placed page areas and sheets. It is the stored part of PKPrintSettings;
// the rest of that record (target kind, spread word, print range, output
// options) always comes from the application.
//
// The page keeps the has-own flag beside the record. In the page file (format
// 1024 and later) both are one archive section:
// i32 has-own flag, u32 pages, u32 size mode, i32 rotation, i32 split,
// i32 split count, i32 printer width, i32 printer height (printer pixels),
// f64 printer resolution (dpi), the left and the right page area, i32 sheet
// count (always 4), then four sections holding left sheet k and right sheet k.
// An area is i32 enabled and four f64: centre x, centre y, width, height (mm).
#pragma once

#include <cstdint>

#include "PKPrintSettings.h"

class KxArchive;

namespace PKTOOL {

struct PKPagePrintSettings {
  static constexpr int kSheets = 4;

  uint32_t Pages = 0;    // 0 left, 1 right, 2 both
  uint32_t SizeMode = 0;
  int32_t Rotation = 0;
  int32_t Split = 0;
  int32_t SplitCount = 0;
  int32_t PrinterWidth = 0;  // printer pixels
  int32_t PrinterHeight = 0;
  double PrinterResolution = 0.0;  // dpi
  PKPrintPlacement LeftPage, RightPage;
  PKPrintPlacement LeftSheets[kSheets], RightSheets[kSheets];

  // Everything zero.
  void Clear() { *this = PKPagePrintSettings(); }
  // Both page areas and all eight sheets disabled with zero values.
  void ClearAreas();

  // One section as laid out above, led by the page's has-own flag (1: the
  // record is in force for the page). Reading replaces the record and the flag
  // only when the whole section was valid; a damaged one throws 0x2001000B.
  void Write(KxArchive& ar, int32_t hasOwn) const;
  void Read(KxArchive& ar, int32_t& hasOwn);

  // The layout fields (pages through the sheets) into or out of a print job.
  void CopyTo(PKPrintSettings& out) const;
  void CopyLayoutFrom(const PKPrintSettings& in);
};

bool operator==(const PKPrintPlacement& a, const PKPrintPlacement& b);
inline bool operator!=(const PKPrintPlacement& a, const PKPrintPlacement& b) { return !(a == b); }

}  // namespace PKTOOL
