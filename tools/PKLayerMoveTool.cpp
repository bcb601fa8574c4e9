/*
 * Moves the selected layers, or shifts or turns the screens of selected tone layers, by mouse drag
 * or arrow keys. Both inputs feed MoveStep, which fixes the mode on the first step, changes the
 * layers at once and adds the step to m_total. At the end CommitMove describes the whole change as
 * undo items in m_undoGroup, and CloseUndoGroup hands the group to the page. OpenUndoGroup has to
 * come before the first step because it zeroes m_total, and the pending context has to live until
 * CommitMove is done with it.
 */
#include "PKLayerMoveTool.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "KxLength.h"
#include "KxPointD.h"
#include "KxString.h"
#include "KxTArray.h"
#include "KxWaitCursor.h"
#include "PKActionPalette.h"
#include "PKAppHost.h"
#include "PKCommandHost.h"
#include "PKCommandSettingsDataToolLayerMove.h"
#include "PKCommandToolLayerMove.h"
#include "PKDoItemMoveLayer.h"
#include "PKDoItemMoveToneLayer.h"
#include "PKDoItemMulti.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerKindTable.h"
#include "PKLayerMoveParam.h"
#include "PKLayerTypes.h"
#include "PKPageDocument.h"
#include "PKPageEditView.h"
#include "PKPageInfo.h"
#include "PKPageServices.h"
#include "PKPageWindowHost.h"
#include "PKRulerVanishLayer.h"
#include "PKServices.h"
#include "PKToneLayer.h"
#include "PKToolPaletteProvider.h"
#include "PKToolResources.h"
#include "qzw/qzNumber.h"
#include "win32/user.h"
#include "win32/user_msg.h"

namespace PKTOOL {

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;
// Tone kind whose pattern is the layer's own grey image: never shifted or turned.
constexpr int kGreyImageTone = 7;
// Window pixels around a moved layer's area that are painted again.
constexpr int kMoveMargin = 5;

int KeyDown(int vk) { return pkGetPageWindowHost()->IsKeyDown(vk) ? 1 : 0; }

// The primary mouse button is held (the right one when the buttons are swapped).
bool PrimaryButtonHeld() {
  // GetAsyncKeyState reports the physical buttons, so a swapped mouse needs the right button asked
  // for instead.
  const int vk = GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON;
  return GetAsyncKeyState(vk) < 0;
}

// Position units of a page step: trunc(step / base resolution x position resolution).
KxPoint ToPosition(const PKPageDocument& page, const KxPoint& step) {
  const double base = page.GetPageInfo()->GetBaseResolution(), high = page.GetPageInfo()->GetHighResolution();
  // Without a positive base resolution there is nothing to divide by, and the layers stay put.
  // With base 600 and position resolution 1200, a step of 10 page pixels becomes 20 units.
  if (base <= 0.0) return KxPoint(0, 0);
  return KxPoint(static_cast<int>(step.x / base * high), static_cast<int>(step.y / base * high));
}

// An empty rectangle on either side leaves the other one as it is, so callers can start from (0,
// 0, 0, 0) without pulling the page corner into the result.
void Unite(KxRect& into, const KxRect& r) {
  if (r.IsRectEmpty()) return;
  if (into.IsRectEmpty())
    into = r;
  else
    into.UnionRect(into, r);
}

// A tone layer whose screen the tool may shift or turn: itself selected (not
// only through a folder) and not a grey-image tone.
PKToneLayer* MovableTone(PKLayer* layer) {
  auto* tone = dynamic_cast<PKToneLayer*>(layer);
  // A null layer also ends here, because the cast then gives null before the layer is used.
  if (!tone || layer->GetTypeCode() != kLayerTone || !layer->IsSelected()) return nullptr;
  return tone->GetToneValues().kind == kGreyImageTone ? nullptr : tone;
}

// Templates count as raster whatever their role. MoveLayers applies this test and the ruler test
// to the current layer alone, and the other selected layers follow the branch it chose.
bool IsRasterRole(const PKLayer* layer) {
  return LayerTypeHas(layer->GetRoleKind(), kColPixelRole) || layer->GetTypeCode() == kLayerTemplate;
}

bool IsRulerRole(const PKLayer* layer) {
  return LayerTypeHas(layer->GetRoleKind(), kColRulerRole) || layer->IsGuideLayer() ||
         layer->GetTypeCode() == kLayerGrid;
}

// The roles whose moves are recorded into an action and undone by a move item.
bool IsMovableRole(const PKLayer* layer) { return IsRasterRole(layer) || IsRulerRole(layer); }

// Progressive painting off and the move drawing on for one step, restored on every path.
struct StepDrawingFlags {
  // MoveStep has several early returns; the destructor puts both flags back on each of them. The
  // view must outlive this object.
  PKPageEditView* view;
  int32_t progressive, incremental;
  explicit StepDrawingFlags(PKPageEditView* v) : view(v), progressive(v->progressive), incremental(v->incremental) {
    v->progressive = 0;
    v->incremental = 1;
  }
  ~StepDrawingFlags() {
    view->progressive = progressive;
    view->incremental = incremental;
  }
  // A copy would write the saved flags back a second time, at the end of its own life.
  StepDrawingFlags(const StepDrawingFlags&) = delete;
  StepDrawingFlags& operator=(const StepDrawingFlags&) = delete;
};

// Gives the slot of an arrow key in m_keys, or -1 for any other key.
int KeyIndex(int key) {
  switch (key) {
    case PKLayerMoveTool::kKeyUp: return 0;
    case PKLayerMoveTool::kKeyLeft: return 1;
    case PKLayerMoveTool::kKeyRight: return 2;
    case PKLayerMoveTool::kKeyDown: return 3;
    default: return -1;
  }
}

}  // namespace

PKLayerMoveTool::PKLayerMoveTool() : PKTool(kOptAutoScroll) { cursorId = kCursor; }

// Frees a group that was opened but not yet handed to the page.
PKLayerMoveTool::~PKLayerMoveTool() { delete m_undoGroup; }

PKLayerMoveParam* PKLayerMoveTool::Params() { return dynamic_cast<PKLayerMoveParam*>(GetParam()); }

// One locked, inactive or tombow layer in the selection refuses the whole move, and so does an
// empty selection.
int PKLayerMoveTool::CanStart() {
  PKPageEditView* v = GetView();
  PKLayerArray* list = v ? v->GetLayerArray() : nullptr;
  if (!list) return 0;
  KxTArray<PKLayer*> selected;
  list->CollectSelectedLayers(selected, 0, 0, 1);
  if (selected.GetCount() == 0) return 0;
  for (int i = 0; i < selected.GetCount(); ++i) {
    PKLayer* layer = selected[i];
    if (layer->IsLockedEffective() || !layer->IsActive() || layer->GetTypeCode() == kLayerTombow) return 0;
  }
  return 1;
}

// Does nothing while a group is open, so the steps of a repeating arrow key gather in one group
// and m_total keeps growing. Opening a new group starts the total again from zero.
void PKLayerMoveTool::OpenUndoGroup() {
  if (m_undoGroup) return;
  auto group = std::make_unique<PKDoItemMulti>();
  KxString name;
  LoadToolString(name, kDisplayName);
  group->SetName(name.GetStr());
  m_undoGroup = group.release();
  m_total = KxPoint(0, 0);
}

// The member is cleared first, then the page takes over a group that has children. An empty group
// is deleted here, so a gesture that changed nothing leaves no undo step.
void PKLayerMoveTool::CloseUndoGroup() {
  std::unique_ptr<PKDoItemMulti> group(m_undoGroup);
  m_undoGroup = nullptr;
  PKPageDocument* page = GetPage();
  if (group && group->HasChildren() && page) page->AddUndoItem(group.release(), GetView());
}

void PKLayerMoveTool::OnButtonDown(PKToolEvent* event) {
  PKPageEditView* v = GetView();
  if (PKPageDocument* page = GetPage()) {
    PrepareDrawContext(page);
    OpenUndoGroup();
    if (v) v->UpdateLayerExtents();
  }
  // Cleared keys let OnButtonUp take its full path; with one still marked it would leave the
  // commit to the key's release.
  for (int32_t& key : m_keys) key = 0;
  m_mode = kModeUndecided;
  // Runs before any step, since it may have to measure where the content lies before the move.
  BeginActionRecord();
  PKTool::OnButtonDown(event);
}

void PKLayerMoveTool::OnDrag(PKToolEvent* event) {
  if (PKPageEditView* v = GetView()) {
    // Taken before AutoScroll runs, because scrolling changes which page point a window point
    // stands for.
    const KxPoint from = v->WindowToPagePoint(lastPoint.x, lastPoint.y);
    KxPoint p(event->windowX, event->windowY);
    KxPoint moved(0, 0);
    // OnButtonUp calls this method too; by then the button is normally up, and the held test keeps
    // that last step from scrolling the view.
    if ((optionFlags & kOptAutoScroll) && PrimaryButtonHeld() && AutoScroll(p, &moved)) p.Offset(moved.x, moved.y);
    const KxPoint to = v->WindowToPagePoint(p.x, p.y);
    if (to != from) MoveStep(from, to);
  }
  // The view scrolled above already: the base only follows the pointer.
  const uint32_t flags = optionFlags;
  optionFlags &= ~kOptAutoScroll;
  PKTool::OnDrag(event);
  // Puts auto scrolling back for the next drag step.
  optionFlags = flags;
}

void PKLayerMoveTool::OnButtonUp(PKToolEvent* event) {
  // An arrow key is still held, so the move stays open and OnKeyDown commits it when the last
  // arrow key is released.
  if (m_keys[0] || m_keys[1] || m_keys[2] || m_keys[3]) {
    PKTool::OnButtonUp(event);
    return;
  }
  // A mouse drag's steps come with the stroke's ticks and a waiting release
  // is taken before a tick that is due: the pointer's last move may have had
  // no step yet, and the release is where the pointer ended.
  if (event) OnDrag(event);
  PKPageEditView* v = GetView();
  PKPageDocument* page = GetPage();
  if (v && page) {
    const KxPoint p = v->WindowToPagePoint(startPoint.x, startPoint.y);
    // The end point comes from m_total and not from the pointer, so steps that MoveStep refused
    // are left out. The total is cleared afterwards because the next gesture adds to it.
    CommitMove(p, KxPoint(p.x + m_total.x, p.y + m_total.y));
    m_total = KxPoint(0, 0);
    // The steps only raise these flags. The update waits for CommitMove, which can raise
    // m_invalidateAll itself for frame-line layers.
    if (m_invalidateAll || m_relayout)
      pkGetPageServices()->UpdatePageViews(page, PageViewUpdateIf(m_invalidateAll, PageViewUpdate::Invalidate) |
                                                     PageViewUpdateIf(m_relayout, PageViewUpdate::Relayout));
    m_invalidateAll = m_relayout = 0;
  }
  // While the property palette holds the program in its tone designer's
  // edit, the edit owns the change: the palette shows the new angle and the
  // move leaves no undo step of its own.
  PKPageWindowHost* host = pkGetPageWindowHost();
  if (host->HasPropertyPalette() && host->GetPropertyPaletteMode() == 0) {
    if (PKToolPaletteProvider* palettes = pkServices().toolPalettes) palettes->RefreshPropertyPalette();
    delete m_undoGroup;
    m_undoGroup = nullptr;
  } else {
    CloseUndoGroup();
  }
  // Comes after the commit, which passes the pending context to each layer item's Finish.
  FreePendingContext();
  PKTool::OnButtonUp(event);
}

// Decides whether this gesture goes into the action being recorded. Shifting or turning a tone
// does not, and the key and mode tests here match those of DecideMode, so a change in one belongs
// in the other.
void PKLayerMoveTool::BeginActionRecord() {
  m_record = 0;
  if (!PKActionPalette::IsRecording()) return;
  PKPageEditView* v = GetView();
  PKLayer* current = v ? v->GetCurrentLayer() : nullptr;
  PKLayerMoveParam* p = Params();
  if (!current || !p) return;
  if (current->GetTypeCode() == kLayerTone) {
    if (KeyDown(VK_SHIFT) || p->toneMoveMode == 1) return;
    if (KeyDown(VK_CONTROL) || p->toneMoveMode == 2) return;
  }
  if (!LayerTypeHas(current->GetRoleKind(), kColLayerMove)) return;
  // Outside mode 1 the command stores the final position, so no starting rectangle is needed.
  if (p->actionAddMode != 1) {
    m_record = 1;
    return;
  }
  m_startRect = SelectedContentRect();
  // Mode 1 stores a distance from the starting rectangle; with empty content there is nothing to
  // measure from and nothing is recorded.
  m_record = m_startRect.IsRectEmpty() ? 0 : 1;
}

KxRect PKLayerMoveTool::SelectedContentRect() {
  KxRect all(0, 0, 0, 0);
  PKPageEditView* v = GetView();
  PKLayerArray* list = v ? v->GetLayerArray() : nullptr;
  if (!list) return all;
  KxTArray<PKLayer*> selected;
  list->CollectSelectedLayers(selected, 0, 0, 1);
  for (int i = 0; i < selected.GetCount(); ++i) {
    const KxRect r = selected[i]->GetContentRect();
    // The first rectangle replaces the initial zeros instead of being united with them, so the
    // page corner has no part in the result.
    if (i == 0)
      all = r;
    else
      all.UnionRect(all, r);
  }
  return all;
}

// Shifting is tested first and wins: Shift with tone mode 2 shifts, and so does Control with tone
// mode 1. On a current layer that is not a tone, the keys and the mode have no effect and the
// layers move.
int PKLayerMoveTool::DecideMode(PKLayer* current) {
  PKLayerMoveParam* p = Params();
  const int toneMode = p ? p->toneMoveMode : 0;
  if (current && current->GetTypeCode() == kLayerTone) {
    if (KeyDown(VK_SHIFT) || toneMode == 1) return kModeShiftTone;
    if (KeyDown(VK_CONTROL) || toneMode == 2) return kModeTurnTone;
  }
  return kModeMoveLayers;
}

int PKLayerMoveTool::HasBlockedLayer(PKLayerArray* list, int skipAttachedRulers) {
  // Starts at 1 because entry 0 can be the view's drawing work layer, which MoveLayers carries
  // along by itself.
  for (int i = 1; i < list->GetCount(); ++i) {
    PKLayer* layer = list->GetLayer(i);
    if (!layer->IsSelectedEffective()) continue;
    if (!layer->IsLockedEffective() && layer->IsActive()) continue;
    // Drag steps pass over attached rulers that are locked or inactive; the arrow keys ask with 0
    // and are stopped by them.
    if (skipAttachedRulers && layer->IsAttachedRuler()) continue;
    return 1;
  }
  return 0;
}

// A flip on one axis mirrors the view, so a turn runs the other way: 30 is seen as 330. Flips on
// both axes amount to a half turn and keep the direction.
int PKLayerMoveTool::SeenToneAngle(int rotation) {
  PKPageEditView* v = GetView();
  if (v && (v->GetFlipHorizontal() ? 1 : 0) != (v->GetFlipVertical() ? 1 : 0)) return 360 - rotation;
  return rotation;
}

// Turns both ends of the step about the middle of the view in window pixels, then returns their
// difference in page pixels. The centre cancels out apart from rounding; at 90 degrees a
// horizontal step comes out vertical. The view must exist, which both callers have checked.
KxPoint PKLayerMoveTool::TurnedStep(const KxPoint& from, const KxPoint& to, int angle) {
  PKPageEditView* v = GetView();
  const KxRect r = v->GetViewRect(1);
  const POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  const KxPoint wa = v->PageToWindowPoint(from.x, from.y), wb = v->PageToWindowPoint(to.x, to.y);
  POINT a{wa.x, wa.y}, b{wb.x, wb.y};
  qzRotatePoint(&a, &centre, angle);
  qzRotatePoint(&b, &centre, angle);
  const KxPoint pa = v->WindowToPagePoint(a.x, a.y), pb = v->WindowToPagePoint(b.x, b.y);
  return KxPoint(pb.x - pa.x, pb.y - pa.y);
}

void PKLayerMoveTool::MoveStep(const KxPoint& from, const KxPoint& to) {
  PKPageEditView* v = GetView();
  PKLayerArray* list = v ? v->GetLayerArray() : nullptr;
  if (!v || !list) return;
  const KxPoint step(to.x - from.x, to.y - from.y);
  // The mode is chosen once per gesture, so pressing or releasing Shift or Control later in the
  // drag does not change what it does.
  if (m_mode == kModeUndecided) {
    PKLayer* current = v->GetCurrentLayer();
    m_mode = DecideMode(current);
    m_startAngle = 0;
    m_startAngles.clear();
    if (m_mode == kModeTurnTone) {
      if (auto* tone = dynamic_cast<PKToneLayer*>(current)) {
        m_startAngle = tone->GetToneValues().rotation;
        // A pattern never turned turns about the middle of the layer's content.
        if (m_startAngle == 0) {
          const KxRect e = tone->GetExtentRect();
          tone->SetPivot((e.left + e.right) / 2, (e.top + e.bottom) / 2);
        }
      }
      KxTArray<PKLayer*> selected;
      list->CollectSelectedLayers(selected, 0, 0, 1);
      // Keeps each tone's angle by layer id before the first turn; CommitMove needs it to work out
      // how far that layer turned.
      for (int i = 0; i < selected.GetCount(); ++i)
        if (PKToneLayer* tone = MovableTone(selected[i]))
          m_startAngles[tone->GetId()] = tone->GetToneValues().rotation;
    }
  }
  StepDrawingFlags flags(v);
  // A step refused because a selected layer is locked or inactive moves
  // nothing and does not count toward the move.
  if (HasBlockedLayer(list, 1)) return;
  m_total.Offset(step.x, step.y);
  KxRect changed(0, 0, 0, 0);
  switch (m_mode) {
    case kModeShiftTone:
      // An arrow step can be cut down to zero pixels, and then there is nothing to shift or
      // repaint.
      if (step.x == 0 && step.y == 0) return;
      ShiftTone(list, from, to, changed);
      m_invalidateAll = 1;
      RedrawChanged(changed, 0);
      break;
    case kModeTurnTone:
      TurnTone(list, from, to, changed);
      m_invalidateAll = 1;
      RedrawChanged(changed, 0);
      break;
    case kModeMoveLayers: MoveLayers(list, from, to); break;
    default: break;
  }
}

// Moves the origin of the screen and leaves the layer where it is. A turned screen takes the step
// turned by its angle as seen in the view, an unturned one takes it directly; CommitMove repeats
// this calculation on the whole distance.
void PKLayerMoveTool::ShiftTone(PKLayerArray* list, const KxPoint& from, const KxPoint& to, KxRect& changed) {
  PKPageEditView* v = GetView();
  KxTArray<PKLayer*> selected;
  list->CollectSelectedLayers(selected, 0, 0, 1);
  for (int i = 0; i < selected.GetCount(); ++i) {
    PKToneLayer* tone = MovableTone(selected[i]);
    if (!tone) continue;
    const int angle = SeenToneAngle(tone->GetToneValues().rotation);
    const KxPoint offset = angle != 0 ? TurnedStep(from, to, angle) : KxPoint(to.x - from.x, to.y - from.y);
    const KxPoint origin = tone->GetToneOrigin();
    tone->SetToneOrigin(origin.x + offset.x, origin.y + offset.y);
    Unite(changed, v->LayerToPageRect(tone->GetExtentRect(), tone));
    tone->MarkModified();
  }
}

// Turns each screen by the angle the pointer swept around that layer's own pivot. The pivot goes
// from layer to page to window, so all directions are measured in window pixels as the user sees
// them.
void PKLayerMoveTool::TurnTone(PKLayerArray* list, const KxPoint& from, const KxPoint& to, KxRect& changed) {
  PKPageEditView* v = GetView();
  KxTArray<PKLayer*> selected;
  list->CollectSelectedLayers(selected, 0, 0, 1);
  auto direction = [](const KxPoint& centre, const KxPoint& p) {
    const double degrees = std::atan2(double(p.y - centre.y), double(p.x - centre.x)) * kDegreesPerRadian;
    // atan2 gives -180 to 180, and this brings it to 0 to 359: a pointer straight above the centre
    // gives -90, which becomes 270.
    return (qzDouble2Int(degrees) + 360) % 360;
  };
  for (int i = 0; i < selected.GetCount(); ++i) {
    PKToneLayer* tone = MovableTone(selected[i]);
    if (!tone) continue;
    const KxPoint pivot = tone->GetRotationCentre();
    const KxPoint pagePivot = v->LayerToPagePoint(pivot.x, pivot.y, tone);
    const KxPoint wc = v->PageToWindowPoint(pagePivot.x, pagePivot.y);
    const KxPoint wa = v->PageToWindowPoint(from.x, from.y), wb = v->PageToWindowPoint(to.x, to.y);
    const int a1 = direction(wc, wa), a2 = direction(wc, wb);
    PKToneValues values = tone->GetToneValues();
    // Adding 360 keeps the sum right across the zero direction. With rotation 30 and a pointer
    // going from 350 to 10, 30 + 10 - 350 + 360 gives 50, a turn of 20. The outer step brings a
    // negative remainder back into 0 to 359.
    values.rotation = ((values.rotation + a2 - a1 + 360) % 360 + 360) % 360;
    tone->SetToneValues(values);
    Unite(changed, v->LayerToPageRect(tone->GetExtentRect(), tone));
    tone->MarkModified();
    tone->InvalidateToneCaches();
  }
}

// Returns the page area a layer covers and, as a side effect, raises m_relayout for layers whose
// move needs more than a repaint. Rulers return an empty area and rely on that flag; a frame line
// reports the whole page.
KxRect PKLayerMoveTool::MovedArea(PKLayer* layer) {
  PKPageEditView* v = GetView();
  PKPageDocument* page = GetPage();
  switch (layer->GetTypeCode()) {
    case kLayerText: return v->LayerToPageRect(KxRect(0, 0, layer->GetWidth(), layer->GetHeight()), layer);
    case kLayerPanel: return v->LayerToPageRect(layer->GetLayerRect(), layer);
    case kLayerRuler:
    case kLayer3DRuler: m_relayout = 1; return KxRect(0, 0, 0, 0);
    case kLayerFrameLine: {
      m_relayout = 1;
      const KxSize size = page->GetPageInfo()->GetPagePixelSize();
      return KxRect(0, 0, size.cx, size.cy);
    }
    default:
      if (layer->CanHoldRulers()) m_relayout = 1;
      return v->LayerToPageRect(layer->GetExtentRect(), layer);
  }
}

void PKLayerMoveTool::MoveLayers(PKLayerArray* list, const KxPoint& from, const KxPoint& to) {
  PKPageEditView* v = GetView();
  PKPageDocument* page = GetPage();
  PKLayer* current = v->GetCurrentLayer();
  if (!current || !page) return;
  // Converted once, so all the selected layers move by the same amount.
  const KxPoint move = ToPosition(*page, KxPoint(to.x - from.x, to.y - from.y));
  KxTArray<PKLayer*> selected;
  list->CollectSelectedLayers(selected, 0, 0, 1);
  if (IsRulerRole(current)) {
    for (int i = 0; i < selected.GetCount(); ++i) {
      PKLayer* layer = selected[i];
      if (layer->GetTypeCode() == kLayerRulerParallel) {
        // Parallel lines turn with the pointer about the middle of the view.
        if (auto* ruler = dynamic_cast<PKRulerVanishLayer*>(layer)) {
          const double degrees = PKRulerVanishLayer::AngleDeltaInView(v, from, to);
          ruler->RotateAll(degrees, KxPointD(0, 0));
          // The steps' turns are added up per ruler, because CommitMove needs the whole angle for
          // the undo item.
          m_turnedDegrees[ruler->GetId()] += degrees;
        }
      } else {
        layer->MoveBy(move);
      }
      layer->MarkModified();
    }
    m_relayout = 1;
    // The view is updated as a whole below, so no changed area is collected on this branch.
    m_invalidateAll = 0;
    v->Update(1, 1);
    return;
  }
  if (!IsRasterRole(current)) return;
  // Set aside so that the flag, after the loop, tells whether this step needs a new layout. The
  // earlier value is merged back in below.
  const int relayoutBefore = m_relayout;
  m_relayout = 0;
  KxRect changed(0, 0, 0, 0);
  for (int i = 0; i < selected.GetCount(); ++i) {
    PKLayer* layer = selected[i];
    // The area is taken before and after the move, so the place the layer left is painted again as
    // well.
    Unite(changed, MovedArea(layer));
    layer->MoveBy(move);
    layer->MoveContentBy(move.x, move.y);
    // The view's drawing work layer follows the current layer.
    if (layer == list->GetCurrentLayer() && list->First() == 1 && list->GetCount() > 0)
      list->GetLayer(0)->MoveBy(move);
    layer->MarkModified();
    Unite(changed, MovedArea(layer));
    const bool areasShown = v->display.textArea || v->display.gridArea;
    if (areasShown && LayerTypeHas(layer->GetTypeCode(), kColShowsArea)) m_relayout = 1;
  }
  m_invalidateAll = 1;
  if (m_relayout) v->Update(0, 1);
  m_relayout = m_relayout || relayoutBefore;
  RedrawChanged(changed, kMoveMargin);
}

void PKLayerMoveTool::RedrawChanged(const KxRect& pageRect, int margin) {
  PKPageEditView* v = GetView();
  if (!v || pageRect.IsRectEmpty()) return;
  KxRect r = pageRect;
  if (margin > 0) {
    // Zoomed in far enough, five window pixels can be less than one page pixel; the margin stays
    // at least 1.
    const int m = std::max(1, v->WindowToPageLength(margin));
    r.InflateRect(m, m);
  }
  RedrawRect(r);
}

// Writes down a change the steps have already made to the layers. The points differ by the total
// distance, and a total of zero adds no items. The clean-up at the end runs either way.
void PKLayerMoveTool::CommitMove(const KxPoint& from, const KxPoint& to) {
  PKPageEditView* v = GetView();
  PKPageDocument* page = GetPage();
  PKLayerArray* list = v ? v->GetLayerArray() : nullptr;
  if (!v || !page || !list) return;
  const KxPoint d(to.x - from.x, to.y - from.y);
  KxTArray<PKLayer*> selected;
  list->CollectSelectedLayers(selected, 0, 0, 1);
  if ((d.x != 0 || d.y != 0) && m_undoGroup) {
    if (m_mode == kModeShiftTone) {
      for (int i = 0; i < selected.GetCount(); ++i) {
        PKToneLayer* tone = MovableTone(selected[i]);
        if (!tone) continue;
        const int angle = SeenToneAngle(tone->GetToneValues().rotation);
        const KxPoint offset = angle != 0 ? TurnedStep(from, to, angle) : d;
        auto item = std::make_unique<PKDoItemMoveToneLayer>(tone->GetId(), offset);
        if (item->Finish(tone)) m_undoGroup->AddChild(item.release());
      }
    } else if (m_mode == kModeTurnTone) {
      for (int i = 0; i < selected.GetCount(); ++i) {
        PKToneLayer* tone = MovableTone(selected[i]);
        if (!tone) continue;
        // Each layer's own angle at the start: layers selected together may start apart.
        auto start = m_startAngles.find(tone->GetId());
        // A layer without a stored angle falls back on the current layer's starting angle.
        const int before = start != m_startAngles.end() ? start->second : m_startAngle;
        const int now = tone->GetToneValues().rotation;
        if (now == before) continue;
        const KxPoint pivot = tone->GetRotationCentre();
        auto item = std::make_unique<PKDoItemMoveToneLayer>(tone->GetId(), KxPoint(0, 0));
        // The difference is signed and not wrapped: from 350 to 10 it is -340. The item's move is
        // zero, since turning leaves the origin alone.
        item->SetRotation(pivot.x, pivot.y, now - before);
        if (item->Finish(tone)) m_undoGroup->AddChild(item.release());
      }
    } else if (m_mode == kModeMoveLayers) {
      const KxPoint move = ToPosition(*page, d);
      for (int i = 0; i < selected.GetCount(); ++i) {
        PKLayer* layer = selected[i];
        if (!IsMovableRole(layer)) continue;
        auto item = std::make_unique<PKDoItemMoveLayer>();
        item->Begin(layer);
        item->AddMove(move);
        // A parallel-line ruler was turned by the steps instead of moved.
        if (layer->GetTypeCode() == kLayerRulerParallel) item->AddAngle(m_turnedDegrees[layer->GetId()]);
        // The group takes the item only if Finish accepts it; otherwise the item is deleted at the
        // end of this pass.
        if (item->Finish(layer, GetPendingContext())) m_undoGroup->AddChild(item.release());
      }
      // Recording must still be running now, besides having been accepted when the gesture began.
      if (PKActionPalette::IsRecording() && m_record) RecordCommand();
    }
  }
  for (int i = 0; i < selected.GetCount(); ++i)
    if (selected[i]->GetTypeCode() == kLayerFrameLine) {
      // The steps do not rebuild a frame line's image; it is done once here, and m_invalidateAll
      // then has the views repaint it.
      selected[i]->RebuildImage();
      m_invalidateAll = 1;
    }
  // OnKeyDown does not reset the mode itself, so the next arrow move depends on this to choose
  // afresh.
  m_mode = kModeUndecided;
  m_startAngles.clear();
  m_turnedDegrees.clear();
  page->BackupLayer(v->GetCurrentLayer());
}

void PKLayerMoveTool::RecordCommand() {
  PKPageDocument* page = GetPage();
  PKLayerMoveParam* p = Params();
  PKActionPalette* palette = pkGetCommandHost()->GetActionPalette();
  if (!page || !p || !palette) return;
  KxWaitCursor wait;
  // Measured after the layers have moved, to be compared with m_startRect from the start of the
  // gesture.
  const KxRect all = SelectedContentRect();
  auto command = std::make_unique<PKCommandToolLayerMove>();
  command->CreateSettingsRecord();
  auto* record = dynamic_cast<PKCommandSettingsDataToolLayerMove*>(command->GetSettings());
  if (!record) return;
  const double base = page->GetPageInfo()->GetBaseResolution();
  auto mm = [base](int pixels) { return KxLength(pixels, KxLength::kUnitPixel, base).GetAs(KxLength::kUnitMillimeter); };
  record->mode = p->actionAddMode;
  // Mode 1 stores the distance moved, the other modes the final position. Content going from left
  // 100 to left 160 stores the length of 60 pixels in mode 1 and of 160 otherwise.
  if (p->actionAddMode == 1) {
    record->x = mm(all.left - m_startRect.left);
    record->y = mm(all.top - m_startRect.top);
  } else {
    record->x = mm(all.left);
    record->y = mm(all.top);
  }
  // The palette owns a command it took.
  if (palette->RecordCommand(command.get())) command.release();
}

// Turns an arrow key into a page step that follows the arrow on screen in a turned view. With s =
// 10, Right gives (10, 0) at 0 degrees, (7, -7) at 45, where 7.07 is truncated, and (0, -10) at
// 90.
KxPoint PKLayerMoveTool::ArrowStep(int key, int s, double degrees) {
  const double a = degrees / kDegreesPerRadian, c = s * std::cos(a), n = s * std::sin(a);
  switch (key) {
    case kKeyLeft: return KxPoint(static_cast<int>(-c), static_cast<int>(n));
    case kKeyUp: return KxPoint(static_cast<int>(-n), static_cast<int>(-c));
    case kKeyRight: return KxPoint(static_cast<int>(c), static_cast<int>(-n));
    case kKeyDown: return KxPoint(static_cast<int>(n), static_cast<int>(c));
    default: return KxPoint(0, 0);
  }
}

// Each press or repeat makes one step, and releasing the last held arrow commits them together.
// Returns 0 when a press got as far as MoveStep, 1 on the other paths.
int PKLayerMoveTool::OnKeyDown(PKToolKeyEvent* event) {
  const int key = event->virtualKey;
  const int index = KeyIndex(key);
  if (index < 0) return 1;
  // Read before this event is stored, so key repeats and a second arrow do not restart the
  // recording and lose its starting rectangle.
  const int anyHeld = m_keys[0] || m_keys[1] || m_keys[2] || m_keys[3];
  if (event->down && !anyHeld) BeginActionRecord();
  m_keys[index] = event->down ? 1 : 0;
  PKPageEditView* v = GetView();
  PKPageDocument* page = GetPage();
  PKLayerArray* list = v ? v->GetLayerArray() : nullptr;
  if (!event->down) {
    if ((m_total.x == 0 && m_total.y == 0) || m_keys[0] || m_keys[1] || m_keys[2] || m_keys[3]) return 1;
    // Only the distance counts here, so the move is described from the origin.
    CommitMove(KxPoint(0, 0), m_total);
    m_total = KxPoint(0, 0);
    CloseUndoGroup();
    FreePendingContext();
    return 1;
  }
  // Control blocks arrow steps, so by keyboard a tone turns through the tone mode setting alone.
  if (!v || !page || !list || KeyDown(VK_CONTROL) || !CanStart() || HasBlockedLayer(list, 0)) return 1;
  PrepareDrawContext(page);
  if (!m_undoGroup) OpenUndoGroup();
  v->UpdateLayerExtents();
  const double base = page->GetPageInfo()->GetBaseResolution();
  const int vertical = key == kKeyUp || key == kKeyDown ? 1 : 0;
  double s = KxLength(pkGetAppHost()->GetNudgeDistance(vertical), KxLength::kUnitMillimeter).GetAsPixel(base);
  // Multiplied before the cut to whole pixels: 2.6 pixels become 26, not 20. Shift also makes a
  // current tone layer shift its screen, through DecideMode.
  if (KeyDown(VK_SHIFT)) s *= 10.0;
  MoveStep(KxPoint(0, 0), ArrowStep(key, static_cast<int>(s), v->GetRotationAngle()));
  // MoveStep has already dealt with this view, so only the page's other views are updated.
  if (m_invalidateAll || m_relayout)
    pkGetPageServices()->UpdatePageViewsExcept(page,
                                               PageViewUpdateIf(m_invalidateAll, PageViewUpdate::Invalidate) |
                                                   PageViewUpdateIf(m_relayout, PageViewUpdate::Relayout),
                                               v);
  m_invalidateAll = m_relayout = 0;
  return 0;
}

}  // namespace PKTOOL
