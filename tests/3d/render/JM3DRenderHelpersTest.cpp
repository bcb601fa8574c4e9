// The render helpers: the progress callback's Escape watch, the white fill of the model
// area, and the near-plane cut of grid segments.
#include <gtest/gtest.h>

#include <memory>

#include "JM3DRasterCore.h"
#include "JM3DRenderHelpers.h"
#include "JM3DRenderingImageVO.h"
#include "JM3DScene.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PkImagePool.h"
#include "win32/user.h"
#include "win32/user_msg.h"
#include "win32/user_wnd.h"

namespace {

using PKTOOL::JM3DScene;
using PKTOOL::JM3DVector;

// Images made by CreateOffscreen go back through DeleteOffscreen, so the smart pointer needs this
// functor in place of its default delete.
struct Deleter {
  void operator()(KxVOffscreen* image) const { KxVOffscreen::DeleteOffscreen(image); }
};
using ImagePtr = std::unique_ptr<KxVOffscreen, Deleter>;

// Sets up the shared pool before it creates the image, so a test can call this first. The caller
// owns the result.
ImagePtr MakeImage(int depth, int width, int height) {
  pktest::EnsurePool();
  ImagePtr image(KxVOffscreen::CreateOffscreen(depth));
  image->Create(kxGetVirtualMemory(), width, height, 600);
  return image;
}

// Counts the pixels that are not 0. It reads through the 8-bit getter, so it is for images of
// depth 8, and it holds its own lock only until it returns.
long InkCount(KxVOffscreen* image) {
  long n = 0;
  KxVOffscreenAutoLock lock(image, 0);
  for (int y = 0; y < image->GetHeight(); ++y)
    for (int x = 0; x < image->GetWidth(); ++x) {
      image->MoveCursor(x, y);
      n += image->Get8BitColor() != 0;
    }
  return n;
}

TEST(JM3DRenderHelpers, ProgressStepsAndStopsOnEscapeOnly) {
  struct Case {
    std::vector<std::pair<UINT, WPARAM>> keys;
    int answer;
  } cases[] = {{{}, 1}, {{{WM_KEYDOWN, 'A'}, {WM_CHAR, 'a'}, {WM_KEYUP, 'A'}}, 1}, {{{WM_KEYDOWN, VK_ESCAPE}}, 0},
               {{{WM_KEYUP, VK_ESCAPE}}, 1}};
  for (const Case& c : cases) {
    int steps = 0, changes = 0;
    // A progress record carries one owner pointer for both of its functions, so the two counters
    // travel together behind it.
    struct Counts {
      int* steps;
      int* changes;
    } counts{&steps, &changes};
    JM3DRenderProgress progress;
    progress.owner = &counts;
    progress.step = [](void* o) { ++*static_cast<Counts*>(o)->steps; };
    progress.pageChanged = [](void* o) { ++*static_cast<Counts*>(o)->changes; };
    // Posted to the thread and not to a window, the keys wait in this thread's queue until the
    // step looks for them.
    for (const auto& key : c.keys) ASSERT_TRUE(PostThreadMessageA(GetCurrentThreadId(), key.first, key.second, 0));
    EXPECT_EQ(StepRenderProgress(1, 100, &progress), c.answer);
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(changes, 1);
    // The range covers the three kinds of key message posted above. Finding none shows that the
    // step took the other keys out of the queue too, not just Escape, and that the next case
    // starts without leftovers.
    MSG msg;
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_KEYFIRST, 0x108, PM_REMOVE)) << "keys left in the queue";
  }
  // A null progress record is accepted and means carry on.
  EXPECT_EQ(StepRenderProgress(0, 0, nullptr), 1);
}

TEST(JM3DRenderHelpers, FillModelAreaWhitePaintsCoveredPixels) {
  pktest::EnsurePool();
  JM3DRenderingImageVO set(600);
  set.CreateImages(kxGetVirtualMemory(), 8, 300, 40);
  std::vector<JM3DScreenTriangle> triangle(1);
  // The slanted edge runs from (290, 0) to (10, 40), so at height y it lies at x = 290 - 7y. Row 5
  // is covered from 10 to 255, row 1 up to 283, and row 30 only up to 80, which leaves (280, 30)
  // outside.
  const float xs[3] = {10, 290, 10}, ys[3] = {0, 0, 40};
  for (int k = 0; k < 3; ++k) {
    triangle[0].x[k] = xs[k];
    triangle[0].y[k] = ys[k];
    triangle[0].z[k] = 0.3f;
    triangle[0].n[k][2] = -1;
  }
  ASSERT_TRUE(JM3DRasterizeTriangles(triangle, set, {}, nullptr));
  ImagePtr target = MakeImage(2, 300, 40);
  int steps = 0;
  JM3DRenderProgress progress;
  progress.owner = &steps;
  progress.step = [](void* o) { ++*static_cast<int*>(o); };
  JM3DFillRequest request;
  request.progress = &progress;
  ASSERT_TRUE(FillModelAreaWhite(&set, target.get(), &request));
  EXPECT_EQ(steps, 2);  // the two blocks the triangle reaches
  KxVOffscreenAutoLock lock(target.get(), 0);
  // Covered pixels must read 2, the paper value of a 2-bit image, and the others stay 0. The point
  // (270, 1) tests the narrow tip of the triangle.
  const int expected[][3] = {{20, 5, 2}, {270, 1, 2}, {5, 5, 0}, {280, 30, 0}};
  for (const auto& e : expected) {
    target->MoveCursor(e[0], e[1]);
    EXPECT_EQ(target->Get2BitColor(), e[2]) << e[0] << "," << e[1];
  }
  lock.Unlock();
  // A callback that answers 0 stops the fill, which then reports false.
  JM3DRenderCallback stop;
  stop.function = [](int, int, void*) { return 0; };
  request.callback = &stop;
  EXPECT_FALSE(FillModelAreaWhite(&set, target.get(), &request));
}

// "behind" ends at half the near distance: in front of the camera, yet still too close, so nothing
// of it may be drawn.
TEST(JM3DRenderHelpers, SegmentsAreCutAtTheNearDistance) {
  JM3DScene scene;
  scene.SetViewSize(200, 200, 1);
  const double nearZ = scene.m_nearDistance;
  struct Case {
    const char* name;
    JM3DVector a, b;
    bool drawn;
  } cases[] = {
      {"in front", {-5, -5, 40}, {5, 5, 40}, true},
      // From behind the camera to the front, below the view's centre: drawn from where it
      // crosses the near distance (far below the image's bottom edge) up to the front end.
      {"through the camera plane", {0, -1, -10}, {0, -1, 20}, true},
      {"behind", {0, -1, -10}, {0, -1, nearZ / 2}, false},
      {"left of the image", {-500, -5, 40}, {-400, 5, 40}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImagePtr image = MakeImage(8, 200, 200);
    DrawClippedSegment(c.a, scene, c.b, image.get(), nullptr, 2, 0xFF000000);
    EXPECT_EQ(InkCount(image.get()) > 0, c.drawn);
  }
  // The cut end lies on the segment: each row crosses the drawn line where the segment's
  // own projection (through two of its points in front) crosses it.
  const JM3DVector a{-3, -1, -10}, b{3, -1, 20};
  JM3DVector p1, p2;
  double factor = 0;
  // From z = -10 to z = 20 is 30 units, so 11/30 of the way gives z = 1 and x = -0.8. A straight
  // segment projects to a straight line, so this point and b fix where every row should meet it.
  ASSERT_TRUE(scene.ProjectCameraPoint(a + (b - a) * (11.0 / 30), p1, factor));  // z = 1
  ASSERT_TRUE(scene.ProjectCameraPoint(b, p2, factor));
  ImagePtr image = MakeImage(8, 200, 200);
  DrawClippedSegment(a, scene, b, image.get(), nullptr, 1, 0xFF000000);
  KxVOffscreenAutoLock lock(image.get(), 0);
  for (int y = static_cast<int>(p2.y) + 10; y < 200; y += 15) {
    // Interpolates x at the pixel row's centre, hence the 0.5. A cut that changed z without moving
    // x along the segment would tilt the drawn line away from this.
    const double expected = p2.x + (y + 0.5 - p2.y) * (p1.x - p2.x) / (p1.y - p2.y);
    // The middle between the outermost inked pixels stands for the line's centre; -1 means that
    // the row has no ink.
    int first = -1, last = -1;
    for (int x = 0; x < 200; ++x) {
      image->MoveCursor(x, y);
      if (image->Get8BitColor()) {
        if (first < 0) first = x;
        last = x;
      }
    }
    ASSERT_GE(first, 0) << "row " << y;
    EXPECT_NEAR((first + last) / 2.0, expected, 3) << "row " << y;
  }
}

TEST(JM3DRenderHelpers, GroundGridDrawsTheGroundBelowTheHorizon) {
  JM3DScene scene;  // the camera looks down on the ground from above
  scene.SetViewSize(300, 200, 1);
  ImagePtr image = MakeImage(8, 300, 200);
  DrawGroundGrid(0xFF7F7F7F, scene, image.get(), nullptr, 2);
  EXPECT_GT(InkCount(image.get()), 300);
  // A far point of the ground straight ahead lies on the horizon: nothing above it.
  JM3DVector camera, horizon;
  ASSERT_TRUE(scene.ProjectPoint({0, 0, -1e7}, camera, horizon));
  // Without some rows above the horizon, the check that they are empty would pass without testing
  // anything.
  ASSERT_GT(horizon.y, 10);
  KxVOffscreenAutoLock lock(image.get(), 0);
  long above = 0, below = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 300; ++x) {
      image->MoveCursor(x, y);
      (y < horizon.y - 3 ? above : below) += image->Get8BitColor() != 0;
    }
  EXPECT_EQ(above, 0);
  EXPECT_GT(below, 300);
}

// Global because a window procedure is a plain function and cannot capture a counter.
int g_paints = 0;

LRESULT CountPaints(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_PAINT) {
    ++g_paints;
    PAINTSTRUCT ps;
    // BeginPaint validates the window's update region. Without it the window would stay invalid
    // and WM_PAINT would keep coming.
    BeginPaint(h, &ps);
    EndPaint(h, &ps);
    return 0;
  }
  return DefWindowProcA(h, m, w, l);
}

// A window that needs painting again at every progress step is painted while the render
// runs, between its blocks, without the caller pumping messages.
TEST(JM3DRenderHelpers, RenderPaintsWindowsBetweenBlocks) {
  pktest::EnsurePool();
  WNDCLASSEXA wc{sizeof wc};
  wc.lpfnWndProc = CountPaints;
  wc.lpszClassName = "TestRenderPaintCounter";
  RegisterClassExA(&wc);
  HWND window = CreateWindowExA(0, "TestRenderPaintCounter", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100, 0,
                                0, 0, 0);
  ASSERT_TRUE(window);
  // Delivers the first paint directly to the window procedure, so that the reset below leaves only
  // paints made during the render.
  UpdateWindow(window);
  g_paints = 0;
  JM3DRenderCallback callback;
  callback.data = window;
  callback.function = [](int, int, void* data) -> int {
    // This only marks the window as needing paint. The count rises only if the render itself lets
    // the message through.
    InvalidateRect(static_cast<HWND>(data), nullptr, FALSE);
    return 1;
  };
  JM3DRenderingImageVO set(600);
  set.CreateImages(kxGetVirtualMemory(), 8, 1024, 1024);
  std::vector<JM3DScreenTriangle> triangles(2000);
  // Each strip is a sliver as wide as the image, two rows high at its left end and starting half a
  // row below the one before. The last starts at 999.5 and ends at 1001.5, still inside the 1024
  // rows.
  for (size_t t = 0; t < triangles.size(); ++t) {  // strips across all sixteen blocks
    const float y = static_cast<float>(t) * 0.5f;
    const float xs[3] = {0, 1024, 0}, ys[3] = {y, y, y + 2};
    for (int k = 0; k < 3; ++k) {
      triangles[t].x[k] = xs[k];
      triangles[t].y[k] = ys[k];
      triangles[t].z[k] = 0.5f;
      triangles[t].n[k][2] = -1;
    }
  }
  ASSERT_TRUE(JM3DRasterizeTriangles(triangles, set, {}, &callback));
  EXPECT_GE(g_paints, 4);
  DestroyWindow(window);
}

}  // namespace
