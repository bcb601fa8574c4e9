/*
 * Renders a 3D scene into a layer image and turns pointer input on it into object or camera
 * changes. Draw lays down the ground grid, then lines or re-toned shading, and the manipulator
 * last. A press either grabs the manipulator or picks an object; OnDrag applies the movement step
 * by step, and OnButtonUp records the sum as one undo step. Picking and the selection frame read
 * the projected corners stored in the scene's faces, so both depend on the projection last
 * computed. The drag flag also feeds back into drawing, because it can switch the display to a
 * simpler kind until the button is released.
 */
#include "CMTImport3DPreview.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "JM3DRenderHelpers.h"
#include "JM3DRenderer.h"
#include "JM3DRenderingImageVO.h"
#include "JM3DScene.h"
#include "KxVOffscreen.h"
#include "KxVirtualMemory.h"
#include "PK3DLightRotation.h"
#include "PK3DRXUndo.h"
#include "PKBitmap.h"
#include "PKGroupLayer.h"
#include "PKPageInfo.h"
#include "PKPageViewBase.h"
#include "JM3DRenderToLayers.h"
#include "KxVOffscreenAutoLock.h"
#include "PKW3DRXObjectDlg.h"
#include "PKW3DRXRenderDlg.h"
#include "PKW3DRXSceneDlg.h"
#include "PKW3DRXView.h"
#include "win32/gdi.h"

namespace PKTOOL {

namespace {

// Ten pixels of pointer travel turn the object or camera by 5 degrees.
constexpr double kDegreesPerPixel = 0.5;
constexpr double kPi = 3.141592653589793;
constexpr uint32_t kLineColour = 0xFF000000u;
constexpr uint32_t kGridColour = 0xFFC0C0C0u;
// The flat grey of objects shown without shading.
constexpr uint8_t kUnshadedGrey = 235;
// The background of the manipulator's own drawing (no part is drawn in it).
constexpr uint32_t kManipulatorKey = 0x00FE00FEu;

// Twice the signed area of (a, b, p): which side of a-b the point lies on.
double Side(const JM3DVector& a, const JM3DVector& b, double x, double y) {
  // For a = (0,0), b = (10,0) and the point (5,3) this gives 10 * 3 - 0 * 5 = 30. A point on the
  // other side gives a negative value, and one on the line gives 0.
  return (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
}

}  // namespace

CMTImport3DPreview::CMTImport3DPreview() = default;
CMTImport3DPreview::~CMTImport3DPreview() = default;

// Only stores the values. Draw takes its size from the image it is given, while DrawForLayer
// projects with the size kept here.
void CMTImport3DPreview::SetTarget(double scale, int width, int height) {
  m_scale = scale;
  m_width = width;
  m_height = height;
}

void CMTImport3DPreview::SelectObject(int index, int notify) {
  // An index without an object falls back to the camera, so a stale index is not kept. Without an
  // owner there is no scene to check against and the index is stored as given.
  if (m_owner && !m_owner->GetScene().Object(index)) index = -1;
  m_selected = index;
  if (!m_owner) return;
  if (notify) {
    // The manipulator is turned before the redraw so that the new picture already shows it at the
    // angles of the newly selected object.
    TurnManipulator();
    m_owner->RedrawSelection();
  }
  if (PKW3DRXObjectDlg* page = m_owner->GetObjectPage(); page && page->GetHandle()) page->RefreshAll();
  if (PKW3DRXChildDlg2* page = m_owner->m_scenePageBase; page && page->GetHandle()) page->RefreshAfterStep();
}

int CMTImport3DPreview::GetDisplayKind() const {
  const PKW3DRXSceneDlg* page = m_owner ? m_owner->GetScenePage() : nullptr;
  if (!page || !page->GetHandle()) return kDisplayShaded;
  // During a drag the "while editing" boxes are asked first. If neither is set, the ordinary boxes
  // below still decide. In both pairs the simple display wins over the wire frame.
  if (m_dragging) {
    if (page->IsSimpleDisplayWhileEditing()) return kDisplaySimple;
    if (page->IsWireframeWhileEditing()) return kDisplayWireframe;
  }
  if (page->IsSimpleDisplay()) return kDisplaySimple;
  if (page->IsWireframe()) return kDisplayWireframe;
  return kDisplayShaded;
}

int CMTImport3DPreview::IsGridShown() const {
  if (!m_owner) return 0;
  const PKW3DRXSceneDlg* page = m_owner->GetScenePage();
  if (page && page->GetHandle()) return page->IsGridShown();
  return m_owner->GetSettings().showGrid != 0;
}

// The steps build on each other: clear, grid, objects, then the manipulator on top. The early
// returns all come before any object is hidden, so the temporary hiding is always undone further
// down.
bool CMTImport3DPreview::Draw(KxVOffscreen* layerImage, int invalidate) {
  if (!m_owner || !layerImage) return false;
  JM3DScene& scene = m_owner->GetScene();
  const int width = layerImage->GetWidth(), height = layerImage->GetHeight();
  if (width <= 0 || height <= 0) return false;
  layerImage->DestroyAllBlock();
  // Marks the view as changed so that the projection is computed again even if size and camera
  // stayed the same.
  if (invalidate) scene.m_viewChanged = 1;
  // While the file dialog previews, the objects it added stay out of the picture.
  std::vector<JM3DObject*> hidden;
  if (m_fileDialogOpen)
    for (int i = m_oldObjectCount; i < scene.ObjectCount(); ++i)
      if (JM3DObject* object = scene.Object(i); object && object->m_hidden != 1) {
        // Only objects that were not hidden already are remembered. The loop that shows them again
        // therefore leaves alone those that were hidden before the call.
        object->m_hidden = 1;
        hidden.push_back(object);
      }
  const tagRENDERSETTINGS& settings = m_owner->GetSettings();
  // The ground grid first: the objects are drawn over it.
  if (IsGridShown()) {
    // The grid is drawn through the scene's projection, so the view size has to match the image
    // before it is drawn.
    scene.SetViewSize(width, height, 1);
    DrawGroundGrid(kGridColour, scene, layerImage, nullptr, 1);
  }
  bool drawn = true;
  const int kind = GetDisplayKind();
  // An empty scene takes this branch too: the renderer is not started, the grid alone remains and
  // the result is true.
  if (kind != kDisplayShaded || scene.ObjectCount() == 0) {
    scene.SetViewSize(width, height, 1);
    if (kind != kDisplayShaded) DrawLines(layerImage, kind);
  } else {
    double light[3];
    if (PKW3DRXRenderDlg* render = m_owner->GetRenderPage(); render && render->GetHandle()) {
      // With the render page open its light control decides, so an edit there shows before it
      // reaches the settings. Otherwise the direction is +z turned by the stored angles, with its
      // z negated afterwards.
      render->m_lightWnd.GetLightVector(light);
    } else {
      PK3DLightRotation rotation;
      rotation.SetRotation(settings.lightAngles);
      const PK3DDirection d = rotation.TransformDirection({0, 0, 1});
      light[0] = d.x;
      light[1] = d.y;
      light[2] = -d.z;
    }
    JM3DRenderingImageVO set(layerImage->GetResolution());
    set.SetShadeImage(layerImage);
    JM3DRenderer renderer(&scene);
    renderer.SetSmoothing(settings.smoothing);
    drawn = renderer.Render(kxGetVirtualMemory(), &set, 32, nullptr, width, height, light, 0, nullptr);
    // Re-toning needs the depth image that Render has just filled, so it can only follow a
    // successful render. Shading display 0 keeps the renderer's own grey.
    if (drawn && m_shadingDisplay != 0) ApplyShading(layerImage, set.GetDepthImage(), width, height);
    // The layer image belongs to the caller, so it is detached before the local set is destroyed.
    set.SetShadeImage(nullptr);
  }
  for (JM3DObject* object : hidden) object->m_hidden = 0;
  // Comes last so that neither the objects nor the re-toning can cover or recolour it.
  DrawManipulator(layerImage);
  return drawn;
}

// Works from world vertices and carries each end into camera space, where the segment is clipped.
// Draw must have set the view size beforehand.
void CMTImport3DPreview::DrawLines(KxVOffscreen* layerImage, int kind) {
  JM3DScene& scene = m_owner->GetScene();
  auto segment = [&](const JM3DVector& a, const JM3DVector& b) {
    DrawClippedSegment(scene.WorldToCamera(a), scene, scene.WorldToCamera(b), layerImage, nullptr, 1, kLineColour);
  };
  for (int i = 0; i < scene.ObjectCount(); ++i) {
    const JM3DObject* object = scene.Object(i);
    if (!object || object->m_hidden == 1) continue;
    const std::vector<JM3DVector>& v = object->m_worldVertices;
    if (kind == kDisplaySimple) {
      // The object's box: its twelve edges.
      JM3DBox box;
      for (const JM3DVector& p : v) box.AddPoint(p);
      if (box.IsEmpty()) continue;
      const JM3DVector lo = box.min, hi = box.max;
      // The bits of k choose the corner: 1 for x, 2 for y, 4 for z. k = 5 gives (hi.x, lo.y,
      // hi.z).
      auto corner = [&](int k) { return JM3DVector{k & 1 ? hi.x : lo.x, k & 2 ? hi.y : lo.y, k & 4 ? hi.z : lo.z}; };
      // Each corner is joined only to those that differ by one bit it does not have, so no edge is
      // drawn twice. Corner 0 starts three edges, corner 7 none, and the sum is twelve.
      for (int k = 0; k < 8; ++k)
        for (int bit : {1, 2, 4})
          if (!(k & bit)) segment(corner(k), corner(k | bit));
      continue;
    }
    for (const JM3DFace& face : object->m_faces) {
      if (face.flags & kJM3DFaceReversed) continue;
      // The cast turns a negative index into a very large one, so the single comparison below
      // rejects indices that are out of range at either end.
      const size_t a = static_cast<size_t>(face.vertex[0]), b = static_cast<size_t>(face.vertex[1]),
                   c = static_cast<size_t>(face.vertex[2]);
      if (a >= v.size() || b >= v.size() || c >= v.size()) continue;
      segment(v[a], v[b]);
      segment(v[b], v[c]);
      segment(v[c], v[a]);
    }
  }
}

// Replaces the grey of each pixel an object covers through a 256-entry table. The depth image
// tells those pixels from the background, so the grid and empty areas keep their colour.
void CMTImport3DPreview::ApplyShading(KxVOffscreen* layerImage, KxVOffscreen* depth, int width, int height) {
  if (!depth) return;
  uint8_t map[256];
  if (m_shadingDisplay == 1) {
    // Bands of the gradation bar's stops (the render page's, as edited).
    tagRENDERSETTINGS s = m_owner->GetSettings();
    // The copy of the settings takes the values being edited on the open render page. The stored
    // settings stay unchanged.
    if (PKW3DRXRenderDlg* render = m_owner->GetRenderPage(); render && render->GetHandle()) {
      s.toneStopCount = render->m_toneWnd.StopCount();
      for (int i = 0; i < 10; ++i) {
        s.toneStopLevels[i] = render->m_toneWnd.LevelByRank(i);
        s.toneStopDensities[i] = render->m_densities[i];
      }
      const int mode = PKW3DRXRenderDlg::EncodeMode(render->m_outlineKind, render->m_shadowKind, render->m_finalOutput);
      // A negative result means the page's choices give no mode, and the stored output mode then
      // stays in force.
      if (mode >= 0) s.outputMode = mode;
    }
    JM3DBuildShadeMap(s, s.outputMode, map);
  } else {
    std::memset(map, kUnshadedGrey, sizeof map);
  }
  // Cut down to the area both images share, so neither cursor leaves its image if the sizes
  // differ.
  width = std::min(width, std::min(layerImage->GetWidth(), depth->GetWidth()));
  height = std::min(height, std::min(layerImage->GetHeight(), depth->GetHeight()));
  const bool deep = layerImage->GetBitCount() > 16;
  KxVOffscreenAutoLock depthLock(depth, 0), imageLock(layerImage, 1);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Blocks exist only where something was written. A missing block therefore means no depth,
      // and it is skipped before the cursor is moved there.
      if (!depth->GetBlockExist(x, y)) continue;
      depth->MoveCursor(x, y);
      float z;
      // Copied byte by byte because the address is a plain byte pointer, which must not be read
      // directly as a float.
      std::memcpy(&z, depth->GetCurrentAddress(), sizeof z);
      if (z == JM3DRenderingImageVO::kNoDepth) continue;
      layerImage->MoveCursor(x, y);
      if (deep) {
        uint8_t* p = layerImage->GetCurrentAddress();
        if (!p) continue;
        // The rendered grey is equal in the three channels, so the first serves as table index.
        // The fourth byte is left as it is.
        p[0] = p[1] = p[2] = map[p[0]];
      } else {
        const uint8_t value = layerImage->Get8BitColor();
        // The 8-bit image holds the inverse of the grey value, so it is inverted on the way in and
        // out. A stored 55 looks up entry 200; if that entry is 235, 20 is written back.
        layerImage->Set8BitColor(static_cast<uint8_t>(255 - map[255 - value]));
      }
    }
}

// The size of a pixel grows with the distance from the camera: camera.z = 400 with a factor of 800
// gives 0.5 units per pixel. A return of 0 means the origin cannot be projected, and callers must
// not scale by it.
double CMTImport3DPreview::PixelSize(const JM3DObject& object) const {
  const JM3DScene& scene = m_owner->GetScene();
  const JM3DVector origin = object.m_world.TransformPoint(JM3DVector{0, 0, 0});
  JM3DVector camera, screen;
  if (!scene.ProjectPoint(origin, camera, screen)) return 0.0;
  double factor = 0;
  JM3DVector unused;
  if (!scene.ProjectCameraPoint(camera, unused, factor) || factor <= 0) return 0.0;
  return camera.z / factor;
}

bool CMTImport3DPreview::GetManipulatorOrigin(int& left, int& top) const {
  if (!m_owner) return false;
  const JM3DScene& scene = m_owner->GetScene();
  // The code counts on Object giving null for -1, which is how the selected camera ends up without
  // a manipulator.
  const JM3DObject* object = scene.Object(m_selected);
  if (!object || object->m_hidden == 1) return false;
  JM3DVector camera, screen;
  if (!scene.ProjectPoint(object->m_world.TransformPoint(JM3DVector{0, 0, 0}), camera, screen)) return false;
  // Must come before the conversion to int. An origin close to the camera plane can project to
  // huge or non-finite values, which an int cannot hold.
  if (!std::isfinite(screen.x) || !std::isfinite(screen.y) || std::fabs(screen.x) > 1e6 || std::fabs(screen.y) > 1e6)
    return false;
  // The projected origin is the centre of the manipulator, so half its size is taken off to get
  // the corner.
  left = static_cast<int>(std::lround(screen.x)) - PK3DManipulateCtrl::kSize / 2;
  top = static_cast<int>(std::lround(screen.y)) - PK3DManipulateCtrl::kSize / 2;
  return true;
}

// Sets two groups of angles: the rings from the object's rotation values, the arrows from its axes
// as projected. The control is initialised on first use, so callers need not prepare it.
void CMTImport3DPreview::TurnManipulator() {
  if (!m_owner) return;
  if (!m_manipulator.IsInitialised() && !m_manipulator.Initialize(1, 3, 36)) return;
  const JM3DScene& scene = m_owner->GetScene();
  const JM3DObject* object = scene.Object(m_selected);
  if (!object) return;
  // Object rotations are kept in degrees while the control takes radians: 90 becomes about 1.571.
  const double r = kPi / 180.0;
  // Rings: turn about x, y, z (the rotation holds the turn about x second).
  m_manipulator.SetAngles(static_cast<float>(object->m_rotation.y * r), static_cast<float>(object->m_rotation.x * r),
                          static_cast<float>(object->m_rotation.z * r), 1);
  // Arrows: the object's axes as they point on the screen.
  JM3DVector camera, o;
  const JM3DVector origin = object->m_world.TransformPoint(JM3DVector{0, 0, 0});
  // The rings are already set at this point; if the origin cannot be projected, the arrows keep
  // their earlier angles.
  if (!scene.ProjectPoint(origin, camera, o)) return;
  float angles[3] = {0, 0, 0};
  const JM3DVector axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int k = 0; k < 3; ++k) {
    // Projects a point one step along the object's own axis; its offset from the projected origin
    // gives the direction on the screen.
    const JM3DVector tip = origin + object->m_world.TransformDirection(axes[k]);
    JM3DVector c, p;
    if (!scene.ProjectPoint(tip, c, p)) continue;
    const double dx = p.x - o.x, dy = p.y - o.y;
    // An axis pointing straight at or away from the viewer has no direction on the screen. Its
    // arrow keeps the angle 0.
    if (dx == 0 && dy == 0) continue;
    // Angle 0 is an arrow pointing up. With y running down, up is dy < 0, so atan2 gives -90
    // degrees and the result is 90 - 90 = 0. An axis pointing right gives -90 degrees.
    angles[k] = static_cast<float>(-std::atan2(dy, dx) - kPi / 2);
  }
  m_manipulator.SetAngles(angles[0], angles[1], angles[2], 0);
}

// The control draws with GDI, so it goes into a temporary bitmap first, and the pixels it touched
// are then copied to the layer image.
void CMTImport3DPreview::DrawManipulator(KxVOffscreen* layerImage) {
  int left = 0, top = 0;
  if (!GetManipulatorOrigin(left, top)) return;
  if (!m_manipulator.IsInitialised()) TurnManipulator();
  if (!m_manipulator.IsInitialised()) return;
  constexpr int n = PK3DManipulateCtrl::kSize;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = n;
  // A negative height makes the rows run from top to bottom, so row y starts at pixels + y * n.
  info.bmiHeader.biHeight = -n;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  HDC dc = ::CreateCompatibleDC(nullptr);
  if (!dc) return;
  void* bits = nullptr;
  HBITMAP bitmap = ::CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap || !bits) {
    if (bitmap) ::DeleteObject(bitmap);
    ::DeleteDC(dc);
    return;
  }
  // The former bitmap is kept so that it can be selected again at the end: GDI does not delete a
  // bitmap that is still selected into a device context.
  HGDIOBJ old = ::SelectObject(dc, bitmap);
  auto* pixels = static_cast<uint32_t*>(bits);
  std::fill(pixels, pixels + n * n, kManipulatorKey);
  // GDI may hold drawing calls back in a batch. The flush that follows has to come before the
  // pixels are read through the pointer.
  m_manipulator.Draw(dc);
  ::GdiFlush();
  // Runs of drawn pixels into the layer image.
  const int width = layerImage->GetWidth(), height = layerImage->GetHeight();
  for (int y = 0; y < n; ++y) {
    const int ly = top + y;
    if (ly < 0 || ly >= height) continue;
    const uint32_t* row = pixels + y * n;
    for (int x = 0; x < n;) {
      // GDI does not maintain the top byte of a 32-bit pixel, so it is masked off before the
      // colour is compared with the key.
      const uint32_t c = row[x] & 0x00FFFFFFu;
      if (c == kManipulatorKey) {
        ++x;
        continue;
      }
      int end = x;
      while (end + 1 < n && (row[end + 1] & 0x00FFFFFFu) == c) ++end;
      // Both ends of a run are inclusive and are cut to the image. With left = -3 a run from 1 to
      // 5 becomes -2..2 and is drawn as 0..2; a run wholly outside ends up with x0 > x1.
      const int x0 = std::max(left + x, 0), x1 = std::min(left + end, width - 1);
      if (x0 <= x1) layerImage->DrawSegment(x0, ly, x1, ly, 1, 0xFF000000u | c, 0, 0);
      x = end + 1;
    }
  }
  ::SelectObject(dc, old);
  ::DeleteObject(bitmap);
  ::DeleteDC(dc);
}

void CMTImport3DPreview::DrawForLayer(PKBitmap* bitmap, PKPageViewBase* view, int /*flags*/) {
  if (!m_owner || !bitmap || !view) return;
  JM3DScene& scene = m_owner->GetScene();
  // The frame is taken from the stored projection, which is brought up to date here if the render
  // is out of date.
  if (m_owner->IsRenderDirty()) scene.SetViewSize(m_width, m_height, 1);
  const JM3DObject* object = scene.Object(m_selected);
  PKGroupLayer* layer = m_owner->GetWorkingLayer();
  if (!object || !layer || !layer->GetImage() || !layer->GetPageInfo()) return;
  // The bounds start inside out so that the first corner replaces them. If no face lies in front
  // of the camera, left stays greater than right and no frame is drawn.
  double left = 1e30, top = 1e30, right = -1e30, bottom = -1e30;
  for (const JM3DFace& face : object->m_faces) {
    if (!face.inFront) continue;
    for (const JM3DVector& p : face.projected) {
      left = std::min(left, p.x);
      right = std::max(right, p.x);
      top = std::min(top, p.y);
      bottom = std::max(bottom, p.y);
    }
  }
  if (left > right) return;
  // Layer pixels to page pixels, then to the window.
  const double pageResolution = layer->GetPageInfo()->GetBaseResolution();
  const double layerResolution = layer->GetImage()->GetResolution();
  if (layerResolution <= 0) return;
  // With a page resolution of 600 and a layer resolution of 300 the factor is 2, so layer pixel
  // 100 lies 200 page pixels from the layer's position.
  const double f = pageResolution / layerResolution;
  const KxPoint position = layer->GetPosition();
  const KxPoint origin = view->GetFrameOrigin(pageResolution, 0);
  const KxRect viewRect = view->GetViewRect(0);
  const double xs[2] = {left, right}, ys[2] = {top, bottom};
  POINT corners[4];
  // Goes round the rectangle, so that consecutive corners share an edge and the last one joins the
  // first.
  const int order[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int i = 0; i < 4; ++i) {
    const int px = static_cast<int>(xs[order[i][0]] * f) + position.x - origin.x;
    const int py = static_cast<int>(ys[order[i][1]] * f) + position.y - origin.y;
    const KxPoint w = view->PageToWindowPoint(px, py);
    // Window coordinates are made relative to the view's rectangle, since the bitmap starts at
    // that corner.
    corners[i] = POINT{w.x - viewRect.left, w.y - viewRect.top};
  }
  for (int i = 0; i < 4; ++i)
    bitmap->DrawLine(corners[i].x, corners[i].y, corners[(i + 1) % 4].x, corners[(i + 1) % 4].y, 1, 0xFFFF0000u, 0);
}

int CMTImport3DPreview::PickObject(int x, int y) const {
  if (!m_owner) return -1;
  JM3DScene& scene = m_owner->GetScene();
  // Tests the middle of the pixel rather than its corner.
  const double px = x + 0.5, py = y + 0.5;
  int best = -1;
  double nearest = 1e30;
  for (int i = 0; i < scene.ObjectCount(); ++i) {
    const JM3DObject* object = scene.Object(i);
    if (!object || object->m_hidden == 1) continue;
    for (const JM3DFace& face : object->m_faces) {
      if (!face.inFront) continue;
      const JM3DVector* c = face.projected;
      const double s0 = Side(c[0], c[1], px, py), s1 = Side(c[1], c[2], px, py), s2 = Side(c[2], c[0], px, py);
      // Accepts either winding, so it does not matter which way round a face appears on the
      // screen. A point exactly on an edge counts as inside.
      const bool inside = (s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0);
      if (!inside) continue;
      // Faces are ranked by the mean depth of their corners, not by the depth at the point itself.
      // At equal depth the object with the lower index wins.
      const double depth = (c[0].z + c[1].z + c[2].z) / 3.0;
      if (depth < nearest) {
        nearest = depth;
        best = i;
      }
    }
  }
  return best;
}

void CMTImport3DPreview::OnButtonDown(int x, int y, int ctrl) {
  if (!m_owner) return;
  // A press on the manipulator drags it: the selection stays.
  int left = 0, top = 0, mode = PK3DManipulateCtrl::kModeNone;
  HWND window = m_owner->GetHandle();
  // The order matters: GetManipulatorOrigin fills left and top before the control tests the press
  // against them. Its success also proves that the selected object exists, so the pointer fetched
  // below needs no check.
  if (!ctrl && window && m_manipulator.IsInitialised() && GetManipulatorOrigin(left, top) &&
      m_manipulator.OnButtonDown(window, x, y, left, top, &mode)) {
    const JM3DObject* object = m_owner->GetScene().Object(m_selected);
    m_manipulating = true;
    m_dragging = true;
    // The corner is held for the whole drag. The control keeps measuring from where it was
    // grabbed, even though the object may move on the screen.
    m_manipLeft = left;
    m_manipTop = top;
    // EndManipulation subtracts these values from the final ones to get the undo record.
    m_startPosition = object->m_position;
    m_startRotation = object->m_rotation;
    m_startScale = object->m_scale;
    // m_dragging is already set, so this redraw can show the display kind chosen for editing.
    m_owner->RedrawViewport(1);
    return;
  }
  const int picked = PickObject(x, y);
  PKW3DRXChildDlg2* page = m_owner->GetCurrentTreePage();
  JM3DScene& scene = m_owner->GetScene();
  // Ctrl on empty ground does not come here: the branch below then clears the marks and selects
  // the camera, as a plain click would.
  if (ctrl && picked >= 0 && page && page->m_tree.GetHandle()) {
    if (HTREEITEM item = page->ItemOfObject(picked)) {
      page->m_tree.ToggleItem(item);
      page->OnTreeSelectionChanged();
    }
  } else {
    scene.ClearMarkedObjects();
    if (picked >= 0) scene.m_marked.push_back(scene.Object(picked));
    if (page && page->m_tree.GetHandle()) {
      page->m_tree.ClearMarks();
      HTREEITEM item = picked >= 0 ? page->ItemOfObject(picked) : m_cameraItem;
      if (item) {
        page->m_tree.SelectItem(item);
        page->m_tree.SetMark(item, true);
      }
    }
    // Called once marks and tree agree with the pick, because it refreshes the pages that show
    // them.
    SelectObject(picked, 1);
  }
  m_dragging = true;
  m_lastX = x;
  m_lastY = y;
  // The totals cover one drag only, so they start at zero with each press.
  m_turnX = m_turnY = 0;
}

void CMTImport3DPreview::EndManipulation() {
  JM3DScene& scene = m_owner->GetScene();
  JM3DObject* object = scene.Object(m_selected);
  if (object) {
    // The whole drag is one undo step: moves, turns and the size change.
    const double values[7] = {object->m_position.x - m_startPosition.x, object->m_position.y - m_startPosition.y,
                              object->m_position.z - m_startPosition.z, object->m_rotation.y - m_startRotation.y,
                              object->m_rotation.x - m_startRotation.x, object->m_rotation.z - m_startRotation.z,
                              object->m_scale.x - m_startScale.x};
    bool changed = false;
    for (double v : values) changed = changed || v != 0;
    // A press and release without any change leaves no undo record.
    if (changed)
      if (PK3DRXUndo* undo = m_owner->GetUndo()) undo->AddRecord(m_selected, values);
  }
  // OnButtonUp has cleared the drag flag by now, so this drawing returns to the normal display
  // kind.
  m_owner->RedrawViewport(1);
  if (PKW3DRXObjectDlg* page = m_owner->GetObjectPage(); page && page->GetHandle()) page->RefreshAfterStep();
  if (PKW3DRXChildDlg2* page = m_owner->m_scenePageBase; page && page->GetHandle()) page->UpdateToolButtons();
}

void CMTImport3DPreview::Turn(double aboutX, double aboutY) {
  JM3DScene& scene = m_owner->GetScene();
  JM3DObject* object = scene.Object(m_selected);
  if (object) {
    // A copy of the marked list. With fewer than two marks it is replaced by the selected object,
    // so a single turn follows the selection and not the mark.
    std::vector<JM3DObject*> turned = scene.m_marked;
    if (turned.size() < 2) turned.assign(1, object);
    for (JM3DObject* each : turned) {
      JM3DVector rotation = each->m_rotation;
      // The stored fields are crossed: the turn about X goes into y and the turn about Y into x,
      // for objects and the camera alike.
      rotation.y += aboutX;
      rotation.x += aboutY;
      scene.SetObjectRotation(scene.IndexOfObject(each), rotation);
      each->UpdateWorldMatrices();
    }
  } else {
    JM3DVector angles = scene.m_cameraAngles;
    angles.y += aboutX;
    angles.x += aboutY;
    scene.SetCameraRotation(angles);
  }
}

// The amounts are added to the object's current values, so each result must hold only the step
// since the previous one.
void CMTImport3DPreview::ApplyManipulation(const PK3DManipulateCtrl::Result& result) {
  JM3DScene& scene = m_owner->GetScene();
  JM3DObject* object = scene.Object(m_selected);
  if (!object) return;
  JM3DVector position = object->m_position, rotation = object->m_rotation, scale = object->m_scale;
  const double degrees = 180.0 / kPi;
  switch (result.mode) {
    case PK3DManipulateCtrl::kModeRotate:
      rotation.y += result.amount[0] * degrees;
      rotation.x += result.amount[1] * degrees;
      rotation.z += result.amount[2] * degrees;
      break;
    case PK3DManipulateCtrl::kModeMove: {
      const double size = PixelSize(*object);
      // Without a usable pixel size the move is dropped before the object has been touched.
      if (size <= 0) return;
      position.x += result.amount[0] * size;
      position.y -= result.amount[1] * size;  // the screen's y runs down
      position.z += result.amount[2] * size;
      break;
    }
    case PK3DManipulateCtrl::kModeScale: {
      // The amount counts in ten-thousandths: 500 gives a factor of 1.05. The lower limit of 0.01
      // keeps a long drag from bringing the size to zero or turning it negative.
      const double factor = std::max(1.0 + result.amount[0] / 10000.0, 0.01);
      const double k = scale.x * factor;
      scale = JM3DVector{k, k, k};
      break;
    }
    default: return;
  }
  object->SetTransform(scale, rotation, position);
  object->UpdateWorldMatrices();
  // The object was changed directly and not through a scene call, so the scene is told here that
  // it and its objects have changed.
  scene.m_changed = 1;
  scene.m_objectsChanged = 1;
  if (result.mode == PK3DManipulateCtrl::kModeRotate) TurnManipulator();
}

void CMTImport3DPreview::OnDrag(int x, int y) {
  if (!m_dragging || !m_owner) return;
  if (m_manipulating) {
    PK3DManipulateCtrl::Result result;
    if (m_manipulator.OnDrag(m_owner->GetHandle(), x, y, m_manipLeft, m_manipTop, &result)) {
      ApplyManipulation(result);
      m_owner->RedrawViewport(1);
    }
    return;
  }
  // Moving 10 pixels down and 4 to the right gives 5 degrees about X and 2 about Y.
  const double aboutX = (y - m_lastY) * kDegreesPerPixel, aboutY = (x - m_lastX) * kDegreesPerPixel;
  m_lastX = x;
  m_lastY = y;
  if (aboutX == 0 && aboutY == 0) return;
  Turn(aboutX, aboutY);
  // Added up for OnButtonUp, which records the sum instead of the single steps.
  m_turnX += aboutX;
  m_turnY += aboutY;
  TurnManipulator();
  m_owner->RedrawViewport(1);
}

void CMTImport3DPreview::OnButtonUp(int x, int y) {
  if (!m_dragging || !m_owner) return;
  if (m_manipulating) {
    PK3DManipulateCtrl::Result result;
    if (m_manipulator.OnButtonUp(m_owner->GetHandle(), x, y, m_manipLeft, m_manipTop, &result) &&
        result.mode != PK3DManipulateCtrl::kModeNone)
      ApplyManipulation(result);
    // Both flags are cleared before EndManipulation, whose redraw depends on the drag being over.
    m_manipulating = false;
    m_dragging = false;
    EndManipulation();
    return;
  }
  // Takes in the last movement up to the release point. It must run while m_dragging is still set,
  // since OnDrag does nothing otherwise.
  OnDrag(x, y);
  m_dragging = false;
  if (m_turnX == 0 && m_turnY == 0) return;
  // The drawing leaves the display kind of the drag.
  TurnManipulator();
  m_owner->RedrawViewport(1);
  PK3DRXUndo* undo = m_owner->GetUndo();
  if (!undo) return;
  JM3DScene& scene = m_owner->GetScene();
  // An index of -1 records the turn as one of the camera, just as Turn applied it.
  const int index = scene.Object(m_selected) ? m_selected : -1;
  // Several marked objects turned together are one group step.
  if (index >= 0 && scene.m_marked.size() > 1) {
    std::vector<int32_t> list;
    for (JM3DObject* object : scene.m_marked) list.push_back(scene.IndexOfObject(object));
    // The list of objects and the pair of angles are handed over before AddStep, in this order. A
    // single object or the camera needs only the pair.
    undo->AddObjectList(list);
    undo->AddPair(m_turnX, m_turnY);
    undo->AddStep(index, 11, ']', 0.0);
  } else {
    undo->AddPair(m_turnX, m_turnY);
    undo->AddStep(index, 1, ']', 0.0);
  }
  m_turnX = m_turnY = 0;
  if (PKW3DRXObjectDlg* page = m_owner->GetObjectPage(); page && page->GetHandle()) page->RefreshAfterStep();
  if (PKW3DRXChildDlg2* page = m_owner->m_scenePageBase; page && page->GetHandle()) page->UpdateToolButtons();
}

}  // namespace PKTOOL
