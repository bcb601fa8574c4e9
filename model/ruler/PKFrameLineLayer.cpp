/*
 * Holds frames as ruler objects and reshapes them by merging, cutting, dividing and stretching to
 * the page edges. Outlines are in ruler units, pixels at 9600 dpi, while page layout works in
 * base-resolution pixels, so points are converted on the way in and out. An edit builds new
 * objects from the old vertices, adds them and removes the old ones, so a pointer to an edited
 * frame must not be used afterwards. The picture is kept apart from the outlines: some edits
 * rebuild it, others only mark it stale. The vertex arithmetic counts on outlines that run
 * clockwise on the page.
 */
#include "PKFrameLineLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "KxAlert.h"
#include "KxLength.h"
#include "KxTArray.h"
#include "KxVOffscreen.h"
#include "PKAppHost.h"
#include "PKGeometry.h"
#include "PKPageInfo.h"
#include "PKRuler.h"
#include "PKRulerObject.h"
#include "KxVirtualMemory.h"
#include "kxThrowError.h"
#include "qzw/qzLastError.h"

namespace PKTOOL {

namespace {

// Information alerts of the frame commands.
constexpr uint32_t kAlertComplexSection = 0x800007DA;    // a band edge crosses the outline more than twice
constexpr uint32_t kAlertNoParallelEdges = 0x80000813;    // no facing pair of edges to join
constexpr uint32_t kAlertNotTwoFrames = 0x80000815;       // fewer than two frames selected
constexpr uint32_t kAlertMoreThanTwoFrames = 0x8000081D;  // three or more frames selected

constexpr double kDegreesPerRadian = 57.29577951308232;

void ShowAlert(uint32_t id) {
  KxAlert message;
  message.SetAlertID(id, 0);
  message.doAlert(nullptr);
}

// Brings an angle into the range from 0 up to but not including 360: -90 becomes 270 and 360
// becomes 0.
double Normalize(double degrees) {
  while (degrees < 0) degrees += 360;
  while (degrees >= 360) degrees -= 360;
  return degrees;
}

// Direction of the vector from b to a, in degrees.
double AngleOf(const KxPointD& a, const KxPointD& b) {
  return Normalize(std::atan2(a.y - b.y, a.x - b.x) * kDegreesPerRadian);
}

double Distance(const KxPointD& a, const KxPointD& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Takes the difference of two normalized angles, which lies between -360 and 360. The outer ranges
// catch the wrap at zero: 1 and 359 degrees differ by -358 but are only 2 degrees apart.
bool Facing(double d) {
  return (d >= -3 && d <= 3) || (d >= 357 && d <= 363) || (-d >= 357 && -d <= 363);
}

// Looser than Facing, with 8 degrees of play; 352 and above is the same tolerance seen across the
// wrap at 360.
bool LinedUp(double a, double b) {
  double d = std::fabs(a - b);
  return d <= 8 || d >= 352;
}

// Compares with a tolerance because one of the points is a computed crossing, which rounding can
// put a hair away from the vertex it passes through.
bool Same(const KxPointD& a, const KxPointD& b) { return std::fabs(a.x - b.x) < 1e-8 && std::fabs(a.y - b.y) < 1e-8; }

// The two pieces of one cut: deleted unless taken out first.
struct Pieces {
  // Whoever keeps a piece must set its slot to null, otherwise the destructor deletes an object
  // that is in use elsewhere.
  PKRulerObject* p[2] = {nullptr, nullptr};
  ~Pieces() { Drop(); }
  void Drop() {
    delete p[0];
    delete p[1];
    p[0] = p[1] = nullptr;
  }
};

}  // namespace

PKFrameLineLayer::PKFrameLineLayer() {
  m_typeCode = kLayerFrameLine;
  m_drawOwnImage = 1;
  // The frames draw their own outlines on the view, not the rulers' markers.
  m_objectDrawMode = 0;
  PKAppHost::FrameLineSettings settings;
  pkGetAppHost()->GetFrameLineSettings(settings);
  m_horzCutGap = settings.horizontalGapMm;
  m_vertCutGap = settings.verticalGapMm;
}

PKFrameLineLayer::~PKFrameLineLayer() { ReleaseContents(); }

void PKFrameLineLayer::ReleaseContents() {
  PKRulerLayer::ReleaseContents();
  if (m_image) KxVOffscreen::DeleteOffscreen(m_image);
  // Cleared so that the destructor's call, after an earlier release, does not delete the image a
  // second time.
  m_image = nullptr;
}

// The frames go in before the picture is built, since the picture is drawn from them. A caller
// that will add objects itself passes 0 for buildImage and builds afterwards.
void PKFrameLineLayer::Initialize(const char* name, int createDefaultFrames, int buildImage) {
  PKRulerLayer::Initialize(name);
  m_typeCode = kLayerFrameLine;
  if (createDefaultFrames == 1) AddDefaultFrames();
  if (buildImage == 1) RebuildImage();
}

int PKFrameLineLayer::OnNewDocument() {
  PKBitmapLayer::OnNewDocument();
  // A copy, so that Initialize is not handed characters that belong to the very member it names.
  const KxString name = m_name;
  Initialize(name.GetStr(), 1, 1);
  return 1;
}

int PKFrameLineLayer::DeleteSelectedPoints() {
  const int result = PKRulerLayer::DeleteSelectedPoints();
  RebuildImage();
  return result;
}

// Makes the copy without its picture; Duplicate and CopySelectedArea each supply their own
// afterwards. Returns null when the base copy is not a frame layer.
std::unique_ptr<PKFrameLineLayer> PKFrameLineLayer::MakeCopy(const char* nameSuffix, int withContents) {
  std::unique_ptr<PKLayer> made(PKLayer::Duplicate(withContents, 0.0, nullptr, nullptr));
  auto* copy = dynamic_cast<PKFrameLineLayer*>(made.get());
  if (!copy) return nullptr;
  // Released only after the cast succeeded: on failure the first pointer still owns the layer and
  // deletes it.
  made.release();
  std::unique_ptr<PKFrameLineLayer> owned(copy);
  KxString name = m_name;
  if (nameSuffix) name += nameSuffix;
  // A copy without contents gets the page's default frames instead of staying empty. The image
  // flag is 0 because the cloned frames are not in yet.
  copy->Initialize(name.GetStr(), withContents ? 0 : 1, 0);
  // The copy keeps the place its frames are drawn at.
  copy->SetPosition(m_position.x, m_position.y);
  copy->m_lineWidth = m_lineWidth;
  copy->m_imageColor = m_imageColor;
  copy->m_fillColor = m_fillColor;
  copy->m_showProgress = m_showProgress;
  copy->m_objectDrawMode = m_objectDrawMode;
  if (m_ruler)
    copy->m_ruler->SetColors(m_ruler->GetNormalColor(), m_ruler->GetSelectedColor(), m_ruler->GetMarkColor(),
                             m_ruler->GetSegmentColor());
  if (withContents)
    for (int i = 0; i < GetObjectCount(); ++i)
      if (PKRulerObject* clone = GetObjectAt(i)->Clone()) copy->AddObject(clone);
  return owned;
}

PKLayer* PKFrameLineLayer::Duplicate(int withContents, double resolution, const KxRect*, const char* nameSuffix) {
  std::unique_ptr<PKFrameLineLayer> copy = MakeCopy(nameSuffix, withContents);
  if (!copy) return nullptr;
  PKRuler* ruler = copy->m_ruler.get();
  // Written as a negated comparison so that zero, negative and NaN resolutions all take the branch
  // that keeps the ruler's own resolution.
  if (!(resolution > 0.0) || ruler->GetResolution() == resolution) {
    copy->RebuildImage();
  } else {
    ruler->SetResolution(resolution);
    copy->RebuildImageAt(resolution);
  }
  return copy.release();
}

// Ignores the selected area and copies all of the frames. The copy gets a new page-sized image at
// the base resolution, which is created here but not drawn.
PKLayer* PKFrameLineLayer::CopySelectedArea(PKSelectAreaBase*) {
  std::unique_ptr<PKFrameLineLayer> copy = MakeCopy(nullptr, 1);
  // Without page information there is no size for an image, so the copy goes out as it is; a
  // failed copy gives null here.
  if (!copy || !m_pageInfo) return copy.release();
  const double resolution = m_pageInfo->GetBaseResolution();
  copy->m_ruler->SetResolution(resolution);
  if (copy->m_image) KxVOffscreen::DeleteOffscreen(copy->m_image);
  copy->m_image = nullptr;
  KxVirtualMemory* pool = kxGetVirtualMemory();
  if (!pool) kxThrowError(qzGetLastError(), KXALERT_FROM_CODE);
  KxVOffscreen* image = KxVOffscreen::CreateOffscreen(2);
  if (!image) kxThrowError(qzGetLastError(), KXALERT_FROM_CODE);
  // Until it is assigned to the copy the image has no owner, so a failed Create has to delete it
  // here before the exception goes on.
  try {
    image->Create(pool, m_pageInfo->GetPageWidth().GetAsPixel(resolution),
                  m_pageInfo->GetPageHeight().GetAsPixel(resolution), resolution);
  } catch (...) {
    KxVOffscreen::DeleteOffscreen(image);
    throw;
  }
  copy->m_image = image;
  return copy.release();
}

// Gathers clones of the closed rulers of the given layers; open rulers are left behind and the
// sources stay unchanged. Null entries and this layer itself are skipped.
void PKFrameLineLayer::MergeFromLayers(const std::vector<PKLayer*>& layers, const char* name) {
  Initialize(name, 0, 1);
  uint32_t role = 0;
  bool first = true;
  for (PKLayer* layer : layers) {
    if (!layer || layer == this) continue;
    if (auto* source = dynamic_cast<PKRulerLayer*>(layer)) {
      for (int i = 0; i < source->GetObjectCount(); ++i) {
        const PKRulerObject* object = source->GetObjectAt(i);
        if (!object->IsClosed()) continue;
        if (PKRulerObject* clone = object->Clone()) AddObject(clone);
      }
    }
    const uint32_t kind = layer->GetRoleKind();
    // The role survives only if the layers agree on it. Kinds 1, 1 give 1; kinds 1, 2 give 0, and
    // a following 2 differs from 0 and leaves it there. Layers that are not rulers count here too.
    if (first) role = kind;
    else if (kind != role) role = 0;
    first = false;
  }
  RebuildImage();
  if (role != 0) SetRoleKind(role);
}

// Picks between four layouts: the whole page when there are no finish dimensions, one centred
// frame on a single page, two frames on a spread, or one frame over both pages when they are
// merged. Without page information no frame is added.
void PKFrameLineLayer::AddDefaultFrames() {
  if (!m_pageInfo) return;
  const PKPageInfo& page = *m_pageInfo;
  const double base = page.GetBaseResolution();
  auto px = [base](const KxLength& length) { return double(length.GetAsPixel(base)); };
  const double w = px(page.GetPageWidth()), h = px(page.GetPageHeight());
  PKAppHost::FrameLineSettings settings;
  pkGetAppHost()->GetFrameLineSettings(settings);
  const KxLength width(settings.lineWidthMm, KxLength::kUnitMillimeter, base);
  // The vertical gap setting also serves as the second width of a default frame.
  const KxLength second(settings.verticalGapMm, KxLength::kUnitMillimeter, base);
  auto add = [&](double left, double top, double right, double bottom) {
    // Clockwise from the top left. DivideAlongRulerEdges and the table in ExpandAlongRulerEdges
    // address the sides by these vertex numbers, so the order must not change.
    const KxPointD corners[4] = {PageToRulerD(left, top), PageToRulerD(right, top), PageToRulerD(right, bottom),
                                 PageToRulerD(left, bottom)};
    if (PKRulerObject* frame = AddRulerFromPoints(corners, 4, 1, width, kRulerStraight)) {
      frame->SetWidthMode(0);
      frame->SetSecondWidth(second);
    }
  };
  if (!page.GetFinishDimensions()) {
    add(0, 0, w, h);
    return;
  }
  const double ew = px(page.GetEffectiveFrameWidth()), eh = px(page.GetEffectiveFrameHeight());
  const double o = px(page.GetFrameOffset());
  const double my = (h - eh) * 0.5;
  if (page.GetStructure() == 1) {
    const double mx = (w - ew) * 0.5;
    // The offset shifts both sides alike and keeps the width: with w 2000, ew 1600 and o 20, mx is
    // 200 and the frame runs from 220 to 1820.
    add(mx + o, my, w - mx + o, h - my);
    return;
  }
  // Truncated so that both pages get the same whole number of pixels; for w 2001 each is 1000 wide
  // and the last column belongs to neither.
  const double half = std::trunc(w / 2);
  const double mx = (half - ew) * 0.5;
  if (!page.GetMerge()) {
    // The edge offset moves both frames toward the middle of the spread.
    add(mx + o, my, half - mx + o, h - my);
    add(half + mx - o, my, 2 * half - mx - o, h - my);
    return;
  }
  // The frame is inset equally from both ends of the spread. With half 1000, ew 800, a finish
  // width of 900, a gap of 10 and no offset, mx is 100, t is 50 and x0 is 140, so the frame runs
  // from 140 to 1860.
  const double t = (half - px(page.GetEffectiveFinishWidth())) * 0.5;
  const double g = KxLength(page.GetMergeGap(), KxLength::kUnitMillimeter, base).GetAsPixel(base);
  const double x0 = o + mx + t - g;
  add(x0, my, 2 * half - x0, h - my);
}

void PKFrameLineLayer::SetRoleKind(uint32_t kind) {
  PKRulerLayer::SetRoleKind(kind);
  // Kind 1 also sets the output attribute; changing to another kind leaves that attribute as it
  // stands.
  if (kind == 1) m_outputAttribute = 1;
}

void PKFrameLineLayer::MoveBy(KxPoint offset) {
  // A move only marks the picture as out of date here; it is not drawn again in this call.
  m_imageStale = 1;
  PKRulerLayer::MoveBy(offset);
}

void PKFrameLineLayer::MoveSelection(const KxPoint& offset, int whole) {
  m_imageStale = 1;
  PKRulerLayer::MoveSelection(offset, whole);
}

// Joins exactly two selected closed frames across the gap between them. It looks for a pair of
// facing edges whose neighbouring sides continue each other, drops those two edges and links the
// remaining vertices into one outline. Returns 0 with the layer unchanged if no pair fits; open
// frames are refused without an alert.
int PKFrameLineLayer::MergeSelectedRulers() {
  PKRulerObject* a = nullptr;
  PKRulerObject* b = nullptr;
  for (int i = 0; i < GetObjectCount(); ++i) {
    if (!IsObjectSelected(i)) continue;
    if (!a) {
      a = GetObjectAt(i);
    } else if (!b) {
      b = GetObjectAt(i);
    } else {
      ShowAlert(kAlertMoreThanTwoFrames);
      return 0;
    }
  }
  if (!b) {
    ShowAlert(kAlertNotTwoFrames);
    return 0;
  }
  if (!a->IsClosed() || !b->IsClosed()) return 0;

  const int na = a->GetVertexCount();
  const int nb = b->GetVertexCount();
  if (na < 3 || nb < 3) {
    ShowAlert(kAlertNoParallelEdges);
    return 0;
  }
  // Wraps the index both ways, so that -1 reads the last vertex and n reads the first.
  auto at = [](const PKRulerObject* o, int n, int i) { return o->GetVertex(((i % n) + n) % n); };
  // Corners more than 20 mm apart, about 7559 ruler units, are too far away to be joined.
  const int limit = KxLength(20.0, KxLength::kUnitMillimeter).GetAsPixel(9600.0);

  for (int i = 0; i < na; ++i) {
    const double angleA = AngleOf(at(a, na, i), at(a, na, i + 1));
    int chosen = -1;
    double best = 0;
    for (int j = 0; j < nb; ++j) {
      // Two outlines with the same sense of rotation run in opposite directions along a shared
      // gap, so half a turn makes facing edges compare as equal.
      const double angleB = Normalize(AngleOf(at(b, nb, j), at(b, nb, j + 1)) + 180);
      if (!Facing(angleA - angleB)) continue;
      // For the same reason the end of b's edge lies across from the start of a's edge, and the
      // start of b's from the end of a's.
      const double d1 = Distance(at(b, nb, j + 1), at(a, na, i));
      const double d2 = Distance(at(b, nb, j), at(a, na, i + 1));
      if (static_cast<int64_t>(d1) > limit || static_cast<int64_t>(d2) > limit) continue;
      const double mean = (d1 + d2) / 2;
      // Of the edges of b that qualify, the one with the smallest mean corner distance is kept; on
      // a tie the earlier one stays.
      if (chosen < 0 || mean < best) {
        chosen = j;
        best = mean;
      }
    }
    if (chosen < 0) continue;
    const int j = chosen;
    // These are the directions in which the sides leave the two edges. The half turn on b's angles
    // makes a side of a and its continuation in b equal when they lie on one straight line, hence
    // the pairs o with r and p with q.
    const double o = AngleOf(at(a, na, i - 1), at(a, na, i));
    const double p = AngleOf(at(a, na, i + 2), at(a, na, i + 1));
    const double q = Normalize(AngleOf(at(b, nb, j - 1), at(b, nb, j)) + 180);
    const double r = Normalize(AngleOf(at(b, nb, j + 2), at(b, nb, j + 1)) + 180);
    if (!LinedUp(o, r) || !LinedUp(p, q)) continue;

    PKRulerObject* merged = CreateRulerObject(a->GetKind());
    try {
      // Takes a's vertices from i + 2 round to i - 1, then b's from j + 2 round to j - 1. The four
      // corners at the gap fall out, so two rectangles give 2 + 2 = 4 vertices and the sides run
      // straight across the old gap.
      for (int k = 0; k < na - 2; ++k) merged->AddVertex(at(a, na, i + 2 + k));
      for (int k = 0; k < nb - 2; ++k) merged->AddVertex(at(b, nb, j + 2 + k));
      merged->SetClosed(1);
      merged->SetWidth(a->GetWidth());
      merged->SetWidthMode(a->GetWidthMode());
      merged->SetSecondWidth(a->GetSecondWidth());
    } catch (...) {
      delete merged;
      throw;
    }
    // The old frames leave only now, when the merged one is complete: its widths were read from a,
    // and an exception before this point leaves the layer unchanged.
    RemoveObject(a);
    RemoveObject(b);
    AddObject(merged);
    // The caller draws the frame image again once its whole edit is done.
    m_imageStale = 1;
    return 1;
  }
  ShowAlert(kAlertNoParallelEdges);
  return 0;
}

int PKFrameLineLayer::CutGapUnits(int vertical) const {
  // Converts the chosen gap from millimetres to ruler units; 5 mm is about 1890.
  return KxLength(vertical ? m_vertCutGap : m_horzCutGap, KxLength::kUnitMillimeter).GetAsPixel(9600.0);
}

// Cuts one closed outline along a band as wide as the gap, centred on the line. Each edge of the
// band must cross the outline at exactly two points; the vertices beyond that edge plus its two
// crossings form the piece on that side. The source frame is not changed. On a result of 0 a piece
// may already be in an output slot, so the caller has to own the slots, as Pieces does.
int PKFrameLineLayer::CutRulerAlongLine(const PKRulerObject* frame, const KxPointD& start, const KxPointD& end,
                                        PKRulerObject** piece0, PKRulerObject** piece1, int segmentMode,
                                        int* pendingAlert) {
  PKRulerObject** out[2] = {piece0, piece1};
  const int n = frame->GetVertexCount();
  if (n < 3) return 0;
  const double dx = start.x - end.x;
  const double dy = start.y - end.y;
  // A mostly horizontal line separates frames above and below and so takes the vertical gap. The
  // factor 1.01 sends exact diagonals the other way: for dx and dy of 100 the test is 100 > 101,
  // which takes the horizontal gap.
  const int mostlyHorizontal = std::fabs(std::trunc(dx)) > std::fabs(std::trunc(1.01 * dy));
  const double g = CutGapUnits(mostlyHorizontal);
  double length = std::trunc(std::sqrt(dx * dx + dy * dy));
  // A line shorter than one unit truncates to zero, so this sum stands in as its length; only
  // coinciding end points give zero again, and they leave before the division.
  if (length == 0) length = std::fabs(dx) + std::fabs(dy);
  if (length == 0) return 0;
  // Half the gap, laid along the line; swapping the components and one sign turns it across. For a
  // gap of 100 and a line with dx -1000 and dy 0, hx is -50 and hy 0, so the band edges lie 50
  // above and 50 below the line.
  const double hx = g * dx / length / 2;
  const double hy = g * dy / length / 2;
  const KxPointD band[2][2] = {{KxPointD(start.x - hy, start.y + hx), KxPointD(end.x - hy, end.y + hx)},
                               {KxPointD(start.x + hy, start.y - hx), KxPointD(end.x + hy, end.y - hx)}};

  std::vector<_INFOSET> crossings[2];
  for (int k = 0; k < 2; ++k) {
    for (int i = 0; i < n; ++i) {
      const int next = i + 1 < n ? i + 1 : 0;
      const KxPointD v = frame->GetVertex(i);
      const KxPointD w = frame->GetVertex(next);
      // Mode 1 cuts only as far as the drawn stroke reaches. Otherwise the band edge counts as an
      // endless line and its end points give only the direction.
      KxPointD at;
      const int hit = segmentMode == 1
                          ? IntersectLines(band[k][0].x, band[k][0].y, band[k][1].x, band[k][1].y, v.x, v.y, w.x, w.y, at)
                          : IntersectLineSegment(band[k][0].x, band[k][0].y, band[k][1].x, band[k][1].y, v.x, v.y,
                                                 w.x, w.y, at);
      if (!hit) continue;
      bool seen = false;
      // A band edge through a vertex meets both sides that end there at the same point. Counting
      // it once keeps such a cut at two crossings.
      for (const _INFOSET& c : crossings[k]) seen = seen || (c.point.x == at.x && c.point.y == at.y);
      if (!seen) crossings[k].push_back({at, i, next});
    }
  }
  if (crossings[0].size() != 2 || crossings[1].size() != 2) {
    // The alert is for outlines crossed more than twice, not for ones the line misses. The
    // caller's flag limits it to one alert for a whole stroke, and a null flag keeps it silent.
    if (pendingAlert && *pendingAlert == 1 && (crossings[0].size() > 2 || crossings[1].size() > 2)) {
      ShowAlert(kAlertComplexSection);
      *pendingAlert = 0;
    }
    return 0;
  }

  for (int k = 0; k < 2; ++k) {
    const _INFOSET& c0 = crossings[k][0];
    const _INFOSET& c1 = crossings[k][1];
    const std::vector<_INFOSET>& other = crossings[1 - k];
    std::vector<int> listed;
    for (int i = 0; i < n; ++i) {
      const KxPointD v = frame->GetVertex(i);
      // A vertex on the band edge is left out because the crossing added later stands at the same
      // place and would double it.
      if (Same(v, c0.point) || Same(v, c1.point)) continue;
      KxPointD at;
      // The vertex belongs to this piece if the line through this edge's crossings separates it
      // from a crossing of the other band edge, which means it lies on the outer side of the band.
      if (IntersectLineSegment(c0.point.x, c0.point.y, c1.point.x, c1.point.y, v.x, v.y, other[0].point.x,
                               other[0].point.y, at) ||
          IntersectLineSegment(c0.point.x, c0.point.y, c1.point.x, c1.point.y, v.x, v.y, other[1].point.x,
                               other[1].point.y, at))
        listed.push_back(i);
    }
    // No vertex lies beyond this band edge, so there is no piece on this side.
    if (listed.empty()) continue;
    int a = -1, b = -1;
    for (int i : listed) {
      // Finds the listed vertices next to the two crossings. They are the ends of the vertex run
      // that makes up the piece.
      if (i == c0.from || i == c0.to) a = i;
      if (i == c1.from || i == c1.to) b = i;
    }
    if (a < 0 || b < 0) return 0;
    const int low = std::min(a, b), high = std::max(a, b);
    bool unbroken = true;
    for (int i : listed) unbroken = unbroken && i >= low && i <= high;
    // If the listed vertices all lie between the two ends, the run goes from low to high;
    // otherwise it passes index 0. With six vertices and 5, 0, 1 listed, the ends are 1 and 5, 0
    // lies outside them, and the run is 5, 0, 1.
    const int s = unbroken ? low : high;
    const int e = unbroken ? high : low;
    std::vector<KxPointD> points;
    // Stops before e, which is added once afterwards. This also covers a run of a single vertex,
    // where s equals e and the loop adds nothing.
    for (int i = s; i != e; i = (i + 1) % n)
      if (std::find(listed.begin(), listed.end(), i) != listed.end()) points.push_back(frame->GetVertex(i));
    points.push_back(frame->GetVertex(e));
    // A side whose vertices do not run unbroken around the frame is not cut.
    if (points.size() != listed.size()) return 0;

    PKRulerObject* piece = CreateRulerObject(frame->GetKind());
    if (!piece) continue;
    *out[k] = piece;
    for (const KxPointD& p : points) piece->AddVertex(p);
    const KxPointD first = points.front(), last = points.back();
    KxPointD at;
    // The last vertex has to be joined to the crossing on its own side. If the lines from first to
    // c0 and from last to c1 do not meet, c1 follows last; if they meet, the crossings are swapped
    // to keep the piece from folding over itself.
    if (!IntersectLines(first.x, first.y, c0.point.x, c0.point.y, last.x, last.y, c1.point.x, c1.point.y, at)) {
      piece->AddVertex(c1.point);
      piece->AddVertex(c0.point);
    } else {
      piece->AddVertex(c0.point);
      piece->AddVertex(c1.point);
    }
    piece->SetClosed(1);
    piece->SetWidth(frame->GetWidth());
    piece->SetWidthMode(frame->GetWidthMode());
    piece->SetSecondWidth(frame->GetSecondWidth());
  }
  return 1;
}

int PKFrameLineLayer::CutRulersByLine(const KxPointD& start, const KxPointD& end, const KxLength& horizontalGap,
                                      const KxLength& verticalGap) {
  // The gaps reach CutRulerAlongLine only through these members, by way of CutGapUnits, so they
  // are replaced for the length of the call and put back on the normal and the exception path.
  const double keptHorz = m_horzCutGap, keptVert = m_vertCutGap;
  // The gaps go over in ruler units (pixels at 9600 dpi) so that a cut leaves
  // exactly the gap the tool shows, without a second rounding through mm.
  m_horzCutGap = horizontalGap.GetAsPixel(9600.0) * 25.4 / 9600.0;
  m_vertCutGap = verticalGap.GetAsPixel(9600.0) * 25.4 / 9600.0;
  // Results are collected first and applied after the loop; changing the object list inside it
  // would shift the indices being walked and offer new pieces to the same stroke.
  std::vector<PKRulerObject*> cut;
  std::vector<PKRulerObject*> made;
  try {
    int pendingAlert = 1;
    for (int i = 0; i < GetObjectCount(); ++i) {
      PKRulerObject* frame = GetObjectAt(i);
      if (!frame->IsClosed()) continue;
      Pieces pieces;
      if (CutRulerAlongLine(frame, start, end, &pieces.p[0], &pieces.p[1], 1, &pendingAlert)) {
        cut.push_back(frame);
        for (PKRulerObject*& p : pieces.p)
          if (p) {
            // The slot is cleared after the list has taken the piece, so an exception in push_back
            // still leaves the piece with an owner.
            made.push_back(p);
            p = nullptr;
          }
      }
    }
  } catch (...) {
    for (PKRulerObject* p : made) delete p;
    m_horzCutGap = keptHorz;
    m_vertCutGap = keptVert;
    throw;
  }
  for (PKRulerObject* frame : cut) RemoveObject(frame);
  for (PKRulerObject* p : made) AddObject(p);
  m_horzCutGap = keptHorz;
  m_vertCutGap = keptVert;
  if (cut.empty()) return 0;
  m_imageStale = 1;
  return 1;
}

// Applies the lines one after the other to a growing list that starts with the frame itself, so a
// later line also cuts the pieces of an earlier one. One upright line and one level line through a
// rectangle give four pieces.
int PKFrameLineLayer::ApplyCuts(PKRulerObject* frame, const std::vector<std::pair<KxPointD, KxPointD>>& cuts) {
  std::vector<PKRulerObject*> pieces{frame};
  std::vector<PKRulerObject*> split;
  for (const auto& line : cuts) {
    for (size_t i = 0; i < pieces.size();) {
      Pieces out;
      if (CutRulerAlongLine(pieces[i], line.first, line.second, &out.p[0], &out.p[1], 0, nullptr)) {
        for (PKRulerObject*& p : out.p)
          if (p) {
            pieces.push_back(p);
            p = nullptr;
          }
        split.push_back(pieces[i]);
        // The index stays where it is, because the next piece has moved into this place.
        pieces.erase(pieces.begin() + i);
      } else {
        ++i;
      }
    }
  }
  for (PKRulerObject* p : pieces)
    if (p != frame) AddObject(p);
  // Only the original frame belongs to the layer and is removed through it. Pieces that were cut
  // again were never added, so they are deleted directly.
  for (PKRulerObject* p : split) {
    if (p == frame) RemoveObject(frame);
    else delete p;
  }
  return split.empty() ? 0 : 1;
}

int PKFrameLineLayer::DivideAlongRulerEdges(PKRulerObject* frame, int horizontalCount, int verticalCount) {
  KxPointD crossing;
  // FindSelfIntersection answers nonzero for an outline that does not cross itself, so a crossing
  // outline is refused here.
  if (frame->GetVertexCount() != 4 || !FindSelfIntersection(frame, crossing)) return 0;
  const KxPointD p0 = frame->GetVertex(0), p1 = frame->GetVertex(1), p2 = frame->GetVertex(2),
                 p3 = frame->GetVertex(3);
  const double gx = CutGapUnits(0), gy = CutGapUnits(1);
  // Cut k between the edges from a0 to a1 and from b0 to b1 in count parts.
  auto cutsBetween = [&](KxPointD a0, KxPointD a1, KxPointD b0, KxPointD b1, int count,
                         std::vector<std::pair<KxPointD, KxPointD>>& cuts) {
    // Spaces the cuts as DivideAlongPageEdges does, but in x and y along two opposite sides.
    // Matching points on both sides are joined, so the cuts follow a slanted frame.
    const KxPointD stepA(((a1.x - a0.x) - (count - 1) * gx) / count + gx / 2,
                         ((a1.y - a0.y) - (count - 1) * gy) / count + gy / 2);
    const KxPointD stepB(((b1.x - b0.x) - (count - 1) * gx) / count + gx / 2,
                         ((b1.y - b0.y) - (count - 1) * gy) / count + gy / 2);
    for (int k = 1; k < count; ++k)
      cuts.emplace_back(KxPointD(a0.x + k * stepA.x + (k - 1) * gx / 2, a0.y + k * stepA.y + (k - 1) * gy / 2),
                        KxPointD(b0.x + k * stepB.x + (k - 1) * gx / 2, b0.y + k * stepB.y + (k - 1) * gy / 2));
  };
  std::vector<std::pair<KxPointD, KxPointD>> cuts;
  // The vertical count stacks parts from top to bottom, so its cuts join the left side to the
  // right side; the horizontal count joins top to bottom.
  if (verticalCount >= 2) cutsBetween(p0, p3, p1, p2, verticalCount, cuts);
  if (horizontalCount >= 2) cutsBetween(p0, p1, p3, p2, horizontalCount, cuts);
  return ApplyCuts(frame, cuts);
}

void PKFrameLineLayer::DivideAlongPageEdges(PKRulerObject* frame, int horizontalCount, int verticalCount) {
  // The bounds are brought up to date first, since the spacing below is measured from them.
  frame->UpdateBounds();
  const KxRectD bounds = frame->GetBounds();
  const PKPageInfo* page = GetPageInfo();
  const double pageW = page ? page->GetPageWidth().GetAsPixel(9600.0) : bounds.right;
  const double pageH = page ? page->GetPageHeight().GetAsPixel(9600.0) : bounds.bottom;
  const double gx = CutGapUnits(0), gy = CutGapUnits(1);
  std::vector<std::pair<KxPointD, KxPointD>> cuts;
  if (verticalCount >= 2) {
    // The distance from one part's edge to the middle of the next gap. For a height of 340, a gap
    // of 20 and 3 parts, a part is 100 and step is 110; the cuts lie at 110 and 230, and their
    // bands 100 to 120 and 220 to 240 leave three parts of 100.
    const double step = ((bounds.bottom - bounds.top) - (verticalCount - 1) * gy) / verticalCount + gy / 2;
    for (int k = 1; k < verticalCount; ++k) {
      const double y = bounds.top + k * step + (k - 1) * gy / 2;
      // The end points only need to fix a level direction: ApplyCuts treats the line as endless,
      // so it also reaches a frame that sticks out of the page.
      cuts.emplace_back(KxPointD(0, y), KxPointD(pageW, y));
    }
  }
  if (horizontalCount >= 2) {
    const double step = ((bounds.right - bounds.left) - (horizontalCount - 1) * gx) / horizontalCount + gx / 2;
    for (int k = 1; k < horizontalCount; ++k) {
      const double x = bounds.left + k * step + (k - 1) * gx / 2;
      cuts.emplace_back(KxPointD(x, 0), KxPointD(x, pageH));
    }
  }
  ApplyCuts(frame, cuts);
}

int PKFrameLineLayer::DivideSelectedRulers(int horizontalCount, int verticalCount, int alongRulerEdges) {
  // The selected frames are listed before any is divided, because dividing adds and removes
  // objects and would upset a walk by index.
  std::vector<PKRulerObject*> selected;
  for (int i = 0; i < GetObjectCount(); ++i)
    if (GetObjectAt(i)->IsSelected() == 1) selected.push_back(GetObjectAt(i));
  int result = 0;
  for (PKRulerObject* frame : selected) {
    if (alongRulerEdges == 1) {
      if (DivideAlongRulerEdges(frame, horizontalCount, verticalCount) == 1) result = 1;
    } else {
      DivideAlongPageEdges(frame, horizontalCount, verticalCount);
      result = 1;
    }
  }
  return result;
}

int PKFrameLineLayer::CountUnsuitableRulers(int selectedOnly, int testSimple, int testQuadrilateral,
                                            int testInsidePage) const {
  int count = 0;
  for (int i = 0; i < GetObjectCount(); ++i) {
    const PKRulerObject* frame = GetObjectAt(i);
    if (selectedOnly == 1 && frame->IsSelected() != 1) continue;
    KxPointD crossing;
    // The requested tests are joined by "or", so a frame that fails several of them is still
    // counted once.
    const bool unsuitable = (testQuadrilateral == 1 && !IsQuadrilateral(frame)) ||
                            (testSimple == 1 && !FindSelfIntersection(frame, crossing)) ||
                            (testInsidePage == 1 && !TestObjectInPage(frame, 1));
    if (unsuitable) ++count;
  }
  return count;
}

// Stretches a frame to the requested page edges with level and upright new sides. The directions
// are handled in turn, up, down, left, right, and a later one starts from the outline the earlier
// one left.
void PKFrameLineLayer::ExpandToPageEdge(PKRulerObject* frame, int left, int up, int right, int down) {
  const PKPageInfo* page = GetPageInfo();
  if (!frame || !page) return;
  KxPointD corners[4];
  const int side = PageSideOf(frame, corners);
  if (left && up && right && down) {
    // With all four directions the old shape no longer matters: the frame becomes the page, or the
    // half of the spread that it lies on.
    ReplaceFrame(frame, {corners[0], corners[1], corners[2], corners[3]});
    return;
  }
  const double base = page->GetBaseResolution();
  const double W = page->GetPageWidth().GetAsPixel(base);
  const double H = page->GetPageHeight().GetAsPixel(base);
  // Each step: pick the two extremes, build the new outline in page pixels.
  enum { kUp, kDown, kLeft, kRight };
  const int asked[4] = {up, down, left, right};
  PKRulerObject* current = frame;
  for (int step = 0; step < 4; ++step) {
    if (!asked[step]) continue;
    // From the second step on this looks at the replacement; the frame passed in has been removed
    // from the layer by then.
    if (!current->IsClosed()) return;
    const int n = current->GetVertexCount();
    if (n < 1) return;
    std::vector<KxPointD> p(n);
    for (int i = 0; i < n; ++i) {
      const KxPointD v = current->GetVertex(i);
      const KxPoint q = RulerToPage(v.x, v.y);
      p[i] = KxPointD(q.x, q.y);
    }
    // better(i, c): vertex i strictly better than candidate c.
    auto pick = [&](auto better) {
      // A plain scan with a strict comparison, so among equal vertices the lowest index stays.
      int c = 0;
      for (int i = 1; i < n; ++i)
        if (better(p[i], p[c])) c = i;
      return c;
    };
    int a = 0, b = 0;
    switch (step) {
      case kUp:
        // Takes the leftmost and rightmost vertices, and on a tie the lower one, so that the whole
        // upper side is replaced. For the rectangle (10,10), (90,10), (90,80), (10,80) these are
        // vertices 3 and 2, and the result spans the heights 0 to 80.
        a = pick([](const KxPointD& v, const KxPointD& c) { return v.x < c.x || (v.x == c.x && v.y > c.y); });
        b = pick([](const KxPointD& v, const KxPointD& c) { return v.x > c.x || (v.x == c.x && v.y > c.y); });
        break;
      case kDown:
        a = pick([](const KxPointD& v, const KxPointD& c) { return v.x < c.x || (v.x == c.x && v.y < c.y); });
        b = pick([](const KxPointD& v, const KxPointD& c) { return v.x > c.x || (v.x == c.x && v.y < c.y); });
        break;
      case kLeft:
        a = pick([](const KxPointD& v, const KxPointD& c) { return v.y < c.y || (v.y == c.y && v.x > c.x); });
        b = pick([](const KxPointD& v, const KxPointD& c) { return v.y > c.y || (v.y == c.y && v.x > c.x); });
        break;
      default:
        a = pick([](const KxPointD& v, const KxPointD& c) { return v.y < c.y || (v.y == c.y && v.x < c.x); });
        b = pick([](const KxPointD& v, const KxPointD& c) { return v.y > c.y || (v.y == c.y && v.x < c.x); });
        break;
    }
    // One vertex is both extremes, so the outline has no extent across this direction and the step
    // is skipped.
    if (a == b) continue;
    std::vector<KxPointD> out;
    auto run = [&](int from, int to) {  // from forward up to but not including to
      for (int i = from; i != to; i = (i + 1) % n) out.push_back(p[i]);
    };
    switch (step) {
      case kUp:
        out.push_back({p[a].x, 0});
        out.push_back({p[b].x, 0});
        // Clockwise from the right extreme to the left one is the lower part of the outline, which
        // is kept; the vertices on the upper part are dropped.
        run(b, a);
        out.push_back(p[a]);
        break;
      case kDown:
        run(a, b);
        out.push_back(p[b]);
        out.push_back({p[b].x, H});
        out.push_back({p[a].x, H});
        break;
      case kLeft: {
        // On an unmerged spread a frame on the right page stops at the middle rather than at the
        // far left edge.
        const double e = side == 2 ? W * 0.5 : 0;
        out.push_back({e, p[a].y});
        run(a, b);
        out.push_back(p[b]);
        out.push_back({e, p[b].y});
        break;
      }
      default: {
        const double e = side == 1 ? W * 0.5 : W;
        run(b, a);
        out.push_back(p[a]);
        out.push_back({e, p[a].y});
        out.push_back({e, p[b].y});
        break;
      }
    }
    // The outline was built in base-resolution page pixels and goes back to ruler units before it
    // becomes a frame.
    for (KxPointD& q : out) q = PageToRulerD(q.x, q.y);
    current = ReplaceFrame(current, out);
  }
}

// Returns 1 for the left page, 2 for the right and 0 for the whole sheet, and fills in the corners
// of that area in ruler units. Only an unmerged spread is split. On a spread 2000 wide, a frame
// from 100 to 900 gives 1, from 1100 to 1900 gives 2, and from 900 to 1100 gives 0.
int PKFrameLineLayer::PageSideOf(PKRulerObject* frame, KxPointD corners[4]) const {
  const PKPageInfo* page = GetPageInfo();
  const double w = page ? page->GetPageWidth().GetAsPixel(9600.0) : 0;
  const double h = page ? page->GetPageHeight().GetAsPixel(9600.0) : 0;
  int side = 0;
  if (page && page->GetStructure() != 1 && page->GetMerge() != 1) {
    frame->UpdateBounds();
    auto inLeftPage = [&](double x, double y) { return x >= 0 && x < w * 0.5 && y >= 0 && y < h; };
    const KxRectD& b = frame->GetBounds();
    const bool tl = inLeftPage(b.left, b.top), br = inLeftPage(b.right, b.bottom);
    side = tl && br ? 1 : (!tl && !br ? 2 : 0);
  }
  const double l = side == 2 ? w * 0.5 : 0, r = side == 1 ? w * 0.5 : w;
  // Clockwise from the top left, so edge e runs from corner e to corner e + 1: 0 is the top, 1 the
  // right, 2 the bottom and 3 the left.
  corners[0] = KxPointD(l, 0);
  corners[1] = KxPointD(r, 0);
  corners[2] = KxPointD(r, h);
  corners[3] = KxPointD(l, h);
  return side;
}

PKRulerObject* PKFrameLineLayer::ReplaceFrame(PKRulerObject* old, const std::vector<KxPointD>& points) {
  PKRulerObject* made = CreateRulerObject(old->GetKind());
  for (const KxPointD& p : points) made->AddVertex(p);
  made->SetClosed(1);
  made->SetWidth(old->GetWidth());
  made->SetWidthMode(old->GetWidthMode());
  made->SetSecondWidth(old->GetSecondWidth());
  // The old frame is still needed for its kind and widths above, so it is removed last. Callers go
  // on with the returned pointer.
  made = AddObject(made);
  RemoveObject(old);
  return made;
}

namespace {

// Whether p lies on page edge e (a probe 20 units long across it meets it).
bool OnPageEdge(const KxPointD corners[4], int e, const KxPointD& p) {
  const KxPointD& a = corners[e];
  const KxPointD& b = corners[(e + 1) % 4];
  KxPointD at;
  // Edges 0 and 2 are level and need an upright probe; the other two need a level one.
  if (e % 2 == 0) return IntersectLines(p.x, p.y - 10, p.x, p.y + 10, a.x, a.y, b.x, b.y, at) != 0;
  return IntersectLines(p.x - 10, p.y, p.x + 10, p.y, a.x, a.y, b.x, b.y, at) != 0;
}

// Corners met walking clockwise from page edge e until the edge holding p;
// false after four corners without it.
bool CornersUpTo(const KxPointD corners[4], int e, const KxPointD& p, std::vector<KxPointD>& out) {
  for (int k = 0; k < 4; ++k) {
    // The corner that ends edge e also starts edge c. From the top edge to a point on the bottom
    // edge this adds the top right and the bottom right corner.
    const int c = (e + 1) % 4;
    out.push_back(corners[c]);
    if (OnPageEdge(corners, c, p)) return true;
    e = c;
  }
  return false;
}

// A frame outline with crossing edges.
bool Crosses(const std::vector<KxPointD>& points) {
  const size_t n = points.size();
  for (size_t i = 0; i < n; ++i)
    for (size_t j = i + 1; j < n; ++j) {
      // Neighbouring sides share an end point and would count as meeting, so only sides apart from
      // each other are tested; in a quadrilateral these are 0 with 2 and 1 with 3.
      if (j == i + 1 || (i == 0 && j == n - 1)) continue;
      const KxPointD &a = points[i], &b = points[(i + 1) % n], &c = points[j], &d = points[(j + 1) % n];
      KxPointD at;
      if (IntersectLines(a.x, a.y, b.x, b.y, c.x, c.y, d.x, d.y, at)) return true;
    }
  return false;
}

}  // namespace

int PKFrameLineLayer::ExpandSelectedRulers(int left, int up, int right, int down, int alongRulerEdges) {
  std::vector<PKRulerObject*> selected;
  for (int i = 0; i < GetObjectCount(); ++i)
    if (GetObjectAt(i)->IsSelected() == 1) selected.push_back(GetObjectAt(i));
  int result = 0;
  for (PKRulerObject* frame : selected) {
    if (TestObjectInPage(frame, 1) != 1) continue;
    if (alongRulerEdges != 1) {
      ExpandToPageEdge(frame, left, up, right, down);
      result = 1;
    } else if (ExpandAlongRulerEdges(frame, left, up, right, down) == 1) {
      result = 1;
    }
  }
  return result;
}

// Stretches a quadrilateral by extending its own sides until they leave the page area, so slanted
// sides keep their direction. Returns 0 without touching the frame if it is not a simple
// quadrilateral, no direction is asked, or no outline free of crossings comes out.
int PKFrameLineLayer::ExpandAlongRulerEdges(PKRulerObject* frame, int left, int up, int right, int down) {
  KxPointD crossing;
  if (!IsQuadrilateral(frame) || !FindSelfIntersection(frame, crossing)) return 0;
  KxPointD corners[4];
  PageSideOf(frame, corners);
  if (left && up && right && down) {
    ReplaceFrame(frame, {corners[0], corners[1], corners[2], corners[3]});
    return 1;
  }
  if (left && right && !up && !down) return ExpandAcrossPage(frame, 0, 1);
  if (up && down && !left && !right) return ExpandAcrossPage(frame, 1, 0);

  // Moving vertices as (anchor, vertex) and the outline's order: -1 is the
  // first moved vertex, -2 the second, others the frame's own.
  struct Row {
    // The first four fields are the directions the row answers to; then come two pairs of an
    // anchor and the vertex to be moved.
    int l, u, r, d;
    int a0, v0, a1, v1;
    std::vector<int> order;
  };
  // In the first row, left, vertex 0 moves along the line from 1 and vertex 3 along the line from
  // 2, which gives the outline moved 0, 1, 2, moved 3. With two adjacent directions the corner
  // between them drops out, and with three only the moved vertices remain.
  static const Row rows[] = {
      {1, 0, 0, 0, 1, 0, 2, 3, {-1, 1, 2, -2}}, {0, 1, 0, 0, 2, 1, 3, 0, {-1, 2, 3, -2}},
      {0, 0, 1, 0, 3, 2, 0, 1, {-1, 3, 0, -2}}, {0, 0, 0, 1, 0, 3, 1, 2, {-1, 0, 1, -2}},
      {1, 1, 0, 0, 2, 1, 2, 3, {-1, 2, -2}},    {0, 1, 1, 0, 3, 2, 3, 0, {-1, 3, -2}},
      {1, 0, 0, 1, 1, 0, 1, 2, {-1, 1, -2}},    {0, 0, 1, 1, 0, 3, 0, 1, {-1, 0, -2}},
      {1, 1, 1, 0, 3, 2, 2, 3, {-1, -2}},       {1, 1, 0, 1, 2, 1, 1, 2, {-1, -2}},
      {1, 0, 1, 1, 1, 0, 0, 1, {-1, -2}},       {0, 1, 1, 1, 0, 3, 3, 0, {-1, -2}},
  };
  const Row* row = nullptr;
  for (const Row& r : rows)
    if (r.l == !!left && r.u == !!up && r.r == !!right && r.d == !!down) row = &r;
  // Opposite pairs and all four directions were handled above, so the only request without a row
  // is the one that asks for no direction.
  if (!row) return 0;
  KxPointD p[4];
  for (int i = 0; i < 4; ++i) p[i] = frame->GetVertex(i);

  // Where the line from the anchor through the vertex leaves the page.
  KxPointD moved[2];
  int edge[2] = {-1, -1};
  const int anchors[2] = {row->a0, row->a1}, vertices[2] = {row->v0, row->v1};
  for (int k = 0; k < 2; ++k) {
    const KxPointD& a = p[anchors[k]];
    const KxPointD& b = p[vertices[k]];
    for (int e = 0; e < 4 && edge[k] < 0; ++e) {
      const KxPointD& c = corners[e];
      const KxPointD& d = corners[(e + 1) % 4];
      KxPointD x;
      if (!IntersectLineSegment(a.x, a.y, b.x, b.y, c.x, c.y, d.x, d.y, x)) continue;
      const double da = Distance(a, x), db = Distance(b, x);
      if (da == db) return 0;
      // The extended line can meet the page area at both ends. The hit farther from the anchor
      // than from the vertex is the one beyond the vertex; one at equal distance lies midway
      // between them and gives no direction.
      if (da > db) {
        moved[k] = x;
        edge[k] = e;
      }
    }
    if (edge[k] < 0) return 0;
  }
  auto build = [&](bool withSecond, const std::vector<KxPointD>& extra) {
    std::vector<KxPointD> out;
    for (int t : row->order) {
      if (t == -1) out.push_back(moved[0]);
      else if (t == -2) {
        if (withSecond) out.push_back(moved[1]);
      } else out.push_back(p[t]);
    }
    out.insert(out.end(), extra.begin(), extra.end());
    return out;
  };
  std::vector<KxPointD> pageCorners;
  // The outline ends at the second moved vertex and closes at the first, so the page corners met
  // clockwise from one to the other are put between them. On the same edge there are none.
  if (edge[0] != edge[1] && !CornersUpTo(corners, edge[1], moved[0], pageCorners)) return 0;
  std::vector<KxPointD> outline = build(true, pageCorners);
  if (Crosses(outline)) {
    // Once more with the first moved vertex at the crossing and no corners.
    PKRulerObject probe(frame->GetKind());
    for (const KxPointD& q : outline) probe.AddVertex(q);
    probe.SetClosed(1);
    // Zero means that a crossing was found and stored. Two sides that meet before the page edge
    // thus end in that point, and with one direction asked the frame becomes a triangle.
    if (FindSelfIntersection(&probe, crossing)) return 0;
    moved[0] = crossing;
    outline = build(false, {});
    if (Crosses(outline)) return 0;
  }
  ReplaceFrame(frame, outline);
  return 1;
}

// Extends two opposite sides both ways until they span the page area, for the left and right or
// the up and down request. Exactly one of the two flags must be set.
int PKFrameLineLayer::ExpandAcrossPage(PKRulerObject* frame, int vertical, int horizontal) {
  if (frame->GetVertexCount() != 4 || vertical == horizontal) return 0;
  KxPointD p[4];
  for (int i = 0; i < 4; ++i) p[i] = frame->GetVertex(i);
  KxPointD corners[4];
  PageSideOf(frame, corners);
  // Line k from p[first[k]] through p[second[k]].
  const int first[2] = {vertical ? 3 : 2, vertical ? 1 : 0};
  const int second[2] = {vertical ? 0 : 3, vertical ? 2 : 1};
  KxPointD nearEnd[2], farEnd[2];
  int nearEdge[2] = {-1, -1}, farEdge[2] = {-1, -1};
  for (int k = 0; k < 2; ++k) {
    const KxPointD& a = p[first[k]];
    const KxPointD& b = p[second[k]];
    for (int e = 0; e < 4; ++e) {
      const KxPointD& c = corners[e];
      const KxPointD& d = corners[(e + 1) % 4];
      KxPointD x;
      if (!IntersectLineSegment(a.x, a.y, b.x, b.y, c.x, c.y, d.x, d.y, x)) continue;
      const double da = Distance(a, x), db = Distance(b, x);
      if (da == db) return 0;
      // A hit closer to the line's first vertex lies behind its start, one closer to the second
      // lies ahead of it. Both are needed, or the side does not span the page area.
      if (da < db) {
        nearEnd[k] = x;
        nearEdge[k] = e;
      } else {
        farEnd[k] = x;
        farEdge[k] = e;
      }
    }
    if (nearEdge[k] < 0 || farEdge[k] < 0) return 0;
  }
  std::vector<KxPointD> list[2];
  for (int k = 0; k < 2; ++k) {
    const int o = 1 - k;
    // Links the far end of one line to the near end of the other along the page edges, adding
    // corners only if the two ends lie on different edges.
    if (farEdge[k] != nearEdge[o] && !CornersUpTo(corners, farEdge[k], nearEnd[o], list[k])) return 0;
  }
  std::vector<KxPointD> outline{farEnd[0]};
  outline.insert(outline.end(), list[0].begin(), list[0].end());
  outline.push_back(nearEnd[1]);
  outline.push_back(farEnd[1]);
  outline.insert(outline.end(), list[1].begin(), list[1].end());
  outline.push_back(nearEnd[0]);
  // Crossing sides mean that the two extended lines meet within the page area; the frame is then
  // left as it was.
  if (Crosses(outline)) return 0;
  ReplaceFrame(frame, outline);
  return 1;
}

}  // namespace PKTOOL
