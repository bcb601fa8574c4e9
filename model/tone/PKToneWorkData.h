// What drawing one tone at one drawing scale needs and what stays the same from one image
// block to the next: the screen cell quantised to the pixel grid, its cell map, and the
// block the screen type draws from (dot image, threshold tile, spot tables, noise levels),
// with the gradation table and the level map of the tone. Everything is measured in
// pixels of the drawing target.
//
// Setup derives the parameters and chooses the screen type; one builder then makes the
// block that screen type needs. Both run only while the rebuild flag is set: a work data
// that drew once is reused for every later block until Release (its tone changed) or a
// draw record of another output kind, scale or resolution (IsSameContext) marks it for
// rebuilding. A builder that fails frees what it was building and rethrows, leaving the
// rebuild flag set so that the next draw tries again.
#pragma once

#include <cstdint>
#include <vector>

#include "KxHandle.h"
#include "PKToneDrawRecord.h"
#include "qzw/qzMemory.h"

namespace PKTOOL {

class PKTone;
struct PKToneGradationPoint;

// Geometry of a screen cell (or of a super cell) on its cell map. The cell is the square
// spanned by (a, b) and (-b, a), centred on the origin.
struct PKToneCellGeometry {
  int width = 0;          // W: the map is W x W
  int elementCount = 0;   // W x W
  double originX = 0.0;   // position of map column 0 and row 0 relative to the cell centre
  double originY = 0.0;
  double corners[4][2] = {};  // P0..P3, x then y
  double slope1 = 0.0;    // s1 = b / a (0 when a or b is 0)
  double slope2 = 0.0;    // s2 = -a / b (0 when a or b is 0)
  double innerSlope1 = 0.0;  // q1 >= 0: edges of the inner square
  double innerSlope2 = 0.0;  // q2 <= 0
};

// Labels of the cell map.
constexpr uint8_t kToneCellOutside = 255;
constexpr uint8_t kToneCellInner = 254;  // inside the inner square (corners at the edge midpoints)
constexpr uint8_t kToneCellInside = 253;

// Levels of ink: 0 none .. 4096 full; a threshold of 4097 is not yet assigned.
constexpr int kToneLevelMax = 4096;
constexpr int kToneUnassigned = 4097;

// The parameters of a tone that the screen depends on (the tone's fields of the same names).
struct PKToneScreenParams {
  int kind = 1;
  int displayMode = 1;
  int dotShape = 1;
  int density = 30;
  double linesPerInch = 60.0;
  int angle = 45;
  int angleFollowsPage = 1;
  int rotation = 0;
  int resolutionMode = 1;
  double screenResolution = 600.0;
  int noiseSize = 100;
};

// One period of a screen whose level does not vary (a dot screen): the cell-map entry and
// the blend opacity of every pixel, so that drawing copies rows instead of locating cells.
// Derived from the work data's blocks and cleared with them.
struct PKToneScreenCache {
  static constexpr int64_t kMaxPeriod = 1024;
  int64_t period = 0;               // 0: not built
  std::vector<int32_t> entries;     // period x period, row-major; -1 for none
  int opacityKey = -1;              // record opacity and level the opacities are for
  std::vector<uint16_t> opacities;  // period x period
  void Clear() {
    period = 0;
    entries = std::vector<int32_t>();
    opacityKey = -1;
    opacities = std::vector<uint16_t>();
  }
};

class PKToneWorkData {
public:
  // Screen types: how the tone is drawn at this scale.
  enum ScreenType : int {
    kScreenGrey = 2,
    kScreenDots = 8,           // dot image on a two-level target
    kScreenDotsFine = 9,       // dot image, oversampled
    kScreenShapes = 10,        // spot size table, cells above 20 pixels
    kScreenShapesFine = 11,
    kScreenSuperCell = 12,     // threshold tile, cells of more than 3 and at most 20 pixels
    kScreenNoise = 13,
    kScreenNoiseFine = 14,
  };

  PKToneWorkData();
  virtual ~PKToneWorkData();
  PKToneWorkData(const PKToneWorkData&) = delete;
  PKToneWorkData& operator=(const PKToneWorkData&) = delete;

  // Zeroes every number, the record copy, the geometry and the level map; super-cell order
  // 0, gradation wrap 1, rebuild flag set. Blocks stay.
  void Reset();
  // Frees the blocks, then Reset.
  void Release();
  // Whether the record has the output kind, scale percent and resolution of the last Setup.
  bool IsSameContext(const PKToneDrawRecord& record) const;

  void Setup(const PKTone& tone, const PKToneDrawRecord& record);
  // Setup's screen part for the tone's screen parameters: cell size, angle, screen type,
  // super-cell order and the noise level table.
  void SetupScreen(const PKToneScreenParams& tone, const PKToneDrawRecord& record);
  // Rounds the cell vector to whole pixels. mode 1: the cell size becomes the vector's
  // length and the screen sine and cosine are taken from it; mode 0 keeps both exact.
  void QuantizeScreenVector(double cell, int angle, int mode);

  // Builders of the screen types' blocks; each does nothing unless the rebuild flag is set.
  void BuildDotImage();        // screen types 8, 9
  void BuildSpotTables();      // screen types 10, 11
  void BuildThresholdTile();   // screen type 12
  void BuildNoiseLevelTable(); // dot shape 7
  // The gradation table alone (the gradation tool's preview): length at that scale and
  // resolution, the table, its wrap flag and the tone's rotation.
  void SetupGradation(const PKTone& tone, double scalePercent, int resolution);
  // The gradation table of count control points (BuildGradationTable of the gradation
  // functions into this work data's table): length and exact are the single run's,
  // doubled for back-and-forth (repeat 2) on return.
  void BuildGradationTable(int repeat, const PKToneGradationPoint* points, int count, int& length, double& exact);
  // The curve through the points into table[0..length]; 0 for a count outside 2..32.
  static int InterpolateCurve(const PKToneGradationPoint* points, int count, int* table, int length);

  int rebuild = 1;
  double cellSize = 0.0;
  int density = 0;
  int screenAngle = 0;
  double rotationSin = 0.0;
  double rotationCos = 0.0;
  double screenSin = 0.0;
  double screenCos = 0.0;
  int vectorA = 0;
  int vectorB = 0;
  int screenType = 0;
  int dotShape = 0;
  int oversample = 0;
  int superCellOrder = 0;
  uint8_t levelMap[256] = {};
  int levelMapInUse = 0;
  int gradationLength = 0;
  double gradationExact = 0.0;
  int gradationWrap = 1;
  PKToneCellGeometry geometry;
  int patternAfterPass = 0;

  KxHandle gradationTable;  // int per gradation pixel, 0..4096
  KxHandle cellMap;         // label byte per pixel of the cell's bounding square
  KxHandle dotImage;        // byte per cell-map pixel: 0 ink .. 255 none
  KxHandle thresholdTile;   // int per cell-map pixel, 0..4096
  KxHandle pixelCoords;     // two doubles per cell-map pixel: along and across the screen
  KxHandle spotSizes;       // 4097 doubles
  KxHandle noiseLevels;     // 256 x 256 bytes: row density step, column noise value

  PKToneDrawRecord record;
  PKToneScreenCache screenCache;

private:
  void FreeBlocks();
  // The table of the tone's points and its wrap flag (1 unless the tone does not repeat).
  void BuildTable(const PKTone& tone);
};

// Side of the screen cell in target pixels: scale x 0.01 x resolution / linesPerInch
// (resolution alone when linesPerInch is 0).
double GetToneCellSize(double linesPerInch, double scalePercent, int resolution);

// The label map of the cell spanned by (a, b) and (-b, a): W x W bytes in a movable block
// (the caller's; null when it cannot be had). bytes receives the block's size.
QZHANDLE MakeToneCellMap(int a, int b, PKToneCellGeometry& out, int* bytes);

// Cell pixels of a map (labels other than 255).
int CountCellPixels(const uint8_t* map, int count);
// t -> 4096 - t; b -> 255 - b.
void InvertThresholds(int* tile, int count);
void InvertBytes(uint8_t* bytes, int count);

// Gives level L to the pixels the scratch marks (0), in scan order, until `target` tile
// entries are at most L; entries already assigned keep their level.
void AssignThresholdLevel(const uint8_t* scratch, int* tile, int count, int level, int target);

// Threshold order builders: fill `tile` (4097 = unassigned) for the cell map, growing the
// shape level by level. targets has 4097 entries (pixels wanted at each level).
void OrderRoundDot(const uint8_t* map, const PKToneCellGeometry& g, const int* targets, int* tile);
void OrderSquareDot(const uint8_t* map, const PKToneCellGeometry& g, const int* targets, int* tile);
void OrderDiamondDot(const uint8_t* map, const PKToneCellGeometry& g, const int* targets, int* tile);
void OrderLineDot(const uint8_t* map, const PKToneCellGeometry& g, const int* targets, int* tile, int angle);
void OrderEllipseDot(const uint8_t* map, const PKToneCellGeometry& g, const int* targets, int* tile,
                     double screenSin, double screenCos);

// Fixed-density dot builders: mark (0) round(d x N) cell pixels of the shape in `dots`
// (255 elsewhere). cellSize is the side of the cell the map was made for.
void MakeRoundDot(const uint8_t* map, const PKToneCellGeometry& g, double cellSize, double d, uint8_t* dots);
void MakeSquareDot(const uint8_t* map, const PKToneCellGeometry& g, double cellSize, double d, uint8_t* dots);
void MakeDiamondDot(const uint8_t* map, const PKToneCellGeometry& g, double cellSize, double d, uint8_t* dots);
void MakeLineDot(const uint8_t* map, const PKToneCellGeometry& g, double cellSize, double d, uint8_t* dots,
                 int angle);
void MakeEllipseDot(const uint8_t* map, const PKToneCellGeometry& g, double cellSize, double d, uint8_t* dots,
                    double screenSin, double screenCos);

// Diameter, in cell sides, of the round dot at spot level i (0..2047).
double ToneDiscDiameter(int i);

}  // namespace PKTOOL
