/*
 * Picks, moves and turns ruler objects and guides, and tells the view which category of ruler is
 * in use. A press collects the target layers, settles the selection through HitTest and decides
 * between moving, turning and a rubber band. Drag steps change the layers directly; the release
 * closes the undo record or applies the band, then calls SyncRulerSelection. RulerTargets and
 * GuideTargets filter the shared target list, so CollectTargetLayers has to run before them. The
 * flags set at the press steer the gesture until the release clears them.
 */
#include "PKSelectObjectTool.h"

#include <cmath>

#include "KxCursor.h"
#include "KxLength.h"
#include "PKDoItemGuide.h"
#include "PKDoItemMulti.h"
#include "PKDoItemRuler.h"
#include "PKGuideLayer.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerTypes.h"
#include "PKPageDocument.h"
#include "PKPageEditView.h"
#include "PKPageInfo.h"
#include "PKPageServices.h"
#include "PKPageWindowHost.h"
#include "PKRuler.h"
#include "PKRulerLayer.h"
#include "PKRulerObject.h"
#include "PKRulerSpecialObject.h"
#include "PKSelectObjectParam.h"
#include "PKPageWindow.h"
#include "PKPageLayerBuilders.h"
#include "PKRulerVanishV3.h"
#include "PKToolHost.h"
#include "PKToolKinds.h"
#include "PKToolResources.h"
#include "PKVanishPointMenu.h"
#include "PKUndoManager.h"
#include "KxString.h"
#include "win32/resources.h"
#include "win32/user_msg.h"

namespace PKTOOL {

namespace {

constexpr uint32_t kMoveNameId = 17064;
constexpr int kToggleAllLayers = 51111, kToggleContinuous = 51112;
constexpr int kPickWindowPixels = 10;

bool Takes(const PKLayer* layer) { return layer->IsVisibleEffective() == 1 && layer->IsLockedEffective() == 0; }

// Alt removes from the selection only while this tool is the one chosen in
// the palette (not while Ctrl lends it to a brush), and not with Ctrl.
bool RemoveKeysDown(uint32_t keys) {
  // Without a tool host there is no chosen tool, and the answer is false.
  PKTool* chosen = pkGetToolHost() ? pkGetToolHost()->GetSelectedTool() : nullptr;
  const bool ctrl = pkGetPageWindowHost() && pkGetPageWindowHost()->IsKeyDown(VK_CONTROL);
  return (keys & PKPageServices::kAlt) && !ctrl && chosen && chosen->kind == kToolKindSelectObject;
}

}  // namespace

// One target layer's undo child, found again by the layer at the release.
struct PKSelectObjectTool::Recorded {
  PKLayer* layer;
  PKDoItem* item;  // owned by the move item
};

PKSelectObjectTool::PKSelectObjectTool() : PKTool(kOptAutoScroll | kOptRubberBand) {}

PKSelectObjectTool::~PKSelectObjectTool() = default;

PKSelectObjectParam* PKSelectObjectTool::Param() const { return dynamic_cast<PKSelectObjectParam*>(param); }

PKSelectObjectTool::Options PKSelectObjectTool::GetOptions() const {
  Options o;
  // A missing record, or one of another type, leaves the defaults of Options in force.
  if (const PKSelectObjectParam* p = Param()) {
    o.continuous = p->rulerContinuous;
    o.guideSnap = p->guideSnapRuler;
    o.allLayers = p->allLayers;
    const double mm = p->snapInterval.GetAs(KxLength::kUnitMillimeter);
    // An interval that cannot step keeps the factory millimetre.
    if (mm > 0 && std::isfinite(mm)) o.snapIntervalMm = mm;
  }
  return o;
}

// ---- Target layers ----

void PKSelectObjectTool::CollectTargetLayers() {
  // The list is rebuilt from nothing, so every early return below leaves it empty and the loops
  // over the targets then do nothing.
  m_targets.RemoveAll();
  PKPageEditView* v = GetView();
  PKLayerArray* array = v ? v->GetLayerArray() : nullptr;
  PKLayer* current = v ? v->GetCurrentLayer() : nullptr;
  if (!array) return;
  if (GetOptions().allLayers) {
    array->CollectActiveRulerLayers(m_targets);
    return;
  }
  if (!current) return;
  // With all layers off, a ruler or guide layer stands for itself, and another layer contributes
  // its members if it can hold rulers.
  if (current->IsRulerLayer() || current->IsGuideLayer())
    m_targets.Add(current);
  else if (current->CanHoldRulers())
    array->CollectFolderMembers(current, 0, m_targets);
}

std::vector<PKRulerLayer*> PKSelectObjectTool::RulerTargets() const {
  // Visibility and locking are tested anew at each call, so a layer hidden or locked since the
  // list was collected drops out.
  std::vector<PKRulerLayer*> out;
  for (PKLayer* layer : m_targets)
    if (layer->GetBaseKind() == kLayerRuler && Takes(layer))
      if (auto* ruler = dynamic_cast<PKRulerLayer*>(layer)) out.push_back(ruler);
  return out;
}

std::vector<PKGuideLayer*> PKSelectObjectTool::GuideTargets() const {
  std::vector<PKGuideLayer*> out;
  for (PKLayer* layer : m_targets)
    if (layer->GetTypeCode() == kLayerGuide && Takes(layer))
      if (auto* guide = dynamic_cast<PKGuideLayer*>(layer)) out.push_back(guide);
  return out;
}

PKRulerObject* PKSelectObjectTool::SingleSelectedParallel() const {
  // The count runs over all ruler targets: a selected parallel ruler together with one other
  // selected object gives 2, and so no result. Callers rely on the kind test at the end when they
  // cast the object.
  PKRulerObject* found = nullptr;
  int count = 0;
  for (PKRulerLayer* layer : RulerTargets())
    for (int i = 0; i < layer->GetObjectCount(); ++i)
      if (layer->GetObjectAt(i)->IsSelected()) {
        found = layer->GetObjectAt(i);
        ++count;
      }
  return count == 1 && found->GetKind() == kRulerParallelV3 ? found : nullptr;
}

// ---- Hit tests ----

int PKSelectObjectTool::HitTest(const KxPoint& pagePoint, int kind) {
  PKPageEditView* v = GetView();
  if (!v) return 0;
  KxPoint p = pagePoint;
  // With a frame opened, the point is shifted by the frame's origin before it is compared with
  // rulers and guides.
  if (v->GetOpenedFrame()) {
    const PKPageDocument* page = GetPage();
    const double base = page ? page->GetPageInfo()->GetBaseResolution() : 600.0;
    const KxPoint origin = v->GetFrameOrigin(base, 0);
    p = KxPoint(p.x + origin.x, p.y + origin.y);
  }
  // The reach is fixed in window pixels and converted, so it feels the same at any zoom. If 10
  // window pixels measure 20 page units, the rectangle is 40 units wide.
  const int d = static_cast<int>(v->WindowToPageLength(kPickWindowPixels));
  const KxRect rect(p.x - d, p.y - d, p.x + d, p.y + d);
  // 0 replaces the selection, 1 adds to it and 2 removes from it; the rubber band in OnButtonUp
  // uses the same numbers.
  const int mode = m_remove ? 2 : m_add ? 1 : 0;
  int continuous = GetOptions().continuous;
  // Ctrl turns the continuous picking round.
  if (pkGetPageWindowHost() && pkGetPageWindowHost()->IsKeyDown(VK_CONTROL) &&
      !pkGetPageWindowHost()->IsKeyDown(VK_MENU))
    continuous = !continuous;
  // The two questions about a clear spot start at 1 and fall to 0 at the first obstacle; the other
  // two start at 0. kHitSelect is the one kind that changes the selection, and it visits every
  // target instead of stopping at the first hit.
  int result = kind == kHitClearOfSelection || kind == kHitClearOfObjects ? 1 : 0;
  for (PKRulerLayer* ruler : RulerTargets()) {
    switch (kind) {
      case kHitSelect:
        if (ruler->SelectInRect(rect, mode, continuous, 1, v) == 1) result = 1;
        break;
      case kHitOnSelection:
        // The ruler layer's tests answer 0 when something lies in the rectangle, so 0 is the hit
        // here and in the cases below.
        if (ruler->TestSelectionHitInRect(rect, v) == 0) return 1;
        break;
      case kHitClearOfSelection:
        if (ruler->TestSelectionHitInRect(rect, v) == 0) return 0;
        break;
      default:
        if (ruler->TestRulerHitInRect(rect, v) == 0) return 0;
        break;
    }
  }
  for (PKGuideLayer* guide : GuideTargets()) {
    switch (kind) {
      case kHitSelect:
        if (guide->SelectGuides(rect, mode) == 1) result = 1;
        break;
      case kHitOnSelection:
        // Any selected guide counts, wherever it lies. The position is covered by
        // kHitClearOfSelection, which the press and the cursor both ask as well.
        if (guide->CountSelectedGuides() > 0) return 1;
        break;
      case kHitClearOfSelection:
        if (guide->IsRectClearOfSelectedGuides(rect) == 0) return 0;
        break;
      default:
        if (guide->IsRectClearOfGuides(rect) == 0) return 0;
        break;
    }
  }
  return result;
}

void PKSelectObjectTool::DeselectAll() {
  // An empty rectangle in replace mode picks nothing and so leaves nothing selected. This reaches
  // only the layers in the current target list.
  const KxRect none(0, 0, 0, 0);
  for (PKRulerLayer* ruler : RulerTargets()) ruler->SelectInRect(none, 0, 0, 0, GetView());
  for (PKGuideLayer* guide : GuideTargets()) guide->SelectGuides(none, 0);
}

void PKSelectObjectTool::UpdateViews(int relayout) {
  if (PKPageDocument* page = GetPage())
    pkGetPageServices()->UpdatePageViews(page, PageViewUpdateIf(relayout, PageViewUpdate::Relayout));
}

// ---- Undo of a move ----

void PKSelectObjectTool::OpenMoveItem() {
  // The state before the move is saved for the targets whether or not they will move;
  // CloseMoveItem throws away the records that show no change.
  m_item = std::make_unique<PKDoItemMulti>();
  KxString name;
  if (LoadToolString(name, kMoveNameId)) m_item->SetName(name);
  m_recorded.clear();
  for (PKRulerLayer* ruler : RulerTargets()) {
    auto item = std::make_unique<PKDoItemRuler>();
    item->SaveBefore(ruler, nullptr);
    // A record that did not take the ruler form is deleted by its unique_ptr, and the layer stays
    // out of m_recorded.
    if (item->GetTypeWord() != PKDoItemRuler::kRulerWord) continue;
    // The raw pointer is noted before release() gives the child to m_item. It stays valid only
    // while m_item lives, which is why the two are cleared together.
    m_recorded.push_back({ruler, item.get()});
    m_item->AddChild(item.release());
  }
  for (PKGuideLayer* guide : GuideTargets()) {
    auto item = std::make_unique<PKDoItemGuide>(GetPage());
    item->SaveBefore(*guide);
    m_recorded.push_back({guide, item.get()});
    m_item->AddChild(item.release());
  }
}

void PKSelectObjectTool::CloseMoveItem() {
  // Moving the member out leaves it null, so a second call returns at once, and whatever is not
  // handed to the undo manager is deleted on return.
  std::unique_ptr<PKDoItemMulti> item = std::move(m_item);
  if (!item) return;
  for (const Recorded& r : m_recorded) {
    bool changed = false;
    if (auto* ruler = dynamic_cast<PKDoItemRuler*>(r.item)) {
      auto* layer = static_cast<PKRulerLayer*>(r.layer);
      // The bounds are rebuilt before SaveAfter, so that the state after the move is taken with
      // bounds that fit the moved objects.
      layer->UpdateObjectBounds();
      layer->UpdateBounds();
      changed = ruler->SaveAfter(layer, nullptr) == 1 && ruler->IsGeometryChanged() != 0;
    } else if (auto* guide = dynamic_cast<PKDoItemGuide*>(r.item)) {
      changed = guide->SaveAfter(*static_cast<PKGuideLayer*>(r.layer)) == 1;
    }
    if (changed) {
      r.layer->PushModify();
    } else {
      // The child is taken out of its parent before it is deleted, or the parent would keep a
      // dangling pointer.
      item->RemoveChild(r.item);
      delete r.item;
    }
  }
  m_recorded.clear();
  PKPageDocument* page = GetPage();
  PKUndoManager* manager = page ? page->GetUndoManager() : nullptr;
  // An item left without children is not added, so a gesture that changed nothing creates no undo
  // step.
  if (item->HasChildren() && manager) manager->AddItem(item.release(), GetView());
}

// ---- Gestures ----

void PKSelectObjectTool::OnButtonDown(PKToolEvent* event) {
  // Clears what an unfinished gesture may have left behind, before any new state is built.
  m_item.reset();
  m_recorded.clear();
  m_add = m_remove = m_rotating = m_moved = m_dragging = 0;
  CollectTargetLayers();
  const KxPoint page(event->pageX, event->pageY);
  const int clear = HitTest(page, kHitClearOfSelection);
  // Shift and Alt count only when the press is not on a selected object; on one, they are ignored
  // and the press starts a move.
  if (clear == 1 || HitTest(page, kHitOnSelection) == 0) {
    m_gestureCursor = kCursorPlain;
    const uint32_t keys = pkGetPageServices()->GetModifierKeys();
    if (keys & PKPageServices::kShift) {
      m_add = 1;
      m_gestureCursor = kCursorAdd;
    } else if (RemoveKeysDown(keys)) {
      m_remove = 1;
      m_gestureCursor = kCursorRemove;
    }
  }
  m_guideAnchor = page;
  m_pressWindow = m_lastWindow = KxPoint(event->windowX, event->windowY);
  // The order decides the gesture: a modifier picks, a press on the selection moves it, a press on
  // an empty spot turns a lone selected parallel ruler, and anything else replaces the selection.
  // If m_dragging is still 0 afterwards, the drag is a rubber band.
  if (m_add || m_remove) {
    m_dragging = HitTest(page, kHitSelect);
  } else if (clear == 0) {
    m_dragging = HitTest(page, kHitOnSelection);
  } else if (SingleSelectedParallel() && HitTest(page, kHitClearOfObjects) == 1) {
    m_dragging = 1;
    m_rotating = 1;
  } else {
    DeselectAll();
    m_dragging = HitTest(page, kHitSelect);
  }
  // Opened after the picking, so the saved state has the new selection but none of the movement.
  // Removing from the selection moves nothing and needs no record.
  if (m_dragging && !m_remove) {
    OpenMoveItem();
    m_gestureCursor = kCursorMove;
  }
  m_pressed = 1;
  UpdateViews(1);
  PKTool::OnButtonDown(event);
}

void PKSelectObjectTool::OnDrag(PKToolEvent* event) {
  PKPageEditView* v = GetView();
  const KxPoint window(event->windowX, event->windowY);
  if (v && m_dragging && !m_remove && window != m_lastWindow) {
    if (m_rotating) {
      if (PKRulerObject* object = SingleSelectedParallel()) {
        // The angle is that of the line from the press point to the pointer, not of the last step,
        // so small steps do not add up rounding errors.
        const double dx = window.x - m_pressWindow.x, dy = window.y - m_pressWindow.y;
        // Counter-clockwise on the screen is positive, as the view turns.
        double angle = std::atan2(-dy, dx) * 180.0 / 3.141592653589793 - v->GetRotationAngle();
        // A single flip mirrors the angle, while two cancel out. With the pointer 10 right and 10
        // up the angle is 45; a view turned by 30 leaves 15, and one flip makes it 345.
        if ((v->GetFlipHorizontal() != 0) != (v->GetFlipVertical() != 0)) angle = 360.0 - angle;
        // Brings the result into 0 up to but not including 360: -90 becomes 270.
        angle = std::fmod(angle, 360.0);
        if (angle < 0) angle += 360.0;
        static_cast<PKRulerParallelV3*>(object)->SetAngle(angle);
        m_moved = 1;
      }
    } else if (PKPageDocument* page = GetPage()) {
      const PKPageInfo* info = page->GetPageInfo();
      const double base = info->GetBaseResolution(), high = info->GetHighResolution();
      const KxPoint last = v->WindowToPagePoint(m_lastWindow.x, m_lastWindow.y);
      const KxPoint now(event->pageX, event->pageY);
      // With a base of 600 and a high resolution of 1200, f is 2 and a step of 3 page pixels moves
      // a ruler by 6.
      const double f = base > 0 ? high / base : 1.0;
      // The layers take the move in pixels of the high resolution, and the
      // pointer in their own grid: a vanishing-point ruler turns its lines
      // about it, and a frame keeps the directions of its other edges.
      const KxPoint offset(static_cast<int>(std::trunc((now.x - last.x) * f)),
                           static_cast<int>(std::trunc((now.y - last.y) * f)));
      for (PKRulerLayer* ruler : RulerTargets()) {
        // Layers with nothing selected are passed over, so m_moved is set only where there was
        // something to move.
        if (ruler->CountSelectedVertices() == 0 && ruler->CountSelectedObjects() == 0) continue;
        const KxPointD at = ruler->PageToRuler(now.x, now.y);
        ruler->MoveSelectionWithPoint(offset, 0,
                                      KxPoint(static_cast<int>(std::trunc(at.x)), static_cast<int>(std::trunc(at.y))));
        m_moved = 1;
      }
      const Options o = GetOptions();
      for (PKGuideLayer* guide : GuideTargets()) {
        if (guide->CountSelectedGuides() == 0) continue;
        int step = 1;
        // The lower limit of 1 keeps the division below from dividing by zero when the interval is
        // shorter than a pixel.
        if (o.guideSnap) step = std::max(1, KxLength(o.snapIntervalMm, KxLength::kUnitMillimeter).GetAsPixel(base));
        // Integer division cuts the way down to whole steps, towards zero: with a step of 24, a
        // pointer 50 from the anchor gives 48, and -50 gives -48.
        const int sx = (now.x - m_guideAnchor.x) / step * step, sy = (now.y - m_guideAnchor.y) / step * step;
        if (sx == 0 && sy == 0) continue;
        guide->MoveGuides(KxPoint(static_cast<int>(std::trunc(sx * f)), static_cast<int>(std::trunc(sy * f))), 1,
                          o.guideSnap, KxLength(o.snapIntervalMm, KxLength::kUnitMillimeter), v);
        // The anchor advances by the snapped distance and not to the pointer, so the remainder, 2
        // in that example, counts towards the next step.
        m_guideAnchor = KxPoint(m_guideAnchor.x + sx, m_guideAnchor.y + sy);
        m_moved = 1;
      }
    }
    if (m_moved) UpdateViews(1);
  }
  // Kept up to date even when nothing is dragged, since the next step is measured from here.
  m_lastWindow = window;
  PKTool::OnDrag(event);
}

void PKSelectObjectTool::OnButtonUp(PKToolEvent* event) {
  PKPageEditView* v = GetView();
  const KxPoint window(event->windowX, event->windowY);
  // A mouse drag's steps come with the stroke's ticks and a waiting release
  // is taken before a tick that is due: the objects and guides being moved or
  // turned go where the button went up, as a last step would take them.
  if (m_dragging && !m_remove) OnDrag(event);
  // The rubber band goes before the views repaint: erased after them, its
  // inverted frame would be drawn again over the new picture.
  if (IsRubberBandDrawn()) DrawDragFeedback(0, 0, 1);
  // A release on the pixel of the press is a click, and its move record is dropped unused. A press
  // on an empty spot beside a lone parallel ruler prepared a turn without deselecting, so the
  // deselection happens here.
  if (window == m_pressWindow) {
    // A click away from every object deselects everything.
    if (HitTest(KxPoint(event->pageX, event->pageY), kHitClearOfObjects) == 1) DeselectAll();
    m_item.reset();
    m_recorded.clear();
  } else if (m_dragging) {
    // After a removing press there is no open record, and the call returns without doing anything.
    CloseMoveItem();
  } else if (v) {
    // The rubber band, as a polygon of page points.
    const KxPoint corners[5] = {m_pressWindow, KxPoint(window.x, m_pressWindow.y), window,
                                KxPoint(m_pressWindow.x, window.y), m_pressWindow};
    // The corners are converted one by one, because in a turned view the upright band is a slanted
    // quadrilateral on the page. Rulers are tested against that polygon, guides against its
    // bounding rectangle.
    KxPoint page[5];
    KxRect bounds;
    for (int i = 0; i < 5; ++i) {
      page[i] = v->WindowToPagePoint(corners[i].x, corners[i].y);
      bounds = i == 0 ? KxRect(page[0].x, page[0].y, page[0].x, page[0].y)
                      : KxRect(std::min<int>(bounds.left, page[i].x), std::min<int>(bounds.top, page[i].y),
                               std::max<int>(bounds.right, page[i].x), std::max<int>(bounds.bottom, page[i].y));
    }
    const int mode = m_add ? 1 : m_remove ? 2 : 0;
    const int continuous = GetOptions().continuous;
    for (PKRulerLayer* ruler : RulerTargets()) {
      // The polygon is converted again for each layer, because PageToRuler belongs to the layer.
      KxPoint area[5];
      for (int i = 0; i < 5; ++i) {
        const KxPointD r = ruler->PageToRuler(page[i].x, page[i].y);
        area[i] = KxPoint(static_cast<int>(std::trunc(r.x)), static_cast<int>(std::trunc(r.y)));
      }
      ruler->SelectInPolygon(area, 5, mode, continuous, 0, v);
    }
    KxRect guideRect = bounds;
    // The same shift by the frame's origin that HitTest applies to its point.
    if (v->GetOpenedFrame()) {
      const KxPoint origin = v->GetFrameOrigin(GetPage()->GetPageInfo()->GetBaseResolution(), 0);
      guideRect.OffsetRect(origin.x, origin.y);
    }
    for (PKGuideLayer* guide : GuideTargets()) guide->SelectGuides(guideRect, mode);
    m_item.reset();
    m_recorded.clear();
  }
  m_add = m_remove = m_pressed = m_dragging = m_rotating = m_moved = 0;
  m_gestureCursor = kCursorPlain;
  // Runs after the selection is final and before the repaint, so the views are drawn with the
  // updated ruler choice.
  SyncRulerSelection();
  UpdateViews(1);
  PKTool::OnButtonUp(event);
}

void PKSelectObjectTool::SyncRulerSelection() {
  PKPageEditView* v = GetView();
  if (!v) return;
  // Categories: vanishing-point, concentration and parallel rulers, and the
  // plain rulers together with the guides.
  enum { kVanish, kConcentrate, kParallel, kPlain, kCategories };
  // Two tallies are kept side by side, one of everything present and one of what is selected, each
  // with the last object met in every category.
  int all[kCategories] = {}, selected[kCategories] = {};
  PKRulerObject* lastAll[kCategories] = {};
  PKRulerObject* lastSelected[kCategories] = {};
  int plainRulers = 0, guideCount = 0;
  for (PKLayer* layer : m_targets) {
    // Only visibility is tested here, so locked layers count as well, unlike in RulerTargets.
    if (layer->IsVisibleEffective() != 1) continue;
    if (auto* guide = dynamic_cast<PKGuideLayer*>(layer)) {
      all[kPlain] += guide->GetGuideCount();
      selected[kPlain] += guide->CountSelectedGuides();
      guideCount += guide->GetGuideCount();
      continue;
    }
    auto* ruler = layer->GetBaseKind() == kLayerRuler ? dynamic_cast<PKRulerLayer*>(layer) : nullptr;
    if (!ruler) continue;
    for (int i = 0; i < ruler->GetObjectCount(); ++i) {
      PKRulerObject* object = ruler->GetObjectAt(i);
      const uint32_t kind = object->GetKind();
      const int c = kind == kRulerVanishV3 ? kVanish : kind == kRulerConcentrateV3 ? kConcentrate
                    : kind == kRulerParallelV3 ? kParallel : kPlain;
      if (c == kPlain) ++plainRulers;
      ++all[c];
      lastAll[c] = object;
      if (object->IsSelected()) {
        ++selected[c];
        lastSelected[c] = object;
      }
    }
  }
  auto only = [](const int* counts) {
    // Gives the one category with a count above zero, or -1 if there is none or more than one: {0,
    // 2, 0, 0} gives 1, and {1, 0, 0, 3} gives -1.
    int found = -1;
    for (int c = 0; c < kCategories; ++c)
      if (counts[c] > 0) {
        if (found >= 0) return -1;
        found = c;
      }
    return found;
  };
  // What is present decides first, and the selection only when that is mixed. With two
  // vanishing-point rulers and a plain one, of which one vanishing-point ruler is selected, the
  // first try fails and the second gives kVanish. counts and last have to be switched together
  // with the category.
  int category = only(all);
  const int* counts = all;
  PKRulerObject* const* last = lastAll;
  if (category < 0) {
    category = only(selected);
    counts = selected;
    last = lastSelected;
  }
  // Still undecided, so the view keeps its present settings.
  if (category < 0) return;
  if (category == kPlain) {
    if (plainRulers) v->SetSnapToRuler(1);
    if (guideCount) v->SetSnapToGuides(1);
    v->SelectVanishRuler(0, 1);
    v->SelectConcentrateRuler(0, 1);
    v->SelectParallelRuler(0, 1);
  } else {
    if (category == kVanish) v->SelectVanishRuler(1, 0);
    if (category == kConcentrate) v->SelectConcentrateRuler(1, 0);
    if (category == kParallel) v->SelectParallelRuler(1, 0);
    // Only with a count of 1 is the last object met sure to be the one meant; with more, just the
    // category is set.
    if (counts[category] == 1 && v->GetLayerArray()) v->GetLayerArray()->SelectRulerObject(last[category]);
  }
}

int PKSelectObjectTool::OnDoubleClick(PKToolEvent*) {
  m_add = m_remove = m_pressed = 0;
  m_gestureCursor = kCursorPlain;
  CollectTargetLayers();
  DeselectAll();
  UpdateViews(0);
  return 1;
}

int PKSelectObjectTool::OnKeyDown(PKToolKeyEvent* event) {
  if (!event->down) return 1;
  if (event->virtualKey == VK_RETURN || event->virtualKey == VK_ESCAPE) {
    // The handler ignores its event, which is what allows the null here; it must not start to read
    // it.
    OnDoubleClick(nullptr);
    return 0;
  }
  PKPageEditView* v = GetView();
  if (event->virtualKey == VK_DELETE) {
    // The window is reached as the view's parent. The key counts as handled even if no such window
    // is found.
    if (auto* window = v ? dynamic_cast<PKPageWindow*>(v->parent) : nullptr) window->DeleteLayerObjects();
    return 0;
  }
  // The four arrow codes are consecutive, from left through up and right to down, so a range test
  // covers them. They are taken here whenever the vanishing-point ruler is on, even if nothing is
  // switched.
  if (event->virtualKey >= VK_LEFT && event->virtualKey <= VK_DOWN && v && v->GetVanishRuler() == 1) {
    CollectTargetLayers();
    if (ToggleVanishSnapping(event->virtualKey)) UpdateViews(0);
    return 0;
  }
  return PKTool::OnKeyDown(event);
}

int PKSelectObjectTool::ToggleVanishSnapping(int virtualKey) {
  for (PKRulerLayer* layer : RulerTargets()) {
    for (int i = 0; i < layer->GetObjectCount(); ++i) {
      PKRulerObject* object = layer->GetObjectAt(i);
      if (object->GetKind() != kRulerVanishV3 || object->IsSelected() != 1) continue;
      auto* vanish = static_cast<PKRulerVanishV3*>(object);
      const int count = vanish->GetVanishPointCount();
      // The points the key switches: [first, last).
      const int first = virtualKey == VK_UP ? 0 : virtualKey == VK_RIGHT ? 1 : virtualKey == VK_LEFT ? 2 : 3;
      // Up, Right and Left switch points 0, 1 and 2, and Down switches all from 3 on: with five
      // points, Down takes 3 and 4. With two points, Left has no target and the search goes on to
      // the next ruler.
      const int last = first < 3 ? first + 1 : count;
      if (last > count || first >= last) continue;
      for (int k = first; k < last; ++k) {
        PKRulerVanishV3::_VANISHPOINTINFO2 point;
        vanish->GetVanishPoint(point, k);
        point.snap = point.snap ? 0 : 1;
        vanish->SetVanishPoint(point, k);
      }
      layer->PushModify();
      // Only the first selected ruler that has such a point is changed.
      return 1;
    }
  }
  return 0;
}

int PKSelectObjectTool::OnRightButtonUp(PKToolEvent* event) {
  // The base class acts first, and its answer stands unless the menu is shown for at least one
  // ruler layer.
  const int answer = PKTool::OnRightButtonUp(event);
  PKPageEditView* v = GetView();
  if (!v || !event) return answer;
  CollectTargetLayers();
  KxTArray<PKLayer*> layers;
  for (PKRulerLayer* layer : RulerTargets()) layers.Add(layer);
  if (layers.GetCount() == 0) return answer;
  return PKVanishPointMenu::Show(v, KxPoint(event->windowX, event->windowY), &layers) ? 0 : answer;
}

int PKSelectObjectTool::CursorAt(int x, int y) {
  // During a gesture the cursor stays as the press chose it. Returning here also keeps the target
  // list from being rebuilt in the middle of a move.
  if (m_pressed) return m_gestureCursor;
  PKPageEditView* v = GetView();
  if (!v) return kCursorPlain;
  CollectTargetLayers();
  const KxPoint page = v->WindowToPagePoint(x, y);
  // The same pair of tests as at the press, so the cursor announces a move just where a press
  // would start one. Neither test changes the selection.
  if (HitTest(page, kHitClearOfSelection) == 0 && HitTest(page, kHitOnSelection) == 1) return kCursorMove;
  const uint32_t keys = pkGetPageServices()->GetModifierKeys();
  if (keys & PKPageServices::kShift) return kCursorAdd;
  return RemoveKeysDown(keys) ? kCursorRemove : kCursorPlain;
}

void PKSelectObjectTool::SetCursor(KxCursor& cursor, int x, int y) {
  cursor.LoadCursorA(GetModuleHandleA(nullptr), CursorAt(x, y));
  cursor.SetCursor(nullptr);
}

int PKSelectObjectTool::GetGuideSettings(PKGuideRequest& request) const {
  const Options o = GetOptions();
  request.snap = o.guideSnap ? 1 : 0;
  request.reference = KxLength(o.snapIntervalMm, KxLength::kUnitMillimeter);
  return 1;
}

int PKSelectObjectTool::OnToolCommand(int command) {
  PKSelectObjectParam* p = Param();
  // 1 passes the command on as not handled, and 0 reports that a setting was switched.
  if (!p || (command != kToggleAllLayers && command != kToggleContinuous)) return 1;
  if (command == kToggleAllLayers)
    p->allLayers = !p->allLayers;
  else
    p->rulerContinuous = !p->rulerContinuous;
  return 0;
}

}  // namespace PKTOOL
