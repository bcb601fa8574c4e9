/*
 * Turns a tone's screen parameters and a draw record into the state the renderers work from: a
 * whole-number lattice vector, the cell size that goes with it, a screen type and, for noise, a
 * lookup table. SetupScreen acts only while the rebuild flag is up and leaves it up;
 * DrawWithWorkData lowers it after drawing, so later draws reuse the result. Release frees the
 * blocks and raises the flag again, which a caller needs when IsSameContext fails or the tone has
 * changed.
 */
#include "PKToneWorkData.h"

#include <cmath>
#include <cstring>

#include "KxVOffscreen.h"
#include "qzw/qzNumber.h"

namespace PKTOOL {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kDegreesToRadians = 0.017453292519943295;

// Without a target only the output kind decides; otherwise 1-bit and 2-bit targets both count as
// two-level.
bool IsTwoLevelTarget(const PKToneDrawRecord& record) {
  if (record.outputKind == PKToneDrawRecord::kOutputTwoLevel) return true;
  if (!record.target) return false;
  const int bits = record.target->GetBitCount();
  return bits == 1 || bits == 2;
}

}  // namespace

PKToneWorkData::PKToneWorkData() { Reset(); }

PKToneWorkData::~PKToneWorkData() = default;

// Leaves the memory blocks alone, so Release calls FreeBlocks first.
void PKToneWorkData::Reset() {
  rebuild = 1;
  cellSize = 0.0;
  density = 0;
  screenAngle = 0;
  rotationSin = rotationCos = 0.0;
  screenSin = screenCos = 0.0;
  vectorA = vectorB = 0;
  screenType = 0;
  dotShape = 0;
  oversample = 0;
  superCellOrder = 0;
  std::memset(levelMap, 0, sizeof levelMap);
  levelMapInUse = 0;
  gradationLength = 0;
  gradationExact = 0.0;
  gradationWrap = 1;
  geometry = PKToneCellGeometry();
  patternAfterPass = 0;
  record = PKToneDrawRecord();
  record.scalePercent = 0.0;
  record.resolution = 0;
  record.opacity = 0;
  screenCache.Clear();
}

void PKToneWorkData::FreeBlocks() {
  gradationTable.Free();
  cellMap.Free();
  dotImage.Free();
  thresholdTile.Free();
  pixelCoords.Free();
  spotSizes.Free();
  noiseLevels.Free();
}

void PKToneWorkData::Release() {
  FreeBlocks();
  Reset();
}

// Compares the output context only; a changed tone parameter goes unnoticed here and needs the
// rebuild flag.
bool PKToneWorkData::IsSameContext(const PKToneDrawRecord& other) const {
  return other.outputKind == record.outputKind && other.scalePercent == record.scalePercent &&
         other.resolution == record.resolution;
}

// Pixels per screen line: 600 dpi at 60 lines gives 10, and 5 at 50 percent scale. Zero lines
// count as one pixel per line, avoiding the division.
double GetToneCellSize(double linesPerInch, double scalePercent, int resolution) {
  const double perLine = linesPerInch == 0.0 ? 1.0 : resolution / linesPerInch;
  return scalePercent * 0.01 * perLine;
}

void PKToneWorkData::QuantizeScreenVector(double cell, int angle, int mode) {
  // Remainder of truncated division: negative angles turn the other way.
  const double theta = (angle % 90) * kPi * 0.005555555555555556;
  vectorA = qzDouble2Int(cell * std::cos(theta));
  vectorB = qzDouble2Int(cell * std::sin(theta));
  // Mode 1 takes size and angle back from the rounded vector, so they agree with the lattice: cell
  // 10 at 45 degrees gives (7, 7), length 9.899 and sine 0.7071. The other mode keeps the exact
  // values.
  if (mode == 1) {
    double length = std::sqrt(double(vectorA) * vectorA + double(vectorB) * vectorB);
    if (length < 1.0) length = 1.0;
    cellSize = length;
    screenSin = qzDouble2Int(vectorB / length * 10000.0) * 0.0001;
    screenCos = qzDouble2Int(vectorA / length * 10000.0) * 0.0001;
  } else {
    cellSize = cell;
    screenSin = std::sin(theta);
    screenCos = std::cos(theta);
  }
}

void PKToneWorkData::SetupScreen(const PKToneScreenParams& tone, const PKToneDrawRecord& drawRecord) {
  if (!rebuild) return;
  record = drawRecord;
  cellSize = 0.0;
  rotationSin = rotationCos = screenSin = screenCos = 0.0;
  screenAngle = 0;
  vectorA = vectorB = 0;
  // Stands only if no branch below picks a type.
  screenType = tone.displayMode;
  dotShape = tone.dotShape;
  density = tone.density;
  oversample = 0;
  levelMapInUse = 0;
  superCellOrder = 1;
  patternAfterPass = 0;

  const bool twoLevel = IsTwoLevelTarget(record);

  int resolution = record.resolution;
  double scale = record.scalePercent;
  // Any mode but 1 ties the cell to the tone's own resolution, independent of output scale.
  if (tone.resolutionMode != 1) {
    resolution = static_cast<int>(tone.screenResolution);
    scale = 100.0;
  }
  double cell = GetToneCellSize(tone.linesPerInch, scale, resolution);

  screenAngle = tone.angleFollowsPage ? tone.angle : tone.angle + tone.rotation;
  rotationSin = std::sin(tone.rotation * kDegreesToRadians);
  rotationCos = std::cos(tone.rotation * kDegreesToRadians);

  if (tone.dotShape == 7) {
    QuantizeScreenVector(cell, screenAngle, 0);
    BuildNoiseLevelTable();
    screenType = kScreenNoise;
    if (tone.displayMode == 1 || tone.displayMode == 3) {
      // At 600 dpi and 100 percent scale, noise size 40 gives grain 0.4, hence the fine type
      // unless the target is two-level.
      const double grain = record.resolution / 600.0 * tone.noiseSize / 100.0 * record.scalePercent / 100.0;
      if (!twoLevel && grain < 0.5) screenType = kScreenNoiseFine;
    } else if (tone.displayMode == 2) {
      screenType = twoLevel ? kScreenNoise : kScreenNoiseFine;
    }
  } else {
    QuantizeScreenVector(cell, screenAngle, 1);
    int mode = tone.displayMode;
    if (mode == 3) {
      if (cellSize <= 1.5) QuantizeScreenVector(1.5, screenAngle, 1);
      mode = 1;
    }
    if (mode == 1) {
      if (tone.kind == 1)
        screenType = twoLevel ? kScreenDots : kScreenDotsFine;
      else
        screenType = cellSize > 20.0 ? kScreenShapes : kScreenSuperCell;
      // A two-level target gets its cell enlarged rather than flat grey; elsewhere a cell this
      // small becomes grey.
      if (twoLevel) {
        if (cellSize <= 3.0) QuantizeScreenVector(3.0, screenAngle, 1);
      } else {
        const double greyBelow = (tone.kind == 1 && tone.displayMode == 3) ? 1.5 : 3.0;
        if (cellSize <= greyBelow) screenType = kScreenGrey;
      }
    } else if (mode == 2) {
      screenType = kScreenGrey;
      // Grey on a two-level target is replaced by a small 45 degree screen, overriding the tone's
      // angle and dot shape.
      if (twoLevel) {
        screenAngle = 45;
        dotShape = 1;
        QuantizeScreenVector(4.0, screenAngle, 1);
        screenType = tone.kind == 1 ? kScreenDots : kScreenSuperCell;
      }
    }
    // Must follow every requantising above, since the order depends on the final cell size: 8
    // gives 2, 4 gives 4.
    if (screenType == kScreenSuperCell) {
      const double c = cellSize;
      if (c > 20.0)
        superCellOrder = 1;
      else if (c > 6.0)
        superCellOrder = 2;
      else if (c > 5.0)
        superCellOrder = 3;
      else if (c > 2.0)
        superCellOrder = 4;
      else
        superCellOrder = 5;
    }
  }
  if (tone.kind == 6) patternAfterPass = 1;
}

void PKToneWorkData::BuildNoiseLevelTable() {
  if (!rebuild) return;
  try {
    noiseLevels.Alloc(256 * 256);
    auto* table = static_cast<uint8_t*>(noiseLevels.Lock());
    // Rows are density steps: row u shifts the noise values by about 128 - u, stretched a
    // little so that the first and last rows push every value past the ends.
    const auto g = [](int v) { return v + qzDouble2Int(v / 128.0); };
    for (int u = 0; u < 256; ++u) {
      // Row 0 adds 130, so 0 becomes 130 and values from 125 up clamp to 255; row 128 adds
      // nothing.
      const int offset = g(g(128 - u));
      for (int w = 0; w < 256; ++w) {
        int v = w + offset;
        table[u * 256 + w] = static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
      }
    }
    noiseLevels.Unlock();
  } catch (...) {
    // Drops the partly built table before the exception reaches the caller.
    noiseLevels.Free();
    throw;
  }
}

}  // namespace PKTOOL
