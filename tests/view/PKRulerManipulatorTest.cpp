// The ruler manipulator as the user reaches it in a page window: presses,
// drags and releases on its handles, the arrow keys and the rotate and scale
// shortcuts; each gesture or held key is one undo step.
#include <cmath>
#include <memory>

#include "PageWindowFixture.h"
#include "PKBitmap.h"
#include "PKDoItemMulti.h"
#include "PKFrameLineLayer.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PKPageRulerManipulator.h"
#include "PKRuler.h"
#include "PKRulerLayer.h"
#include "PKRulerObject.h"
#include "PKUndoManager.h"
#include "win32/codepage.h"

namespace pwtest {
namespace {

constexpr int kRight = 7, kPageRight = 3, kRotate = 10;

class RulerManipulatorTest : public PageWindowTest {
protected:
  // A page window whose current layer is a ruler layer with a straight ruler
  // from page pixel (600, 600) to (1000, 600) (600 dpi; rulers at 9600), and
  // the manipulator shown with its centre and hub at page pixel (300, 300).
  void OpenWithRuler() {
    w = &Open();
    doc = w->GetPageDocument();
    auto made = std::make_unique<PKPageRulerManipulator>(doc);
    m = made.get();
    doc->SetControls(nullptr, nullptr, nullptr, std::move(made));
    layer = static_cast<PKRulerLayer*>(CreateLayer(kLayerRuler, -1, doc->GetPageInfo()));
    layer->Initialize("rulers");
    const KxPointD ends[2] = {{9600, 9600}, {16000, 9600}};
    ruler = layer->AddRulerFromPoints(ends, 2, 0, KxLength(1.0, KxLength::kUnitPixel), kRulerStraight);
    w->view.viewLayers.InsertLayer(layer, 1, -1);
    w->view.viewLayers.SetCurrentLayerByPointer(layer, 0, 0);
    w->view.SyncLayerArray();
    m->PlaceAt(KxLength(300, KxLength::kUnitPixel, 600), KxLength(300, KxLength::kUnitPixel, 600));
    w->view.display.rulerManipulator = 1;
  }
  // The handle's place in the window.
  KxPoint HandleInWindow(int handle) {
    m->LayoutHandles(&w->view);
    return w->view.PageToWindowPoint(m->GetHandle(handle).x, m->GetHandle(handle).y);
  }
  // Press at from, one pen sample at to, release at to.
  void Drag(KxPoint from, KxPoint to) {
    w->OnLButtonDown(from.x, from.y, 0);
    host.cursor = POINT{to.x, to.y};
    PKPenPacket packet{};
    packet.x = to.x;
    packet.y = to.y;
    packet.device = 2;
    w->OnPenPackets(&packet, 1);
    w->OnLButtonUp(to.x, to.y);
  }
  int UndoCount() { return doc->GetUndoManager()->GetUndoCount(); }
  std::string LastUndoName() {
    PKDoItem* newest = doc->GetUndoManager()->GetUndoItem(0);
    return newest ? pkAnsiToUtf8(newest->GetName().GetStr()) : "";
  }
  void Undo() {
    PKEditContext context;
    context.document = doc;
    doc->GetUndoManager()->Undo(&context);
    ruler = layer->GetObjectAt(0);
  }
  KxPointD V(int i) { return layer->GetObjectAt(0)->GetVertex(i); }
  static void SetShift(bool down) {
    BYTE keys[256] = {};
    if (down) keys[VK_SHIFT] = 0x80;
    SetKeyboardState(keys);
  }

  TestPageWindow* w = nullptr;
  PKPageDocument* doc = nullptr;
  PKPageRulerManipulator* m = nullptr;
  PKRulerLayer* layer = nullptr;
  PKRulerObject* ruler = nullptr;
};

TEST_F(RulerManipulatorTest, DraggingAnArrowMovesTheRulersAndTheHubAsOneUndoStep) {
  OpenWithRuler();
  const int before = UndoCount();
  const KxPoint hub = m->GetHub();
  const KxPoint from = HandleInWindow(kRight);
  const KxPoint to(from.x + 40, from.y + 25);
  const KxPoint a = w->view.WindowToPagePoint(from.x, from.y), b = w->view.WindowToPagePoint(to.x, to.y);
  // Page pixels at 600 dpi become pixels at 1200 and then ruler units.
  const double dx = (b.x - a.x) * 2 * 8.0, dy = (b.y - a.y) * 2 * 8.0;
  ASSERT_NE(dx, 0);
  Drag(from, to);
  EXPECT_EQ(tool.calls.size(), 0u) << "the press went past the manipulator to the tool";
  EXPECT_DOUBLE_EQ(V(0).x, 9600 + dx);
  EXPECT_DOUBLE_EQ(V(0).y, 9600 + dy);
  EXPECT_DOUBLE_EQ(V(1).x, 16000 + dx);
  EXPECT_EQ(m->GetHub(), KxPoint(hub.x + (b.x - a.x) * 2, hub.y + (b.y - a.y) * 2));
  ASSERT_EQ(UndoCount(), before + 1);
  EXPECT_EQ(LastUndoName(), "移动尺子");
  Undo();
  EXPECT_DOUBLE_EQ(V(0).x, 9600);
  EXPECT_DOUBLE_EQ(V(1).x, 16000);
  EXPECT_EQ(m->GetHub(), hub);
}

// A waiting release is taken before the stroke's next tick, so the pointer's
// last move may come with the release alone: the rulers are moved or turned
// as far as a drag with its last step at the release takes them.
TEST_F(RulerManipulatorTest, TheReleasePointIsTheDragsLastStep) {
  auto dragReleasing = [&](KxPoint from, KxPoint step, KxPoint to) {
    w->OnLButtonDown(from.x, from.y, 0);
    host.cursor = POINT{step.x, step.y};
    PKPenPacket packet{};
    packet.x = step.x;
    packet.y = step.y;
    packet.device = 2;
    w->OnPenPackets(&packet, 1);
    host.cursor = POINT{to.x, to.y};
    w->OnLButtonUp(to.x, to.y);
  };
  for (int handle : {int(kRight), int(kRotate)}) {
    SCOPED_TRACE(handle);
    OpenWithRuler();
    const KxPoint from = HandleInWindow(handle);
    const KxPoint to(from.x + 40, from.y + 60);
    Drag(from, to);
    const KxPointD v0 = V(0), v1 = V(1);
    ASSERT_FALSE(v1.x == 16000 && v1.y == 9600) << "the reference drag moved nothing";
    windows.clear();

    OpenWithRuler();
    const int before = UndoCount();
    dragReleasing(from, KxPoint(from.x + 10, from.y + 10), to);
    EXPECT_NEAR(V(0).x, v0.x, 1.0);
    EXPECT_NEAR(V(0).y, v0.y, 1.0);
    EXPECT_NEAR(V(1).x, v1.x, 1.0);
    EXPECT_NEAR(V(1).y, v1.y, 1.0);
    EXPECT_EQ(UndoCount(), before + 1);
    windows.clear();
  }
}

TEST_F(RulerManipulatorTest, ClickingAnArrowMovesOneStepAndJitterIsNoDrag) {
  // 5 mm at 1200 dpi is 236 pixels (truncated), 1888 ruler units; Shift makes it 50 mm: 2362 pixels.
  struct Case {
    const char* what;
    int jitter;
    bool shift;
    double moved;
  } cases[] = {{"click", 0, false, 1888}, {"jitter", 1, false, 1888}, {"shift click", 0, true, 18896}};
  for (const Case& c : cases) {
    OpenWithRuler();
    SetShift(c.shift);
    const int before = UndoCount();
    const KxPoint at = HandleInWindow(kPageRight);
    Drag(at, KxPoint(at.x + c.jitter, at.y + c.jitter));
    SetShift(false);
    EXPECT_DOUBLE_EQ(V(0).x, 9600 + c.moved) << c.what;
    EXPECT_DOUBLE_EQ(V(0).y, 9600) << c.what;
    EXPECT_EQ(UndoCount(), before + 1) << c.what;
    EXPECT_EQ(LastUndoName(), "移动尺子") << c.what;
    windows.clear();
  }
}

TEST_F(RulerManipulatorTest, OnlySelectedRulersMoveWhileAnyIsSelected) {
  OpenWithRuler();
  const KxPointD ends[2] = {{9600, 20000}, {16000, 20000}};
  PKRulerObject* other = layer->AddRulerFromPoints(ends, 2, 0, KxLength(1.0, KxLength::kUnitPixel), kRulerStraight);
  PKRulerLayer::SetObjectSelected(other, 1);
  for (int i = 0; i < 2; ++i) other->SelectVertex(i, 1);
  const KxPoint at = HandleInWindow(kPageRight);
  Drag(at, at);
  EXPECT_DOUBLE_EQ(V(0).x, 9600);
  EXPECT_DOUBLE_EQ(other->GetVertex(0).x, 9600 + 1888);
}

TEST_F(RulerManipulatorTest, DraggingARotateHandleTurnsTheRulersAboutTheCentre) {
  OpenWithRuler();
  const int before = UndoCount();
  const KxPoint from = HandleInWindow(kRotate);
  const KxPoint to(from.x - 30, from.y + 60);
  Drag(from, to);
  // The ruler keeps its length and turns by the pointer's turn about the centre.
  const KxPoint c = w->view.PageToWindowPoint(300, 300);
  const double turned = std::atan2(-(to.y - c.y), to.x - c.x) - std::atan2(-(from.y - c.y), from.x - c.x);
  const double angle = std::atan2(-(V(1).y - V(0).y), V(1).x - V(0).x);
  EXPECT_NEAR(std::hypot(V(1).x - V(0).x, V(1).y - V(0).y), 6400, 2);
  EXPECT_NEAR(angle, turned, 0.01);
  EXPECT_EQ(UndoCount(), before + 1);
  EXPECT_EQ(LastUndoName(), "旋转尺子");
  Undo();
  EXPECT_DOUBLE_EQ(V(1).y, 9600);
}

TEST_F(RulerManipulatorTest, HeldKeysStepTheRulersAndReleaseClosesOneUndoStep) {
  struct Case {
    const char* what;
    int vk;
    int shortcut;  // 0: an arrow key
    const char* name;
  } cases[] = {
      {"right arrow", VK_RIGHT, 0, "移动尺子"},
      {"rotate plus", 'S', 51102, "旋转尺子"},
      {"scale plus", 'Z', 51100, "缩放尺子"},
  };
  for (const Case& c : cases) {
    OpenWithRuler();
    w->view.snap = 1;
    w->view.snapToRuler = 1;
    host.shortcutsMatching = {c.shortcut};
    const int before = UndoCount();
    // Two presses (the key repeating) and the release.
    EXPECT_EQ(w->view.OnKeyDown(c.vk, 200, 200, 1), 0) << c.what;
    EXPECT_EQ(w->view.OnKeyDown(c.vk, 200, 200, 1), 0) << c.what;
    EXPECT_EQ(UndoCount(), before) << c.what << ": the step stays open while the key is held";
    w->view.OnKeyDown(c.vk, 200, 200, 0);
    ASSERT_EQ(UndoCount(), before + 1) << c.what;
    EXPECT_EQ(LastUndoName(), c.name) << c.what;
    const double length = std::hypot(V(1).x - V(0).x, V(1).y - V(0).y);
    if (c.shortcut == 0) {
      EXPECT_DOUBLE_EQ(V(0).x, 9600 + 2 * 1888) << c.what;
    } else if (c.shortcut == 51102) {
      // Two steps of 5 degrees, clockwise on the screen.
      EXPECT_NEAR(std::atan2(-(V(1).y - V(0).y), V(1).x - V(0).x) * 180 / M_PI, -10, 0.05) << c.what;
    } else {
      EXPECT_NEAR(length, 6400 * 1.1 * 1.1, 0.01) << c.what;
    }
    EXPECT_TRUE(tool.calls.empty()) << c.what;
    Undo();
    EXPECT_DOUBLE_EQ(V(0).x, 9600) << c.what;
    EXPECT_DOUBLE_EQ(V(1).x, 16000) << c.what;
    EXPECT_DOUBLE_EQ(V(1).y, 9600) << c.what;
    windows.clear();
    host.shortcutsMatching.clear();
  }
}

// Releasing the manipulator's image (as the page does when it lets its
// controls go) drops the step a held key left open: the key's release then
// records nothing, and the rulers keep where the key left them.
TEST_F(RulerManipulatorTest, ReleasingTheImageDropsTheOpenStep) {
  OpenWithRuler();
  w->view.snap = 1;
  w->view.snapToRuler = 1;
  const int before = UndoCount();
  ASSERT_EQ(w->view.OnKeyDown(VK_RIGHT, 200, 200, 1), 0);
  ASSERT_NE(m->GetPendingGroup(), nullptr);
  PKBitmapControl& control = *m;
  control.ReleaseOffscreen();
  EXPECT_EQ(m->GetPendingGroup(), nullptr);
  EXPECT_EQ(m->GetImage(), nullptr);
  w->view.OnKeyDown(VK_RIGHT, 200, 200, 0);
  EXPECT_EQ(UndoCount(), before);
  EXPECT_DOUBLE_EQ(V(0).x, 9600 + 1888);
}

// On a turned view the arrow keys move the rulers along the screen: one step
// of 5 mm (1888 ruler units) split by the view's angle.
TEST_F(RulerManipulatorTest, ArrowKeysOnATurnedViewMoveAlongTheScreen) {
  const double c = 1888 * std::cos(M_PI / 3), s = 1888 * std::sin(M_PI / 3);
  struct Case {
    const char* what;
    int vk;
    double dx, dy;
  } cases[] = {
      {"left", VK_LEFT, -c, s}, {"up", VK_UP, -s, -c}, {"right", VK_RIGHT, c, -s}, {"down", VK_DOWN, s, c}};
  for (const Case& k : cases) {
    OpenWithRuler();
    w->view.snap = 1;
    w->view.snapToRuler = 1;
    w->view.SetRotation(1, 60, 0, 0);
    ASSERT_EQ(w->view.GetRotationAngle(), 60) << k.what;
    w->view.OnKeyDown(k.vk, 200, 200, 1);
    w->view.OnKeyDown(k.vk, 200, 200, 0);
    // Each component is truncated in page pixels (8 ruler units each).
    EXPECT_NEAR(V(0).x - 9600, k.dx, 8.0) << k.what;
    EXPECT_NEAR(V(0).y - 9600, k.dy, 8.0) << k.what;
    windows.clear();
  }
}

// The ruler-origin key (released) puts the centre under the mouse as one
// undo step; a single concentration ruler the view snaps to takes the mouse
// as its centre in the same step; with the mouse off the view nothing moves.
TEST_F(RulerManipulatorTest, TheOriginKeyMovesTheCentreToTheMouse) {
  struct Case {
    const char* what;
    bool radial;
    bool inside;
  } cases[] = {{"plain", false, true}, {"concentration ruler", true, true}, {"mouse off the view", true, false}};
  for (const Case& c : cases) {
    OpenWithRuler();
    layer->SetSelected(1);
    PKRulerObject* radial = nullptr;
    if (c.radial) {
      radial = layer->AddObject(CreateRulerObject(kRulerConcentrateV3));
      radial->SetVertex(0, 4800, 4800);
      w->view.SelectConcentrateRuler(1, 1);
      ASSERT_EQ(w->view.IsSpecialRulerChosen(kRulerConcentrateV3), 1) << c.what;
    }
    host.shortcutsMatching = {51104};
    const KxRect r = w->view.GetViewRect(0);
    const KxPoint mouse = c.inside ? KxPoint(r.left + 150, r.top + 120) : KxPoint(r.right + 5, r.top + 120);
    host.cursor = POINT{mouse.x, mouse.y};
    const KxPointD exact = w->view.WindowToPageD2(mouse.x, mouse.y);
    const KxPoint page(static_cast<int>(std::round(exact.x)), static_cast<int>(std::round(exact.y)));
    const KxPoint centre = m->GetCentre();
    const int before = UndoCount();
    EXPECT_EQ(w->view.OnKeyDown('Q', 10, 10, 1), 1) << c.what << ": the press goes to the tool";
    EXPECT_EQ(w->view.OnKeyDown('Q', 10, 10, 0), 0) << c.what;
    if (!c.inside) {
      EXPECT_EQ(m->GetCentre(), centre) << c.what;
      EXPECT_EQ(UndoCount(), before) << c.what;
      EXPECT_DOUBLE_EQ(radial->GetVertex(0).x, 4800) << c.what;
      windows.clear();
      continue;
    }
    // Page pixels at 600 dpi are twice as many at the high resolution.
    EXPECT_EQ(m->GetCentre(), KxPoint(page.x * 2, page.y * 2)) << c.what;
    if (radial) {
      EXPECT_DOUBLE_EQ(radial->GetVertex(0).x, page.x * 16.0) << c.what;
      EXPECT_DOUBLE_EQ(radial->GetVertex(0).y, page.y * 16.0) << c.what;
    }
    ASSERT_EQ(UndoCount(), before + 1) << c.what;
    EXPECT_EQ(LastUndoName(), "移动尺子中心点") << c.what;
    Undo();
    EXPECT_EQ(m->GetCentre(), centre) << c.what;
    if (radial) { EXPECT_DOUBLE_EQ(layer->GetObjectAt(1)->GetVertex(0).x, 4800) << c.what; }
    windows.clear();
    host.shortcutsMatching.clear();
  }
}

TEST_F(RulerManipulatorTest, HiddenManipulatorLeavesPressesToTheTool) {
  OpenWithRuler();
  const KxPoint at = HandleInWindow(kRight);
  w->view.display.rulerManipulator = 0;
  Drag(at, KxPoint(at.x + 40, at.y));
  EXPECT_EQ(tool.Count("down"), 1);
  EXPECT_DOUBLE_EQ(V(0).x, 9600);
}

TEST_F(RulerManipulatorTest, DrawsItsHandlesInRedWhileARulerIsSelected) {
  OpenWithRuler();
  const KxRect vr = w->view.GetViewRect(1);
  // The headless view has not painted: it draws into a display of its size.
  if (!w->view.GetDisplayBitmap() || !w->view.GetDisplayBitmap()->GetPixels()) {
    delete w->view.displayBitmap;
    w->view.displayBitmap = new PKBitmap;
    w->view.displayBitmap->Create(vr.Width(), vr.Height(), 32);
  }
  PKBitmap* bitmap = w->view.GetDisplayBitmap();
  ASSERT_TRUE(bitmap->GetPixels());
  const KxPoint hub = w->view.PageToWindowPoint(300, 300);
  // A pixel of the hub's cross, and one inside the gap of its broken ring.
  auto cross = [&] { return bitmap->GetPixel(hub.x - vr.left + 5, hub.y - vr.top) & 0xFFFFFFu; };
  const uint32_t background = cross();
  m->DrawOverlayOnView(&w->view);
  const uint32_t plain = cross();
  EXPECT_NE(plain, background);
  PKRulerLayer::SetObjectSelected(ruler, 1);
  m->DrawOverlayOnView(&w->view);
  const uint32_t selected = cross();
  EXPECT_NE(selected, plain);
  const uint32_t red = selected & 0xFF, green = (selected >> 8) & 0xFF, blue = (selected >> 16) & 0xFF;
  EXPECT_EQ(std::max(red, blue), 255u);
  EXPECT_EQ(green, 0u);
}

// Frames moved by the manipulator show as a preview while the arrow is held
// and are drawn into the frame image when it is let go (and when undone).
TEST_F(RulerManipulatorTest, MovedFramesPreviewDuringTheDragAndAreDrawnIntoTheFrameImageAfter) {
  OpenWithRuler();
  auto* frames = static_cast<PKFrameLineLayer*>(CreateLayer(kLayerFrameLine, -1, doc->GetPageInfo()));
  frames->Initialize("frames", 0, 0);
  const KxPointD corners[4] = {{9600, 9600}, {16000, 9600}, {16000, 14400}, {9600, 14400}};  // page (600, 600)-(1000, 900)
  frames->AddRulerFromPoints(corners, 4, 1, KxLength(4.0, KxLength::kUnitPixel, 600), kRulerStraight);
  ASSERT_EQ(frames->RebuildImage(), 1);
  w->view.viewLayers.InsertLayer(frames, 1, -1);
  w->view.viewLayers.SetCurrentLayerByPointer(frames, 0, 0);
  w->view.SyncLayerArray();
  layer = frames;
  auto black = [&](int x, int y) {
    KxVOffscreen* image = frames->GetImage();
    if (!image) return false;
    KxVOffscreenAutoLock lock(image, 0);
    if (!image->GetBlockExist(x, y)) return false;
    image->MoveCursor(x, y);
    return image->Get2BitColor() == KxVOffscreen::cbBlack2Bit;
  };
  ASSERT_TRUE(black(800, 600));
  const KxRect vr = w->view.GetViewRect(1);
  delete w->view.displayBitmap;
  w->view.displayBitmap = new PKBitmap;
  w->view.displayBitmap->Create(vr.Width(), vr.Height(), 32);

  const KxPoint from = HandleInWindow(kRight);
  const KxPoint to(from.x + 30, from.y);
  const int moved = w->view.WindowToPagePoint(to.x, to.y).x - w->view.WindowToPagePoint(from.x, from.y).x;
  ASSERT_GT(moved, 10);
  w->OnLButtonDown(from.x, from.y, 0);
  host.cursor = POINT{to.x, to.y};
  PKPenPacket packet{};
  packet.x = to.x;
  packet.y = to.y;
  packet.device = 2;
  w->OnPenPackets(&packet, 1);
  // Held: the frame image is behind the frames, the view previews them (the
  // page washed outside the frame).
  EXPECT_EQ(frames->IsImageStale(), 1);
  frames->DrawOverlayOnView(&w->view);
  const KxPoint gutter = w->view.PageToWindowPoint(300, 300);
  EXPECT_EQ(w->view.displayBitmap->GetPixel(gutter.x - vr.left, gutter.y - vr.top) & 0xffffffu, 0xffffffu);
  EXPECT_GT(int(w->view.displayBitmap->GetPixel(gutter.x - vr.left, gutter.y - vr.top) >> 24), 100);

  w->OnLButtonUp(to.x, to.y);
  EXPECT_EQ(frames->IsImageStale(), 0);
  EXPECT_TRUE(black(800 + moved, 600 + 1));
  EXPECT_TRUE(black(600 + moved, 750));
  EXPECT_FALSE(black(600, 750)) << "the frame's old left edge";
  // Undone, the frames are drawn at their old place and the page is redrawn
  // (the manipulator's own move in the step asks for no redraw).
  PKEditContext context;
  context.document = doc;
  ASSERT_EQ(doc->GetUndoManager()->Undo(&context), 1);
  EXPECT_EQ(context.invalidate, 1);
  EXPECT_EQ(frames->IsImageStale(), 0);
  EXPECT_TRUE(black(600, 750));
  EXPECT_FALSE(black(600 + moved, 750));
}

}  // namespace
}  // namespace pwtest
