/*
 * Lets the user move, rotate and scale a page's rulers through a cross-shaped control with
 * numbered handles, by mouse or keys. Pointer and key calls end in EditRulers, which applies a
 * change to the eligible ruler layers. A press or first key step opens an undo group in m_group,
 * later steps share it, and CloseGroup hands it on if something changed. Three coordinate spaces
 * meet here: hub and centre are kept in high-resolution pixels, handles and pointer positions in
 * page pixels, and ruler geometry in a space of resolution 9600.
 */
#include "PKPageRulerManipulator.h"

#include <algorithm>
#include <cmath>

#include "KxLength.h"
#include "PKAppHost.h"
#include "PKBitmap.h"
#include "PKCommandStrings.h"
#include "PKDoItemMoveManipulator.h"
#include "PKDoItemMulti.h"
#include "PKDoItemRuler.h"
#include "PKGeometry.h"
#include "PKLayerArray.h"
#include "PKLayerTypes.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKPageInfo.h"
#include "PKPageServices.h"
#include "PKPageWindowBase.h"
#include "PKRuler.h"
#include "PKRulerLayer.h"
#include "PKRulerObject.h"
#include "PKRulerSpecialObject.h"
#include "PKServices.h"
#include "PKUndoManager.h"

namespace PKTOOL {

namespace {

constexpr double kDegree = 0.017453292519943295;
constexpr uint32_t kNameMoveControl = 17032;
constexpr uint32_t kNameMoveCentre = 17033;
constexpr uint32_t kNameMove = 17034;
constexpr uint32_t kNameRotate = 17035;
constexpr uint32_t kNameScale = 17038;
constexpr uint32_t kSelectedColor = 0xFF0000FFu;
// kCursorTurnFirst starts a run of eight consecutive cursor ids, one for each 45-degree sector;
// OnHover adds 0 to 7 to it.
constexpr int kCursorMove = 293, kCursorStep = 249, kCursorTurnFirst = 147;

// A displacement without a fixed unit: screen pixels in the handle tables, high-resolution pixels
// in MoveRulersByStep.
struct Offset {
  double x, y;
};

// (dx, dy) turned by phi degrees: (dx cos + dy sin, -dx sin + dy cos).
Offset Turn(Offset o, double phi) {
  // With y pointing down, a positive angle turns counterclockwise as seen: (10, 0) turned by 90
  // gives (0, -10), so right becomes up.
  const double c = std::cos(phi * kDegree), s = std::sin(phi * kDegree);
  return {o.x * c + o.y * s, -o.x * s + o.y * c};
}

// Converts toward zero, so 2.7 gives 2 and -2.7 gives -2. The clamp comes before the cast because
// casting a double outside the int range is undefined; NaN passes through clamp unchanged and so
// needs its own test.
int TruncInt(double v) {
  if (std::isnan(v)) return 0;
  return static_cast<int>(std::clamp(std::trunc(v), -2147483647.0, 2147483647.0));
}

// Triangles: tip, then the two base corners (screen pixels around the hub).
constexpr Offset kTriangles[14][3] = {
    {},
    {{-23, 0}, {-10, -4}, {-10, 4}},
    {{0, -23}, {-4, -10}, {4, -10}},
    {{23, 0}, {10, -4}, {10, 4}},
    {{0, 23}, {-4, 10}, {4, 10}},
    {{-38, 0}, {-30, -8}, {-30, 8}},
    {{0, -38}, {-8, -30}, {8, -30}},
    {{38, 0}, {30, -8}, {30, 8}},
    {{0, 38}, {-8, 30}, {8, 30}},
    {},
    {{-6, -27}, {6, -32}, {6, -22}},
    {{-6, 27}, {6, 32}, {6, 22}},
    {},
    {},
};
// Handles 12 and 13 have no triangle, so their offsets from the hub stand here, indexed by handle
// number minus 12.
constexpr Offset kScaleHandles[2] = {{-20, -20}, {20, 20}};

// The handle point of a triangle: the integer midpoint of the tip and of the
// middle of the base.
KxPoint TriangleHandle(const KxPoint p[3]) {
  // For triangle 1 at zoom 1 the base middle is (-10, 0) and the tip (-23, 0), so the handle lies
  // at -33 / 2 = -16 from a hub at 0. LayoutHandles passes points that already include the hub.
  const int bx = (p[1].x + p[2].x) / 2, by = (p[1].y + p[2].y) / 2;
  return KxPoint((p[0].x + bx) / 2, (p[0].y + by) / 2);
}

}  // namespace

PKPageRulerManipulator::PKPageRulerManipulator(PKPageDocument* owner) : PKRulerManipulator(owner) {}

PKPageRulerManipulator::~PKPageRulerManipulator() { m_group.reset(); }

// Also discards an undo group that is still open, so a gesture cut short here leaves no undo item.
void PKPageRulerManipulator::ReleaseImage() {
  PKRulerManipulator::ReleaseImage();
  m_group.reset();
}

// ---- Units ----

double PKPageRulerManipulator::BaseResolution() const {
  // Falls back to 600 when there is no page info or its resolution is not positive, so callers can
  // divide by the result.
  const PKPageInfo* info = GetOwnerPageInfo();
  return info && info->GetBaseResolution() > 0 ? info->GetBaseResolution() : 600.0;
}

// Falls back to the base resolution, which makes the conversion factor between the two spaces 1.
double PKPageRulerManipulator::HighResolution() const {
  const PKPageInfo* info = GetOwnerPageInfo();
  return info && info->GetHighResolution() > 0 ? info->GetHighResolution() : BaseResolution();
}

// With a base of 600 and a high resolution of 1200 the factor is 0.5, and a coordinate of 101
// becomes 50. The lost fraction is why hub and centre are changed in high-resolution pixels and
// converted only for layout, hit tests and drawing.
KxPoint PKPageRulerManipulator::HighToPage(const KxPoint& high) const {
  const double f = BaseResolution() / HighResolution();
  return KxPoint(TruncInt(high.x * f), TruncInt(high.y * f));
}

// While a frame is opened, pointer positions are relative to that frame; adding its origin at base
// resolution makes them comparable with m_handles. The pointer handlers do this once on entry, so
// their later steps must not add it again.
KxPoint PKPageRulerManipulator::CorrectForFrame(const KxPoint& pointer, PKPageEditViewBase* view) const {
  if (!view || !view->GetOpenedFrame()) return pointer;
  const KxPoint origin = view->GetFrameOrigin(BaseResolution(), 0);
  return KxPoint(pointer.x + origin.x, pointer.y + origin.y);
}

// ---- Which rulers ----

int PKPageRulerManipulator::HasRulersToManipulate(PKPageEditViewBase* view) const {
  // Asks only whether ruler layers belong to the current layer. It does not look at their objects
  // or at the holder's visibility, which HasRulerObjects does.
  if (!view || view->IsRulerManipulatorShown() != 1) return 0;
  PKLayerArray* array = view->GetLayerArray();
  PKLayer* current = view->GetCurrentLayer();
  if (!array || !current) return 0;
  KxTArray<PKLayer*> attached;
  return array->CollectRulerLayersOf(attached, current) > 0 ? 1 : 0;
}

int PKPageRulerManipulator::HasRulerObjects(PKPageEditViewBase* view) const {
  if (!view) return 0;
  PKLayerArray* array = view->GetLayerArray();
  PKLayer* current = view->GetCurrentLayer();
  if (!array || !current) return 0;
  KxTArray<PKLayer*> attached;
  array->CollectRulerLayersOf(attached, current);
  int objects = 0;
  for (PKLayer* layer : attached) {
    auto* ruler = dynamic_cast<PKRulerLayer*>(layer);
    if (!ruler) continue;
    if (layer->IsAttachedRuler()) {
      // An attached ruler counts while its holder shows it.
      PKLayer* holder = array->GetParentFolder(layer);
      // The objects are skipped when the holder is invisible, or when it does not treat its ruler
      // as a layer and has it hidden.
      if (holder && holder->CanHoldRulers() &&
          (holder->IsVisible() != 1 || (holder->GetRulerAsLayer() == 0 && holder->GetRulerHidden() == 1)))
        continue;
    }
    objects += ruler->GetObjectCount();
  }
  return objects ? 1 : 0;
}

// Picks the layers an edit may touch: effectively visible, effectively unlocked, and, for a ruler
// attached to another layer, only when its chain is selected. It searches the whole layer array,
// not just the current layer's rulers. OpenGroup and EditRulers both rely on this choice, so the
// layers saved for undo match the ones edited.
std::vector<PKRulerLayer*> PKPageRulerManipulator::EligibleLayers(PKPageEditViewBase* view) const {
  std::vector<PKRulerLayer*> out;
  PKLayerArray* array = view ? view->GetLayerArray() : nullptr;
  if (!array) return out;
  KxTArray<PKLayer*> layers;
  array->CollectByBaseKind(layers, kLayerRuler);
  for (PKLayer* layer : layers) {
    if (layer->IsVisibleEffective() != 1 || layer->IsLockedEffective() != 0) continue;
    if (layer->IsAttachedRuler() && !array->IsRulerChainSelected(layer)) continue;
    if (auto* ruler = dynamic_cast<PKRulerLayer*>(layer)) out.push_back(ruler);
  }
  return out;
}

// The control is only there while the view shows it.
bool PKPageRulerManipulator::Available(int handle, PKPageEditViewBase* view) const {
  // Handle 9, the centre, depends on ruler objects being shown; the other handles need only a
  // ruler layer.
  if (!view || view->IsRulerManipulatorShown() != 1) return false;
  return handle == 9 ? HasRulerObjects(view) == 1 : HasRulersToManipulate(view) == 1;
}

// ---- Handles ----

void PKPageRulerManipulator::LayoutHandles(PKPageEditViewBase* view) {
  // Recomputes the hit points in page pixels. They depend on zoom, rotation, hub and centre, so
  // this has to run before HitHandle; OnButtonDown and OnHover do so.
  if (!view) return;
  const double zoom = view->GetZoomScale();
  // Dividing by the zoom keeps the control the same size on screen. At zoom 0.5 the factor is 2,
  // so an offset of 23 screen pixels becomes 46 page pixels.
  const double k = zoom > 0 ? 1.0 / zoom : 1.0;
  const double theta = view->GetRotationAngle();
  const int flipX = view->GetFlipHorizontal(), flipY = view->GetFlipVertical();
  const KxPoint hub = HighToPage(GetHub());
  auto place = [&](Offset u) { return KxPoint(TruncInt(hub.x + k * u.x), TruncInt(hub.y + k * u.y)); };
  auto mirrored = [&](Offset u) {
    if (flipX) u.x = -u.x;
    if (flipY) u.y = -u.y;
    return u;
  };
  auto set = [&](int i, const KxPoint& p) {
    m_handles[i].x = p.x;
    m_handles[i].y = p.y;
  };
  set(0, hub);
  set(9, HighToPage(GetCentre()));
  // Handles 1 to 4 follow the page axes and need no turn in page space. Handles 5 to 8 stay
  // upright on screen, so their offsets are turned by the view's angle to get page positions.
  // Handles 10 and 11 get a further -45 degrees, the same turn DrawOverlayOnView gives them. Index
  // 9 is the centre, already set above.
  for (int i = 1; i <= 11; ++i) {
    if (i == 9) continue;
    KxPoint p[3];
    for (int c = 0; c < 3; ++c) {
      const Offset o = kTriangles[i][c];
      if (i <= 4)
        p[c] = place(o);
      else if (i <= 8)
        p[c] = place(Turn(o, theta));
      else
        p[c] = place(mirrored(Turn(o, theta - 45.0)));
    }
    set(i, TriangleHandle(p));
  }
  for (int i = 12; i <= 13; ++i) set(i, place(mirrored(Turn(kScaleHandles[i - 12], theta))));
}

// Returns the handle under a page point, or -1. The test box is half open and has a half side of 5
// screen pixels, or 30 for the hub; at zoom 0.5 that is 10 and 60 page pixels.
int PKPageRulerManipulator::HitHandle(const KxPoint& pointer, PKPageEditViewBase* view) const {
  if (!view) return -1;
  const double zoom = view->GetZoomScale();
  const double k = zoom > 0 ? 1.0 / zoom : 1.0;
  // Runs from the highest number down because the hub's large box covers most of the other
  // handles; starting at 0 would let it take their clicks.
  for (int i = kHandleCount - 1; i >= 0; --i) {
    if (!Available(i, view)) continue;
    const int d = TruncInt((i == 0 ? 30.0 : 5.0) * k);
    const Handle& h = m_handles[i];
    if (pointer.x - d <= h.x && h.x < pointer.x + d && pointer.y - d <= h.y && h.y < pointer.y + d) return i;
  }
  return -1;
}

// Moves the centre to a window point. The page position is rounded first and then scaled to high
// resolution, where the origin of an opened frame is added: page x 100.4 at a factor of 2 gives
// 200 plus the origin.
void PKPageRulerManipulator::SetCentreFromViewPoint(PKPageEditViewBase* view, const KxPoint& windowPoint) {
  if (!view) return;
  const KxPointD page = view->WindowToPageD2(windowPoint.x, windowPoint.y);
  const KxPoint origin = view->GetFrameOriginPx(0);
  const double f = HighResolution() / BaseResolution();
  SetPosition(origin.x + TruncInt(std::round(page.x) * f), origin.y + TruncInt(std::round(page.y) * f));
}

// ---- Undo ----

void PKPageRulerManipulator::OpenGroup(uint32_t nameId, const std::vector<PKRulerLayer*>& layers, int withMove) {
  // Must run before the edit, since the items record the state to return to. An older open group
  // is replaced and destroyed.
  auto group = std::make_unique<PKDoItemMulti>();
  pkNameUndoItem(group.get(), nameId);
  if (withMove) {
    auto move = std::make_unique<PKDoItemMoveManipulator>();
    move->SaveBefore(this);
    group->AddChild(move.release());
  }
  for (PKRulerLayer* layer : layers) {
    auto item = std::make_unique<PKDoItemRuler>();
    item->SaveBefore(layer, nullptr);
    // An item whose type word is not the ruler word after SaveBefore is not added, and is freed at
    // the end of the loop body.
    if (item->GetTypeWord() == PKDoItemRuler::kRulerWord) group->AddChild(item.release());
  }
  m_group = std::move(group);
}

// Ends a gesture: records the state after it, removes the items that changed nothing and gives the
// rest to the undo manager. Frames are rebuilt even if no group is open. m_group is emptied at
// once, so the next edit starts a new one.
void PKPageRulerManipulator::CloseGroup(PKPageEditViewBase* view) {
  RebuildEditedFrames(view);
  std::unique_ptr<PKDoItemMulti> group = std::move(m_group);
  if (!group) return;
  PKLayerArray* array = view ? view->GetLayerArray() : nullptr;
  // Runs backwards so that removing a child does not shift the indexes still to be visited.
  for (int i = group->GetChildCount() - 1; i >= 0; --i) {
    PKDoItem* child = group->GetChild(i);
    bool keep = false;
    if (child->GetKindCode() == PKDoItem::kKindMoveManipulator) {
      auto* move = static_cast<PKDoItemMoveManipulator*>(child);
      // The state after the gesture must be saved before IsChanged can compare it with the one
      // before.
      move->SaveAfter(this);
      keep = move->IsChanged() != 0;
    } else if (auto* ruler = dynamic_cast<PKDoItemRuler*>(child)) {
      PKLayer* layer = array ? array->FindById(ruler->GetLayerId()) : nullptr;
      // A layer that went away during the gesture leaves nothing to undo.
      keep = layer && ruler->SaveAfter(layer, nullptr) == 1 && ruler->IsGeometryChanged() != 0;
    }
    if (!keep) {
      group->RemoveChild(child);
      delete child;
    }
  }
  PKPageDocument* doc = GetOwnerDocument();
  PKUndoManager* manager = doc ? doc->GetUndoManager() : nullptr;
  // Ownership passes to the manager only here; a group that ended up empty, or has no manager to
  // go to, is destroyed with the local pointer.
  if (group->HasChildren() && manager) manager->AddItem(group.release(), view);
}

// ---- Editing ----

template <typename Apply>
int PKPageRulerManipulator::EditRulers(int undo, int phase, uint32_t nameId, PKPageEditViewBase* view, Apply apply) {
  // Shared by move, rotate and scale. Phase 0 ends the gesture and returns whether a group was
  // open; another phase runs apply on the eligible layers and returns whether one of them changed.
  if (phase == 0) {
    const bool open = m_group != nullptr;
    CloseGroup(view);
    return open ? 1 : 0;
  }
  const std::vector<PKRulerLayer*> layers = EligibleLayers(view);
  // The selection is counted over all eligible layers together: one selected object in one layer
  // restricts the edit to selected objects in the others too.
  int selected = 0, objects = 0;
  for (PKRulerLayer* layer : layers) {
    selected += layer->CountSelectedObjects();
    objects += layer->GetObjectCount();
  }
  if (objects == 0) return 0;
  // The group opens at the first step only, so a key held down makes one undo item. Mouse gestures
  // pass undo as 0 because OnButtonDown has already opened theirs.
  if (undo && !m_group) OpenGroup(nameId, layers, 0);
  const double r = HighResolution();
  const KxPoint centreHigh = GetCentre();
  // Brings the centre from high-resolution pixels into the rulers' space: at a high resolution of
  // 1200, 600 becomes 600 / 1200 * 9600 = 4800.
  const KxPointD centre(centreHigh.x / r * 9600.0, centreHigh.y / r * 9600.0);
  int changed = 0;
  for (PKRulerLayer* layer : layers) {
    if (apply(layer, selected > 0, centre, r)) {
      changed = 1;
      // A frame line's image depends on its ruler geometry. Its id is noted once per gesture so
      // that CloseGroup can rebuild the image, and m_redrawPage makes the next RedrawViews
      // invalidate the page as well.
      if (layer->GetTypeCode() == kLayerFrameLine &&
          std::find(m_editedFrames.begin(), m_editedFrames.end(), layer->GetId()) == m_editedFrames.end()) {
        m_editedFrames.push_back(layer->GetId());
        m_redrawPage = 1;
      }
    }
    layer->UpdateObjectBounds();
    layer->UpdateBounds();
    layer->PushModify();
  }
  return changed;
}

int PKPageRulerManipulator::MoveRulers(int undo, int phase, const KxPoint& offsetHigh, PKPageEditViewBase* view) {
  return EditRulers(undo, phase, kNameMove, view, [&](PKRulerLayer* layer, bool selectedOnly, const KxPointD&, double) {
    // A zero offset counts as no change, so a step too small to reach a whole pixel returns 0 to
    // the caller.
    if (offsetHigh.x == 0 && offsetHigh.y == 0) return false;
    // Selected objects move whole.
    if (selectedOnly)
      layer->MoveSelection(offsetHigh, 1);
    else
      layer->MoveBy(offsetHigh);
    return true;
  });
}

int PKPageRulerManipulator::RotateRulers(int undo, int phase, double degrees, PKPageEditViewBase* view) {
  return EditRulers(undo, phase, kNameRotate, view,
                    [&](PKRulerLayer* layer, bool selectedOnly, const KxPointD& centre, double) {
                      if (degrees == 0) return false;
                      if (selectedOnly)
                        layer->RotateSelected(degrees, centre);
                      else
                        layer->RotateAll(degrees, centre);
                      return true;
                    });
}

int PKPageRulerManipulator::ScaleRulers(int undo, int phase, double percent, int enlarge, PKPageEditViewBase* view) {
  return EditRulers(undo, phase, kNameScale, view,
                    [&](PKRulerLayer* layer, bool selectedOnly, const KxPointD& centre, double) {
                      // Only the value 1 enlarges; anything else reduces. The layer itself reports
                      // whether it changed.
                      const int mode = enlarge == 1 ? 1 : 0;
                      return (selectedOnly ? layer->ScaleSelected(mode, percent, centre)
                                           : layer->ScaleAll(mode, percent, centre)) == 1;
                    });
}

int PKPageRulerManipulator::MoveRulersByStep(int undo, int phase, int direction, PKPageEditViewBase* view) {
  // The end of a gesture is handled before the direction check, so a key release closes the group
  // whatever direction it carries.
  if (phase == 0) return MoveRulers(undo, 0, KxPoint(0, 0), view);
  if (direction < 1 || direction > 8 || !view) return 0;
  double horz, vert, degrees, percent;
  pkGetAppHost()->GetRulerSteps(horz, vert, degrees, percent);
  // Shift makes the step ten times as long. The same rule holds for rotating and scaling.
  const double times = (pkGetPageServices()->GetModifierKeys() & PKPageServices::kShift) ? 10.0 : 1.0;
  const double high = HighResolution();
  const double sx = KxLength(horz * times, KxLength::kUnitMillimeter).GetAsPixel(high);
  const double sy = KxLength(vert * times, KxLength::kUnitMillimeter).GetAsPixel(high);
  const double t = view->GetRotationAngle() * kDegree, c = std::cos(t), s = std::sin(t);
  Offset o{0, 0};
  // Directions 1 to 4 are left, up, right and down along the page axes. Directions 5 to 8 are the
  // same four as seen on screen, turned by the view's angle as in Turn: at 90 degrees, 5 gives
  // about (0, sx), which is down in page space but left on screen.
  switch (direction) {
    case 1: o = {-sx, 0}; break;
    case 2: o = {0, -sy}; break;
    case 3: o = {sx, 0}; break;
    case 4: o = {0, sy}; break;
    case 5: o = {-sx * c, sx * s}; break;
    case 6: o = {-sy * s, -sy * c}; break;
    case 7: o = {sx * c, -sx * s}; break;
    default: o = {sy * s, sy * c}; break;
  }
  const int done = MoveRulers(undo, 1, KxPoint(TruncInt(o.x), TruncInt(o.y)), view);
  if (done) RedrawViews(view);
  return done;
}

int PKPageRulerManipulator::RotateRulersByStep(int undo, int phase, int code, PKPageEditViewBase* view) {
  if (phase == 0) return RotateRulers(undo, 0, 0.0, view);
  if (code != 10 && code != 11) return 0;
  double horz, vert, degrees, percent;
  pkGetAppHost()->GetRulerSteps(horz, vert, degrees, percent);
  if (pkGetPageServices()->GetModifierKeys() & PKPageServices::kShift) degrees *= 10.0;
  // Code 10 turns by the positive step, code 11 by the negative one; the numbers are those of the
  // two rotation handles.
  const int done = RotateRulers(undo, 1, code == 11 ? -degrees : degrees, view);
  if (done) RedrawViews(view);
  return done;
}

int PKPageRulerManipulator::ScaleRulersByStep(int undo, int phase, int code, PKPageEditViewBase* view) {
  if (phase == 0) return ScaleRulers(undo, 0, 0.0, 0, view);
  if (code != 12 && code != 13) return 0;
  double horz, vert, degrees, percent;
  pkGetAppHost()->GetRulerSteps(horz, vert, degrees, percent);
  if (pkGetPageServices()->GetModifierKeys() & PKPageServices::kShift) percent *= 10.0;
  // Code 12 enlarges and code 13 reduces, matching the two square handles.
  const int done = ScaleRulers(undo, 1, percent, code == 12 ? 1 : 0, view);
  if (done) RedrawViews(view);
  return done;
}

void PKPageRulerManipulator::RebuildEditedFrames(PKPageEditViewBase* view) {
  // The list is taken over and cleared first, so it is used up even if the function returns early.
  // The explicit clear is needed because a moved-from vector has no guaranteed content.
  const std::vector<int32_t> edited = std::move(m_editedFrames);
  m_editedFrames.clear();
  PKLayerArray* array = view ? view->GetLayerArray() : nullptr;
  if (edited.empty() || !array) return;
  int rebuilt = 0;
  // A layer that went away during the gesture has nothing to draw.
  for (int32_t id : edited)
    if (PKLayer* layer = array->FindById(id)) rebuilt |= layer->RebuildImage() == 1;
  if (!rebuilt) return;
  if (PKPageDocument* doc = GetOwnerDocument())
    pkGetPageServices()->UpdatePageViews(doc, PageViewUpdate::Invalidate | PageViewUpdate::Relayout);
  else if (view) view->Update(1, 1);
}

void PKPageRulerManipulator::RedrawViews(PKPageEditViewBase* view) {
  // The flag is read and reset in one go, so the costlier page invalidation happens once for each
  // step that edited a frame line; other calls ask only for a new layout.
  const int page = m_redrawPage;
  m_redrawPage = 0;
  if (PKPageDocument* doc = GetOwnerDocument())
    pkGetPageServices()->UpdatePageViews(doc,
                                         PageViewUpdateIf(page, PageViewUpdate::Invalidate) | PageViewUpdate::Relayout);
  else if (view) view->Update(page, 1);
}

// ---- Keys ----

int PKPageRulerManipulator::RotateStep(int, int down, int code, PKPageEditViewBase* view) {
  // The key handlers map key down to phase 1 and key up to phase 0. Repeated key downs therefore
  // add steps to one undo group, and the release closes it.
  return RotateRulersByStep(1, down ? 1 : 0, code, view);
}

int PKPageRulerManipulator::ResizeStep(int, int down, int code, PKPageEditViewBase* view) {
  return ScaleRulersByStep(1, down ? 1 : 0, code, view);
}

int PKPageRulerManipulator::MoveStep(int direction, int down, PKPageEditViewBase* view) {
  return MoveRulersByStep(1, down ? 1 : 0, direction, view);
}

// ---- The centre to the mouse ----

int PKPageRulerManipulator::MoveCentreToCursor(int, int, int code, PKPageEditViewBase* view) {
  // Moves the centre to the mouse in a single action. It builds its own undo group rather than
  // using m_group, and returns 0 if code is not 9, no ruler is visible, the cursor is outside the
  // view or nothing changed.
  PKPageDocument* doc = GetOwnerDocument();
  if (code != 9 || !view || !doc) return 0;
  bool shown = false;
  const PKLayerArray& own = doc->GetLayers();
  for (int i = own.First(); i < own.GetCount() && !shown; ++i)
    shown = own.GetLayer(i)->GetBaseKind() == kLayerRuler && own.GetLayer(i)->IsVisible() == 1;
  if (!shown) return 0;
  KxPoint client;
  if (!view->GetCursorClientPoint(client)) return 0;
  const KxRect area = view->GetViewRect(0);
  if (client.x < area.left || client.x >= area.right || client.y < area.top || client.y >= area.bottom) return 0;

  auto group = std::make_unique<PKDoItemMulti>();
  pkNameUndoItem(group.get(), kNameMoveCentre);
  auto move = std::make_unique<PKDoItemMoveManipulator>();
  move->SaveBefore(this);
  SetCentreFromViewPoint(view, client);
  move->SaveAfter(this);
  if (move->IsChanged()) group->AddChild(move.release());

  // A single concentration ruler the view snaps to takes the mouse as its centre.
  PKLayerArray* array = view->GetLayerArray();
  KxTArray<PKRulerObject*> radial;
  // Applies only if the search finds exactly one such object; with several there would be no
  // telling which one should take the point.
  if (array && view->IsSpecialRulerChosen(kRulerConcentrateV3) == 1 &&
      array->CollectRulerObjects(radial, kRulerConcentrateV3, 0) == 1) {
    KxTArray<PKLayer*> attached;
    array->CollectRulerLayersOf(attached, view->GetCurrentLayer());
    for (PKLayer* layer : attached) {
      auto* ruler = dynamic_cast<PKRulerLayer*>(layer);
      // Other kinds of ruler layer, such as frame lines, are passed over here.
      if (!ruler || ruler->GetTypeCode() != kLayerRuler) continue;
      int index = -1;
      for (int i = 0; i < ruler->GetObjectCount() && index < 0; ++i)
        if (ruler->GetObjectAt(i) == radial[0]) index = i;
      if (index < 0) continue;
      auto item = std::make_unique<PKDoItemRuler>();
      item->SaveBefore(ruler, nullptr);
      const KxPointD page = view->WindowToPageD2(client.x, client.y);
      const KxPoint origin = view->GetFrameOrigin(9600.0, 0);
      const double toRuler = 9600.0 / BaseResolution();
      // Vertex 0 is given in the rulers' space. With a base resolution of 600 the factor is 16, so
      // page x 100 becomes 1600 plus the frame origin, which is fetched at resolution 9600 to
      // match.
      radial[0]->SetVertex(0, std::round(page.x) * toRuler + origin.x, std::round(page.y) * toRuler + origin.y);
      ruler->UpdateObjectBounds();
      ruler->UpdateBounds();
      ruler->PushModify();
      // Bounds and modification are updated before this point, so the saved state is complete. An
      // unchanged item stays with its pointer and is freed.
      if (item->SaveAfter(ruler, nullptr) == 1 && item->IsGeometryChanged() != 0) group->AddChild(item.release());
      break;
    }
  }
  if (!group->HasChildren()) return 0;
  PKUndoManager* manager = doc->GetUndoManager();
  if (manager) manager->AddItem(group.release(), view);
  RedrawViews(view);
  return 1;
}

// ---- Pointer ----

int PKPageRulerManipulator::OnPointerDown(const KxPoint& point, uint32_t) {
  // The pointer entry points act on the active edit view, which may be null; the handlers called
  // here check for that.
  return OnButtonDown(point, PKPageWindowBase::GetActiveEditView());
}

int PKPageRulerManipulator::OnPointerDrag(const KxPoint& point, HWND) {
  return OnDrag(point, PKPageWindowBase::GetActiveEditView());
}

int PKPageRulerManipulator::OnPointerUp(const KxPoint& point, uint32_t) {
  return OnButtonUp(point, PKPageWindowBase::GetActiveEditView());
}

int PKPageRulerManipulator::OnPointerHover(const KxPoint& point, int* cursorId, HWND) {
  return OnHover(point, cursorId, PKPageWindowBase::GetActiveEditView());
}

// Starts a gesture. A handle's state is 0 when idle, 1 when pressed and 2 once dragged; OnButtonUp
// uses the difference between 1 and 2 to tell a click from a drag.
int PKPageRulerManipulator::OnButtonDown(const KxPoint& pointer, PKPageEditViewBase* view) {
  if (!view) return 0;
  const KxPoint p = CorrectForFrame(pointer, view);
  for (Handle& h : m_handles) h.state = 0;
  LayoutHandles(view);
  const int hit = HitHandle(p, view);
  if (hit < 0) return 0;
  m_handles[hit].state = 1;
  m_group.reset();
  const uint32_t name = hit == 0 ? kNameMoveControl
                        : hit == 9 ? kNameMoveCentre
                        : hit == 10 || hit == 11 ? kNameRotate
                        : hit >= 12 ? kNameScale
                                    : kNameMove;
  std::vector<PKRulerLayer*> layers;
  // Dragging the hub or the centre leaves the rulers alone, so the group then holds just the
  // manipulator's own position.
  if (hit != 0 && hit != 9) layers = EligibleLayers(view);
  OpenGroup(name, layers, 1);
  m_press = m_last = m_current = p;
  return 1;
}

// Applies the movement since the last point, not since the press, so m_last must advance after
// each step that was carried out.
int PKPageRulerManipulator::OnDrag(const KxPoint& pointer, PKPageEditViewBase* view) {
  if (!view) return 0;
  const KxPoint p = CorrectForFrame(pointer, view);
  m_current = p;
  const double f = HighResolution() / BaseResolution();
  const KxPoint offset(TruncInt((p.x - m_last.x) * f), TruncInt((p.y - m_last.y) * f));
  auto active = [this](int i) { return m_handles[i].state == 1 || m_handles[i].state == 2; };
  auto moveHub = [&] {
    const KxPoint hub = GetHub();
    SetSecondPoint(KxPoint(hub.x + offset.x, hub.y + offset.y));
  };
  if (active(0)) {
    if (!HasRulersToManipulate(view)) return 0;
    m_handles[0].state = 2;
    moveHub();
  } else if (active(9)) {
    if (!HasRulerObjects(view)) return 0;
    m_handles[9].state = 2;
    const KxPoint c = GetCentre();
    SetPosition(c.x + offset.x, c.y + offset.y);
  } else {
    if (!HasRulersToManipulate(view)) return 0;
    // Jitter near the press and the last point is not a drag.
    const KxPoint w = view->PageToWindowPoint(p.x, p.y);
    const KxPoint wp = view->PageToWindowPoint(m_press.x, m_press.y);
    const KxPoint wl = view->PageToWindowPoint(m_last.x, m_last.y);
    auto near = [&w](const KxPoint& q) { return std::abs(w.x - q.x) <= 2 && std::abs(w.y - q.y) <= 2; };
    // Returns without advancing m_last, so small movements add up rather than getting lost. With
    // the press at x 100, a pointer at 102 is ignored, while at 103 the whole 3 pixels are
    // applied. The handle also stays in state 1, which keeps it a click.
    if (near(wp) && near(wl)) return 1;
    int handle = -1;
    for (int i = 1; i < kHandleCount && handle < 0; ++i)
      if (i != 9 && active(i)) handle = i;
    if (handle < 0) return 0;
    m_handles[handle].state = 2;
    const KxPoint c = HighToPage(GetCentre());
    if (handle == 10 || handle == 11) {
      const int a1 = DirectionCode(m_last.x, m_last.y, c.x, c.y);
      const int a2 = DirectionCode(p.x, p.y, c.x, c.y);
      // The short way round.
      int steps = a2 - a1;
      // A full turn has 4096 steps. Going from 4000 to 100 gives -3900, which becomes 196, or
      // about 17.2 degrees, instead of almost a full turn backwards.
      if (steps > 2048) steps -= 4096;
      if (steps < -2048) steps += 4096;
      RotateRulers(0, 1, steps * 360.0 / 4096.0, view);
    } else if (handle == 12 || handle == 13) {
      auto distance = [&c](const KxPoint& q) {
        const double dx = double(q.x) - c.x, dy = double(q.y) - c.y;
        return std::sqrt(dx * dx + dy * dy);
      };
      const double d1 = distance(m_last), d2 = distance(p);
      // Each page pixel of change in distance from the centre counts as 0.1 percent: moving 50
      // pixels outwards enlarges by 5 percent, moving 50 inwards reduces by 5.
      ScaleRulers(0, 1, std::fabs(d2 - d1) * 0.1, d2 > d1 ? 1 : 0, view);
    } else {
      MoveRulers(0, 1, offset, view);
    }
    // The hub follows the pointer in ruler drags too, so the control stays in the user's hand;
    // this is why OnButtonDown saves the manipulator's position for these gestures as well.
    moveHub();
  }
  RedrawViews(view);
  m_last = p;
  return 1;
}

int PKPageRulerManipulator::OnButtonUp(const KxPoint& pointer, PKPageEditViewBase* view) {
  // A mouse drag's steps come with the stroke's ticks and a waiting release
  // is taken before a tick that is due: the pointer's last move may have had
  // no step yet, and a handle in hand is dragged to where the button went up
  // (near the press it stays a click).
  if (view && CorrectForFrame(pointer, view) != m_last)
    for (const Handle& h : m_handles)
      if (h.state != 0) {
        OnDrag(pointer, view);
        break;
      }
  // With a null view no step is taken, but the states are still cleared and the group is closed,
  // so no gesture stays open.
  int result = 0;
  for (int i = 0; i < kHandleCount; ++i) {
    Handle& h = m_handles[i];
    if (h.state == 0) continue;
    // State 1 on the hub or the centre takes no step: a plain click there does nothing. The steps
    // pass undo as 0 since the group from the press is still open.
    if (h.state == 1 && Available(i, view)) {
      // A click takes one step.
      if (i >= 1 && i <= 8)
        MoveRulersByStep(0, 1, i, view);
      else if (i == 10 || i == 11)
        RotateRulersByStep(0, 1, i, view);
      else if (i == 12 || i == 13)
        ScaleRulersByStep(0, 1, i, view);
    }
    h.state = 0;
    result = 1;
  }
  // Has to come after the click step, or the states saved for undo would lack it.
  CloseGroup(view);
  if (result) RedrawViews(view);
  return result;
}

// Chooses the cursor; returns 0 and leaves cursorId untouched when no handle applies.
int PKPageRulerManipulator::OnHover(const KxPoint& pointer, int* cursorId, PKPageEditViewBase* view) {
  if (!view || !cursorId) return 0;
  const KxPoint p = CorrectForFrame(pointer, view);
  LayoutHandles(view);
  // A handle in use keeps deciding the cursor even when the pointer has left its box.
  int anyActive = -1;
  for (int i = kHandleCount - 1; i >= 0 && anyActive < 0; --i)
    if (m_handles[i].state != 0) anyActive = i;
  PKLayerArray* array = view->GetLayerArray();
  int withSelection = 0;
  if (array && view->GetCurrentLayer()) {
    KxTArray<PKLayer*> attached;
    array->CollectRulerLayersOf(attached, view->GetCurrentLayer());
    for (PKLayer* layer : attached)
      if (auto* ruler = dynamic_cast<PKRulerLayer*>(layer))
        if (layer->IsVisible() && ruler->CountSelectedObjects() > 0) ++withSelection;
  }
  // The centre is checked first and separately because it needs ruler objects, while the handles
  // below need ruler layers.
  if (HasRulerObjects(view) && view->IsRulerManipulatorShown() == 1) {
    if (anyActive == 9 || (anyActive < 0 && HitHandle(p, view) == 9)) {
      *cursorId = kCursorMove;
      return 1;
    }
  }
  if (!HasRulersToManipulate(view)) return 0;
  const int under = anyActive >= 0 ? anyActive : HitHandle(p, view);
  if (under < 0 || under == 9) return 0;
  const bool dragged = m_handles[under].state == 2;
  if (under == 0) {
    *cursorId = kCursorMove;
  } else if (under <= 8) {
    *cursorId = withSelection > 0 && !dragged ? kCursorStep : kCursorMove;
  } else if (under == 10 || under == 11) {
    if (withSelection == 0) {
      *cursorId = kCursorMove;
    } else if (dragged) {
      const KxPoint c = HighToPage(GetCentre());
      // Turns the direction from 4096 steps into whole degrees, so the ranges below leave no gaps:
      // 512 gives 45 and picks offset 6. The range across 0, from 338 to 22, is the final
      // fallback.
      const int a = DirectionCode(c.x, c.y, p.x, p.y) * 360 / 4096;
      // Eight sectors of 45 degrees round the centre.
      *cursorId = a >= 113 && a <= 157   ? kCursorTurnFirst
                  : a >= 158 && a <= 202 ? kCursorTurnFirst + 1
                  : a >= 203 && a <= 247 ? kCursorTurnFirst + 2
                  : a >= 248 && a <= 292 ? kCursorTurnFirst + 3
                  : a >= 293 && a <= 337 ? kCursorTurnFirst + 4
                  : a >= 23 && a <= 67   ? kCursorTurnFirst + 6
                  : a >= 68 && a <= 112  ? kCursorTurnFirst + 7
                                         : kCursorTurnFirst + 5;
    } else {
      *cursorId = kCursorStep;
    }
  } else {
    *cursorId = withSelection > 0 ? kCursorStep : kCursorMove;
  }
  return 1;
}

// ---- Drawing ----

void PKPageRulerManipulator::DrawOverlayOnView(PKPageViewBase* base) {
  auto* view = dynamic_cast<PKPageEditViewBase*>(base);
  if (!view || view->IsRulerManipulatorShown() != 1 || view->overlaysSuppressed) return;
  PKBitmap* bitmap = view->GetDisplayBitmap();
  PKLayerArray* array = view->GetLayerArray();
  PKLayer* current = view->GetCurrentLayer();
  if (!bitmap || !array || !current) return;
  LayoutHandles(view);
  KxTArray<PKLayer*> attached;
  if (array->CollectRulerLayersOf(attached, current) == 0) return;
  bool anySelected = false;
  for (PKLayer* layer : attached)
    if (auto* ruler = dynamic_cast<PKRulerLayer*>(layer))
      if (layer->IsVisible() && ruler->CountSelectedObjects() > 0) anySelected = true;
  // The top byte is set because the host's default colour may come without it.
  const uint32_t color = anySelected ? kSelectedColor : (pkGetAppHost()->GetDefaultRulerColor() | 0xFF000000u);
  const KxRect viewRect = view->GetViewRect(1);
  const KxPoint frame = view->GetOpenedFrame() ? view->GetFrameOriginPx(0) : KxPoint(0, 0);
  // Goes the opposite way to CorrectForFrame: the frame origin is subtracted in high-resolution
  // pixels before the point is converted to page and then window pixels, here relative to the view
  // rectangle.
  auto toWindow = [&](const KxPoint& high) {
    const KxPoint page = HighToPage(KxPoint(high.x - frame.x, high.y - frame.y));
    const KxPoint w = view->PageToWindowPoint(page.x, page.y);
    return KxPoint(w.x - viewRect.left, w.y - viewRect.top);
  };
  auto line = [&](int x0, int y0, int x1, int y1) { bitmap->DrawLine(x0, y0, x1, y1, 1, color, 0); };
  if (HasRulerObjects(view)) {
    const KxPoint c = toWindow(GetCentre());
    line(c.x - 10, c.y, c.x + 10, c.y);
    line(c.x, c.y - 10, c.x, c.y + 10);
  }
  if (!HasRulersToManipulate(view)) return;
  const KxPoint h = toWindow(GetHub());
  line(h.x - 7, h.y, h.x + 7, h.y);
  line(h.x, h.y - 7, h.x, h.y + 7);
  // Draws a circle as short lines. Step 0 only sets the starting point, and segment k joins points
  // k - 1 and k. Angles run counterclockwise from the right, hence the minus in y.
  auto ring = [&](double radius, double stepDegrees, int steps, auto skip) {
    KxPoint last(0, 0);
    for (int k = 0; k <= steps; ++k) {
      const double a = k * stepDegrees * kDegree;
      const KxPoint q(h.x + RoundToInt(radius * std::cos(a)), h.y - RoundToInt(radius * std::sin(a)));
      if (k > 0 && !skip(k)) line(last.x, last.y, q.x, q.y);
      last = q;
    }
  };
  ring(4.0, 22.5, 16, [](int) { return false; });
  // The skipped pairs leave gaps of 22.5 degrees on the diagonals; segments 4 and 5 span 33.75 to
  // 56.25 degrees. The rotation triangles and the scaling squares sit there.
  ring(28.0, 11.25, 32, [](int k) { return k == 4 || k == 5 || k == 12 || k == 13 || k == 20 || k == 21 || k == 28 || k == 29; });
  const double theta = view->GetRotationAngle();
  auto triangle = [&](int i, double turn) {
    KxPoint p[3];
    for (int c = 0; c < 3; ++c) {
      const Offset o = turn == 0 ? kTriangles[i][c] : Turn(kTriangles[i][c], turn);
      p[c] = KxPoint(h.x + TruncInt(o.x), h.y + TruncInt(o.y));
    }
    line(p[0].x, p[0].y, p[1].x, p[1].y);
    line(p[1].x, p[1].y, p[2].x, p[2].y);
    line(p[2].x, p[2].y, p[0].x, p[0].y);
  };
  for (int i = 5; i <= 8; ++i) triangle(i, 0);
  // These four show the page axes, so they turn with the view, whereas 5 to 8 above stay upright.
  // The angle is negative because drawing goes from page to screen, the reverse of LayoutHandles.
  for (int i = 1; i <= 4; ++i) triangle(i, -theta);
  for (int i = 10; i <= 11; ++i) triangle(i, -45.0);
  // The larger double square at the upper left is handle 12, which enlarges; the smaller one at
  // the lower right is handle 13, which reduces.
  bitmap->DrawFrame(h.x - 25, h.y - 25, h.x - 15, h.y - 15, 1, color, 0);
  bitmap->DrawFrame(h.x - 23, h.y - 23, h.x - 17, h.y - 17, 1, color, 0);
  bitmap->DrawFrame(h.x + 15, h.y + 15, h.x + 23, h.y + 23, 1, color, 0);
  bitmap->DrawFrame(h.x + 17, h.y + 17, h.x + 21, h.y + 21, 1, color, 0);
}

// ---- Wiring ----

namespace {
PKRulerManipulator* MakeManipulator(PKPageDocument* owner) { return new PKPageRulerManipulator(owner); }
}  // namespace

// Registers the factory through which other code can create this manipulator without knowing its
// class. The factory returns a plain new object, so its caller has to take ownership.
void pkWireRulerManipulator(PKServices& services) { services.makeRulerManipulator = &MakeManipulator; }

}  // namespace PKTOOL
