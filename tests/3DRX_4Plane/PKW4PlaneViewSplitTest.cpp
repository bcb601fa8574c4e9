#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "Pk3DTestHost.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "PK3D4PlanUndo.h"
#include "PKW4PlaneViewSplit.h"
#include "PkScratchFolder.h"

using namespace PKTOOL;

namespace {

// A cube of side 2 around the origin, faces wound outwards, placed by scale and position.
PK3D4PlanObject* AddCube(PK3D4PlanScene& scene, double size, PK3D4PlanVector at, const char* name) {
  PK3D4PlanObject* o = scene.CreateObject();
  std::snprintf(o->m_displayName, sizeof o->m_displayName, "%s", name);
  for (int i = 0; i < 8; ++i) o->AddVertex({(i & 1) ? 1.0 : -1.0, (i & 2) ? 1.0 : -1.0, (i & 4) ? 1.0 : -1.0});
  const int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  for (const auto& q : quads)
    for (int t = 0; t < 2; ++t) {
      PK3D4PlanFace f;
      f.vertex[0] = q[0], f.vertex[1] = q[1 + t], f.vertex[2] = q[2 + t];
      const PK3D4PlanVector& a = o->m_vertices[q[0]].position;
      f.normal = Cross(o->m_vertices[q[1 + t]].position - a, o->m_vertices[q[2 + t]].position - a).Normalized();
      for (auto& n : f.cornerNormal) n = f.normal;
      o->m_faces.push_back(f);
    }
  o->ComputeVertexNormals();
  o->ComputeLocalBox();
  o->SetTransform({size, size, size}, {0, 0, 0}, at);
  return o;
}

PK3D4PlanObject* AddNull(PK3D4PlanScene& scene, PK3D4PlanVector at, const char* name) {
  PK3D4PlanObject* o = scene.CreateObject();
  std::snprintf(o->m_displayName, sizeof o->m_displayName, "%s", name);
  o->m_nullObject = 1;
  o->SetTransform({1, 1, 1}, {0, 0, 0}, at);
  return o;
}

// The dialog as the split view sees it: settings in fields, calls counted.
struct FakeOwner : PK4PlaneViewOwner {
  PK3D4PlanScene scene;
  PKW4PlaneViewSplit* split = nullptr;
  int paperWidth = 600, paperHeight = 400;
  double zoom = 0.5;
  int showCamera = 1, showFrame = 1, wire = 1, shade = 0, perspGrid = 0, planGrid = 0, background = 0;
  double light[3] = {0.43, 0.5, 0.75};
  RECT frame = {50, 50, 550, 350};
  int redraw = 0x110100, dragMode = 1, cameraMode = 0, dragPending = 0, treeShown = 0, treePane = 3;
  double startScale = 0;
  PK3D4PlanVector startRotation, startPosition;
  std::vector<std::pair<int, int>> cameraUndo, objectUndo;
  std::vector<double> magnifications;
  PK3D4PlanUndo undo;

  PK3D4PlanScene* GetScene() override { return &scene; }
  int GetPaperWidth() override { return paperWidth; }
  int GetPaperHeight() override { return paperHeight; }
  double* GetMagnification() override { return &zoom; }
  void SetMagnification(const double* m, int) override {
    magnifications.push_back(*m);
    zoom = *m;
    split->SetPaper(&zoom, paperWidth, paperHeight, 1);
  }
  int GetShowCamera() override { return showCamera; }
  int GetShowCameraFrame() override { return showFrame; }
  int GetWireframe() override { return wire; }
  int GetShade() override { return shade; }
  int GetPerspectiveGrid() override { return perspGrid; }
  int GetPlanGrid() override { return planGrid; }
  int GetShowBackground() override { return background; }
  void GetLightDirection(double out[3]) override { std::copy(light, light + 3, out); }
  RECT GetFrameRect() override { return frame; }
  int GetRedrawFlags() override { return redraw; }
  void SetRedrawFlags(int m) override { redraw = m; }
  void SetRedraw(int m, int) override {
    redraw = m;
    split->Invalidate(m);
  }
  void RefreshPanel() override {}
  void FlushPanelRefresh() override {}
  void UpdateHideChecks() override {}
  int GetDragMode() override { return dragMode; }
  void SetDragMode(int m) override { dragMode = m; }
  int GetCameraMode() override { return cameraMode; }
  void SetCameraMode(int on) override { cameraMode = on; }
  int GetDragPending() override { return dragPending; }
  void SetDragPending(int p) override { dragPending = p; }
  void StoreDragStartScale(double s) override { startScale = s; }
  void StoreDragStartRotation(const PK3D4PlanVector& r) override { startRotation = r; }
  void StoreDragStartPosition(const PK3D4PlanVector& p) override { startPosition = p; }
  void RecordCameraUndo(int pane, int marker) override { cameraUndo.push_back({pane, marker}); }
  // A turn is kept in the undo list as one step per changed angle.
  void RecordObjectUndo(int index, int handle) override {
    objectUndo.push_back({index, handle});
    const PK3D4PlanVector& r = scene.objects[index]->m_rotation;
    const double d[3] = {r.x - startRotation.x, r.y - startRotation.y, r.z - startRotation.z};
    for (int k = 0; k < 3; ++k)
      if (d[k] != 0) undo.PushStep(index, 2, char('x' + k), d[k]);
  }
  int GetTreeShown() override { return treeShown; }
  int GetTreePane() override { return treePane; }
  KxVOffscreen* preview = nullptr;
  KxVOffscreen* GetPagePreview() override { return preview; }
  KxVOffscreen* GetViewImage(int) override { return nullptr; }
  std::vector<int>* GetViewImageBlocks(int) override { return nullptr; }
  int GetPreviewLevel() override { return -1; }
  double GetPreviewLevelPercent() override { return 100; }
};

void HoldKeys(std::initializer_list<int> keys) {
  BYTE state[256] = {};
  for (int k : keys) state[k] = 0x80;
  SetKeyboardState(state);
}

struct FourPanes : ::testing::Test {
  Pk3DTestHost host{800, 600};
  FakeOwner owner;
  PKW4PlaneViewSplit split;
  HWND h = nullptr;

  // The scene is made before the window, as the dialog imports it before creating it.
  virtual void MakeScene() {}
  void SetUp() override {
    HoldKeys({});
    owner.split = &split;
    MakeScene();
    split.SetOwner(&owner);
    ASSERT_TRUE(split.Create(host.hwnd, WS_CHILD | WS_VISIBLE, 0, (HMENU)9003, "", 0, 0, 800, 600));
    h = split.GetHandle();
  }
  void TearDown() override { HoldKeys({}); }
  void Send(UINT m, POINT p, WPARAM keys = 0) { SendMessageA(h, m, keys, Pk3DTestHost::At(p.x, p.y)); }
  // A drag with button messages down/up, moved in `steps` equal steps.
  void Drag(UINT down, UINT up, POINT from, POINT to, int steps = 4, WPARAM keys = 0) {
    Send(down, from, keys);
    for (int i = 1; i <= steps; ++i)
      Send(WM_MOUSEMOVE, {from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps}, keys);
    Send(up, to, keys);
  }
  POINT Centre(int pane) const {
    const RECT& r = split.GetPaneRect(pane);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  // Where a world point shows in a pane (client pixels).
  POINT Show(int pane, PK3D4PlanVector w) {
    owner.scene.Update();
    PK3D4PlanVector q;
    EXPECT_TRUE(owner.scene.ProjectWorld(pane, w, q));
    tagPANEVIEW v;
    split.GetPaneView(pane, &v, true);
    return ProjectToPane(v, q.x, q.y);
  }
  void Paint() {
    owner.redraw = 0x110100;
    split.Invalidate(0x100);
    UpdateWindow(h);
  }
  std::string SavePicture(const char* name) {
    std::filesystem::create_directories("e2e/four_plane_view");
    const std::string path = std::string("e2e/four_plane_view/") + name + ".png";
    EXPECT_TRUE(pkSaveWindowPng(h, path.c_str()));
    return path;
  }
};

}  // namespace

TEST_F(FourPanes, PanesAreNumberedAroundTheSplitPointAndFollowResizing) {
  EXPECT_EQ(split.m_splitX, 400);
  EXPECT_EQ(split.m_splitY, 300);
  const int V = GetSystemMetrics(SM_CXVSCROLL), H = GetSystemMetrics(SM_CYHSCROLL);
  const RECT want[4] = {{401, 0, 800 - V, 300 - H}, {0, 0, 400, 300}, {0, 301, 400, 600}, {401, 301, 800, 600}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(EqualRect(&split.GetPaneRect(i), &want[i])) << "pane " << i;
    EXPECT_EQ(split.GetCanvas(i).width, want[i].right - want[i].left);
    EXPECT_EQ(split.GetCanvas(i).bitCount, i == 0 ? 8 : 32);
  }
  struct {
    POINT p;
    int pane, splitter;
  } hits[] = {{{600, 100}, 0, -1}, {{100, 100}, 1, -1}, {{100, 400}, 2, -1}, {{600, 400}, 3, -1},
              {{400, 100}, -1, 1}, {{100, 300}, -1, 2},  {{403, 300}, -1, 2},
              {{397, 299}, 1, 2}, {{396, 297}, 1, -1}, {{402, 302}, 3, 0}};
  for (const auto& c : hits) {
    EXPECT_EQ(split.HitPane(c.p), c.pane) << c.p.x << "," << c.p.y;
    EXPECT_EQ(split.HitSplitter(c.p), c.splitter) << c.p.x << "," << c.p.y;
  }
  // Resizing scales the split point; a client of 3 pixels or less keeps it.
  split.m_splitX = 500, split.m_splitY = 200;
  MoveWindow(h, 0, 0, 400, 300, TRUE);
  EXPECT_EQ(split.m_splitX, 250);
  EXPECT_EQ(split.m_splitY, 100);
  EXPECT_EQ(split.GetCanvas(1).width, 250);
  owner.redraw = 0;
  MoveWindow(h, 0, 0, 3, 200, TRUE);
  EXPECT_EQ(split.m_splitX, 250);
  EXPECT_EQ(owner.redraw, 0x110100);
}

TEST_F(FourPanes, PaperScrollsWithinItsContentOrIsCentredWhenItFits) {
  const RECT& p = split.GetPaneRect(0);
  const int pw = p.right - p.left, ph = p.bottom - p.top;
  HWND hbar = GetDlgItem(h, PKW4PlaneViewSplit::kIdHScroll), vbar = GetDlgItem(h, PKW4PlaneViewSplit::kIdVScroll);
  ASSERT_TRUE(hbar && vbar);
  // 1000 pixels wide, 100 high: the width scrolls, the height is centred.
  const double zoom = 1.0;
  split.m_perspCentreX = 1e6;
  split.m_perspCentreY = 0;
  split.SetPaper(&zoom, 1000, 100, 1);
  EXPECT_EQ(split.m_scrollX, 1000 - pw - 1);
  EXPECT_EQ(pkGetScrollBarArrows(hbar, SB_CTL), UINT(ESB_ENABLE_BOTH));
  EXPECT_EQ(pkGetScrollBarArrows(vbar, SB_CTL), UINT(ESB_DISABLE_BOTH));
  SCROLLINFO si{sizeof si, SIF_ALL};
  GetScrollInfo(hbar, SB_CTL, &si);
  EXPECT_EQ(int(si.nPage), pw);
  SendMessageA(h, WM_HSCROLL, WPARAM(MAKELONG(SB_THUMBTRACK, 5000)), (LPARAM)hbar);
  EXPECT_EQ(split.m_scrollX, 999 - pw);
  EXPECT_DOUBLE_EQ(split.m_perspCentreX, pw / 2 + 999 - pw);
  SendMessageA(h, WM_HSCROLL, WPARAM(MAKELONG(SB_PAGEUP, 0)), (LPARAM)hbar);
  EXPECT_EQ(split.m_scrollX, 999 - pw - pw);
  RECT inPane, onPaper;
  int both = -1;
  split.GetPaperRects(&inPane, &onPaper, &both);
  EXPECT_EQ(both, 0);
  const RECT wantIn = {0, (ph - 100) / 2, pw, (ph - 100) / 2 + 100}, wantOn = {999 - 2 * pw, 0, 999 - pw, 100};
  EXPECT_TRUE(EqualRect(&inPane, &wantIn));
  EXPECT_TRUE(EqualRect(&onPaper, &wantOn));
  EXPECT_EQ(owner.scene.paneScale[0], 50);
  const double tiny = 0.01;
  split.SetPaper(&tiny, 30, 30, 1);
  EXPECT_EQ(owner.scene.paneScale[0], 2);
}

TEST_F(FourPanes, ThePageShowsItsInkAndTheSplitterFollowsTheMouse) {
  // An 8-bit page image with a square of full ink at (100, 100)-(160, 160).
  pktest::ScratchFolder folder{"pk4pane"};
  KxVirtualMemory pool;
  pool.Create(16u << 20, folder.Path().c_str());
  KxVOffscreen* page = KxVOffscreen::CreateOffscreen(8);
  page->Create(&pool, owner.paperWidth, owner.paperHeight, 600);
  {
    KxVOffscreenAutoLock lock(page, 1);
    for (int y = 100; y < 160; ++y)
      for (int x = 100; x < 160; ++x) {
        page->MoveCursor(x, y);
        page->Set8BitColor(255);
      }
  }
  owner.preview = page;
  owner.background = 1;
  Paint();
  SavePicture("page_picture");
  RECT inPane;
  split.GetPaperRects(&inPane, nullptr, nullptr);
  const RECT& p = split.GetPaneRect(0);
  // At zoom 0.5 the square covers pane pixels 50..80 from the paper's corner.
  const int x0 = p.left + inPane.left, y0 = p.top + inPane.top;
  EXPECT_EQ(Pk3DTestHost::Pixel(h, x0 + 65, y0 + 65), RGB(0, 0, 0));
  EXPECT_EQ(Pk3DTestHost::Pixel(h, x0 + 51, y0 + 79), RGB(0, 0, 0));
  EXPECT_EQ(Pk3DTestHost::Pixel(h, x0 + 48, y0 + 65), RGB(255, 255, 255));
  EXPECT_EQ(Pk3DTestHost::Pixel(h, x0 + 200, y0 + 150), RGB(255, 255, 255));
  owner.background = 0;
  Paint();
  EXPECT_EQ(Pk3DTestHost::Pixel(h, x0 + 65, y0 + 65), RGB(255, 255, 255));
  owner.preview = nullptr;
  KxVOffscreen::DeleteOffscreen(page);

  // A press on the crossing hides the scroll bars until the button comes up; the split
  // point stops one pixel from the left edge and two from the right.
  HWND vbar = GetDlgItem(h, PKW4PlaneViewSplit::kIdVScroll);
  Send(WM_LBUTTONDOWN, {401, 301});
  EXPECT_FALSE(IsWindowVisible(vbar));
  Send(WM_MOUSEMOVE, {-300, 250});
  EXPECT_EQ(split.m_splitX, 1);
  EXPECT_EQ(split.m_splitY, 249);
  Send(WM_MOUSEMOVE, {1500, 250});
  EXPECT_EQ(split.m_splitX, 798);
  Send(WM_LBUTTONUP, {1500, 250});
  EXPECT_TRUE(IsWindowVisible(vbar));
  EXPECT_EQ(split.GetPaneRect(1).right, 798);
  EXPECT_EQ(split.GetCanvas(1).width, 798);
  // Dragging the vertical line moves x only.
  Send(WM_LBUTTONDOWN, {799, 100});
  Send(WM_MOUSEMOVE, {500, 140});
  Send(WM_LBUTTONUP, {500, 140});
  EXPECT_EQ(split.m_splitX, 499);
  EXPECT_EQ(split.m_splitY, 249);
}

TEST_F(FourPanes, SegmentsAreClippedToThePaneAndPointsGoBackAndForth) {
  // Pane 1 is (0, 0)-(400, 300): left and top inclusive, right and bottom compared as they are.
  struct {
    POINT a, b;
    bool kept;
    POINT ca, cb;
  } cases[] = {
      {{10, 10}, {100, 50}, true, {10, 10}, {100, 50}},
      {{-100, 100}, {100, 100}, true, {0, 100}, {100, 100}},
      {{-100, 0}, {100, 200}, true, {0, 100}, {100, 200}},
      {{100, 100}, {500, 100}, true, {100, 100}, {400, 100}},
      {{-5, 10}, {-1, 200}, false, {}, {}},
      {{10, 301}, {390, 400}, false, {}, {}},
      {{200, -50}, {200, 350}, true, {200, 0}, {200, 300}},
  };
  for (const auto& c : cases) {
    POINT a = c.a, b = c.b;
    ASSERT_EQ(split.ClipToPane(1, &a, &b), c.kept) << c.a.x << "," << c.a.y;
    if (!c.kept) continue;
    EXPECT_EQ(a.x, c.ca.x);
    EXPECT_EQ(a.y, c.ca.y);
    EXPECT_EQ(b.x, c.cb.x);
    EXPECT_EQ(b.y, c.cb.y);
  }
  owner.scene.paneScale[1] = 100;
  owner.scene.panCentre[1] = {0.25, -0.5};
  for (int pane : {0, 1, 3}) {
    tagPANEVIEW v;
    split.GetPaneView(pane, &v, true);
    const POINT p = ProjectToPane(v, 0.5, 0.75);
    PK3D4PlanVector back;
    split.PaneToView(pane, p, &back);
    EXPECT_NEAR(back.x, 0.5, 1.0 / v.scale) << pane;
    EXPECT_NEAR(back.y, 0.75, 1.0 / v.scale) << pane;
  }
  tagPANEVIEW v;
  split.GetPaneView(1, &v, true);
  EXPECT_EQ(v.centreX, 200);
  EXPECT_EQ(ProjectToPane(v, 0, 0).x, 200 + 25);  // (0.25 + 0) * 100 + 200
  EXPECT_EQ(ProjectToPane(v, 0, 0).y, 150 + 50);  // view y grows upwards
}

TEST_F(FourPanes, TheRedrawMaskInvalidatesItsPartAndPaintingResetsIt) {
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  auto updated = [&](int mask) {
    UpdateWindow(h);
    ValidateRect(h, nullptr);
    split.Invalidate(mask);
    GetUpdateRgn(h, rgn, FALSE);
    RECT box;
    GetRgnBox(rgn, &box);
    return box;
  };
  for (int i : {0, 1, 2, 3}) {
    RECT box = updated((1 << i) | 0x10000);
    EXPECT_TRUE(EqualRect(&box, &split.GetPaneRect(i))) << i;
  }
  RECT box = updated(0x3);  // the first matching rule only
  EXPECT_TRUE(EqualRect(&box, &split.GetPaneRect(0)));
  box = updated(0x20);
  RECT plan;
  UnionRect(&plan, &split.GetPaneRect(1), &split.GetPaneRect(3));
  EXPECT_TRUE(EqualRect(&box, &plan));
  // All panes (the window system keeps the region's bounding box, so the scroll bars'
  // strips cannot be told apart here).
  updated(0x110080);
  const RECT& p = split.GetPaneRect(0);
  EXPECT_TRUE(PtInRegion(rgn, 10, 10));
  EXPECT_TRUE(PtInRegion(rgn, p.left + 5, p.top + 5));
  EXPECT_TRUE(PtInRegion(rgn, 790, 590));
  DeleteObject(rgn);
  owner.redraw = 0x110100;
  split.Invalidate(0x100);
  UpdateWindow(h);
  EXPECT_EQ(owner.redraw, 0x10100);
}

namespace {

struct FourPanesWithScene : FourPanes {
  PK3D4PlanObject* cube = nullptr;
  PK3D4PlanObject* axes = nullptr;
  void MakeScene() override {
    cube = AddCube(owner.scene, 5, {0, 0, 0}, "cube");
    axes = AddNull(owner.scene, {8, 0, 0}, "axes");
  }
  void SetUp() override {
    FourPanes::SetUp();
    // Building the tree left its caret, and so the selection, on the last object.
    EXPECT_EQ(split.GetSelected(), 1);
    EXPECT_TRUE(axes->m_selected);
    axes->m_selected = 0;
    split.SetSelected(-1);
  }
};

}  // namespace

TEST_F(FourPanesWithScene, PicturesOfTheFourPanes) {
  owner.shade = 1;
  owner.planGrid = 1;
  owner.scene.paneScale[3] = 60;
  cube->m_selected = 1;
  split.SetSelected(0);
  Paint();
  SavePicture("four_panes");
  // Perspective pane: the object shaded in the middle, the page white, grey around it.
  const RECT& p = split.GetPaneRect(0);
  RECT inPane;
  split.GetPaperRects(&inPane, nullptr, nullptr);
  ASSERT_GT(inPane.left, 2);
  EXPECT_EQ(Pk3DTestHost::Pixel(h, p.left + 1, p.top + 30), RGB(162, 162, 162));
  EXPECT_EQ(Pk3DTestHost::Pixel(h, p.left + inPane.left + 4, p.top + inPane.top + 30), RGB(255, 255, 255));
  const POINT mid = Show(0, {0, 0, 0});
  const COLORREF shaded = Pk3DTestHost::Pixel(h, mid.x - 15, mid.y + 15);
  EXPECT_EQ(GetRValue(shaded), GetBValue(shaded));
  EXPECT_NE(shaded, RGB(255, 255, 255));
  // The page frame in red, 2 pixels wide.
  tagPANEVIEW v;
  split.GetPaneView(0, &v, true);
  const int x0 = v.centreX - 300 / 2, y0 = v.centreY - 200 / 2;
  EXPECT_EQ(Pk3DTestHost::Pixel(h, x0 + 25, y0 + 100), RGB(255, 0, 0));
  // Plan panes: the selected cube's edges in magenta; the splitter black.
  int magenta = 0;
  const RECT& top = split.GetPaneRect(1);
  for (int y = top.top; y < top.bottom; ++y)
    for (int x = top.left; x < top.right; ++x) magenta += Pk3DTestHost::Pixel(h, x, y) == RGB(255, 0, 255);
  EXPECT_GT(magenta, 100);
  EXPECT_EQ(Pk3DTestHost::Pixel(h, 400, 50), RGB(0, 0, 0));
  EXPECT_EQ(Pk3DTestHost::Pixel(h, 50, 300), RGB(0, 0, 0));
  // The X handle in the top pane (green, 3 pixels) starts at the cube's origin.
  const POINT o = Show(1, {0, 0, 0});
  EXPECT_EQ(Pk3DTestHost::Pixel(h, o.x + 30, o.y), RGB(0, 255, 0));
  // Camera and its frame drawn in the side pane.
  const POINT eye = Show(3, owner.scene.eye);
  EXPECT_EQ(Pk3DTestHost::Pixel(h, eye.x, eye.y), RGB(76, 243, 163));
}

TEST_F(FourPanesWithScene, RightDragsMoveZoomAndTurnTheView) {
  // Move mode: the camera follows the pointer in the top pane; one undo record at the end.
  owner.dragMode = 4;
  const PK3D4PlanVector eye = owner.scene.eye, target = owner.scene.target;
  const POINT c = Centre(1);
  Drag(WM_RBUTTONDOWN, WM_RBUTTONUP, c, {c.x + 40, c.y});
  const double units = 40.0 / owner.scene.paneScale[1] / k4PlanOrthoScale;
  EXPECT_NEAR(owner.scene.eye.x - eye.x, units, 1e-6);
  EXPECT_NEAR(owner.scene.target.x - target.x, units, 1e-6);
  EXPECT_NEAR(owner.scene.eye.y, eye.y, 1e-9);
  ASSERT_EQ(owner.cameraUndo.size(), 1u);
  EXPECT_EQ(owner.cameraUndo[0], std::make_pair(1, -1));
  // Scale mode: 500 pixels up multiplies the pane's scale by 10, never below 2; with
  // Shift all three plan panes.
  owner.dragMode = 1;
  const int before[3] = {owner.scene.paneScale[1], owner.scene.paneScale[2], owner.scene.paneScale[3]};
  Drag(WM_RBUTTONDOWN, WM_RBUTTONUP, {c.x, 290}, {c.x, -210}, 5);
  EXPECT_EQ(owner.scene.paneScale[1], before[0] * 10);
  EXPECT_EQ(owner.scene.paneScale[2], before[1]);
  Drag(WM_RBUTTONDOWN, WM_RBUTTONUP, {c.x, 10}, {c.x, 5000}, 2);
  EXPECT_EQ(owner.scene.paneScale[1], 2);
  HoldKeys({VK_SHIFT});
  const POINT side = Centre(3);
  Drag(WM_RBUTTONDOWN, WM_RBUTTONUP, {side.x, 590}, {side.x, 440}, 3);
  HoldKeys({});
  const double f = std::pow(10.0, 0.3);
  EXPECT_EQ(owner.scene.paneScale[1], int(2 * f));
  EXPECT_EQ(owner.scene.paneScale[2], int(before[1] * f));
  EXPECT_EQ(owner.scene.paneScale[3], int(before[2] * f));
  // Scale mode in the perspective pane asks the dialog for zoom x 10^-0.2 at 100 down.
  owner.magnifications.clear();
  const POINT pc = Centre(0);
  Drag(WM_RBUTTONDOWN, WM_RBUTTONUP, {pc.x, 20}, {pc.x, 120}, 1);
  ASSERT_FALSE(owner.magnifications.empty());
  EXPECT_NEAR(owner.magnifications.back(), 0.5 * std::pow(10.0, -0.2), 1e-12);
  // Rotate mode orbits the eye about the target.
  owner.dragMode = 2;
  const double distance = Distance(owner.scene.eye, owner.scene.target);
  const PK3D4PlanVector e0 = owner.scene.eye;
  Drag(WM_RBUTTONDOWN, WM_RBUTTONUP, pc, {pc.x + 60, pc.y});
  EXPECT_GT(Distance(owner.scene.eye, e0), 1.0);
  EXPECT_NEAR(Distance(owner.scene.eye, owner.scene.target), distance, 1e-6);
  EXPECT_EQ(owner.cameraUndo.size(), 6u);
}

TEST_F(FourPanesWithScene, ALeftDragOnEmptySpaceMovesTheViewAndAClickSelects) {
  owner.dragMode = 4;
  const PK3D4PlanVector eye = owner.scene.eye;
  const POINT c = Centre(1);
  Drag(WM_LBUTTONDOWN, WM_LBUTTONUP, {c.x + 150, c.y + 100}, {c.x + 110, c.y + 100});
  EXPECT_NEAR(owner.scene.eye.x - eye.x, -40.0 / owner.scene.paneScale[1] / k4PlanOrthoScale, 1e-6);
  EXPECT_EQ(split.GetSelected(), -1);
  ASSERT_EQ(owner.cameraUndo.size(), 1u);
  // A click on the cube selects it at button-up; its tree item becomes the caret.
  Send(WM_LBUTTONDOWN, Show(1, {0, 0, 0}));
  EXPECT_EQ(split.GetSelected(), -1);
  Send(WM_LBUTTONUP, Show(1, {0, 0, 0}));
  EXPECT_EQ(split.GetSelected(), 0);
  EXPECT_TRUE(cube->m_selected);
  EXPECT_EQ(split.GetTree().GetSelectedItem(), split.GetObjectItem(0));
  // With an object selected, a click on empty space changes nothing; on the axes of the
  // null object selects only that one.
  Drag(WM_LBUTTONDOWN, WM_LBUTTONUP, {c.x - 150, c.y - 100}, {c.x - 150, c.y - 100}, 1);
  EXPECT_EQ(split.GetSelected(), 0);
  const POINT onAxis = Show(1, {8, 0, 0});
  Drag(WM_LBUTTONDOWN, WM_LBUTTONUP, {onAxis.x + 20, onAxis.y}, {onAxis.x + 20, onAxis.y}, 1);
  EXPECT_EQ(split.GetSelected(), 1);
  EXPECT_FALSE(cube->m_selected);
  EXPECT_TRUE(axes->m_selected);
  // Ctrl-click toggles the cube's flag and its tree mark.
  Send(WM_LBUTTONDOWN, Show(1, {0, 0, 0}), MK_CONTROL);
  Send(WM_LBUTTONUP, Show(1, {0, 0, 0}), MK_CONTROL);
  EXPECT_TRUE(cube->m_selected);
  EXPECT_TRUE(axes->m_selected);
  EXPECT_TRUE(split.GetTree().IsMarked(split.GetObjectItem(0)));
  // Space pans instead of selecting.
  HoldKeys({VK_SPACE});
  const double pan = owner.scene.panCentre[2].x;
  const POINT f = Centre(2);
  Drag(WM_LBUTTONDOWN, WM_LBUTTONUP, f, {f.x + 32, f.y});
  HoldKeys({});
  EXPECT_NEAR(owner.scene.panCentre[2].x - pan, 32.0 / owner.scene.paneScale[2], 1e-12);
  EXPECT_TRUE(axes->m_selected);
}

TEST_F(FourPanesWithScene, AnObjectTurnsByItsHandleAndTheUndoListTakesItBack) {
  owner.dragMode = 2;
  Send(WM_LBUTTONDOWN, Show(1, {0, 0, 0}));
  Send(WM_LBUTTONUP, Show(1, {0, 0, 0}));
  ASSERT_EQ(split.GetSelected(), 0);
  // The top pane shows the X handle as an arrow to the right of the origin.
  tagAXISHANDLES handles;
  ASSERT_TRUE(split.GetArrowHandles(1, 0, &handles, 0));
  ASSERT_TRUE(handles.visible[0]);
  const POINT origin = Show(1, {0, 0, 0});
  EXPECT_EQ(handles.start[0].x, origin.x);
  EXPECT_EQ(handles.start[0].y, origin.y);
  EXPECT_EQ(handles.end[0].x, origin.x + 70) << "an arrow of 70 pixels";
  EXPECT_EQ(handles.end[0].y, origin.y);
  const POINT grab = {(handles.start[0].x + handles.end[0].x) / 2, (handles.start[0].y + handles.end[0].y) / 2};
  EXPECT_EQ(split.HitHandle(grab, nullptr), 0);
  // Dragging along the arrow turns about x by 0.015 a pixel; one undo record at the end.
  Drag(WM_LBUTTONDOWN, WM_LBUTTONUP, grab, {grab.x + 40, grab.y});
  EXPECT_NEAR(cube->m_rotation.x, 0.6, 1e-9);
  EXPECT_EQ(cube->m_rotation.y, 0.0);
  ASSERT_EQ(owner.objectUndo.size(), 1u);
  EXPECT_EQ(owner.objectUndo[0], std::make_pair(0, 0));
  EXPECT_EQ(split.m_handle, -1);
  // The world matrix follows the turn.
  const PK3D4PlanVector y = TransformDirection(cube->m_world, {0, 1, 0});
  EXPECT_NEAR(y.z, 5 * std::sin(0.6), 1e-9);
  // Never past pi.
  Drag(WM_LBUTTONDOWN, WM_LBUTTONUP, grab, {grab.x + 2000, grab.y}, 10);
  EXPECT_DOUBLE_EQ(cube->m_rotation.x, k4PlanPi);
  EXPECT_EQ(owner.objectUndo.size(), 2u);
  // Undo and redo through the undo list.
  int32_t index;
  uint8_t mode;
  char kind;
  double value;
  ASSERT_TRUE(owner.undo.UndoStep(index, mode, kind, value));
  EXPECT_EQ(kind, 'x');
  cube->m_rotation.x -= value;
  EXPECT_NEAR(cube->m_rotation.x, 0.6, 1e-9);
  ASSERT_TRUE(owner.undo.RedoStep(index, mode, kind, value));
  cube->m_rotation.x += value;
  EXPECT_DOUBLE_EQ(cube->m_rotation.x, k4PlanPi);
  // Without a handle, a drag in the top pane turns about y.
  cube->m_rotation = {};
  cube->SetTransform(cube->m_scale, cube->m_rotation, cube->m_position);
  Drag(WM_LBUTTONDOWN, WM_LBUTTONUP, {grab.x, grab.y + 60}, {grab.x, grab.y + 20});
  EXPECT_NEAR(cube->m_rotation.y, 0.6, 1e-9);
  EXPECT_NEAR(cube->m_rotation.x, 0.0, 1e-9);
}

TEST_F(FourPanesWithScene, MovesAndSizesFollowTheDragMode) {
  owner.dragMode = 4;
  Send(WM_LBUTTONDOWN, Show(2, {0, 0, 0}));
  Send(WM_LBUTTONUP, Show(2, {0, 0, 0}));
  ASSERT_EQ(split.GetSelected(), 0);
  // The front pane's y handle moves along y only.
  tagAXISHANDLES handles;
  ASSERT_TRUE(split.GetArrowHandles(2, 0, &handles, 0));
  const POINT grab = {(handles.start[1].x + handles.end[1].x) / 2, (handles.start[1].y + handles.end[1].y) / 2};
  Drag(WM_LBUTTONDOWN, WM_LBUTTONUP, grab, {grab.x + 30, grab.y - 48});
  const double units = 48.0 / owner.scene.paneScale[2] / k4PlanOrthoScale;
  EXPECT_NEAR(cube->m_position.y, units, 1e-6);
  EXPECT_EQ(cube->m_position.x, 0.0);
  EXPECT_EQ(owner.startPosition, PK3D4PlanVector());
  // Scale mode: dragging up 200 pixels in a plan pane makes it 10^0.3 times bigger.
  owner.dragMode = 1;
  const POINT far = {Centre(2).x + 150, Centre(2).y + 120};
  Drag(WM_LBUTTONDOWN, WM_LBUTTONUP, far, {far.x, far.y - 200});
  EXPECT_NEAR(cube->m_scale.x, 5 * std::pow(10.0, 0.3), 1e-9);
  EXPECT_EQ(cube->m_scale.z, cube->m_scale.x);
  EXPECT_DOUBLE_EQ(owner.startScale, 5.0);
}

TEST_F(FourPanesWithScene, TheManipulationControlMovesAlongWhatItReports) {
  owner.dragMode = 1;
  cube->m_selected = 1;
  split.SetSelected(0);
  Paint();  // the control's arrows follow the handles as drawn
  tagAXISHANDLES h;
  ASSERT_TRUE(split.GetArrowHandles(0, 0, &h, 1));
  // The x-y square above right of the origin: a step right moves along x only, a step up
  // along y only.
  const POINT square = {h.start[0].x + 16, h.start[0].y - 16};
  Send(WM_LBUTTONDOWN, square);
  EXPECT_EQ(owner.dragMode, 4);
  EXPECT_EQ(owner.dragPending, 1);
  Send(WM_MOUSEMOVE, {square.x + 10, square.y});
  EXPECT_GT(cube->m_position.x, 0.0);
  EXPECT_EQ(cube->m_position.y, 0.0);
  const double x = cube->m_position.x;
  Send(WM_MOUSEMOVE, {square.x + 10, square.y - 10});
  EXPECT_EQ(cube->m_position.x, x);
  EXPECT_GT(cube->m_position.y, 0.0);
  Send(WM_LBUTTONUP, {square.x + 10, square.y - 10});
  // One undo record; the drag mode the control switched comes back.
  ASSERT_EQ(owner.objectUndo.size(), 1u);
  EXPECT_EQ(owner.dragMode, 1);
  EXPECT_EQ(owner.dragPending, 0);
  // Far away down the z axis, a drag on the z arrow towards the distance stops at -1000.
  cube->SetTransform(cube->m_scale, cube->m_rotation, {0, 0, -995});
  Paint();
  ASSERT_TRUE(split.GetArrowHandles(0, 0, &h, 1));
  ASSERT_TRUE(h.visible[2]);
  const POINT grab = {(h.start[2].x + h.end[2].x) / 2, (h.start[2].y + h.end[2].y) / 2};
  const double len = std::hypot(h.end[2].x - h.start[2].x, h.end[2].y - h.start[2].y);
  const POINT away = {grab.x - LONG(std::lround(300 * (h.end[2].x - h.start[2].x) / len)),
                      grab.y - LONG(std::lround(300 * (h.end[2].y - h.start[2].y) / len))};
  Drag(WM_LBUTTONDOWN, WM_LBUTTONUP, grab, away, 20);
  EXPECT_EQ(cube->m_position.z, -1000.0);
  EXPECT_EQ(owner.objectUndo.size(), 2u);
}

TEST_F(FourPanesWithScene, PickingPrefersTheNearerFaceAndNullAxesWithinEightPixels) {
  PK3D4PlanObject* front = AddCube(owner.scene, 2, {0, 3, 12}, "front");  // nearer the camera
  owner.scene.paneScale[1] = 160;
  const POINT p = Show(0, {0, 3, 12});
  double depth = 0;
  EXPECT_EQ(split.PickObject(p, 0, &depth), 2);
  EXPECT_GT(depth, 0.0);
  front->m_hidden = 1;
  EXPECT_EQ(split.PickObject(p, 0, nullptr), 0);
  EXPECT_EQ(split.PickObject(Show(1, {0, 3, 12}), 1, nullptr), 2);  // hidden objects stay in the plan panes
  EXPECT_EQ(split.PickObject(Show(1, {0, 0, 0}), 1, nullptr), 0);
  // The null object's x axis in the front pane runs horizontally through its origin.
  const POINT o = Show(2, {8, 0, 0});
  tagAXISHANDLES h;
  ASSERT_TRUE(split.GetSegmentHandles(2, 1, &h));
  ASSERT_TRUE(h.visible[0]);
  EXPECT_EQ(h.start[0].y, o.y);
  // 30 pixels to each side of the origin.
  EXPECT_EQ(std::min(h.start[0].x, h.end[0].x), o.x - 30);
  EXPECT_EQ(std::max(h.start[0].x, h.end[0].x), o.x + 30);
  EXPECT_EQ(split.PickObject({o.x + 10, o.y + 8}, 2, nullptr), 1);
  EXPECT_EQ(split.PickObject({o.x + 10, o.y + 9}, 2, nullptr), -1);
}

TEST_F(FourPanesWithScene, AxisMarkersTurnTheCameraAndTheYMarkersOnlyMoveUpAndDown) {
  owner.cameraMode = 1;
  PK3D4PlanVector q;
  owner.scene.Update();
  // The default camera looks down at 15 degrees: +Y points away and has no marker, -Y
  // vanishes far below the pane and is shown at its bottom edge.
  EXPECT_FALSE(owner.scene.ProjectDirection({0, 1, 0}, q));
  ASSERT_TRUE(owner.scene.ProjectDirection({0, -1, 0}, q));
  tagPANEVIEW v;
  split.GetPaneView(0, &v, true);
  const POINT m = ProjectToPane(v, q.x, q.y);
  const RECT& r = split.GetPaneRect(0);
  ASSERT_TRUE(m.x >= r.left && m.x < r.right && m.y >= r.bottom);
  POINT at;
  EXPECT_EQ(split.HitAxisMarker({m.x + 4, r.bottom - 10}, &at), 3);
  EXPECT_EQ(at.y, m.y);  // the unclipped point
  EXPECT_EQ(split.HitAxisMarker({m.x + 5, r.bottom - 5}, nullptr), -1);
  EXPECT_EQ(split.HitAxisMarker({m.x, r.bottom - 11}, nullptr), -1);
  // -Z vanishes just above the middle of the pane.
  ASSERT_TRUE(owner.scene.ProjectDirection({0, 0, -1}, q));
  const POINT z = ProjectToPane(v, q.x, q.y);
  EXPECT_EQ(split.HitAxisMarker({z.x - 4, z.y + 4}, nullptr), 5);
  // Dragging the -Y marker sideways does not move it; up and down turns the camera.
  const PK3D4PlanVector eye = owner.scene.eye;
  const POINT grab = {m.x, r.bottom - 5};
  Send(WM_LBUTTONDOWN, grab);
  Send(WM_MOUSEMOVE, {grab.x + 40, grab.y});
  EXPECT_EQ(split.m_markerPoint.x, m.x);
  EXPECT_EQ(split.m_markerPoint.y, m.y);
  Send(WM_MOUSEMOVE, {grab.x + 40, grab.y - 300});
  EXPECT_EQ(split.m_markerPoint.y, m.y - 300);
  Send(WM_LBUTTONUP, {grab.x + 40, grab.y - 300});
  EXPECT_GT(Distance(owner.scene.eye, eye), 1e-6);
  ASSERT_EQ(owner.cameraUndo.size(), 1u);
  EXPECT_EQ(owner.cameraUndo[0], std::make_pair(0, 3));
}

namespace {

struct FourPanesWithTree : FourPanes {
  void MakeScene() override {
    PK3D4PlanObject* a = AddCube(owner.scene, 1, {}, "A");
    PK3D4PlanObject* a1 = AddCube(owner.scene, 1, {}, "A1");
    PK3D4PlanObject* a2 = AddCube(owner.scene, 1, {}, "A2");
    PK3D4PlanObject* b = AddCube(owner.scene, 1, {}, "B");
    (void)a;
    a1->m_parentIndex = 0;
    a2->m_parentIndex = 1;
    b->m_hidden = 1;
    owner.scene.LinkHierarchy();
  }
  std::string Text(HTREEITEM item) {
    char buf[64] = "";
    TVITEMA it{};
    it.mask = TVIF_TEXT;
    it.hItem = item;
    it.pszText = buf;
    it.cchTextMax = sizeof buf;
    split.GetTree().GetItem(&it);
    return buf;
  }
  int Image(HTREEITEM item) {
    TVITEMA it{};
    it.mask = TVIF_IMAGE;
    it.hItem = item;
    split.GetTree().GetItem(&it);
    return it.iImage;
  }
};

}  // namespace

TEST_F(FourPanesWithTree, TheTreeListsTheCameraAndTheHierarchyAndSelectsWithTheViews) {
  PKWMultipleTreeView& tree = split.GetTree();
  HTREEITEM cam = tree.GetRootItem();
  ASSERT_EQ(cam, split.GetCameraItem());
  EXPECT_EQ(Text(cam), "\xD5\xD5\xCF\xE0\xBB\xFA");  // the word for camera in the code page
  EXPECT_EQ(Image(cam), 2);
  HTREEITEM a = tree.GetNextSiblingItem(cam);
  EXPECT_EQ(Text(a), "A");
  HTREEITEM a1 = tree.GetChildItem(a);
  EXPECT_EQ(Text(a1), "A1");
  EXPECT_EQ(Text(tree.GetChildItem(a1)), "A2");
  EXPECT_TRUE(tree.GetItemState(a1, TVIS_EXPANDED) & TVIS_EXPANDED);
  HTREEITEM b = tree.GetNextSiblingItem(a);
  EXPECT_EQ(Text(b), "B");
  EXPECT_EQ(Image(b), 1);
  EXPECT_EQ(Image(a), 0);
  // The camera item turns camera mode on; an object item off again.
  tree.SelectItem(cam);
  EXPECT_EQ(owner.cameraMode, 1);
  EXPECT_EQ(split.GetSelected(), -1);
  tree.SelectItem(a1);
  EXPECT_EQ(owner.cameraMode, 0);
  EXPECT_EQ(split.GetSelected(), 1);
  EXPECT_TRUE(owner.scene.objects[1]->m_selected);
  // Camera and an object marked together: the object stays, the camera loses its mark.
  tree.ClearMarks();
  tree.SetMark(cam, true);
  tree.SetMark(b, true);
  split.OnTreeMultiSelChanged();
  EXPECT_FALSE(tree.IsMarked(cam));
  EXPECT_TRUE(owner.scene.objects[3]->m_selected);
  EXPECT_FALSE(owner.scene.objects[1]->m_selected);
  // Shown over the pane the dialog names.
  owner.treeShown = 1;
  owner.treePane = 2;
  split.ShowObjectTree(1);
  RECT wr;
  GetWindowRect(tree.GetHandle(), &wr);
  MapWindowPoints(nullptr, h, reinterpret_cast<POINT*>(&wr), 2);
  EXPECT_TRUE(EqualRect(&wr, &split.GetPaneRect(2)));
  EXPECT_TRUE(IsWindowVisible(tree.GetHandle()));
}

TEST(FourPlaneManipulator, PartsAndWhatADragAnswers) {
  PK3DManipulateCtrl m;
  ASSERT_EQ(m.Initialize(1, 3, 36), 1);
  // Arrows: x to the right, y up, z to the left.
  m.SetAngles(float(-k4PlanPi / 2), 0.0f, float(-3 * k4PlanPi / 2), 0);
  EXPECT_EQ(m.PartAt(150, 100), PK3DManipulateCtrl::kArrowX);
  EXPECT_EQ(m.PartAt(100, 50), PK3DManipulateCtrl::kArrowY);
  EXPECT_EQ(m.PartAt(50, 100), PK3DManipulateCtrl::kArrowZ);
  EXPECT_EQ(m.PartAt(116, 84), PK3DManipulateCtrl::kSquareXY);
  EXPECT_EQ(m.PartAt(100 + 95, 100), PK3DManipulateCtrl::kScale);
  EXPECT_EQ(m.PartAt(140, 140), PK3DManipulateCtrl::kFree);
  EXPECT_EQ(m.PartAt(10, 10), PK3DManipulateCtrl::kNone);
  HWND w = reinterpret_cast<HWND>(1);
  struct {
    POINT at;
    int mode;
    double amount[3];
  } cases[] = {{{150, 100}, 1, {10, 0, 0}}, {{100, 50}, 1, {0, -4, 0}}, {{50, 100}, 1, {0, 0, 6}},
               {{116, 84}, 1, {10, -4, 0}}, {{140, 140}, 0, {-0.12, 0.3, 0}}};
  for (const auto& c : cases) {
    int mode = -1;
    ASSERT_EQ(m.OnButtonDown(w, c.at.x + 1000, c.at.y, 1000, 0, &mode), 1);
    EXPECT_EQ(mode, c.mode);
    PK3DManipulateCtrl::Result r;
    EXPECT_EQ(m.OnDrag(reinterpret_cast<HWND>(2), c.at.x + 1010, c.at.y - 4, 1000, 0, &r), 0);
    ASSERT_EQ(m.OnDrag(w, c.at.x + 1010, c.at.y - 4, 1000, 0, &r), 1);
    EXPECT_EQ(r.mode, c.mode);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(r.amount[k], c.amount[k], 1e-12) << c.at.x << "," << c.at.y;
    EXPECT_EQ(m.OnButtonUp(w, c.at.x + 1010, c.at.y - 4, 1000, 0, &r), 1);
    EXPECT_EQ(m.OnButtonUp(w, c.at.x + 1010, c.at.y - 4, 1000, 0, &r), 0);
  }
  EXPECT_EQ(m.OnButtonDown(w, 5, 5, 0, 0, nullptr), 0);
  // The scale ring answers 100 times the radial change, its kept value within 450.
  int mode;
  ASSERT_EQ(m.OnButtonDown(w, 195, 100, 0, 0, &mode), 1);
  EXPECT_EQ(mode, 2);
  PK3DManipulateCtrl::Result r;
  m.OnDrag(w, 197, 100, 0, 0, &r);
  EXPECT_NEAR(r.amount[0], 200, 1e-9);
  m.OnDrag(w, 205, 100, 0, 0, &r);
  EXPECT_NEAR(r.amount[0], 250, 1e-9);
  EXPECT_EQ(m.GetScaleAmount(), 450);
  m.OnButtonUp(w, 205, 100, 0, 0, &r);
}
