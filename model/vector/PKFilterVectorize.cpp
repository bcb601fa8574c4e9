/*
 * Turns the line pixels of one layer into vector strokes on another, and also builds strokes from
 * points a caller supplies. ConvertLayer runs the stages in a fixed order: load and thin the grid,
 * give each traced skeleton cell a line angle, walk cells of matching angle into strokes, then
 * smooth them and hand them to the target layer. Skeleton cells go from kept to measured to
 * consumed, and those values carry the state between stages. BeginStroke, AddPoint and EndStroke
 * serve both uses: m_converting chooses between fitted curves with pressure and plain polylines.
 * Finished strokes wait in m_dataBases until ConvertLayer or Commit delivers them.
 */
#include "PKFilterVectorize.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

#include "KxAbort.h"
#include "KxException.h"
#include "KxProgressBar.h"
#include "KxVOffscreen.h"
#include "KxWaitCursor.h"
#include "PKComposeHelpers.h"
#include "PKLayer.h"
#include "PKPageViewBase.h"
#include "PKVector.h"
#include "PKVectorBase.h"
#include "PKVectorDataBase.h"
#include "PKVectorLayerImport.h"
#include "PKVectorSelSmooth.h"
#include "PKVectorShapes.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"

namespace PKTOOL {

namespace {

constexpr uint32_t kBlackStroke = 0xFF000000u;
constexpr uint32_t kWhiteStroke = 0xFFFFFFFFu;
constexpr uint32_t kClearStroke = 0x00FFFFFFu;
constexpr uint32_t kConvertingText = 20102;
// Equals the number of progress.Step() calls on a complete run of ConvertLayer; a stage added or
// dropped there changes this too.
constexpr int kProgressSteps = 6;
// The line smoothing's lightest strength: the sampler has already fitted the
// curves within the tolerance, and stronger smoothing pulls bends straight (at
// 20 a wave of 25 pixels becomes a flat line).
constexpr int kSmoothStrength = 1;
constexpr double kRadiansPerDegree = 0.017453292519943295;
constexpr int kFirstSense = 0, kSecondSense = 1;

// The starting step of a walk along a line of the given angle (0..179).
int SenseCode(int angle, int sense) {
  // Rounds the angle to the nearest of the eight steps, with y growing downwards. Angle 45 gives
  // (383 - 45) / 45 = 7 (SE) in the first sense and (203 - 45) / 45 = 3 (NW) in the second, so the
  // two senses are opposite. Angles 0 to 23 give 8 in the first sense, which wraps to 0 (E).
  const int code = ((sense == kFirstSense ? 383 : 203) - angle) / 45;
  return code == 8 ? 0 : code;
}

// Cosine and sine of the whole degrees 0..359, made once.
struct DegreeTable {
  double cos[360], sin[360];
};
const DegreeTable& Degrees() {
  static const DegreeTable table = [] {
    DegreeTable t;
    for (int angle = 0; angle < 360; ++angle) {
      const double a = angle * kRadiansPerDegree;
      t.cos[angle] = std::cos(a);
      t.sin[angle] = std::sin(a);
    }
    return t;
  }();
  return table;
}

// Number of 45-degree turns between two direction codes, taken the short way round: codes 7 and 0
// have d = 7, so the distance is 1.
int CodeDistance(int a, int b) {
  const int d = std::abs(a - b) & 7;
  return std::min(d, 8 - d);
}

class Progress {
public:
  Progress() {
    // The bar is a convenience: an exception while making it or its text is swallowed, so that it
    // does not end the conversion.
    try {
      m_bar.Create(kProgressSteps, PKLayerText(kConvertingText).GetStr());
    } catch (...) {
    }
  }
  void Step() { m_bar.Step(); }

private:
  KxProgressBar m_bar;
};

}  // namespace

PKVectorizeSettings::PKVectorizeSettings()
    : strokeColor(KxVOffscreen::cbBlack2Bit), lineValue(KxVOffscreen::cbBlack2Bit) {}

PKFilterVectorize::PKFilterVectorize(PKPageViewBase* view) : m_view(view) {}

PKFilterVectorize::~PKFilterVectorize() {
  FreeDataBases();
  m_sampler.Terminate();
}

void PKFilterVectorize::FreeDataBases() {
  for (auto& db : m_dataBases) db->Terminate();
  m_dataBases.clear();
}

// Drops the grid and the angle tables but leaves m_dataBases alone, so finished strokes survive
// it. Clearing m_converting also switches the stroke methods back to polyline mode, so this must
// not run before the last traced stroke has ended.
void PKFilterVectorize::FreeConversion() {
  Free();
  // Swapping with an empty vector gives the capacity back, which clear() need not do.
  std::vector<uint32_t>().swap(m_directionTiles);
  m_directionCells.Release();
  m_tilesMade = 0;
  m_tilesPerRow = 0;
  m_converting = false;
}

// Sets up the angle table for a grid that Load has already sized. The index starts at 0, meaning
// no tile yet, and the cell memory is reserved for the case that every tile gets used. Either
// allocation failing throws 8.
void PKFilterVectorize::PrepareDirections() {
  constexpr int side = 1 << kTileShift;
  m_tilesPerRow = (m_width + side - 1) / side;
  m_tilesMade = 0;
  try {
    m_directionTiles.assign(size_t(m_tilesPerRow) * size_t((m_height + side - 1) / side), 0);
  } catch (const std::bad_alloc&) {
    kxThrowError(8, KXALERT_FROM_CODE);
  }
  if (!m_directionCells.Allocate(m_directionTiles.size() << (2 * kTileShift))) kxThrowError(8, KXALERT_FROM_CODE);
}

void PKFilterVectorize::SetDirection(int x, int y, uint8_t degrees) {
  uint32_t& tile = m_directionTiles[size_t(y >> kTileShift) * size_t(m_tilesPerRow) + size_t(x >> kTileShift)];
  // Tiles are numbered from 1 in the order they are first written, so tile n has its cells at (n -
  // 1) tiles into the memory. An angle of 0 makes a tile as well, since 0 is a valid angle.
  if (!tile) tile = ++m_tilesMade;
  m_directionCells.Get()[(size_t(tile - 1) << (2 * kTileShift)) + TileCell(x, y)] = degrees;
}

// The list owns the new database. The returned pointer survives later growth of the list, because
// the elements are unique_ptrs, and dies with FreeDataBases.
PKVectorDataBase* PKFilterVectorize::NewDataBase(const KxRect& searchArea) {
  auto db = std::make_unique<PKVectorDataBase>();
  db->SetLayer(m_target);
  db->Initialize();
  db->Search().Initialize(searchArea);
  m_dataBases.push_back(std::move(db));
  return m_dataBases.back().get();
}

// Prepares the pen, the tolerance and one empty database; strokes still pending from an earlier
// use are discarded. Answers 0 when the target holds no PKVector. m_converting must already have
// its final value, since both the colour choice here and SetMaxWidth depend on it.
int PKFilterVectorize::Setup(PKLayer* target, uint8_t colorValue, int maxWidth, int correction) {
  m_target = target;
  m_vector = target ? dynamic_cast<PKVector*>(target->GetVectorData()) : nullptr;
  if (!m_vector) return 0;
  m_header = _VSTROKEHEADER{};
  if (colorValue == KxVOffscreen::cbTransmit2Bit && !m_converting) {
    // A transparent outline takes away what lies under it.
    m_header.color = kClearStroke;
    m_header.drawFlags = kVDrawWidthPressure | kVDrawErase;
  } else {
    m_header.color = colorValue == KxVOffscreen::cbWhite2Bit ? kWhiteStroke : kBlackStroke;
    m_header.drawFlags = kVDrawWidthPressure;
  }
  m_header.pen.tipRatio = 1.0f;
  m_header.pen.tipShape = 0;
  // The tolerance grows with the square of the correction: 10 gives 7.25 target pixels before
  // scaling. It has to be set before SetMaxWidth, which multiplies it in place.
  m_tolerance = float(correction) * float(correction) * 0.0725f;
  SetMaxWidth(maxWidth);
  FreeDataBases();
  NewDataBase(m_vector->DataBase().Search().GetArea());
  return int(m_dataBases.size());
}

void PKFilterVectorize::SetMaxWidth(int width) {
  m_maxWidth = width;
  SetStrokeWidth(width);
  if (!m_converting || !m_source || !m_target) return;
  const double sourceResolution = m_source->GetResolution(), targetResolution = m_target->GetResolution();
  if (sourceResolution <= 0 || targetResolution <= 0) return;
  const double ratio = targetResolution / sourceResolution;
  m_tolerance = float(m_tolerance * ratio);
  // The thinning counts source pixels.
  if (!m_densityMode) m_maxWidth = int(std::floor(width / ratio + 0.5));
}

void PKFilterVectorize::SetStrokeWidth(int pixels) {
  const double resolution = m_target ? m_target->GetResolution() : 0.0;
  // The pen keeps its radius. Half a pixel is not dropped, so a line one
  // pixel wide keeps its width.
  m_header.pen.tipSize = resolution > 0 ? float(std::max(0, pixels) / 2.0 / resolution * kVectorUnitsPerInch) : 0.0f;
}

// ---- Conversion ----

int PKFilterVectorize::ConvertLayer(PKLayer* source, PKLayer* target, const PKVectorizeSettings& settings) {
  KxVOffscreen* image = source ? source->GetImage() : nullptr;
  if (!image || !target) return 0;
  KxWaitCursor wait;
  Progress progress;
  SetAbortable(1);
  m_source = source;
  m_uniformWidth = settings.uniformWidth;
  m_densityMode = settings.densityMode;
  // Must precede Setup, which reads it through SetMaxWidth to bring the limits to the source's
  // resolution.
  m_converting = true;
  int made = 0;
  try {
    if (!Setup(target, settings.strokeColor, settings.maxWidth, settings.correction)) {
      FreeConversion();
      return 0;
    }
    // The area: what the caller asks for, or all the source holds.
    KxRect area;
    if (settings.area) {
      area = *settings.area;
    } else {
      RECT extent{};
      if (!image->GetExtentRect(extent) || extent.left >= extent.right || extent.top >= extent.bottom) {
        FreeDataBases();
        FreeConversion();
        return 0;
      }
      area = KxRect(extent.left, extent.top, extent.right, extent.bottom);
      // The margin lets outer lines be peeled from outside as well: the grid's frame repeats the
      // area's edge, so a line lying on the edge would keep its pixels on that side. The clip to
      // the image below takes the margin back where the image ends.
      area.InflateRect(1, 1);
    }
    area = area & image->GetRect();
    // Only what lands on the target's picture, and on the page.
    PKVectorBase sourceUnits, targetUnits;
    sourceUnits.SetLayer(source);
    targetUnits.SetLayer(target);
    if (KxVOffscreen* picture = target->GetImage())
      area = area & sourceUnits.VectorToPixelRect(targetUnits.PixelToVectorRect(picture->GetRect()));
    if (m_view) {
      // The canvas size is in pixels of the source's resolution; it goes to vector units and back
      // to source pixels so that it can be intersected with the area. The products are formed in
      // 64 bits because pixels times units per inch could overflow an int.
      const KxSize canvas = m_view->GetCanvasSize(source->GetResolution(), 0);
      if (canvas.cx > 0 && canvas.cy > 0) {
        const KxRect page = sourceUnits.VectorToPixelRect(
            KxRect(0, 0, int(int64_t(canvas.cx) * kVectorUnitsPerInch / source->GetResolution()),
                   int(int64_t(canvas.cy) * kVectorUnitsPerInch / source->GetResolution())));
        area = area & page;
      }
    }
    if (area.IsRectEmpty()) {
      FreeDataBases();
      FreeConversion();
      return 0;
    }

    // Grid cell (0, 0) is this source pixel; ToPagePoint adds it back to every cell.
    m_gridOffset = KxPoint(area.left, area.top);
    if (!Load(image, settings.lineValue, area, m_densityMode)) {
      FreeDataBases();
      FreeConversion();
      return 0;
    }
    PrepareDirections();
    progress.Step();
    // An iteration can peel a line from both sides, so half the width limit is enough: a limit of
    // 10 allows 5 iterations. Cells still interior after that stop counting as line and are not
    // traced. Iteration numbers are recorded only outside density mode, since there the same extra
    // byte already holds the ink density.
    Thin(m_uniformWidth ? 1 : std::max(1, m_maxWidth / 2), !m_densityMode);
    progress.Step();
    ClassifyNodes();
    ComputeDirections();
    progress.Step();
    TraceStrokes();
    // The strokes now live in the databases in vector units, so the grid and the angles can go
    // before smoothing and delivery.
    FreeConversion();
    progress.Step();
    if (!m_densityMode)
      SmoothDataBases(sourceUnits.PixelToVectorRect(area));
    progress.Step();
    // Counted before delivery, so the result is the number of strokes made, however many the layer
    // has room for.
    made = CountPendingStrokes();
    KxTArray<PKVectorDataBase*> list;
    for (auto& db : m_dataBases) list.Add(db.get());
    // A full layer without an overflow list keeps what it took.
    AddVectorDataToLayer(list, target, settings.overflow);
    FreeDataBases();
    progress.Step();
  } catch (const KxException& error) {
    // An exception can come from the middle of a stroke, so the sampler is closed along with the
    // tables. A user abort ends as a result of 0; other errors go on to the caller after the
    // cleanup.
    FreeDataBases();
    FreeConversion();
    m_sampler.Terminate();
    if (error.GetErrorCode() == KXERR_USER_ABORT) return 0;
    throw;
  } catch (...) {
    FreeDataBases();
    FreeConversion();
    m_sampler.Terminate();
    throw;
  }
  return made;
}

// Smooths each database's strokes in place, before they reach the layer; area is in vector units.
void PKFilterVectorize::SmoothDataBases(const KxRect& area) {
  const size_t count = m_dataBases.size();
  for (size_t i = 0; i < count; ++i) {
    PKVectorDataBase* db = m_dataBases[i].get();
    std::vector<int> strokes;
    for (int s = db->Store().GetFirstStroke(); s != 0; s = db->Store().NextStroke(s)) strokes.push_back(s);
    if (strokes.empty()) continue;
    PKVectorSelSmooth smooth;
    smooth.SetLayer(m_target);
    smooth.SetDataBase(db);
    KxRect changed;
    smooth.Apply(strokes, 0, kSmoothStrength, 0, area, changed, nullptr, false);
  }
}

// Gives the skeleton cells their angles, one stretch between nodes at a time, and marks them
// measured. A kept cell met in mid-line is first traced to a node, so that the stretch is measured
// from its end rather than from where the scan hit it. Values written here are all non-empty, so
// the running ForEachCell scan stays valid.
void PKFilterVectorize::ComputeDirections() {
  m_abortCountdown = 1;
  int lastRow = -1;
  ForEachCell([&](int x, int y) {
    // The countdown is charged for skipped empty rows too: moving from row 3 to row 7 takes off
    // four widths.
    if (m_abortable && y != lastRow) {
      // A row's worth of cells at a time: a B4 page asks about every 10 rows.
      m_abortCountdown -= m_width * (y - lastRow);
      lastRow = y;
      CheckAbortSometimes();
    }
    {
      const uint8_t v = GetCell(x, y);
      if (v == kKept) {
        KxPoint end;
        int direction = 0;
        if (TraceToNode(KxPoint(x, y), end, direction)) ComputeDirectionsAlong(end, direction);
      } else if (v == kEndPoint || v == kBranch) {
        // v was read before the loop, so the node serves all its branches although the first
        // stretch already marks it measured. The neighbour is read again for each direction
        // because a stretch that loops back may have measured it meanwhile.
        for (int d = 0; d < 8; ++d) {
          const KxPoint n = StepInDirection(d, x, y);
          if (GetCell(n.x, n.y) == kKept) ComputeDirectionsAlong(KxPoint(x, y), d);
        }
        SetCell(x, y, kMeasured);
      }
    }
  });
}

// Collects the cells from start up to the next node or the grid's edge, then sets each one's angle
// from its neighbours along the path.
void PKFilterVectorize::ComputeDirectionsAlong(const KxPoint& start, int direction) {
  std::vector<KxPoint> cells{start};
  SetCell(start.x, start.y, kMeasured);
  KxPoint previous = start, current = StepInDirection(direction, start.x, start.y);
  if (!IsInside(current.x, current.y)) return;
  auto take = [&](const KxPoint& p) {
    // A branch point reached at the far end keeps its value, so that the scan still starts the
    // other stretches from it. Its angle is overwritten by each stretch that touches it; the last
    // one stays.
    if (GetCell(p.x, p.y) != kBranch) SetCell(p.x, p.y, kMeasured);
    cells.push_back(p);
  };
  take(current);
  for (;;) {
    bool stop = false, last = false, found = false;
    KxPoint next;
    for (int d = 0; d < 8 && !stop; ++d) {
      const KxPoint n = StepInDirection(d, current.x, current.y);
      const uint8_t v = GetCell(n.x, n.y);
      if (!LinePixel(v) || n == previous) continue;
      // A line cell in the frame means the line leaves the area: the stretch ends at the current
      // cell. Any other cell that is not plain kept, such as a node, ends it too but is included
      // as the last cell.
      if (!IsInside(n.x, n.y)) {
        stop = true;
      } else if (v != kKept) {
        next = n;
        found = last = stop = true;
      } else {
        next = n;
        found = true;
      }
    }
    if (!found || (stop && !last)) break;
    take(next);
    if (last) break;
    previous = current;
    current = next;
  }
  const int n = int(cells.size());
  for (int i = 0; i < n; ++i) {
    // The slope is taken over up to nine cells, four to each side and fewer near the ends, because
    // single steps would only give multiples of 45 degrees.
    const KxPoint& from = cells[size_t(std::max(0, i - 4))];
    const KxPoint& to = cells[size_t(i < n - 4 ? i + 4 : n - 1)];
    int degrees = 90;
    if (from.x != to.x) {
      // An angle describes a line without a sense, so it is folded into 0 to 179, the range
      // SenseCode expects. From (10, 10) to (18, 6) the slope is -4 / 8, which gives -26 after
      // truncation and is stored as 154. A vertical line has no quotient and keeps the 90 set
      // above.
      degrees = int(std::atan(double(to.y - from.y) / double(to.x - from.x)) / kRadiansPerDegree);
      if (degrees < 0) degrees += 180;
    }
    SetDirection(cells[size_t(i)].x, cells[size_t(i)].y, uint8_t(degrees));
  }
}

// Tells whether a walk may go on to cell: it must be measured and not yet consumed, and fit the
// angle g of the current cell, the angle b of a cell further back and the width w.
bool PKFilterVectorize::IsContinuation(const KxPoint& cell, int g, int b, int w) const {
  if (!IsInside(cell.x, cell.y) || GetCell(cell.x, cell.y) != kMeasured) return false;
  const int d = GetDirection(cell.x, cell.y);
  const int dg = std::abs(d - g), db = std::abs(d - b);
  // Angles wrap at 180, so differences near 180 are small ones: 5 and 175 differ by 170, really 10
  // degrees, and pass. The current cell allows 30 degrees of turn; the cell further back rules out
  // only a nearly perpendicular course, which stops a walk from creeping round a corner in small
  // turns.
  if ((dg > 30 && dg < 150) || (db > 70 && db < 110)) return false;
  if (m_densityMode) return true;
  return std::abs(int(GetExtra(cell.x, cell.y)) - w) <= 1;
}

// Walks from start in one sense, appending cells to list and consuming them; list must already
// hold start. Each round consumes a measured cell, so the walk ends even on a closed loop.
void PKFilterVectorize::FollowDirection(const KxPoint& start, int sense, std::vector<KxPoint>& list,
                                        bool gapsAllowed, const std::vector<KxPoint>* other) {
  int code = SenseCode(GetDirection(start.x, start.y), sense);
  KxPoint current = start;
  for (;;) {
    const int g = GetDirection(current.x, current.y);
    int b = g;
    if (list.size() > 1) {
      // Four cells before the current one, or the first cell while the list is shorter than five.
      const KxPoint& back = list[list.size() >= 5 ? list.size() - 5 : 0];
      b = GetDirection(back.x, back.y);
    }
    const int w = GetExtra(current.x, current.y);
    bool found = false;
    KxPoint next;
    // Straight on is tried first, then 45 degrees to either side, then 90, so that at a crossing
    // the walk keeps its course where it can. Adding 8 keeps the sum from going negative before
    // the mask.
    for (int turn : {0, 1, -1, 2, -2}) {
      const int t = (code + turn + 8) & 7;
      const KxPoint n = StepInDirection(t, current.x, current.y);
      if (IsContinuation(n, g, b, w)) {
        next = n;
        code = t;
        found = true;
        break;
      }
    }
    if (!found) {
      if (!gapsAllowed) return;
      // Says whether the walk runs the way its stored angle points. Angles 0 to 179 point
      // downwards with y, so SW, S and SE are forward. E is forward for angles near 0, and W for
      // angles near 179.
      bool forward = code >= 5;
      if (code == 0) forward = g <= 90;
      if (code == 4) forward = g >= 90;
      if (!JumpGap(list, other, forward, next)) return;
      // Go on the way the line was going.
      const int angle = GetDirection(next.x, next.y);
      // The new cell's angle has no sense either, so the step closer to the last one is chosen.
      // After code 7, angle 10 offers 0 and 4 at distances 1 and 3, and the walk goes on with 0.
      const int first = SenseCode(angle, kFirstSense), second = SenseCode(angle, kSecondSense);
      code = CodeDistance(first, code) <= CodeDistance(second, code) ? first : second;
    }
    SetCell(next.x, next.y, kConsumed);
    list.push_back(next);
    current = next;
  }
}

// Looks for the line's continuation beyond a gap, in a fan around the heading: nearer rings first,
// and on each ring the smallest turn first. On success found is left for the caller to consume and
// append; cells between the gap and found may already have been added to list.
bool PKFilterVectorize::JumpGap(std::vector<KxPoint>& list, const std::vector<KxPoint>* other, bool forward,
                                KxPoint& found) {
  const KxPoint c = list.back();
  const int d = GetDirection(c.x, c.y), w = GetExtra(c.x, c.y);
  const int heading = forward ? d : d + 180;
  // With fewer than eight cells the angle is still a rough guide, so the fan is wider.
  const int range = list.size() < 8 ? 70 : 40;
  const DegreeTable& degrees = Degrees();
  for (int radius = 3; radius <= 10; ++radius) {
    for (int offset = 0; offset <= range; offset += 10) {
      for (int side : {1, -1}) {
        if (offset == 0 && side < 0) continue;
        const int angle = ((heading + side * offset) % 360 + 360) % 360;
        const KxPoint cell(c.x + int(radius * degrees.cos[angle]), c.y + int(radius * degrees.sin[angle]));
        if (!IsContinuation(cell, d, d, w)) continue;
        if (other && std::find(other->begin(), other->end(), cell) != other->end()) continue;
        found = cell;
        std::vector<KxPoint> behind{cell};
        // The hit may lie some way into the next piece, so its cells back towards the gap are
        // collected first. Gaps are not allowed in this walk, which keeps the two functions from
        // recursing further.
        FollowDirection(cell, forward ? kSecondSense : kFirstSense, behind, false, nullptr);
        if (behind.size() > 10) {
          // A long way back: another line; leave it for its own stroke.
          for (size_t i = 1; i < behind.size(); ++i) SetCell(behind[i].x, behind[i].y, kMeasured);
        } else {
          // Collected from the hit backwards, so they are appended in reverse to run on from the
          // gap. Index 0 is the hit itself, which the caller appends.
          for (size_t i = behind.size() - 1; i >= 1; --i) list.push_back(behind[i]);
        }
        return true;
      }
    }
  }
  return false;
}

// Makes one stroke from each measured cell that no earlier stroke consumed. The cell lies anywhere
// on its line, so the line is walked both ways from it and the two halves are joined. The cell is
// consumed before the walks so that neither can take it again.
void PKFilterVectorize::TraceStrokes() {
  ForEachCell([&](int x, int y) {
    {
      if (GetCell(x, y) != kMeasured) return;
      const KxPoint cell(x, y);
      SetCell(x, y, kConsumed);
      std::vector<KxPoint> a{cell}, b{cell};
      FollowDirection(cell, kFirstSense, a, true, &b);
      FollowDirection(cell, kSecondSense, b, true, &a);
      if (b.size() < 2) {
        BeginStroke(cell);
      } else {
        BeginStroke(b.back());
        // Runs the second half backwards, from its far end to the cell next to the start; b[0] is
        // left out because a[0] is the same cell. The size check above keeps b.size() - 2 from
        // wrapping.
        for (size_t i = b.size() - 2; i >= 1; --i) AddPoint(b[i]);
      }
      for (size_t i = 0; i + 1 < a.size(); ++i) AddPoint(a[i]);
      KxPoint end = a.back();
      if (a.size() == 1 && b.size() == 1) {
        // Neither walk moved: a second point one pixel to the right gives the stroke a length.
        end = KxPoint(cell.x + 1, cell.y);
        AddPoint(end);
      }
      EndStroke(end);
      if (m_abortable) CheckAbortSometimes();
    }
  });
}

// ---- Strokes ----

PKFilterVectorize::Sample PKFilterVectorize::ToPagePoint(const KxPoint& p) const {
  if (!m_converting) return Sample{p, 1.0f};
  Sample s;
  // A cell kept in iteration k had k - 1 rings peeled off each side of it
  // and is one pixel wide itself: the line's half width is k - 0.5. Full
  // pressure stands for half the largest width.
  const float halfWidth = m_densityMode ? float(GetExtra(p.x, p.y)) : float(GetExtra(p.x, p.y)) - 0.5f;
  // A cell kept in iteration 3 has a half width of 2.5; with a limit of 10 source pixels its
  // pressure is 0.5.
  s.pressure = m_uniformWidth || m_maxWidth <= 0 ? 1.0f : halfWidth * 2.0f / float(m_maxWidth);
  // The vector point of a pixel is its upper left corner; the strokes are
  // drawn through the lower right corners of the cells.
  const KxPoint pixel(p.x + m_gridOffset.x + 1, p.y + m_gridOffset.y + 1);
  // The two layers can differ in resolution, so the point passes through vector units, which both
  // share.
  if (m_source && m_target && m_source != m_target) {
    PKVectorBase from, to;
    from.SetLayer(m_source);
    to.SetLayer(m_target);
    s.point = to.VectorToPixelPoint(from.PixelToVectorPoint(pixel));
  } else {
    s.point = pixel;
  }
  return s;
}

void PKFilterVectorize::BeginStroke(const KxPoint& p) {
  if (!m_converting) {
    m_points.clear();
    // Without a vector target the stroke is not opened, and AddPoint and EndPolyline then ignore
    // its points.
    m_inStroke = m_vector != nullptr;
    AddPoint(p);
    return;
  }
  m_sampleIndex = 0;
  // The two AddPoint calls at the end count this down to 0, so the first point is fed once, as the
  // opening sample of kind 1.
  m_startCountdown = 2;
  m_start = ToPagePoint(p);
  m_curves.clear();
  m_pressures.clear();
  m_fed.clear();
  m_sampler.Terminate();
  m_sampler.Initialize();
  m_sampler.BeginStroke(m_tolerance, 0, 0, m_maxWidth > 0 ? 2.0f / float(m_maxWidth) : 1.0f, m_tolerance * 3 + 1);
  AddPoint(p);
  AddPoint(p);
}

void PKFilterVectorize::AddPoint(const KxPoint& p) {
  if (!m_converting) {
    if (!m_inStroke) return;
    PKVectorBase units;
    units.SetLayer(m_target);
    const KxPoint v = units.PixelToVectorPoint(p);
    // Compared after the conversion, so pixels that fall on the same vector point give no piece of
    // zero length.
    if (m_points.empty() || m_points.back() != v) m_points.push_back(v);
    return;
  }
  const Sample s = ToPagePoint(p);
  if (m_startCountdown > 0) {
    if (--m_startCountdown == 0) FeedSample(s, 1);
    return;
  }
  FeedSample(s, 0);
}

void PKFilterVectorize::FeedSample(const Sample& s, int32_t kind) {
  m_fed.push_back(s);
  const int n = m_sampler.AddSample(s.point.x, s.point.y, s.pressure, 0.0f, 1.0f, m_sampleIndex, kind);
  const auto& curves = m_sampler.Curves();
  const auto& pressures = m_sampler.Pressures();
  // Copies the pieces this sample completed and moves their pressure ranges from the sampler's
  // list to the stroke's own. With seven entries already in m_pressures, a piece that started at 0
  // now starts at 7. The range is clamped first, so the insert stays within the sampler's list.
  for (int i = 0; i < n && i < int(curves.size()); ++i) {
    _VCURVE piece = curves[size_t(i)];
    const int first = std::clamp(piece.pressureStart, 0, int(pressures.size()));
    const int count = std::clamp(piece.pressureCount, 0, int(pressures.size()) - first);
    piece.pressureStart = int32_t(m_pressures.size());
    piece.pressureCount = count;
    m_pressures.insert(m_pressures.end(), pressures.begin() + first, pressures.begin() + first + count);
    m_curves.push_back(piece);
  }
  // The stroke's last sample carries the closing number; nothing follows it.
  if (m_sampleIndex != PKVectorSampling::kLastSampleNo) ++m_sampleIndex;
}

void PKFilterVectorize::EndStroke(const KxPoint& p) {
  if (!m_converting) {
    EndPolyline(p);
    return;
  }
  if (m_startCountdown > 0) {
    m_startCountdown = 0;
    FeedSample(m_start, 1);
  }
  m_sampleIndex = PKVectorSampling::kLastSampleNo;
  FeedSample(ToPagePoint(p), 2);
  m_sampler.Finish();
  // A stroke too short for the sampler to produce a curve is rebuilt from the samples fed to it,
  // so small marks are not lost.
  if (m_curves.empty()) StraightPieces();
  if (!m_curves.empty()) {
    // The pieces are still in target pixels here; they are converted in place, so this must run
    // exactly once, before the stroke is stored.
    ConvertPieces();
    if (PKVectorDataBase* db = GetDataBaseWithRoom())
      db->AddStroke(m_curves.data(), int(m_curves.size()), m_pressures.data(), int(m_pressures.size()), m_header);
  }
  m_sampler.Terminate();
  m_curves.clear();
  m_pressures.clear();
  m_fed.clear();
}

void PKFilterVectorize::StraightPieces() {
  // What was fed, without repeats; a single point becomes a dot one pixel long.
  std::vector<Sample> points;
  for (const Sample& s : m_fed)
    if (points.empty() || points.back().point != s.point) points.push_back(s);
  if (points.empty()) return;
  if (points.size() == 1) points.push_back(Sample{KxPoint(points[0].point.x + 1, points[0].point.y), points[0].pressure});
  // Each pair of points becomes a curve with its control point at the middle, which draws a
  // straight line, and two pressures of its own, at positions 0 and length.
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    const Sample& a = points[i];
    const Sample& b = points[i + 1];
    const float length = float(std::hypot(double(b.point.x) - a.point.x, double(b.point.y) - a.point.y));
    _VCURVE piece{a.point.x, a.point.y, (a.point.x + b.point.x) / 2, (a.point.y + b.point.y) / 2, b.point.x,
                  b.point.y, length, int32_t(m_pressures.size()), 2, int32_t(i)};
    m_curves.push_back(piece);
    m_pressures.push_back(_VVPRESSURE{a.pressure, 1.0f, 0.0f, 0.0f});
    m_pressures.push_back(_VVPRESSURE{b.pressure, 1.0f, 0.0f, length});
  }
}

void PKFilterVectorize::ConvertPieces() {
  PKVectorBase units;
  units.SetLayer(m_target);
  for (_VCURVE& piece : m_curves) {
    const KxPoint s = units.PixelToVectorPoint(KxPoint(piece.startX, piece.startY));
    const KxPoint c = units.PixelToVectorPoint(KxPoint(piece.ctrlX, piece.ctrlY));
    const KxPoint e = units.PixelToVectorPoint(KxPoint(piece.endX, piece.endY));
    piece.startX = s.x, piece.startY = s.y, piece.ctrlX = c.x, piece.ctrlY = c.y, piece.endX = e.x, piece.endY = e.y;
    piece.length = float(QuadBezierLength(KxPointD(s.x, s.y), KxPointD(c.x, c.y), KxPointD(e.x, e.y), 64));
    const int count = piece.pressureCount;
    if (count <= 0) continue;
    _VVPRESSURE* entries = m_pressures.data() + piece.pressureStart;
    // Positions are distances along the piece, so they are stretched to its new length. Positions
    // 0, 2 and 4 on a piece now 40 long become 0, 20 and 40; the last entry takes the length
    // itself, free of rounding.
    const float last = entries[count - 1].position;
    for (int i = 0; i < count; ++i)
      entries[i].position = i == 0            ? 0.0f
                            : i == count - 1  ? piece.length
                            : last > 0        ? entries[i].position / last * piece.length
                                              : 0.0f;
  }
}

// Closes a polyline stroke whose points AddPoint already stored in vector units, so no conversion
// follows. Pressure is 1 throughout, which gives the line an even width.
void PKFilterVectorize::EndPolyline(const KxPoint& p) {
  if (!m_inStroke) return;
  AddPoint(p);
  m_inStroke = false;
  if (m_points.empty()) return;
  if (m_points.size() == 1) {
    // A dot: one pixel along x.
    PKVectorBase units;
    units.SetLayer(m_target);
    const KxPoint a = m_points[0];
    // At least one unit, since a pixel smaller than a vector unit could round to a width of 0 and
    // leave the dot without length.
    const int step = std::max(1, units.PixelToVectorRect(KxRect(0, 0, 1, 1)).Width());
    m_points.push_back(KxPoint(a.x + step, a.y));
  }
  std::vector<_VCURVE> pieces;
  std::vector<_VVPRESSURE> pressures;
  for (size_t i = 0; i + 1 < m_points.size(); ++i) {
    const KxPoint a = m_points[i], b = m_points[i + 1];
    const float length = float(std::hypot(double(b.x) - a.x, double(b.y) - a.y));
    _VCURVE piece{a.x, a.y, (a.x + b.x) / 2, (a.y + b.y) / 2, b.x, b.y, length, int32_t(pressures.size()), 2,
                  int32_t(i)};
    pieces.push_back(piece);
    pressures.push_back(_VVPRESSURE{1.0f, 1.0f, 0.0f, 0.0f});
    pressures.push_back(_VVPRESSURE{1.0f, 1.0f, 0.0f, length});
  }
  m_points.clear();
  if (PKVectorDataBase* db = GetDataBaseWithRoom())
    db->AddStroke(pieces.data(), int(pieces.size()), pressures.data(), int(pressures.size()), m_header);
}

// New strokes go to the last database; when it is full, another with the same search area is added
// behind it, so the strokes keep their order across the list. Answers null when there is no
// database, as before Setup or after Commit, and the caller then drops the stroke.
PKVectorDataBase* PKFilterVectorize::GetDataBaseWithRoom() {
  if (m_dataBases.empty()) return nullptr;
  PKVectorDataBase* last = m_dataBases.back().get();
  if (last->Store().CheckCapacity(false, 4)) return last;
  return NewDataBase(last->Search().GetArea());
}

int PKFilterVectorize::CountPendingStrokes() const {
  int n = 0;
  for (const auto& db : m_dataBases)
    for (int s = db->Store().GetFirstStroke(); s != 0; s = db->Store().NextStroke(s)) ++n;
  return n;
}

// Delivers the pending polyline strokes and redraws the layers concerned. Answers the number
// inserted. The databases are freed on success and on an exception alike, so Setup must run again
// before further strokes are kept.
int PKFilterVectorize::Commit(KxVOffscreen* image, KxTArray<PKLayer*>* overflow) {
  if (!m_vector) {
    FreeDataBases();
    return 0;
  }
  // Into the last layer of the overflow list when earlier strokes spilled there.
  const int before = overflow ? overflow->GetSize() : 0;
  PKLayer* into = before > 0 ? (*overflow)[before - 1] : m_target;
  KxTArray<PKVectorDataBase*> list;
  for (auto& db : m_dataBases) list.Add(db.get());
  int inserted = 0;
  try {
    // A full layer without an overflow list keeps what it took.
    AddVectorDataToLayer(list, into, overflow, &inserted);
  } catch (...) {
    FreeDataBases();
    throw;
  }
  FreeDataBases();
  // The caller's image takes the drawing if there is one, otherwise the target layer's own
  // picture.
  KxVOffscreen* picture = image ? image : m_target->GetImage();
  if (picture) {
    _VDRAWREQUEST request = m_vector->InitDrawRequest(m_target->GetPosition(),
                                                      KxRect(0, 0, picture->GetWidth(), picture->GetHeight()),
                                                      nullptr, 1, false);
    m_vector->Draw(picture, request);
  }
  // The layers the strokes went on in show them too.
  for (int i = 0; overflow && i < overflow->GetSize(); ++i)
    if (PKVectorData* strokes = (*overflow)[i]->GetVectorData()) strokes->RedrawPicture();
  return inserted;
}

}  // namespace PKTOOL
