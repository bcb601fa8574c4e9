/*
 * Turns mouse, key and pen input of the page window into event records for the active tool, after
 * the page's on-canvas controls have had first refusal on left presses, moves and drags. A press
 * stores the tool in dragTool and sets state to 1 or 2; pen packets feed the drag, and the release
 * clears both. controlCapture marks a pointer held by a control, and IsBusy combines it with state
 * to hold off new presses and keys. The remaining methods forward to PKPageView, track the special
 * rulers and save or restore the transform.
 */
#include "PKPageEditView.h"

#include <algorithm>
#include <cstring>

#include "KxException.h"
#include "PKBitmapControl.h"
#include "PKAppHost.h"
#include "PKCaughtException.h"
#include "PKCommandTable.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKPageDocument.h"
#include "PKPageWindowBase.h"
#include "PKPageWindowHost.h"
#include "PKPageServices.h"
#include "PKPageViewParent.h"
#include "PKRulerLayer.h"
#include "PKRulerObject.h"
#include "PKSelectArea.h"
#include "PKTool.h"
#include "kxwWindowState.h"
#include "qzw/qzLastError.h"
#include "win32/user_wnd.h"

namespace PKTOOL {

namespace {

constexpr int kMaxPacketsPerMessage = 128;
constexpr UINT_PTR kOutlineTimer = 16001;
constexpr UINT kOutlineInterval = 333;
constexpr int kToolSelectObject = 31;
constexpr int kToolLinePush = 22;
constexpr int kToolLayerMove = 24;
constexpr int kSelectionOptionKind = 2;
constexpr int kVkSpace = 32;
constexpr int kVkAlt = 18;

// Shows what an input operation's work threw, as every input entry point does.
void ShowInputFailure() { pkAlertCaughtException(kxwGetMainWnd()); }

PKPageWindowHost* Host() { return pkGetPageWindowHost(); }

// Bit mask for MatchesShortcut: 1 Ctrl, 2 Shift, 4 Alt, so Ctrl with Alt gives 5.
int ModifiersDown() {
  PKPageWindowHost* h = Host();
  return (h->IsKeyDown(VK_CONTROL) ? 1 : 0) | (h->IsKeyDown(VK_SHIFT) ? 2 : 0) | (h->IsKeyDown(VK_MENU) ? 4 : 0);
}

}  // namespace

PKPageEditView::PKPageEditView() = default;

PKPageEditView::~PKPageEditView() = default;

// The qualified call matters in this and the similar forwarders below: an unqualified one would
// find this class's own method and recurse without end.
PKPageDocument* PKPageEditView::GetDocument() const { return PKPageView::GetDocument(); }

PKLayer* PKPageEditView::GetCurrentLayer() const { return PKPageView::GetCurrentLayer(); }

PKLayerArray* PKPageEditView::GetLayerArray() const { return PKPageView::GetLayerArray(); }

PKLayer* PKPageEditView::GetOpenedFrame() const { return PKPageView::GetOpenedFrame(); }

KxPoint PKPageEditView::GetVisibleCentre() const {
  const KxRect r = GetViewRect(1);
  return WindowToPagePoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// out is set to (0, 0) before the window is looked up, so it holds a defined point even when the
// answer is 0.
int PKPageEditView::GetCursorClientPoint(KxPoint& out) const {
  out = KxPoint(0, 0);
  HWND own = PageWindowHandle();
  if (!own) return 0;
  POINT p{0, 0};
  Host()->GetCursorClientPos(own, p);
  out = KxPoint(p.x, p.y);
  return 1;
}

// The two modes differ when another window covers the page: the screen test then answers 0, while
// the rectangle test still answers 1. Right and bottom edges are outside, so with left 0 and right
// 100, x = 99 hits and x = 100 does not.
int PKPageEditView::IsPointInView(int x, int y, int flag) const {
  if (flag) {
    HWND own = PageWindowHandle();
    if (!own) return 0;
    POINT p{x, y};
    ::ClientToScreen(own, &p);
    return ::WindowFromPoint(p) == own ? 1 : 0;
  }
  KxRect r = GetViewRect(1);
  return (x >= r.left && x < r.right && y >= r.top && y < r.bottom) ? 1 : 0;
}

void PKPageEditView::UpdateSelectionTimer() { PKPageView::UpdateSelectionTimer(); }

void PKPageEditView::SyncLayerArray() { PKPageView::SyncLayerArray(); }

void PKPageEditView::Update(int invalidate, int relayout) { PKPageView::Update(invalidate, relayout); }

void PKPageEditView::ChooseSpecialRuler(uint32_t rulerKind) {
  switch (rulerKind) {
    case kRulerVanishV3: SelectVanishRuler(1, 1); break;
    case kRulerConcentrateV3: SelectConcentrateRuler(1, 1); break;
    case kRulerParallelV3: SelectParallelRuler(1, 1); break;
    default: break;
  }
}

void PKPageEditView::InvalidatePageRect(const KxRect& rect) {
  if (!rect.IsRectEmpty()) PKPageView::Invalidate(&rect, 7);
}

// ---- Special rulers, cursor kind, text-frame mode ----

int PKPageEditView::CheckSpecialRuler(int32_t& flag, int key) {
  if (!flag) return 0;
  PKPageDocument* doc = GetDocument();
  const PKLayerArray* active = doc ? doc->GetActiveLayerArray() : nullptr;
  // flag refers to the view's own member, so clearing it lasts: once the count has been 0 or 2, a
  // return to exactly one ruler does not bring the choice back. A missing document clears it as
  // well.
  if (!active || active->CountRulerObjects(key, 1) != 1) {
    flag = 0;
    return 0;
  }
  return 1;
}

// Same test as CheckSpecialRuler but without side effects: a stale flag is answered with 0 and
// left set. Kinds other than 4, 5 and 6 answer 0.
int PKPageEditView::IsSpecialRulerChosen(int kind) const {
  const int32_t flag = kind == 4 ? concentrateRulerActive : kind == 5 ? parallelRulerActive
                     : kind == 6 ? vanishRulerActive : 0;
  if (!flag) return 0;
  PKPageDocument* doc = GetDocument();
  const PKLayerArray* active = doc ? doc->GetActiveLayerArray() : nullptr;
  return active && active->CountRulerObjects(kind, 1) == 1 ? 1 : 0;
}

int PKPageEditView::GetVanishRuler() { return CheckSpecialRuler(vanishRulerActive, 6); }

int PKPageEditView::GetConcentrateRuler() { return CheckSpecialRuler(concentrateRulerActive, 4); }

int PKPageEditView::GetParallelRuler() { return CheckSpecialRuler(parallelRulerActive, 5); }

// A nonzero kind also makes IsBoxShown true, which stops presses, drags and hovers from being
// offered to the page's controls.
void PKPageEditView::SetCursorKind(int kind) {
  cursorKind = kind;
  cursorRefreshState = 2;
}

void PKPageEditView::SetTextFrameMode(int flag) {
  textFrameMode = flag ? 1 : 0;
  Relayout(1, nullptr);
  FlushOverlay(nullptr);
}

// ---- Transform state ----

void PKPageEditView::GetTransformState(int32_t w[28]) const {
  const int64_t all[28] = {zoom, renderZoom, savedCenter.x, savedCenter.y, zoomedCanvasSize.cx, zoomedCanvasSize.cy,
                           rotatedCanvasSize.cx, rotatedCanvasSize.cy, renderCanvasSize.cx, renderCanvasSize.cy,
                           origin.x, origin.y, transformed, angle, mirrorH, mirrorV, scrollMargin.x, scrollMargin.y,
                           matA, matC, matB, matD, cosA, sinA, offE, offF, offG, offH};
  for (int i = 0; i < 28; ++i) w[i] = static_cast<int32_t>(all[i]);
}

// Stores the words without a relayout or repaint. Cosine, sine, sizes and offsets are taken as
// given and not derived from the angle or zoom, so the words must all come from one consistent
// state. The mirrors are reduced to 0 or 1.
void PKPageEditView::SetTransformState(const int32_t w[28]) {
  zoom = w[0];
  renderZoom = w[1];
  savedCenter = KxPoint(w[2], w[3]);
  zoomedCanvasSize = KxSize(w[4], w[5]);
  rotatedCanvasSize = KxSize(w[6], w[7]);
  renderCanvasSize = KxSize(w[8], w[9]);
  origin = KxPoint(w[10], w[11]);
  transformed = w[12];
  angle = w[13];
  mirrorH = w[14] ? 1 : 0;
  mirrorV = w[15] ? 1 : 0;
  scrollMargin = KxPoint(w[16], w[17]);
  matA = w[18];
  matC = w[19];
  matB = w[20];
  matD = w[21];
  cosA = w[22];
  sinA = w[23];
  offE = w[24];
  offF = w[25];
  offG = w[26];
  offH = w[27];
}

int PKPageEditView::IsBoxShown() const { return selectionTransform != 0 || cursorKind != 0; }

// Null while the view has no parent; the timer and capture code tests for this before calling
// Windows.
HWND PKPageEditView::PageWindowHandle() const { return parent ? parent->GetParentHandle() : nullptr; }

// Writes window, canvas and page coordinates, in that order. The key handlers copy the six
// integers straight over the start of a PKToolKeyEvent, so the order must match that record's
// first fields.
void PKPageEditView::FillPoints(int x, int y, int32_t* out) const {
  KxPoint canvas = WindowToCanvas(x, y);
  KxPoint page = WindowToPagePoint(x, y);
  out[0] = x;
  out[1] = y;
  out[2] = canvas.x;
  out[3] = canvas.y;
  out[4] = page.x;
  out[5] = page.y;
}

// The record is zeroed first, so an event built without a packet, such as a button press, carries
// an all-zero packet. The colour is read anew for each event.
void PKPageEditView::BuildEvent(PKToolEvent& event, int x, int y, const PKPenPacket* packet) const {
  std::memset(&event, 0, sizeof event);
  int32_t p[6];
  FillPoints(x, y, p);
  event.windowX = p[0];
  event.windowY = p[1];
  event.canvasX = p[2];
  event.canvasY = p[3];
  event.pageX = p[4];
  event.pageY = p[5];
  event.color = pkGetAppHost()->GetCurrentArgb();
  if (packet) event.packet = *packet;
}

void PKPageEditView::BuildHover(PKToolHoverEvent& event, int x, int y) const {
  std::memset(&event, 0, sizeof event);
  int32_t p[6];
  FillPoints(x, y, p);
  event.windowX = p[0];
  event.windowY = p[1];
  event.canvasX = p[2];
  event.canvasY = p[3];
  event.pageX = p[4];
  event.pageY = p[5];
}

// The tool belongs to the host rather than to this view, so its view pointer is set at each fetch.
// Handlers that go on with dragTool do not pass through here and set the pointer themselves.
PKTool* PKPageEditView::ActiveTool() {
  PKTool* tool = Host()->GetActiveTool();
  if (tool) tool->view = this;
  return tool;
}

int PKPageEditView::HasPageSelection() const {
  PKPageDocument* doc = GetDocument();
  PKSelectArea* area = doc ? doc->GetSelectArea() : nullptr;
  return area && !area->IsEmpty() ? 1 : 0;
}

// Setting a timer with an identifier already in use on the window replaces it, so repeated starts
// do not pile up. The interval gives about three ticks a second.
void PKPageEditView::StartOutlineTimer() {
  if (HWND w = PageWindowHandle()) ::SetTimer(w, kOutlineTimer, kOutlineInterval, nullptr);
}

void PKPageEditView::StopOutlineTimer() {
  if (HWND w = PageWindowHandle()) ::KillTimer(w, kOutlineTimer);
}

void PKPageEditView::RedrawViews(int invalidate, int relayout) {
  if (PKPageDocument* doc = GetDocument())
    pkGetPageServices()->UpdatePageViews(doc, PageViewUpdateIf(invalidate, PageViewUpdate::Invalidate) |
                                                  PageViewUpdateIf(relayout, PageViewUpdate::Relayout));
}

// ---- Buttons ----

void PKPageEditView::OnLButtonDown(int x, int y, int doubleClick) {
  if (IsBusy()) return;
  try {
    qzSetLastError(0);
    // The release event is built from lastPacket; clearing it here keeps a click without any pen
    // packet from ending with data of the previous stroke.
    std::memset(&lastPacket, 0, sizeof lastPacket);
    if (!GetCurrentLayer()) return;
    PKTool* tool = ActiveTool();
    if (!tool) return;
    if (Host()->GetToolOptionKind(tool->kind) == kSelectionOptionKind) overlaySuppressed = 0;
    Host()->PrepareToolPress(tool);
    PKToolEvent event;
    BuildEvent(event, x, y, nullptr);
    PKPageDocument* doc = GetDocument();
    // The controls are asked before CanStart, so they work even when the tool would refuse the
    // layer. A taken press leaves state at 0 and sets controlCapture alone, which is enough for
    // IsBusy. The mouse capture brings the release here even when the pointer has left the window.
    if (!IsBoxShown() && doc && doc->ControlsPointerDown(KxPoint(event.pageX, event.pageY), 0) == 1) {
      controlCapture = 1;
      if (HWND w = PageWindowHandle()) SetCapture(w);
      return;
    }
    // A refusal returns before dragTool and state are set, so the release that follows finds the
    // view idle and sends the tool nothing.
    if (tool->CanStart() == 0) {
      tool->ExplainRefusal();
      return;
    }
    const int hadSelection = HasPageSelection();
    // The outline timer rests during the press; OnLButtonUp starts it again if a selection exists
    // by then.
    if (hadSelection) StopOutlineTimer();
    // A double click the tool wants is complete in itself: state stays 0 and no drag starts. A
    // tool that does not want it gets an ordinary press below.
    if (doubleClick && tool->WantsDoubleClick() == 1) {
      if (tool->OnDoubleClick(&event) != 0 && HasPageSelection()) StartOutlineTimer();
      return;
    }
    // Both are set before the tool runs, so input arriving during OnButtonDown already sees a drag
    // in progress. If the tool throws, the handler below takes both back.
    dragTool = tool;
    state = 1;
    tool->OnButtonDown(&event);
  } catch (...) {
    state = 0;
    dragTool = nullptr;
    ShowInputFailure();
  }
}

void PKPageEditView::OnLButtonUp(int x, int y) {
  try {
    qzSetLastError(0);
    PKPageDocument* doc = GetDocument();
    // With no drag and no capture the controls still hear of the release, unless a box is shown,
    // but the tool does not.
    if (!IsBusy()) {
      if (!IsBoxShown()) {
        KxPoint page = WindowToPagePoint(x, y);
        if (doc) doc->ControlsPointerUp(page, 0);
        ReleaseCapture();
      }
      return;
    }
    // The closing event keeps the last packet's other fields and takes zero pressure and the
    // release position.
    lastPacket.pressure = 0.0;
    lastPacket.x = x;
    lastPacket.y = y;
    controlCapture = 0;
    PKToolEvent event;
    BuildEvent(event, x, y, &lastPacket);
    const bool taken = !IsBoxShown() && doc && doc->ControlsPointerUp(KxPoint(event.pageX, event.pageY), 0) == 1;
    // The tool is copied out and the view made idle before OnButtonUp, so a throw or nested input
    // there does not find a drag still running.
    PKTool* tool = dragTool;
    state = 0;
    dragTool = nullptr;
    if (!taken && tool) {
      tool->view = this;
      tool->OnButtonUp(&event);
    }
    if (HasPageSelection()) StartOutlineTimer();
  } catch (...) {
    state = 0;
    dragTool = nullptr;
    ShowInputFailure();
  }
}

// The right press goes straight to the tool: no control is offered it, and neither a current layer
// nor CanStart is required. A double click is handed over without starting a drag.
void PKPageEditView::OnRButtonDown(int x, int y, int doubleClick) {
  if (IsBusy()) return;
  try {
    qzSetLastError(0);
    PKToolEvent event;
    BuildEvent(event, x, y, nullptr);
    PKTool* tool = ActiveTool();
    if (!tool) return;
    if (doubleClick) {
      tool->OnRightDoubleClick(&event);
      return;
    }
    dragTool = tool;
    state = 2;
    tool->OnRightButtonDown(&event);
  } catch (...) {
    ShowInputFailure();
  }
}

int PKPageEditView::OnRButtonUp(int x, int y) {
  // An idle view answers 1, which lets the context menu appear; after a right drag the tool's own
  // answer decides.
  if (!IsBusy()) return 1;
  try {
    qzSetLastError(0);
    PKToolEvent event;
    BuildEvent(event, x, y, nullptr);
    int answer = 1;
    if (dragTool) {
      dragTool->view = this;
      answer = dragTool->OnRightButtonUp(&event);
    }
    state = 0;
    dragTool = nullptr;
    return answer;
  } catch (...) {
    ShowInputFailure();
    return 1;
  }
}

// ---- Pointer moves and pen packets ----

void PKPageEditView::OnPointerMove(int x, int y) {
  // Left drags reach the tool through OnPenPackets; handling mouse moves as well would feed it the
  // same movement twice.
  if (state == 1) return;
  try {
    qzSetLastError(0);
    PKPageDocument* doc = GetDocument();
    PKTool* tool = ActiveTool();
    // Returns true when a control claims the hover. The tool then gets neither OnMove nor
    // OnRightDrag, and its cursor feedback is erased so that it does not stay beside the control's
    // cursor.
    auto controlCursor = [&](KxPoint page) {
      if (IsBoxShown() || !doc) return false;
      int cursor = 0;
      if (doc->ControlsPointerHover(page, &cursor, 0) != 1) return false;
      pkGetPageServices()->SetCursorResource(cursor);
      if (tool) tool->EraseCursorFeedback();
      return true;
    };
    if (state == 0) {
      PKToolHoverEvent hover;
      BuildHover(hover, x, y);
      if (!controlCursor(KxPoint(hover.pageX, hover.pageY)) && tool) tool->OnMove(&hover);
      DrawRulers(nullptr);
      return;
    }
    PKToolEvent event;
    BuildEvent(event, x, y, nullptr);
    if (!controlCursor(KxPoint(event.pageX, event.pageY)) && tool) tool->OnRightDrag(&event);
    DrawRulers(nullptr);
    DrawTransformBox(nullptr);
    DrawFrameBox(nullptr);
  } catch (...) {
    ShowInputFailure();
  }
}

// Needs at least one packet, since packets[0] may be read; OnPenPackets sees to that. Selection
// tools take every sample unless they are moving a selection; other tools do so when their kind
// digitizes, line push excepted.
void PKPageEditView::PenPacketsDragging(const PKPenPacket* packets, int count) {
  PKTool* tool = dragTool;
  if (!tool) return;
  tool->view = this;
  PKPenPacket single;
  bool usePackets;
  if (Host()->GetToolOptionKind(tool->kind) == kSelectionOptionKind)
    usePackets = !tool->IsMovingSelection();
  else
    usePackets = IsDigitizingToolKind(tool->kind) && tool->kind != kToolLinePush;
  if (!usePackets) {
    // A tool that does not digitize gets one drag at the cursor, however
    // many samples the message carried.
    single = packets[0];
    POINT cursor;
    Host()->GetCursorClientPos(PageWindowHandle(), cursor);
    single.x = cursor.x;
    single.y = cursor.y;
    packets = &single;
    count = 1;
  }
  for (int i = 0; i < count; ++i) {
    const PKPenPacket& p = packets[i];
    // Each sample is offered to the controls first. One that a control takes is skipped for the
    // tool and does not become lastPacket, while later samples of the same message can still reach
    // the tool.
    if (ControlTakesDrag(WindowToPagePoint(p.x, p.y))) {
      controlCapture = 1;
      continue;
    }
    PKToolEvent event;
    BuildEvent(event, p.x, p.y, &p);
    // Set for each packet ahead of the tool call, because one message may mix devices.
    // OnPenPackets resets it once the message is done.
    Host()->SetDevice3Flag(p.device == 3 ? 1 : 0);
    if (state == 1)
      tool->OnDrag(&event);
    else
      tool->OnRightDrag(&event);
    lastPacket = p;
  }
}

int PKPageEditView::ControlTakesDrag(const KxPoint& page) {
  PKPageDocument* doc = GetDocument();
  if (!doc || IsBoxShown()) return 0;
  PKBitmapControl* controls[4];
  const int n = doc->GetControls(controls);
  const HWND window = PageWindowHandle();
  for (int i = 0; i < n; ++i) {
    // The first control answering 1 wins and the rest are not asked. A hover that leaves cursor at
    // 0 keeps the present cursor.
    if (controls[i]->OnPointerDrag(page, window) != 1) continue;
    int cursor = 0;
    controls[i]->OnPointerHover(page, &cursor, window);
    if (cursor) pkGetPageServices()->SetCursorResource(cursor);
    return 1;
  }
  return 0;
}

void PKPageEditView::OnPenPackets(const PKPenPacket* packets, int count) {
  // 200 packets become 128 and the surplus is dropped; a negative count becomes 0 and returns at
  // once.
  count = std::clamp(count, 0, kMaxPacketsPerMessage);
  if (!packets || count == 0) return;
  try {
    qzSetLastError(0);
    if (state == 1 || state == 2) {
      PenPacketsDragging(packets, count);
    } else {
      // Without a drag a whole message counts as one hover at its first sample. While a control
      // holds the pointer, the current cursor position is used instead.
      int x = packets[0].x, y = packets[0].y;
      if (controlCapture == 1) {
        POINT cursor;
        Host()->GetCursorClientPos(PageWindowHandle(), cursor);
        x = cursor.x;
        y = cursor.y;
      }
      PKToolHoverEvent hover;
      BuildHover(hover, x, y);
      if (ControlTakesDrag(KxPoint(hover.pageX, hover.pageY)))
        controlCapture = 1;
      else if (PKTool* tool = ActiveTool())
        tool->OnMove(&hover);
    }
  } catch (...) {
    ShowInputFailure();
  }
  // Reached after a failure too, so the device flag set during a drag does not outlast the
  // message.
  Host()->SetDevice3Flag(0);
}

// ---- Keys ----

// After a key edit of the ruler manipulator the ruler layers attached to the
// current layer that the edit touched (those with selected rulers, all of
// them when no ruler is selected) rebuild what they draw from their rulers;
// the views are redrawn when one did.
void PKPageEditView::FinishRulerKeyEdit() {
  PKLayerArray* array = GetLayerArray();
  PKLayer* current = GetCurrentLayer();
  if (!array || !current) return;
  KxTArray<PKLayer*> attached;
  array->CollectRulerLayersOf(attached, current);
  // The total over all layers is needed before any is rebuilt. With selected counts 0, 2 and 0
  // only the second layer is rebuilt; with 0, 0 and 0 all three are.
  int selected = 0;
  for (int i = 0; i < attached.GetCount(); ++i)
    if (attached[i]->GetBaseKind() == kLayerRuler)
      selected += static_cast<PKRulerLayer*>(attached[i])->CountSelectedObjects();
  int rebuilt = 0;
  for (int i = 0; i < attached.GetCount(); ++i) {
    if (attached[i]->GetBaseKind() != kLayerRuler) continue;
    auto* ruler = static_cast<PKRulerLayer*>(attached[i]);
    if (selected == 0 || ruler->CountSelectedObjects() > 0)
      if (ruler->RebuildAfterKeyEdit() == 1) rebuilt = 1;
  }
  if (rebuilt) RedrawViews(1, 1);
}

int PKPageEditView::TryViewKeys(int vk, int down, int toolKind) {
  PKPageDocument* doc = GetDocument();
  if (!doc) return 0;
  PKPageWindowHost* h = Host();
  // The four arrow codes are contiguous, so one range test covers them. The layer move tool is
  // left its arrow keys, and arrows with Ctrl or Alt skip the nudge as well.
  if (vk >= VK_LEFT && vk <= VK_DOWN && toolKind != kToolLayerMove && !h->IsKeyDown(VK_CONTROL) &&
      !h->IsKeyDown(VK_MENU)) {
    rulerEdit = snap;
    if (doc->NudgeByArrowKey(vk, static_cast<uint32_t>(down), this) == 1) return 1;
  }
  const int mods = ModifiersDown();
  // The ruler operations take the default letter of their shortcut, whatever
  // key the user bound.
  struct RulerKey {
    int32_t command;
    int letter;
    int code;
    int releaseOnly;
  };
  static const RulerKey kRulerKeys[] = {
      {kCmdRulerScalePlus, 'Z', 12, 0},   {kCmdRulerScaleMinus, 'X', 13, 0}, {kCmdRulerRotatePlus, 'S', 11, 0},
      {kCmdRulerRotateMinus, 'A', 10, 0}, {kCmdRulerOriginMove, 'Q', 9, 1},
  };
  for (const RulerKey& k : kRulerKeys) {
    if (!h->MatchesShortcut(k.command, vk, mods)) continue;
    if (k.releaseOnly) {
      // The press is passed over, so it may still reach the tool; the release performs the move.
      if (down) continue;
      // The key is taken whatever the move does.
      doc->MoveRulerCentreToCursor(k.letter, 0, k.code);
      return 1;
    }
    // Codes from 12 up scale and the others rotate: 'Z' with 12 scales, 'S' with 11 rotates. An
    // answer other than 1 leaves the key open to the remaining shortcuts and then to the tool.
    const int answer = k.code >= 12 ? doc->ScaleRulerByKey(k.letter, down, k.code) : doc->RotateRulerByKey(k.letter, down, k.code);
    if (answer == 1) return 1;
  }
  return 0;
}

int PKPageEditView::OnKeyDown(int vk, int x, int y, int down) {
  int answered = 0, result = 0;
  try {
    qzSetLastError(0);
    // Done ahead of the busy test, so a key released during a drag still completes the ruler edit.
    if (!down && rulerKeyPending) {
      rulerKeyPending = 0;
      FinishRulerKeyEdit();
    }
    if (IsBusy()) return 0;
    PKTool* tool = ActiveTool();
    const int kind = tool ? tool->kind : 0;
    // The views are laid out again when the select-object tool is entered or left: from 31 to 5
    // counts, from 5 to 7 does not.
    if (kind != lastKeyToolKind && (kind == kToolSelectObject || lastKeyToolKind == kToolSelectObject))
      RedrawViews(0, 1);
    lastKeyToolKind = kind;
    if (!IsBoxShown() && TryViewKeys(vk, down, kind)) {
      if (PKPageWindowBase* w = window; w && w->changedByKey) {
        // The page document marks a key edit of the ruler manipulator on the
        // window; the release that follows rebuilds the rulers.
        rulerKeyPending = 1;
        w->changedByKey = 0;
      }
      RedrawViews(0, 1);
      return 0;
    }
    if (!tool) return vk == kVkSpace ? 0 : 1;
    PKToolKeyEvent event;
    std::memset(&event, 0, sizeof event);
    int32_t p[6];
    FillPoints(x, y, p);
    std::memcpy(&event, p, sizeof p);
    event.virtualKey = vk;
    event.down = down;
    result = tool->OnKeyDown(&event);
    answered = 1;
    // Space is reported as consumed whatever the tool answers.
    return vk == kVkSpace ? 0 : result;
  } catch (...) {
    ShowInputFailure();
    return answered && vk != kVkSpace ? result : 0;
  }
}

int PKPageEditView::OnKeyUp(int vk, int x, int y, int down) {
  if (IsBusy()) return 0;
  int result = 1;
  try {
    qzSetLastError(0);
    PKPageWindowHost* h = Host();
    // Shift, Ctrl and Alt reach the tool only while the property palette exists and is in mode 1;
    // otherwise 1 is answered, meaning not consumed.
    if (!h->HasPropertyPalette() || h->GetPropertyPaletteMode() != 1) return result;
    PKTool* tool = ActiveTool();
    if (!tool) return result;
    // Unlike in OnKeyDown, a pending selection transform suppresses this redraw, yet the
    // remembered kind is updated all the same.
    if (tool->kind != lastKeyToolKind && (tool->kind == kToolSelectObject || lastKeyToolKind == kToolSelectObject) &&
        selectionTransform == 0)
      RedrawViews(0, 1);
    lastKeyToolKind = tool->kind;
    PKToolKeyEvent event;
    std::memset(&event, 0, sizeof event);
    int32_t p[6];
    FillPoints(x, y, p);
    std::memcpy(&event, p, sizeof p);
    event.virtualKey = vk;
    event.down = down;
    result = tool->OnKeyUp(&event);
    // An Alt that reached the tool never opens the menu bar.
    if (vk == kVkAlt && result != 0) result = 0;
    return result;
  } catch (...) {
    ShowInputFailure();
    return result;
  }
}

}  // namespace PKTOOL
