/*
 * Keeps a list of guide lines, each with a position, an orientation (1 is vertical) and a selected
 * flag, and selects, moves, copies, draws and stores them. Selecting and hit tests compare whole
 * pixels at the page's base resolution, while moves are calculated in millimetres. Selection lives
 * in the guides themselves, so deleting, moving, drawing and the file all read the same flag.
 * Setup and ReadClassData append to the list, so a caller that wants a fresh one calls ClearGuides
 * first.
 */
#include "PKGuideLayer.h"

#include <algorithm>
#include <cmath>

#include "KxArchive.h"
#include "KxTArray.h"
#include "PKBitmap.h"
#include "PKCloneTarget.h"
#include "PKGridLines.h"
#include "PKLayerArray.h"
#include "PKLayerTypes.h"
#include "PKPageInfo.h"
#include "PKPageViewBase.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"

namespace PKTOOL {

namespace {

// The top byte is 0 because DrawGuidesOnView puts the layer's opacity there.
constexpr uint32_t kSelectedColor = 0x000000FFu;  // pure red
constexpr int kBlend = 1;                         // coverage blend of PKBitmap
// Guides run this far past the page on both sides (page pixels).
constexpr int kGuideOverhang = 100000;
// A guide a file may hold lies within a hundred metres of the page's corner.
constexpr double kMaxGuideMm = 100000.0;

double Mm(const KxLength& length) { return length.GetAs(KxLength::kUnitMillimeter); }

}  // namespace

PKGuideLayer::PKGuideLayer() {
  m_typeCode = kLayerGuide;
  m_outputAttribute = 3;
  m_colorDisplayCapable = 0;
  m_thumbnailEnabled = 0;
  m_drawOwnImage = 1;
}

PKGuideLayer::~PKGuideLayer() = default;

void PKGuideLayer::Setup(const PKGuide* entries, int count, const char* name) {
  m_typeCode = kLayerGuide;
  // Set before the position below, whose lengths carry this resolution. Without a page the earlier
  // value stays.
  if (m_pageInfo) m_resolution = m_pageInfo->GetHighResolution();
  SetName(name ? name : "");
  for (int i = 0; entries && i < count; ++i) AddGuide(entries[i]);
  SetPositionLengths(KxLength(0.0, KxLength::kUnitMillimeter, m_resolution),
                     KxLength(0.0, KxLength::kUnitMillimeter, m_resolution));
}

void PKGuideLayer::ClearGuides() { m_guides.clear(); }

void PKGuideLayer::AddGuide(const PKGuide& guide) { m_guides.push_back(guide); }

void PKGuideLayer::DeleteSelectedGuides() {
  m_guides.erase(std::remove_if(m_guides.begin(), m_guides.end(), [](const PKGuide& g) { return g.selected == 1; }),
                 m_guides.end());
}

void PKGuideLayer::DeselectAll() {
  for (PKGuide& guide : m_guides) guide.selected = 0;
}

void PKGuideLayer::SetLocked(int locked) {
  PKLayer::SetLocked(locked);
  // Clears the selection so that a later move or delete of selected guides finds none. Unlocking
  // does not bring it back.
  if (locked == 1) DeselectAll();
}

void PKGuideLayer::SetInheritedLock(int locked) {
  PKLayer::SetInheritedLock(locked);
  if (locked == 1) DeselectAll();
}

// ---- Selection and hit tests ----

int PKGuideLayer::PixelPosition(const PKGuide& guide) const {
  // The fallback of 600 lets hit tests work on a layer without a page: a guide at 25.4 mm is then
  // at pixel 600.
  return guide.position.GetAsPixel(m_pageInfo ? m_pageInfo->GetBaseResolution() : 600.0);
}

// Only the axis across the guide is compared, as a guide has no ends. Both edges count, so a
// rectangle of zero width at x = 100 still hits a vertical guide at pixel 100.
bool PKGuideLayer::Inside(const PKGuide& guide, const KxRect& rect) const {
  const int p = PixelPosition(guide);
  return guide.orientation == 1 ? rect.left <= p && p <= rect.right : rect.top <= p && p <= rect.bottom;
}

// The answer is 1 when the selection was touched. An unknown mode changes nothing and answers 0.
int PKGuideLayer::SelectGuides(const KxRect& rect, int mode) {
  switch (mode) {
    case 0: return SelectOnly(rect);
    case 1: return AddToSelection(rect);
    case 2: return RemoveFromSelection(rect);
    default: return 0;
  }
}

// Answers 1 whenever something was selected before, even if the same guides end up selected again.
int PKGuideLayer::SelectOnly(const KxRect& rect) {
  if (m_guides.empty()) return 0;
  int changed = 0;
  for (PKGuide& guide : m_guides) {
    if (guide.selected != 0) changed = 1;
    guide.selected = 0;
  }
  return AddToSelection(rect) | changed;
}

int PKGuideLayer::AddToSelection(const KxRect& rect) {
  int changed = 0;
  for (PKGuide& guide : m_guides)
    if (guide.selected != 1 && Inside(guide, rect)) guide.selected = 1, changed = 1;
  return changed;
}

int PKGuideLayer::RemoveFromSelection(const KxRect& rect) {
  int changed = 0;
  for (PKGuide& guide : m_guides)
    if (guide.selected == 1 && Inside(guide, rect)) guide.selected = 0, changed = 1;
  return changed;
}

int PKGuideLayer::CountSelectedGuides() const {
  return static_cast<int>(std::count_if(m_guides.begin(), m_guides.end(), [](const PKGuide& g) { return g.selected == 1; }));
}

int PKGuideLayer::IsRectClearOfGuides(const KxRect& rect) const {
  if (rect.left >= rect.right || rect.top >= rect.bottom) return 1;
  for (const PKGuide& guide : m_guides)
    if (Inside(guide, rect)) return 0;
  return 1;
}

int PKGuideLayer::IsRectClearOfSelectedGuides(const KxRect& rect) const {
  // An empty rectangle stands for the whole layer here: with one guide selected the answer is 0,
  // where IsRectClearOfGuides would answer 1.
  if (rect.left >= rect.right || rect.top >= rect.bottom) return CountSelectedGuides() > 0 ? 0 : 1;
  for (const PKGuide& guide : m_guides)
    if (guide.selected == 1 && Inside(guide, rect)) return 0;
  return 1;
}

// ---- Moves ----

void PKGuideLayer::MoveBy(KxPoint offset) { MoveGuides(offset, 0, 0, KxLength(), nullptr); }

// Moves each guide across its own direction, vertical ones by x and the others by y, and stores
// the result in millimetres whatever unit it had.
void PKGuideLayer::MoveGuides(KxPoint offset, int selectedOnly, int snap, const KxLength& step, PKPageViewBase* view) {
  const double high = GetBaseResolution();
  const double dx = Mm(KxLength(offset.x, KxLength::kUnitPixel, high));
  const double dy = Mm(KxLength(offset.y, KxLength::kUnitPixel, high));
  const double s = Mm(step);
  // A step of 0, below 0 or not finite turns snapping off rather than the move, which keeps the
  // division below valid.
  const bool snapping = snap == 1 && s > 0.0 && std::isfinite(s);
  double gx = 0.0, gy = 0.0;
  if (snapping && view && view->GetLayerArray()) {
    // The page's grid; without one, steps count from the page's corner.
    KxTArray<PKLayer*> grids;
    view->GetLayerArray()->CollectByType(grids, kLayerGrid);
    if (grids.GetCount() > 0) {
      // The first grid collected supplies the origin that steps are counted from.
      KxLength x, y;
      grids[0]->GetPositionLengths(x, y);
      gx = Mm(x);
      gy = Mm(y);
    }
  }
  for (PKGuide& guide : m_guides) {
    if (selectedOnly && guide.selected != 1) continue;
    const bool vertical = guide.orientation == 1;
    double p = Mm(guide.position) + (vertical ? dx : dy);
    if (snapping) {
      const double g = vertical ? gx : gy;
      // Snaps the moved position, not the offset, so a guide that was off the grid lands on it.
      // With g = 5 and s = 10, 27 goes to 25 and 30 goes to 35.
      p = g + s * std::round((p - g) / s);  // halves away from zero
    }
    guide.position = KxLength(p, KxLength::kUnitMillimeter, high);
  }
}

// ---- Copies ----

PKLayer* PKGuideLayer::Duplicate(int withImage, double resolution, const KxRect* whiteRect, const char* nameSuffix) {
  PKLayer* copy = PKLayer::Duplicate(withImage, resolution, whiteRect, nameSuffix);
  auto* guides = dynamic_cast<PKGuideLayer*>(copy);
  if (!guides) return copy;
  KxString name = GetName();
  if (nameSuffix) name += nameSuffix;
  // Clearing comes first because Setup appends. Setup also replaces the name, so the suffix is
  // added to this layer's name beforehand.
  guides->ClearGuides();
  guides->Setup(nullptr, 0, name.GetStr());
  // The guides take the place of an image here: without withImage 1 the copy is an empty guide
  // layer. Selected flags are copied along.
  if (withImage == 1) guides->m_guides = m_guides;
  return copy;
}

PKLayer* PKGuideLayer::CloneForDocument(int withImage, const PKCloneTarget& target, const KxRect* whiteRect,
                                        const char* nameSuffix) {
  PKLayer* copy = Duplicate(withImage, m_resolution, whiteRect, nameSuffix);
  const PKPageInfo* page = target.GetPageInfo();
  // The copy is made at this layer's resolution and changed afterwards, only when the target
  // page's high resolution differs.
  if (copy && page && page->GetHighResolution() != GetBaseResolution()) copy->SetBaseResolution(page->GetHighResolution());
  return copy;
}

// This layer's own guides are dropped first; the others follow in the order of the list, with
// duplicates and selected flags kept. Null entries are skipped.
void PKGuideLayer::MergeFromLayers(const std::vector<const PKGuideLayer*>& layers, const char* name) {
  ClearGuides();
  Setup(nullptr, 0, name);
  for (const PKGuideLayer* layer : layers)
    if (layer) m_guides.insert(m_guides.end(), layer->m_guides.begin(), layer->m_guides.end());
}

// ---- Drawing ----

void PKGuideLayer::DrawOverlayOnView(PKPageViewBase* view) {
  // Guides stay out of the output preview altogether, unlike the grid, which has a preview option.
  if (!view || view->outputPreviewMode != 0 || !IsVisible()) return;
  PKBitmap* bitmap = view->GetDisplayBitmap();
  if (!bitmap) return;
  DrawGuidesOnView(bitmap, view, KxRect(0, 0, bitmap->GetWidth(), bitmap->GetHeight()));
}

void PKGuideLayer::DrawGuidesOnView(PKBitmap* bitmap, PKPageViewBase* view, const KxRect& update) {
  if (m_guides.empty() || !bitmap || !view || !m_pageInfo) return;
  const double base = m_pageInfo->GetBaseResolution();
  const uint32_t alpha = static_cast<uint32_t>(std::clamp(m_opacity, 0, 255)) << 24;
  const uint32_t plain = (m_mainColor & 0x00FFFFFFu) | alpha, selected = kSelectedColor | alpha;
  const KxPoint offset = view->GetFrameOrigin(base, 0);
  const KxRect viewRect = view->GetViewRect(1);
  const int w = m_pageInfo->GetPageWidth().GetAsPixel(base), h = m_pageInfo->GetPageHeight().GetAsPixel(base);
  const bool rotated = view->GetRotationAngle() != 0;
  auto window = [&](int x, int y) {
    const KxPoint p = view->PageToWindowPoint(x - offset.x, y - offset.y);
    return KxPoint(p.x - viewRect.left, p.y - viewRect.top);
  };
  for (const PKGuide& guide : m_guides) {
    const bool vertical = guide.orientation == 1;
    // A page is certain at this point, so this is at the same base resolution as the frame origin
    // and page size above.
    const int p = PixelPosition(guide);
    // Both ends are mapped through the view, so a rotated view gets a slanted line; the overhang
    // carries it past the page.
    KxPoint a = vertical ? window(p, -kGuideOverhang) : window(-kGuideOverhang, p);
    KxPoint b = vertical ? window(p, h + kGuideOverhang) : window(w + kGuideOverhang, p);
    if (!rotated) {
      if (vertical) {
        // Half open like the grid's test, so adjoining update rectangles do not blend the same
        // guide twice.
        if (a.x < update.left || a.x >= update.right) continue;
        a.y = std::clamp<LONG>(a.y, update.top, update.bottom);
        b.y = std::clamp<LONG>(b.y, update.top, update.bottom);
      } else {
        if (a.y < update.top || a.y >= update.bottom) continue;
        a.x = std::clamp<LONG>(a.x, update.left, update.right);
        b.x = std::clamp<LONG>(b.x, update.left, update.right);
      }
    } else if (!PKLineCrossesRect(a, b, update)) {
      continue;
    }
    bitmap->DrawLine(a.x, a.y, b.x, b.y, 1, guide.selected == 1 ? selected : plain, kBlend);
  }
}

// ---- File ----

void PKGuideLayer::WriteClassData(KxArchive& ar) {
  ar.BeginSection();
  ar << static_cast<int32_t>(m_guides.size());
  // The order must match the reads in ReadClassData, and a change to what is written per guide
  // must also change kGuideBytes there.
  for (const PKGuide& guide : m_guides) ar << guide.position << guide.orientation << guide.selected;
  ar.EndSection();
}

void PKGuideLayer::ReadClassData(KxArchive& ar) {
  constexpr uint32_t kGuideBytes = 28;
  // Filled separately so that a refused file leaves m_guides as it was, even if the first guides
  // were valid.
  std::vector<PKGuide> guides;
  ar.BeginSection();
  // A section too short for a count is read as holding no guides.
  if (ar.GetRemainingSectionSize() >= 4) {
    int32_t n = 0;
    ar >> n;
    // The count is checked against what the section still holds.
    if (n < 0 || static_cast<uint32_t>(n) > ar.GetRemainingSectionSize() / kGuideBytes)
      kxThrowError(KXERR_FILE_FORMAT, KXALERT_FROM_CODE);
    for (int32_t i = 0; i < n; ++i) {
      PKGuide guide;
      ar >> guide.position >> guide.orientation >> guide.selected;
      // A position with a unit that has a length, within reach of the page.
      const int unit = guide.position.GetUnit();
      // A position in pixels means a length only with a resolution of its own.
      const bool measured = unit == KxLength::kUnitPixel ? guide.position.GetResolution() > 0.0
                                                          : unit >= KxLength::kUnitCentimeter && unit <= KxLength::kUnitQ;
      const double mm = Mm(guide.position);
      // The distance test is negated so that NaN is refused as well.
      if (!measured || !(std::fabs(mm) <= kMaxGuideMm) || (guide.orientation != 0 && guide.orientation != 1) ||
          (guide.selected != 0 && guide.selected != 1))
        kxThrowError(KXERR_FILE_FORMAT, KXALERT_FROM_CODE);
      guides.push_back(guide);
    }
  }
  ar.EndSection();
  // Added behind the guides the layer already has, in file order.
  m_guides.insert(m_guides.end(), guides.begin(), guides.end());
}

}  // namespace PKTOOL
