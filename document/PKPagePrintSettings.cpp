#include "PKPagePrintSettings.h"

#include <cmath>

#include "KxArchive.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"

namespace PKTOOL {

namespace {

// Bounds of what a printer driver can report; anything beyond is damage.
constexpr int32_t kMaxPrinterPixels = 1000000;
constexpr double kMaxPrinterResolution = 100000.0;
constexpr double kMaxMillimetres = 1.0e6;
constexpr int32_t kMaxSplitCount = 4;

[[noreturn]] void badSection() { kxThrowError(KXERR_FILE_FORMAT, KXALERT_FROM_CODE); }

void checkLength(double v, bool allowNegative) {
  if (!std::isfinite(v) || std::fabs(v) > kMaxMillimetres) badSection();
  if (!allowNegative && v < 0.0) badSection();
}

void writeArea(KxArchive& ar, const PKPrintPlacement& a) {
  ar << a.Enable << a.CenterX << a.CenterY << a.Width << a.Height;
}

void readArea(KxArchive& ar, PKPrintPlacement& a) {
  ar >> a.Enable >> a.CenterX >> a.CenterY >> a.Width >> a.Height;
  // Centres may lie left of or above the paper's origin; sizes may not be negative.
  checkLength(a.CenterX, true);
  checkLength(a.CenterY, true);
  checkLength(a.Width, false);
  checkLength(a.Height, false);
}

}  // namespace

bool operator==(const PKPrintPlacement& a, const PKPrintPlacement& b) {
  return a.Enable == b.Enable && a.CenterX == b.CenterX && a.CenterY == b.CenterY && a.Width == b.Width &&
         a.Height == b.Height;
}

void PKPagePrintSettings::ClearAreas() {
  LeftPage = PKPrintPlacement();
  RightPage = PKPrintPlacement();
  for (int k = 0; k < kSheets; ++k) {
    LeftSheets[k] = PKPrintPlacement();
    RightSheets[k] = PKPrintPlacement();
  }
}

void PKPagePrintSettings::Write(KxArchive& ar, int32_t hasOwn) const {
  ar.BeginSection();
  ar << hasOwn << Pages << SizeMode << Rotation << Split << SplitCount << PrinterWidth << PrinterHeight
     << PrinterResolution;
  writeArea(ar, LeftPage);
  writeArea(ar, RightPage);
  ar << static_cast<int32_t>(kSheets);
  for (int k = 0; k < kSheets; ++k) {
    ar.BeginSection();
    writeArea(ar, LeftSheets[k]);
    writeArea(ar, RightSheets[k]);
    ar.EndSection();
  }
  ar.EndSection();
}

void PKPagePrintSettings::Read(KxArchive& ar, int32_t& hasOwn) {
  PKPagePrintSettings in;
  int32_t own = 0;
  ar.BeginSection();
  ar >> own >> in.Pages >> in.SizeMode >> in.Rotation >> in.Split >> in.SplitCount >> in.PrinterWidth >>
      in.PrinterHeight >> in.PrinterResolution;
  if (in.PrinterWidth < 0 || in.PrinterWidth > kMaxPrinterPixels || in.PrinterHeight < 0 ||
      in.PrinterHeight > kMaxPrinterPixels)
    badSection();
  // 0 stands for "no printer asked yet"; printing divides by the others.
  if (!std::isfinite(in.PrinterResolution) || in.PrinterResolution < 0.0 ||
      in.PrinterResolution > kMaxPrinterResolution)
    badSection();
  if (in.SplitCount < 0 || in.SplitCount > kMaxSplitCount) badSection();
  readArea(ar, in.LeftPage);
  readArea(ar, in.RightPage);
  int32_t sheetCount = 0;
  ar >> sheetCount;  // always four sections follow, whatever was stored here
  for (int k = 0; k < kSheets; ++k) {
    ar.BeginSection();
    readArea(ar, in.LeftSheets[k]);
    readArea(ar, in.RightSheets[k]);
    ar.EndSection();
  }
  ar.EndSection();
  *this = in;
  hasOwn = own;
}

void PKPagePrintSettings::CopyTo(PKPrintSettings& out) const {
  out.Side = static_cast<int32_t>(Pages);
  out.OutputSize = static_cast<int32_t>(SizeMode);
  out.Rotate90 = Rotation;
  out.Separate = Split;
  out.SeparateCount = SplitCount;
  out.PrinterWidth = PrinterWidth;
  out.PrinterHeight = PrinterHeight;
  out.PrinterResolution = PrinterResolution;
  out.LeftPage = LeftPage;
  out.RightPage = RightPage;
  for (int k = 0; k < kSheets; ++k) {
    out.LeftPaper[k] = LeftSheets[k];
    out.RightPaper[k] = RightSheets[k];
  }
}

void PKPagePrintSettings::CopyLayoutFrom(const PKPrintSettings& in) {
  Pages = static_cast<uint32_t>(in.Side);
  SizeMode = static_cast<uint32_t>(in.OutputSize);
  Rotation = in.Rotate90;
  Split = in.Separate;
  SplitCount = in.SeparateCount;
  PrinterWidth = in.PrinterWidth;
  PrinterHeight = in.PrinterHeight;
  PrinterResolution = in.PrinterResolution;
  LeftPage = in.LeftPage;
  RightPage = in.RightPage;
  for (int k = 0; k < kSheets; ++k) {
    LeftSheets[k] = in.LeftPaper[k];
    RightSheets[k] = in.RightPaper[k];
  }
}

}  // namespace PKTOOL
