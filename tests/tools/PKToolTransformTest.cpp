#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <optional>

#include "KxAlert.h"
#include "KxException.h"
#include "FakePlacementRecorder.h"
#include "PKDoItemFrameResize.h"
#include "PKGroupLayer.h"
#include "PKUndoManager.h"
#include "PKToolTransform.h"
#include "PKTransformFrame.h"
#include "PKTransformGeometry.h"
#include "PKTransformHost.h"
#include "ToolTestSupport.h"
#include "win32/gdi.h"
#include "win32/user_wnd.h"

namespace {

using namespace PKTOOL;
using G = PKTransformGeometry;

// A pending transform as the selection keeps it: rotations are restated from
// the corners at the start of a merged rotate step, the centre follows the
// corners while automatic.
struct XfFrame : PKTransformFrame {
  KxPoint c[4], ref[4];
  KxPoint centre;
  int autoCentre = 1, state = 1, owner = 0, changes = 0;
  KxPoint rotateBase[4];
  double rotateTotal = 0.0;
  bool rotating = false;

  void Reset(int l, int t, int r, int b) {
    const KxPoint q[4] = {KxPoint(l, t), KxPoint(l, b), KxPoint(r, b), KxPoint(r, t)};
    for (int i = 0; i < 4; ++i) c[i] = ref[i] = q[i];
    centre = KxPoint((l + r) / 2, (t + b) / 2);
    autoCentre = 1;
    changes = 0;
    rotating = false;
  }
  void Follow() {
    if (autoCentre)
      centre = KxPoint((c[0].x + c[1].x + c[2].x + c[3].x) / 4, (c[0].y + c[1].y + c[2].y + c[3].y) / 4);
  }
  int GetState() const override { return state; }
  KxPoint GetCorner(int i) const override { return c[i]; }
  KxPoint GetReferenceCorner(int i) const override { return ref[i]; }
  KxPoint GetCentre() const override { return centre; }
  int GetOwner() const override { return owner; }
  int HasSteps() const override { return changes; }
  void SetReferencePoint(KxPoint p, int a) override {
    centre = p;
    autoCentre = a;
  }
  void Translate(KxPoint d, int) override {
    rotating = false;
    ++changes;
    for (KxPoint& p : c) p = KxPoint(p.x + d.x, p.y + d.y);
    if (autoCentre) centre = KxPoint(centre.x + d.x, centre.y + d.y);
  }
  void Rotate(double angle, int merge, int absolute) override {
    RotateAbout(angle, centre.x, centre.y, merge, absolute);
  }
  void RotateAbout(double angle, int x, int y, int merge, int absolute) override {
    ++changes;
    if (!merge || !rotating) {
      for (int i = 0; i < 4; ++i) rotateBase[i] = c[i];
      rotateTotal = 0.0;
      rotating = true;
    }
    rotateTotal = absolute ? angle : rotateTotal + angle;
    const double cs = std::cos(rotateTotal), sn = std::sin(rotateTotal);
    for (int i = 0; i < 4; ++i) {
      const double dx = rotateBase[i].x - x, dy = rotateBase[i].y - y;
      c[i] = KxPoint(static_cast<int>(std::lround(x + dx * cs + dy * sn)),
                     static_cast<int>(std::lround(y - dx * sn + dy * cs)));
    }
  }
  void MoveCorner(int i, KxPoint p, int) override {
    rotating = false;
    ++changes;
    c[i] = p;
    Follow();
  }
};

struct XfHost : PKTransformHost {
  XfFrame* frame = nullptr;
  int recording = 0, ownerView = 0, throwOnCommit = 0, confirms = 0;
  int commits = 0, cancels = 0, shown = 0, previews = 0;
  std::vector<_TRANSFORM_ITEM> recorded;

  PKTransformFrame* GetPendingTransform(PKPageDocument*) override { return frame; }
  int HasOwnerView(int) override { return ownerView; }
  void RenderPreview(PKPageEditView*, PKTransformFrame*, KxRect&) override { ++previews; }
  void CommitContent(PKPageEditView*) override {
    if (throwOnCommit) throw KxException(KXERR_USER_ABORT, 0u);
    ++commits;
  }
  void CancelContent(PKPageEditView*) override { ++cancels; }
  int IsRecordingAction() override { return recording; }
  PKPlacementRecorder* scan = nullptr;
  PKPlacementRecorder* GetRecordingScan() override { return scan; }
  void RecordTransformCommand(const std::vector<_TRANSFORM_ITEM>& items) override { recorded = items; }
  void ShowCaughtException() override { ++shown; }
  double GetLayerMoveDistance(int) override { return 5.0; }
  int playing = 0, stops = 0, waiting = 0;
  int IsPlayingAction() override { return playing; }
  void RequestPlaybackStop() override { ++stops; }
  int IsPlaybackWaiting() override { return waiting; }
  void ClearPlaybackWait() override { waiting = 0; }
  int enabled = 0;
  void EnableProgram() override { ++enabled; }
  std::vector<int> numbers;
  void RecordCommandNumber(int number) override { numbers.push_back(number); }
};

void XfSetShift(bool down) {
  BYTE keys[256];
  std::memset(keys, 0, sizeof keys);
  if (down) keys[VK_SHIFT] = 0x80;
  SetKeyboardState(keys);
}

class ToolTransformTest : public tooltest::ToolViewTest {
protected:
  void SetUp() override {
    tooltest::ToolViewTest::SetUp();
    XfSetShift(false);
    tool.SetHost(&xhost);
    xhost.frame = &frame;
    host.tool = &tool;
    toolHost.selected = &tool;
    frame.Reset(300, 300, 700, 600);
    w = &OpenWithDepth(8);
    tool.view = &w->view;
    w->view.transformMode = PKToolTransform::kModeScale;
  }
  void TearDown() override {
    XfSetShift(false);
    tool.SetHost(nullptr);
    tooltest::ToolViewTest::TearDown();
  }
  KxPoint V(KxPoint page) { return w->view.PageToWindowPoint(page.x, page.y); }
  PKToolEvent EventAtView(KxPoint view) {
    PKToolEvent e{};
    const KxPoint page = w->view.WindowToPagePoint(view.x, view.y);
    e.windowX = view.x, e.windowY = view.y, e.pageX = page.x, e.pageY = page.y;
    return e;
  }
  PKToolEvent EventAtPage(KxPoint page) {
    PKToolEvent e{};
    const KxPoint view = V(page);
    e.windowX = view.x, e.windowY = view.y, e.pageX = page.x, e.pageY = page.y;
    return e;
  }
  // A mouse drag through the page view: the view hands a tool that takes no
  // pen samples one drag at the cursor per packet message. The release comes
  // at the last point, or at `release` when given: the pointer moved there
  // and no tick came before the button went up.
  void MouseDrag(const std::vector<KxPoint>& pagePoints, const KxPoint* release = nullptr) {
    const KxPoint first = V(pagePoints.front());
    w->view.OnLButtonDown(first.x, first.y, 0);
    for (const KxPoint& p : pagePoints) {
      const KxPoint v = V(p);
      host.cursor = POINT{v.x, v.y};
      PKPenPacket packet{};
      packet.x = v.x;
      packet.y = v.y;
      w->view.OnPenPackets(&packet, 1);
    }
    const KxPoint last = V(release ? *release : pagePoints.back());
    host.cursor = POINT{last.x, last.y};
    w->view.OnLButtonUp(last.x, last.y);
  }
  int Hit(KxPoint view) { return tool.HitTest(view, w->view.WindowToPagePoint(view.x, view.y), 6); }

  XfFrame frame;
  XfHost xhost;
  PKToolTransform tool;
  pwtest::TestPageWindow* w = nullptr;
};

TEST_F(ToolTransformTest, HitTestFindsHandlesTheRingAndTheInside) {
  const KxPoint c2 = V(frame.c[2]), c1 = V(frame.c[1]);
  const struct {
    KxPoint at;
    int handle, ring;
  } cases[] = {
      {KxPoint(c2.x + 6, c2.y + 6), G::kCorner2, 0},
      {KxPoint(c2.x + 7, c2.y + 7), G::kCorner2, 1},    // beyond the handle: the rotate ring
      {KxPoint(c2.x + 19, c2.y + 19), G::kNone, 0},
      {KxPoint(c1.x, c1.y + 25), G::kNone, 0},          // on the left edge's line past its end
      {KxPoint((c1.x + c2.x) / 2, c1.y + 2), G::kEdgeBottom, 0},
      {KxPoint((c1.x + c2.x) / 2 + 40, c1.y - 3), G::kEdgeBottom, 0},
      {V(frame.centre), G::kCentre, 0},
      {KxPoint(V(frame.centre).x + 30, V(frame.centre).y + 20), G::kInside, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Hit(c.at), c.handle) << c.at.x << "," << c.at.y;
    EXPECT_EQ(tool.IsRotateRing(), c.ring) << c.at.x << "," << c.at.y;
  }
  xhost.frame = nullptr;
  EXPECT_EQ(Hit(c2), G::kNone);
  EXPECT_EQ(tool.BeginTransform(nullptr, 1), 0);
}

TEST_F(ToolTransformTest, ScaleDragThroughThePageViewMovesTheCornerAndRendersOnRelease) {
  MouseDrag({KxPoint(700, 600), KxPoint(760, 640), KxPoint(820, 700)});
  EXPECT_EQ(frame.c[0], KxPoint(300, 300));
  EXPECT_NEAR(frame.c[2].x, 820, 3);
  EXPECT_NEAR(frame.c[2].y, 700, 3);
  EXPECT_EQ(frame.c[1].x, 300);
  EXPECT_EQ(frame.c[1].y, frame.c[2].y);
  EXPECT_EQ(frame.c[3].y, 300);
  EXPECT_EQ(frame.c[3].x, frame.c[2].x);
  EXPECT_EQ(xhost.previews, 1);
  EXPECT_TRUE(tool.IsOutlineDrawn());
  // The redraw area covers the frame at the press and after the render.
  const KxRect r = tool.GetRedrawRect();
  EXPECT_LE(r.left, 299);
  EXPECT_GE(r.right, frame.c[2].x + 2);
}

// The pointer's last move before the release had no tick of its own (the
// release was waiting when the tick fell due): the release's point is the
// drag's last step, whatever the handle drags.
TEST_F(ToolTransformTest, TheReleasePointIsTheDragsLastStep) {
  const struct {
    int mode;
    KxPoint press, step, release;
  } cases[] = {
      {PKToolTransform::kModeScale, KxPoint(700, 600), KxPoint(740, 630), KxPoint(820, 700)},
      {PKToolTransform::kModeFreeDistort, KxPoint(700, 600), KxPoint(740, 630), KxPoint(790, 720)},
      {PKToolTransform::kModeScale, KxPoint(400, 400), KxPoint(440, 400), KxPoint(520, 440)},  // the inside moves
  };
  for (const auto& c : cases) {
    frame.Reset(300, 300, 700, 600);
    w->view.transformMode = c.mode;
    const int previews = xhost.previews;
    MouseDrag({c.press, c.step}, &c.release);
    if (c.press == KxPoint(400, 400)) {
      EXPECT_NEAR(frame.c[0].x, 300 + c.release.x - c.press.x, 3) << c.mode;
      EXPECT_NEAR(frame.c[0].y, 300 + c.release.y - c.press.y, 3) << c.mode;
    } else {
      EXPECT_EQ(frame.c[0], KxPoint(300, 300)) << c.mode;
      EXPECT_NEAR(frame.c[2].x, c.release.x, 3) << c.mode;
      EXPECT_NEAR(frame.c[2].y, c.release.y, 3) << c.mode;
    }
    EXPECT_EQ(xhost.previews, previews + 1) << "the content is rendered once, at the release";
  }
  // A press on the centre let go where it was pressed moves nothing.
  frame.Reset(300, 300, 700, 600);
  MouseDrag({frame.centre});
  EXPECT_EQ(frame.centre, KxPoint(500, 450));
  EXPECT_EQ(frame.autoCentre, 1);
}

TEST_F(ToolTransformTest, RotateRingTurnsTheFrameInEveryModeAndRecordsOneItemPerDrag) {
  xhost.recording = 1;
  const KxPoint c2 = V(frame.c[2]);
  for (int mode : {PKToolTransform::kModeScale, PKToolTransform::kModeSkew}) {
    frame.Reset(300, 300, 700, 600);
    w->view.transformMode = mode;
    PKToolEvent down = EventAtView(KxPoint(c2.x + 10, c2.y + 10));
    tool.OnButtonDown(&down);
    ASSERT_EQ(tool.GetHandle(), G::kCorner2);
    ASSERT_EQ(tool.IsRotateRing(), 1);
    // A quarter turn in small steps about the centre (500, 450).
    PKToolEvent last = down;
    for (int i = 1; i <= 30; ++i) {
      const double a = std::atan2(-(down.pageY - 450.0), down.pageX - 500.0) + i * (3.14159265358979 / 60);
      const double r = std::hypot(down.pageX - 500.0, down.pageY - 450.0);
      PKToolEvent e = EventAtPage(KxPoint(static_cast<int>(500 + r * std::cos(a)), static_cast<int>(450 - r * std::sin(a))));
      tool.OnDrag(&e);
      last = e;
    }
    // Released where the last step left the pointer.
    tool.OnButtonUp(&last);
    // Counter-clockwise by 90 degrees: the bottom-right corner went to the top right.
    EXPECT_NEAR(frame.c[2].x, 650, 4) << mode;
    EXPECT_NEAR(frame.c[2].y, 250, 4) << mode;
  }
  ASSERT_EQ(tool.Steps().Steps().size(), 2u);
  for (const _TRANSFORM_ITEM& item : tool.Steps().Steps()) {
    EXPECT_EQ(item.kind, PKTransformSteps::kRotate);
    // The deltas are taken between angles in [0, 2 pi): a drag across the
    // zero direction sums to the quarter turn less a whole turn.
    EXPECT_NEAR(std::remainder(item.angle - 3.14159265358979 / 2, 2 * 3.14159265358979), 0.0, 0.02);
  }
}

TEST_F(ToolTransformTest, DistortingHandlesMoveOnlyTheCornersTheyHold) {
  // The frame is (300, 300)-(700, 600); corners 0 top left, 1 bottom left,
  // 2 bottom right, 3 top right. moved: the corners that must leave their place.
  const struct {
    int mode;
    KxPoint press, to;
    int handle;
    unsigned moved;
  } cases[] = {
      {PKToolTransform::kModeFreeDistort, KxPoint(700, 600), KxPoint(760, 650), G::kCorner2, 1u << 2},
      {PKToolTransform::kModeFreeDistort, KxPoint(700, 450), KxPoint(740, 480), G::kEdgeRight, 1u << 2 | 1u << 3},
      {PKToolTransform::kModeFreeDistort, KxPoint(500, 300), KxPoint(520, 260), G::kEdgeTop, 1u << 3 | 1u << 0},
      {PKToolTransform::kModeSkew, KxPoint(700, 450), KxPoint(700, 520), G::kEdgeRight, 1u << 2 | 1u << 3},
      {PKToolTransform::kModeSkew, KxPoint(500, 300), KxPoint(560, 300), G::kEdgeTop, 1u << 3 | 1u << 0},
  };
  for (const auto& c : cases) {
    frame.Reset(300, 300, 700, 600);
    w->view.transformMode = c.mode;
    const KxPoint before[4] = {frame.c[0], frame.c[1], frame.c[2], frame.c[3]};
    PKToolEvent down = EventAtPage(c.press);
    tool.OnButtonDown(&down);
    ASSERT_EQ(tool.GetHandle(), c.handle) << c.mode << " " << c.handle;
    PKToolEvent drag = EventAtPage(c.to);
    tool.OnDrag(&drag);
    tool.OnButtonUp(&drag);
    for (int i = 0; i < 4; ++i) {
      if (c.moved & (1u << i))
        EXPECT_NE(frame.c[i], before[i]) << c.mode << " " << c.handle << " corner " << i;
      else
        EXPECT_EQ(frame.c[i], before[i]) << c.mode << " " << c.handle << " corner " << i;
    }
    if (c.mode == PKToolTransform::kModeFreeDistort && c.handle == G::kCorner2) { EXPECT_EQ(frame.c[2], c.to); }
    if (c.mode == PKToolTransform::kModeFreeDistort && c.handle != G::kCorner2) {
      // An edge moves both its ends by the pointer's step.
      const int dx = c.to.x - c.press.x, dy = c.to.y - c.press.y;
      for (int i = 0; i < 4; ++i)
        if (c.moved & (1u << i)) { EXPECT_EQ(frame.c[i], KxPoint(before[i].x + dx, before[i].y + dy)) << i; }
    }
  }
}

TEST_F(ToolTransformTest, MovesRecordMillimetresAndTheCentreDragFixesTheCentre) {
  xhost.recording = 1;
  PKToolEvent down = EventAtPage(KxPoint(400, 400));
  tool.OnButtonDown(&down);
  ASSERT_EQ(tool.GetHandle(), G::kInside);
  PKToolEvent drag = EventAtPage(KxPoint(518, 400));
  tool.OnDrag(&drag);
  tool.OnButtonUp(&drag);
  EXPECT_EQ(frame.c[0], KxPoint(418, 300));
  ASSERT_EQ(tool.Steps().Steps().size(), 1u);
  EXPECT_NEAR(tool.Steps().Steps()[0].moveX, 4.9953, 1e-4);  // 118 pixels at 600 dpi
  // The centre is pressed and dragged: only the centre moves, and a later
  // move of the frame leaves it where it was put.
  PKToolEvent centre = EventAtPage(frame.centre);
  tool.OnButtonDown(&centre);
  ASSERT_EQ(tool.GetHandle(), G::kCentre);
  PKToolEvent to = EventAtPage(KxPoint(300, 250));
  tool.OnDrag(&to);
  tool.OnButtonUp(&to);
  EXPECT_EQ(frame.centre, KxPoint(300, 250));
  EXPECT_EQ(frame.autoCentre, 0);
  EXPECT_EQ(frame.c[0], KxPoint(418, 300));
  EXPECT_EQ(tool.Steps().Steps().back().kind, PKTransformSteps::kCentre);
  EXPECT_NEAR(tool.Steps().Steps().back().centreX, 300 / 600.0 * 25.4, 1e-9);
  EXPECT_EQ(xhost.previews, 1);  // a centre drag renders nothing
  PKToolEvent in = EventAtPage(KxPoint(500, 400));
  tool.OnButtonDown(&in);
  PKToolEvent moved = EventAtPage(KxPoint(540, 400));
  tool.OnDrag(&moved);
  EXPECT_EQ(frame.centre, KxPoint(300, 250));
}

// While the automatic scan records its placement, the steps go to its own
// list (move, rotation, centre; a numeric scale as the corners' moves) and
// not to the action's, even while an action is recorded too.
TEST_F(ToolTransformTest, StepsGoToTheAutomaticScanWhileItRecords) {
  tooltest::FakePlacementRecorder scan;
  xhost.scan = &scan;
  xhost.recording = 1;
  ASSERT_EQ(tool.BeginTransform(nullptr, 1), 1);
  PKToolEvent down = EventAtPage(KxPoint(400, 400));
  tool.OnButtonDown(&down);
  PKToolEvent drag = EventAtPage(KxPoint(518, 400));
  tool.OnDrag(&drag);
  tool.OnButtonUp(&drag);
  PKToolEvent centre = EventAtPage(frame.centre);
  tool.OnButtonDown(&centre);
  PKToolEvent to = EventAtPage(KxPoint(300, 250));
  tool.OnDrag(&to);
  tool.OnButtonUp(&to);
  tool.SetRotationNumeric(0.0);  // back to the start frame, unturned
  ASSERT_EQ(tool.SetRotationNumeric(30.0), 1);
  ASSERT_EQ(tool.SetResizeNumeric(0, 0, 50.0, 50.0), 1);
  EXPECT_TRUE(tool.Steps().Steps().empty());
  // The steps as the scan keeps them: a call with merge set joins a step of
  // its kind just before it (a move adds its offset unless it replaces).
  using Recorder = tooltest::FakePlacementRecorder;
  std::vector<Recorder::Call> steps;
  for (const Recorder::Call& call : scan.calls) {
    if (!call.merge || steps.empty() || steps.back().kind != call.kind) {
      steps.push_back(call);
    } else if (call.kind == Recorder::kMove && !call.replace) {
      steps.back().value.x += call.value.x;
      steps.back().value.y += call.value.y;
    } else {
      steps.back() = call;
    }
  }
  ASSERT_EQ(steps.size(), 4u);
  const Recorder::Kind kinds[] = {Recorder::kMove, Recorder::kCentre, Recorder::kRotation, Recorder::kCorners};
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(steps[i].kind, kinds[i]) << i;
  EXPECT_NEAR(steps[0].value.x, 4.9953, 1e-4);  // 118 pixels at 600 dpi
  EXPECT_NEAR(steps[1].value.x, 300 / 600.0 * 25.4, 1e-9);
  EXPECT_NEAR(steps[2].angle, 30.0 * M_PI / 180.0, 1e-9);
  EXPECT_NE(steps[3].corners[2].x, 0.0);
  // The scan stops recording: the action gets the steps again.
  const size_t recorded = scan.calls.size();
  xhost.scan = nullptr;
  ASSERT_EQ(tool.SetRotationNumeric(45.0), 1);
  EXPECT_EQ(tool.Steps().Steps().size(), 1u);
  EXPECT_EQ(scan.calls.size(), recorded);
}

TEST_F(ToolTransformTest, ArrowKeysMoveByTheLayerMoveDistanceInScreenDirections) {
  PKToolKeyEvent key{};
  key.virtualKey = 39;  // right
  key.down = 1;
  tool.OnKeyDown(&key);
  EXPECT_EQ(frame.c[0], KxPoint(418, 300));  // 5 mm at 600 dpi
  XfSetShift(true);
  key.virtualKey = 38;  // up
  tool.OnKeyDown(&key);
  EXPECT_EQ(frame.c[0], KxPoint(418, 300 - 1180));
  XfSetShift(false);
  // On a view turned by 90 degrees the left arrow moves along the page's y axis.
  w->view.SetRotation(1, 90, 0, 0);
  frame.Reset(300, 300, 700, 600);
  key.virtualKey = 37;
  tool.OnKeyDown(&key);
  EXPECT_EQ(frame.c[0].x, 300);
  EXPECT_EQ(std::abs(frame.c[0].y - 300), 118);
  // A release moves nothing; Enter and Escape are consumed.
  key.down = 0;
  EXPECT_EQ(tool.OnKeyDown(&key), 1);
  EXPECT_EQ(std::abs(frame.c[0].y - 300), 118);
}

TEST_F(ToolTransformTest, NumericEntryChangesTheFrameAsTheTransformViewAsks) {
  xhost.recording = 1;
  frame.Reset(300, 300, 500, 600);  // 200 wide
  ASSERT_EQ(tool.BeginTransform(nullptr, 1), 1);
  EXPECT_EQ(tool.SetResizeNumeric(3.7, 0, 50, 50), 1);
  EXPECT_EQ(frame.c[0], KxPoint(303, 300));  // the percentages are ignored
  EXPECT_EQ(frame.c[2], KxPoint(503, 600));
  // A value typed next replaces the one before: the move is from the frame
  // the change started with.
  EXPECT_EQ(tool.SetResizeNumeric(10, 0, 0, 0), 1);
  EXPECT_EQ(frame.c[0], KxPoint(310, 300));
  const size_t recorded = tool.Steps().Steps().size();
  EXPECT_EQ(tool.SetResizeNumeric(0, 0, 0, 0), 0);
  EXPECT_EQ(frame.c[0], KxPoint(300, 300));
  EXPECT_EQ(tool.Steps().Steps().size(), recorded);
  EXPECT_EQ(tool.SetResizeNumeric(0, 0, 10, 0), 1);
  EXPECT_EQ(frame.c[0], KxPoint(290, 300));
  EXPECT_EQ(frame.c[1], KxPoint(290, 600));
  EXPECT_EQ(frame.c[2], KxPoint(510, 600));
  EXPECT_EQ(frame.c[3], KxPoint(510, 300));
  EXPECT_EQ(tool.Steps().Steps().back().kind, PKTransformSteps::kScale);
  EXPECT_DOUBLE_EQ(tool.Steps().Steps().back().scaleX, 1.1);
  // Sizes replace each other too: 20 % taller twice is 20 % taller.
  tool.SetResizeNumeric(0, 0, 0, 20);
  tool.SetResizeNumeric(0, 0, 0, 20);
  EXPECT_EQ(frame.c[0].y, 270);
  EXPECT_EQ(frame.c[1].y, 630);
  // A frame squeezed to a line records corner offsets instead of a scale.
  frame.Reset(300, 300, 301, 600);
  tool.BeginTransform(nullptr, 1);
  tool.Steps().SetMergeSteps(0);
  tool.SetResizeNumeric(0, 0, 0, 10);
  EXPECT_EQ(tool.Steps().Steps().back().kind, PKTransformSteps::kCorners);
  // A size and angle relative to the reference frame.
  frame.Reset(300, 300, 500, 600);
  frame.Translate(KxPoint(40, 10), 1);
  tool.BeginTransform(nullptr, 1);
  tool.SetScaleRotateNumeric(100, 100, 0);
  EXPECT_EQ(frame.c[0], KxPoint(340, 310));
  EXPECT_EQ(frame.c[2], KxPoint(540, 610));
  tool.SetScaleRotateNumeric(50, 50, 0);
  EXPECT_EQ(frame.c[0], KxPoint(390, 385));
  EXPECT_EQ(frame.c[2], KxPoint(490, 535));
  EXPECT_EQ(tool.Steps().Steps().back().kind, PKTransformSteps::kScaleRotate);
  EXPECT_DOUBLE_EQ(tool.Steps().Steps().back().scaleY, 0.5);
}

TEST_F(ToolTransformTest, NumericRotationSnapsWithShift) {
  const double deg = 0.017453292519943295;
  const struct {
    double in, turned;
  } cases[] = {{50, 45}, {-50, -45}, {100, 90}};
  for (const auto& c : cases) {
    frame.Reset(300, 300, 700, 600);
    tool.BeginTransform(nullptr, 1);
    XfSetShift(true);
    EXPECT_EQ(tool.SetRotationNumeric(c.in), 1);
    XfSetShift(false);
    EXPECT_NEAR(frame.rotateTotal, c.turned * deg, 1e-12) << c.in;
    EXPECT_NEAR(tool.GetLastAngle(), c.turned * deg, 1e-12);
    // Zero puts the frame back as it was at the start.
    tool.SetRotationNumeric(0);
    EXPECT_EQ(frame.c[2], KxPoint(700, 600));
  }
  frame.Reset(300, 300, 700, 600);
  tool.BeginTransform(nullptr, 1);
  tool.SetRotationNumeric(30);
  tool.SetRotationNumeric(50);  // relative to the last angle: 50 in all
  EXPECT_NEAR(frame.rotateTotal, 50 * deg, 1e-12);
}

TEST_F(ToolTransformTest, ApplyCommitsOnceOrCancelsAndAFailedCommitLeavesTheLayersAsTheyWere) {
  xhost.recording = 1;
  xhost.ownerView = 1;
  // Confirmed without a change: taken back like a cancel.
  tool.BeginTransform(nullptr, 1);
  PKToolKeyEvent enter{};
  enter.virtualKey = 13;
  // A release ends nothing (the Return that closed an import's file dialog
  // comes up after its picture began to float), for Escape neither.
  for (int vk : {13, 27}) {
    PKToolKeyEvent release{};
    release.virtualKey = vk;
    release.down = 0;
    EXPECT_EQ(tool.OnKeyDown(&release), 0) << vk;
  }
  EXPECT_EQ(xhost.commits + xhost.cancels, 0);
  enter.down = 1;
  EXPECT_EQ(tool.OnKeyDown(&enter), 0);
  EXPECT_EQ(xhost.commits, 0);
  EXPECT_EQ(xhost.cancels, 1);
  EXPECT_TRUE(xhost.recorded.empty());
  // A change, then a commit: recorded from the last start step.
  w->view.transformMode = PKToolTransform::kModeScale;
  tool.Steps().AddStartStep();
  EXPECT_EQ(tool.SetResizeNumeric(10, 0, 0, 0), 1);
  EXPECT_EQ(tool.ApplyTransform(1), 1);
  EXPECT_EQ(xhost.commits, 1);
  ASSERT_EQ(xhost.recorded.size(), 2u);
  EXPECT_EQ(xhost.recorded[0].kind, PKTransformSteps::kStart);
  EXPECT_EQ(w->view.transformMode, 0);
  EXPECT_TRUE(tool.Steps().Steps().empty());
  // The commit fails: the content is cancelled, the failure shown, nothing recorded.
  xhost.recorded.clear();
  w->view.transformMode = PKToolTransform::kModeScale;
  tool.SetResizeNumeric(10, 0, 0, 0);
  xhost.throwOnCommit = 1;
  EXPECT_NO_THROW(tool.ApplyTransform(1));
  EXPECT_EQ(xhost.commits, 1);
  EXPECT_EQ(xhost.cancels, 2);
  EXPECT_EQ(xhost.shown, 1);
  EXPECT_TRUE(xhost.recorded.empty());
  EXPECT_TRUE(tool.Steps().Steps().empty());
  EXPECT_EQ(w->view.transformMode, 0);
}

TEST_F(ToolTransformTest, DuringPlaybackOnlyACancelAskedForStopsItAndEveryEndLetsItGoOn) {
  xhost.playing = 1;
  struct Case {
    const char* what;
    int change, commit, throwOnCommit;
    int stops;
  };
  const Case cases[] = {
      {"a committed change", 1, 1, 0, 0},
      {"a confirmation without a change", 0, 1, 0, 0},
      {"a commit that fails", 1, 1, 1, 0},
      {"a cancel", 1, 0, 0, 1},
      {"a cancel without a change", 0, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    xhost.stops = 0;
    xhost.waiting = 1;  // the playback started the transform and waits for it
    xhost.throwOnCommit = c.throwOnCommit;
    frame.Reset(300, 300, 700, 600);
    w->view.transformMode = PKToolTransform::kModeScale;
    tool.BeginTransform(nullptr, 1);
    if (c.change) { ASSERT_EQ(tool.SetResizeNumeric(10, 0, 0, 0), 1); }
    EXPECT_NO_THROW(tool.ApplyTransform(c.commit));
    EXPECT_EQ(xhost.stops, c.stops);
    EXPECT_EQ(xhost.waiting, 0);
    EXPECT_TRUE(tool.Steps().Steps().empty());
  }
  // Outside playback a cancel stops nothing.
  xhost.playing = 0;
  xhost.stops = 0;
  frame.Reset(300, 300, 700, 600);
  tool.BeginTransform(nullptr, 1);
  tool.ApplyTransform(0);
  EXPECT_EQ(xhost.stops, 0);
}

TEST_F(ToolTransformTest, OutlineIsDrawnInvertedAndErasedByDrawingItAgain) {
  HWND h = w->view.GetHandle();
  ASSERT_TRUE(h);
  const KxPoint a = V(frame.c[0]), b = V(frame.c[3]);
  const KxPoint probe((a.x + b.x) / 2, a.y);
  w->view.Update(1, 1);
  UpdateWindow(h);
  HDC dc = GetDC(h);
  const COLORREF before = GetPixel(dc, probe.x, probe.y);
  ReleaseDC(h, dc);
  ASSERT_EQ(tool.BeginTransform(nullptr, 1), 1);
  ASSERT_TRUE(tool.IsOutlineDrawn());
  dc = GetDC(h);
  EXPECT_EQ(GetPixel(dc, probe.x, probe.y), before ^ 0xFFFFFFu);
  ReleaseDC(h, dc);
  tool.Deactivate();
  dc = GetDC(h);
  EXPECT_EQ(GetPixel(dc, probe.x, probe.y), before);
  ReleaseDC(h, dc);
}

// The panel mode: the tool edits the current panel layer's frame rectangle.
class PanelFrameEditTest : public ToolTransformTest {
protected:
  void SetUp() override {
    ToolTransformTest::SetUp();
    xhost.frame = nullptr;  // no pending transform
    doc = w->GetPageDocument();
    panel = static_cast<PKGroupLayer*>(CreateLayer(kLayerPanel, -1, doc->GetPageInfo()));
    panel->CreateGroupImage(1200, 1600, 2, 600.0, "panel", 1);
    panel->SetPanelRect(KxRect(300, 300, 700, 600));
    doc->GetLayers().InsertLayer(panel, 1, -1);
    w->view.LoadLayerArray(0);
    w->view.viewLayers.SetCurrentLayerByPointer(panel, 0, 0);
    w->view.SetCursorKind(1);
    previousSink = KxAlert::SetAlertSink(&CountAlert);
    alerts = 0;
  }
  void TearDown() override {
    KxAlert::SetAlertSink(previousSink);
    ToolTransformTest::TearDown();
  }
  static int CountAlert(HWND, LPCSTR, LPCSTR, UINT) {
    ++alerts;
    return IDOK;
  }
  // A press on the page point (after a hover there), a drag to the other
  // (when `step`) and the release there, or at `release` when given.
  void DragCorner(KxPoint from, KxPoint to, std::optional<KxPoint> release = std::nullopt, bool step = true) {
    PKToolEvent down = EventAtPage(from), drag = EventAtPage(to), up = EventAtPage(release.value_or(to));
    PKToolHoverEvent hover{};
    hover.windowX = down.windowX, hover.windowY = down.windowY, hover.pageX = from.x, hover.pageY = from.y;
    tool.OnMove(&hover);
    tool.OnButtonDown(&down);
    if (step) tool.OnDrag(&drag);
    tool.OnButtonUp(&up);
  }
  int Key(int vk) {
    PKToolKeyEvent key{};
    key.virtualKey = vk;
    key.down = 1;
    return tool.OnKeyDown(&key);
  }

  static inline int alerts = 0;
  KxAlertSink previousSink = nullptr;
  PKPageDocument* doc = nullptr;
  PKGroupLayer* panel = nullptr;
};

TEST_F(PanelFrameEditTest, CornersMoveTheFrameWithoutTurningItOverAndOnlyCornersAreHandles) {
  ASSERT_EQ(tool.StartFrameEdit(panel->GetLayerRect()), 1);
  EXPECT_EQ(w->view.frameEdit, 1);
  EXPECT_EQ(w->view.transformMode, PKToolTransform::kModeScale);
  const KxPoint c2 = V(KxPoint(700, 600));
  EXPECT_EQ(Hit(c2), G::kCorner2);
  EXPECT_EQ(Hit(KxPoint(c2.x + 7, c2.y + 7)), G::kNone);  // no rotate ring
  EXPECT_EQ(Hit(V(KxPoint(500, 600))), G::kNone);         // nor edges
  EXPECT_EQ(Hit(V(KxPoint(500, 450))), G::kNone);         // nor the inside

  DragCorner(KxPoint(700, 600), KxPoint(800, 700));
  EXPECT_EQ(panel->GetPanelRect(), KxRect(300, 300, 800, 700));
  // The top-left corner dragged past the opposite sides stops at them.
  DragCorner(KxPoint(300, 300), KxPoint(900, 750));
  EXPECT_EQ(panel->GetPanelRect(), KxRect(800, 700, 800, 700));
  EXPECT_EQ(xhost.previews, 0);  // no content is rendered
  EXPECT_EQ(tool.GetSavedFrameRect(), KxRect(300, 300, 700, 600));

  // Let go further on than the last step went: the corner is where the
  // pointer was released. A press let go where it came moves nothing.
  panel->SetPanelRect(KxRect(300, 300, 700, 600));
  DragCorner(KxPoint(700, 600), KxPoint(720, 620), KxPoint(750, 660));
  EXPECT_EQ(panel->GetPanelRect(), KxRect(300, 300, 750, 660));
  DragCorner(KxPoint(749, 659), KxPoint(749, 659), KxPoint(749, 659), false);
  EXPECT_EQ(panel->GetPanelRect(), KxRect(300, 300, 750, 660));
}

TEST_F(PanelFrameEditTest, ACommitKeepsTheFrameAsOneUndoStepUnlessItIsUnderFiveMillimetres) {
  xhost.recording = 1;
  xhost.waiting = 1;
  ASSERT_EQ(tool.StartFrameEdit(panel->GetLayerRect()), 1);
  const int steps = doc->GetUndoManager()->GetUndoCount();
  // 5 mm are 118.1 pixels at 600 dpi.
  DragCorner(KxPoint(700, 600), KxPoint(300 + 118, 500));
  EXPECT_EQ(Key(13), 0);
  EXPECT_EQ(alerts, 1);
  EXPECT_EQ(w->view.frameEdit, 1);  // still open
  EXPECT_EQ(doc->GetUndoManager()->GetUndoCount(), steps);
  EXPECT_TRUE(xhost.numbers.empty());

  DragCorner(KxPoint(418, 500), KxPoint(300 + 119, 500));
  EXPECT_EQ(Key(13), 0);
  EXPECT_EQ(alerts, 1);
  EXPECT_EQ(w->view.frameEdit, 0);
  EXPECT_EQ(w->view.transformMode, PKToolTransform::kModeScale);
  EXPECT_EQ(w->view.cursorKind, 0);
  EXPECT_EQ(xhost.enabled, 1);
  EXPECT_EQ(xhost.waiting, 0);
  EXPECT_EQ(xhost.numbers, std::vector<int>{511});
  ASSERT_EQ(doc->GetUndoManager()->GetUndoCount(), steps + 1);
  const KxRect kept(300, 300, 419, 500);
  EXPECT_EQ(panel->GetPanelRect(), kept);
  ASSERT_EQ(doc->Undo(), 1);
  EXPECT_EQ(panel->GetPanelRect(), KxRect(300, 300, 700, 600));
  ASSERT_EQ(doc->Redo(), 1);
  EXPECT_EQ(panel->GetPanelRect(), kept);
}

TEST_F(PanelFrameEditTest, EscapePutsTheFrameBackAndStopsAPlaybackThatWaitsForIt) {
  xhost.playing = 1;
  xhost.waiting = 1;
  xhost.recording = 1;
  ASSERT_EQ(tool.StartFrameEdit(panel->GetLayerRect()), 1);
  const int steps = doc->GetUndoManager()->GetUndoCount();
  DragCorner(KxPoint(700, 600), KxPoint(900, 900));
  EXPECT_EQ(Key(27), 0);
  EXPECT_EQ(panel->GetPanelRect(), KxRect(300, 300, 700, 600));
  EXPECT_EQ(w->view.frameEdit, 0);
  EXPECT_EQ(doc->GetUndoManager()->GetUndoCount(), steps);
  EXPECT_TRUE(xhost.numbers.empty());
  EXPECT_EQ(xhost.stops, 1);
  EXPECT_EQ(xhost.waiting, 0);
  EXPECT_EQ(xhost.enabled, 1);
  // A double click commits.
  xhost.playing = 0;
  ASSERT_EQ(tool.StartFrameEdit(panel->GetLayerRect()), 1);
  DragCorner(KxPoint(700, 600), KxPoint(900, 900));
  PKToolEvent click = EventAtPage(KxPoint(500, 500));
  EXPECT_EQ(tool.OnDoubleClick(&click), 1);
  EXPECT_EQ(w->view.frameEdit, 0);
  EXPECT_EQ(panel->GetPanelRect(), KxRect(300, 300, 900, 900));
  EXPECT_EQ(doc->GetUndoManager()->GetUndoCount(), steps + 1);
}

}  // namespace

namespace {

// The numeric page's reset is a start step of a recorded action, and nothing
// when no action records (or the automatic scan keeps the placement).
TEST_F(ToolTransformTest, AResetIsAStartStepWhileAnActionOrTheAutomaticScanIsRecorded) {
  tool.RecordResetStep();
  EXPECT_TRUE(tool.Steps().Steps().empty());
  xhost.recording = 1;
  tool.RecordResetStep();
  ASSERT_EQ(tool.Steps().Steps().size(), 1u);
  EXPECT_EQ(tool.Steps().Steps()[0].kind, PKTransformSteps::kStart);
  // The automatic scan takes it instead, so that its replay leaves out
  // what the reset undid.
  tooltest::FakePlacementRecorder scan;
  xhost.scan = &scan;
  tool.RecordResetStep();
  EXPECT_EQ(tool.Steps().Steps().size(), 1u);
  ASSERT_EQ(scan.calls.size(), 1u);
  EXPECT_EQ(scan.calls[0].kind, tooltest::FakePlacementRecorder::kStart);
  xhost.scan = nullptr;
}

}  // namespace
