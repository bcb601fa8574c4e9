#include "CSelectFileDialog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "JM3DRaster.h"
#include "KxAlert.h"
#include "KxString.h"
#include "PK3DUIModule.h"
#include "PKCaughtException.h"
#include "kxwWindowState.h"
#include "win32/commctrl.h"
#include "win32/commdlg.h"
#include "win32/gdi.h"
#include "win32/resources.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

void ShowAlert(uint32_t id) {
  KxAlert alert;
  alert.SetAlertID(id, 0);
  alert.doAlert(kxwGetMainWnd());
}

// The camera fields a preview changes and puts back.
struct SavedCamera {
  double viewAngle, distanceCoefficient, offsetX, offsetY;
  JM3DVector angles, viewPoint, position, lookAt;

  explicit SavedCamera(const JM3DScene& s)
      : viewAngle(s.m_viewAngle), distanceCoefficient(s.m_distanceCoefficient), offsetX(s.m_viewOffsetX),
        offsetY(s.m_viewOffsetY), angles(s.m_cameraAngles), viewPoint(s.m_viewPoint), position(s.m_cameraPosition),
        lookAt(s.m_lookAt) {}
  void Restore(JM3DScene& s) const {
    s.m_viewAngle = viewAngle;
    s.m_distanceCoefficient = distanceCoefficient;
    s.SetCameraRotation(angles);
    s.m_viewOffsetX = offsetX;
    s.m_viewOffsetY = offsetY;
    s.SetViewPoint(viewPoint);
    s.m_cameraPosition = position;
    s.m_lookAt = lookAt;
    s.m_viewChanged = 1;
  }
};

// The camera of a newly made scene.
void SetNewSceneCamera(JM3DScene& s) {
  s.m_viewAngle = 45.0;
  s.m_distanceCoefficient = 0.5;
  s.SetCameraRotation({0, 15, 0});
  s.SetViewPoint({0, 0, 50});
  s.m_viewOffsetX = 0.0;
  s.m_viewOffsetY = 0.0;
  s.m_cameraPosition = {0, 0, 50};
  s.m_lookAt = {0, 0, 0};
  s.m_viewChanged = 1;
}

uint32_t CornerColour(double intensity) {
  if (intensity < 0) return 0xFF3F3F3Fu;
  const uint32_t g = static_cast<uint32_t>((0.75 * intensity + 0.25) * 255.0);
  return 0xFF000000u + std::min<uint32_t>(g, 255) * 0x010101u;
}

bool IsFolderOrRoot(const KxFilePath& path) { return path.IsFolder(); }

}  // namespace

// ---------------------------------------------------------------------------
// Framing

void ComputeWorldBounds(JM3DScene& scene, int first, int end, JM3DBox& box) {
  box.Reset();
  for (int i = first; i < end; ++i) {
    const JM3DObject* o = scene.Object(i);
    if (!o) continue;
    const JM3DBox& b = o->m_box;
    if (!(b.min.x <= b.max.x && b.min.y <= b.max.y && b.min.z <= b.max.z)) continue;
    for (int k = 0; k < 8; ++k) {
      const JM3DVector corner{(k & 1) ? b.max.x : b.min.x, (k & 2) ? b.max.y : b.min.y, (k & 4) ? b.max.z : b.min.z};
      box.AddPoint(o->m_world.TransformPoint(corner));
    }
  }
}

void FitObjectsToView(JM3DScene& scene, int first, int end) {
  // 1. Parentless objects to unit scale; the first of them with children is the group root.
  JM3DObject* root = nullptr;
  for (int i = first; i < end; ++i) {
    JM3DObject* o = scene.Object(i);
    if (!o || o->m_parent) continue;
    o->SetTransform({1, 1, 1}, o->m_rotation, o->m_position);
    scene.m_objectsChanged = 1;
    if (!o->m_children.empty()) {
      root = o;
      root->UpdateWorldMatrices();
      break;
    }
  }
  if (!root) {
    for (int i = first; i < end; ++i) {
      JM3DObject* o = scene.Object(i);
      if (o && !o->m_parent) o->UpdateWorldMatrices();
    }
  }
  // 2.
  JM3DBox box;
  ComputeWorldBounds(scene, first, end, box);
  const JM3DVector c = box.IsEmpty() ? JM3DVector{} : box.Centre();
  const JM3DVector d = box.IsEmpty() ? JM3DVector{} : box.Size();
  // 3, 4. The world length of a pixel's diagonal at the look-at point of a 2 x 2 view.
  scene.SetViewSize(2, 2, 0);
  scene.UpdateCamera();
  const JM3DVector r = scene.m_lookAt;
  double f = 1.0;  // no size to fit: the objects keep their size
  JM3DVector camera, projected;
  if (d.Length() > 0 && std::isfinite(d.Length()) && scene.ProjectPoint(r, camera, projected)) {
    const double step = std::sqrt(0.5);
    JM3DVector moved{projected.x + step, projected.y + step, projected.z}, back;
    scene.ToCameraSpace(moved, back);
    const double g = 1.5 * (back - r).Length() / d.Length();
    if (g > 0 && std::isfinite(g)) f = g;
  }
  auto place = [&](JM3DObject& o, bool keepScaleVector) {
    o.SetTransform(o.m_scale, o.m_rotation, o.m_position - c);
    o.UpdateWorldMatrices();
    const JM3DVector mid = o.m_box.IsEmpty() ? JM3DVector{} : o.m_box.Centre();
    const JM3DVector w1 = o.m_world.TransformPoint(mid);
    const JM3DVector scale = keepScaleVector ? o.m_scale * f : JM3DVector{f, f, f};
    o.SetTransform(scale, o.m_rotation, o.m_position);
    o.m_baseScale = scale;
    o.UpdateWorldMatrices();
    const JM3DVector w2 = o.m_world.TransformPoint(mid);
    o.SetTransform(o.m_scale, o.m_rotation, w1 * f + o.m_position - w2);
    o.UpdateWorldMatrices();
  };
  if (root) {
    place(*root, false);
  } else {
    for (int i = first; i < end; ++i)
      if (JM3DObject* o = scene.Object(i)) place(*o, true);
  }
  scene.m_objectsChanged = 1;
}

// ---------------------------------------------------------------------------
// The preview pane

CPreviewWnd::CPreviewWnd() = default;

CPreviewWnd::~CPreviewWnd() {
  if (m_hWnd && ::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
  FreePicture();
}

void CPreviewWnd::GetWndClassName(KxString* out) { *out = "CPreviewWnd"; }

void CPreviewWnd::FreePicture() {
  delete[] m_allocation;
  m_allocation = nullptr;
  m_block = nullptr;
  m_info = nullptr;
  m_pixels = nullptr;
}

uint32_t CPreviewWnd::PicturePixel(int x, int y) const {
  if (!m_pixels || x < 0 || y < 0 || x >= kSide || y >= kSide) return 0;
  const uint8_t* p = m_pixels + (static_cast<size_t>(kSide - 1 - y) * kSide + x) * 4;
  return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

void CPreviewWnd::MakePicture() {
  if (!m_view) return;
  if (m_view->IsRenderDirty()) {
    FreePicture();
    return;
  }
  JM3DScene& scene = m_view->ImportScene();
  // 1. The faces of the new objects, shaded by a light fixed to the camera.
  scene.SetViewSize(kSide, kSide, 1);
  JM3DMatrix turn;
  turn.SetRotation({30, -30, 0});
  JM3DVector light = turn.TransformDirection({0, 0, 1});
  light.z = -light.z;
  light = scene.m_cameraMatrix.InverseTransformDirection(light);
  light.Normalize();
  RasterInitialize();
  RasterSetDepth(8);
  RasterSetClearColour(0xFFFFFF);
  if (!RasterSetImageSize(kSide, kSide)) {
    FreePicture();
    return;
  }
  RasterClear();
  const double half = std::min(scene.m_viewWidth, scene.m_viewHeight) * 0.5;
  const int cx = static_cast<int>(scene.m_screenOriginX + scene.m_viewOffsetX * half);
  const int cy = static_cast<int>(scene.m_screenOriginY + scene.m_viewOffsetY * half);
  for (int i = m_firstNew; i < m_endNew; ++i) {
    const JM3DObject* o = scene.Object(i);
    if (!o) continue;
    for (const JM3DFace& face : o->m_faces) {
      if (!face.inFront) continue;
      // Projected corners relative to the screen centre, y up, truncated.
      int x[3], y[3];
      for (int k = 0; k < 3; ++k) {
        x[k] = static_cast<int>(face.projected[k].x - cx);
        y[k] = static_cast<int>(cy - face.projected[k].y);
      }
      if (!(double(y[1] - y[0]) * (x[1] - x[2]) - double(y[2] - y[1]) * (x[0] - x[1]) > 0)) continue;
      float corner[3][3];
      uint32_t colours[3];
      for (int k = 0; k < 3; ++k) {
        corner[k][0] = static_cast<float>(cx + x[k]);
        corner[k][1] = static_cast<float>(cy - y[k]);
        corner[k][2] = static_cast<float>(face.projected[k].z);
        JM3DVector n = o->m_world.TransformDirection(face.cornerNormal[k]);
        n.Normalize();
        colours[k] = CornerColour(n.Dot(light));
      }
      RasterFillShadedTriangle(corner[0], corner[1], corner[2], colours);
    }
  }
  // 2. A new block.
  FreePicture();
  // The block starts 2 bytes into its allocation, so that the header behind
  // the 14 free bytes and the pixels lie on 4-byte boundaries.
  m_allocation = new (std::nothrow) uint8_t[kBlockSize + kBlockLead]();
  m_block = m_allocation ? m_allocation + kBlockLead : nullptr;
  if (!m_block) {
    ShowAlert(CSelectFileDialog::kAlertNoPictureMemory);
    RasterRelease();
    return;
  }
  m_info = reinterpret_cast<BITMAPINFOHEADER*>(m_block + kInfoOffset);
  m_pixels = m_block + kPixelOffset;
  m_info->biSize = 40;
  m_info->biWidth = kSide;
  m_info->biHeight = kSide;
  m_info->biPlanes = 1;
  m_info->biBitCount = 32;
  m_info->biCompression = BI_RGB;
  // 3. Grey of the first byte of each source pixel, bottom row first.
  const BITMAPINFOHEADER* source = nullptr;
  const uint8_t* rows = nullptr;
  if (RasterGetImage(&source, &rows) && (source->biBitCount == 32 || source->biBitCount == 8)) {
    const int bytes = source->biBitCount / 8, stride = kSide * bytes;
    for (int r = 0; r < kSide; ++r) {
      const uint8_t* from = rows + static_cast<size_t>(r) * stride;
      uint8_t* to = m_pixels + static_cast<size_t>(kSide - 1 - r) * kSide * 4;
      for (int x = 0; x < kSide; ++x) {
        const uint8_t g = from[x * bytes];
        to[x * 4] = to[x * 4 + 1] = to[x * 4 + 2] = g;
        to[x * 4 + 3] = 255;
      }
    }
  }
  // 4. The crop: the square around the drawn pixels.
  int left = -1, right = -1, bottom = -1, top = -1;
  for (int row = 0; row < kSide; ++row)
    for (int x = 0; x < kSide; ++x) {
      if (m_pixels[(static_cast<size_t>(row) * kSide + x) * 4] == 255) continue;
      if (left < 0 || x < left) left = x;
      if (x > right) right = x;
      if (bottom < 0) bottom = row;
      top = row;
    }
  if (left < 0) {
    m_crop[0] = m_crop[1] = m_crop[2] = m_crop[3] = 0;
  } else {
    if (right - left < top - bottom) {
      const int halfSide = (top - bottom) / 2, centre = (left + right) / 2;
      left = std::max(0, centre - halfSide);
      right = std::min(kSide - 1, centre + halfSide);
    } else {
      const int halfSide = (right - left) / 2, centre = (bottom + top) / 2;
      bottom = std::max(0, centre - halfSide);
      top = std::min(kSide - 1, centre + halfSide);
    }
    m_crop[0] = left;
    m_crop[1] = bottom;
    m_crop[2] = right;
    m_crop[3] = top;
  }
  // 5.
  RasterRelease();
}

void CPreviewWnd::OnPaint() {
  PAINTSTRUCT ps;
  HDC dc = ::BeginPaint(m_hWnd, &ps);
  pk3DUIGuard(kxwGetMainWnd(), [&] {
    RECT client{0, 0, 0, 0};
    ::GetClientRect(m_hWnd, &client);
    HBRUSH grey = ::CreateSolidBrush(RGB(0xD2, 0xD2, 0xD2));
    ::FillRect(dc, &client, grey);
    ::DeleteObject(grey);
    if (!m_block) return;
    ::FillRect(dc, &client, (HBRUSH)::GetStockObject(WHITE_BRUSH));
    const int width = client.right, height = client.bottom;
    const int side = std::min(width, height) - 40;
    const int left = (width - side) / 2, top = 10;
    const int sw = m_crop[2] - m_crop[0], sh = m_crop[3] - m_crop[1];
    if (side > 0 && sw > 0 && sh > 0) {
      ::SetStretchBltMode(dc, COLORONCOLOR);
      ::StretchDIBits(dc, left, top, side, side, m_crop[0], m_crop[1], sw, sh, m_pixels,
                      reinterpret_cast<const BITMAPINFO*>(m_info), DIB_RGB_COLORS, SRCCOPY);
    }
    if (m_isScene && m_reader) {
      char text[256] = "";
      char part[128] = "";
      char format[128] = "";
      HMODULE module = pk3DUIModule();
      if (m_reader->m_poseCount > 1) {
        ::LoadStringA(module, CSelectFileDialog::kPoseTextOf, format, sizeof format);
        const int position = m_host ? m_host->m_poseTrack.GetPos() : 0;
        std::snprintf(text, sizeof text, format, position);
        ::LoadStringA(module, CSelectFileDialog::kPoseTextCount, format, sizeof format);
        std::snprintf(part, sizeof part, format, m_reader->m_poseCount);
        std::strncat(text, part, sizeof text - std::strlen(text) - 1);
      } else {
        ::LoadStringA(module, CSelectFileDialog::kPoseTextSingle, text, sizeof text);
      }
      RECT box{0, top + side + 10, width, top + side + 30};
      HFONT font = m_view ? m_view->PageFont() : nullptr;
      HGDIOBJ old = font ? ::SelectObject(dc, font) : nullptr;
      ::SetTextColor(dc, RGB(0, 0, 0));
      ::SetBkMode(dc, TRANSPARENT);
      ::DrawTextA(dc, text, -1, &box, DT_CENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
      if (old) ::SelectObject(dc, old);
    }
  });
  ::EndPaint(m_hWnd, &ps);
}

void CPreviewWnd::OnDestroyWindow() {
  FreePicture();
  if (m_view) m_view->SetFileDialogOpen(0, m_firstNew);
  if (m_host && m_host->m_dialog) m_host->m_dialog->DiscardSceneReader();
  m_reader = nullptr;
}

int CPreviewWnd::ProcessWindowMessage(HWND, UINT message, WPARAM, LPARAM, LRESULT* result, DWORD mapId) {
  if (mapId) return 0;
  switch (message) {
    case WM_PAINT:
      OnPaint();
      *result = 0;
      return 1;
    case WM_ERASEBKGND:
      *result = 1;
      return 1;
    case WM_DESTROY:
      OnDestroyWindow();
      return 0;
  }
  return 0;
}

// ---------------------------------------------------------------------------
// The host of the pane and the pose slider

CDummyWnd::CDummyWnd() { m_preview.m_host = this; }

CDummyWnd::~CDummyWnd() {
  if (m_hWnd && ::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
}

void CDummyWnd::GetWndClassName(KxString* out) { *out = "CDummyWnd"; }

int CDummyWnd::ProcessWindowMessage(HWND, UINT message, WPARAM, LPARAM lParam, LRESULT* result, DWORD mapId) {
  if (mapId) return 0;
  if (message == WM_HSCROLL && (HWND)lParam == m_poseTrack.GetHandle() && m_poseTrack.GetHandle()) {
    OnPoseChanged();
    *result = 0;
    return 1;
  }
  return 0;
}

bool CDummyWnd::PoseStep() {
  if (!m_view || !m_shownReader || !m_dialog) return false;
  JM3DScene& scene = m_view->ImportScene();
  const int key = m_poseTrack.GetPos() - 1;
  int rootOffset = -1;
  for (int i = m_preview.m_firstNew; i < m_preview.m_endNew; ++i) {
    const JM3DObject* o = scene.Object(i);
    if (o && !o->m_parent) {
      rootOffset = i - m_preview.m_firstNew;
      break;
    }
  }
  if (rootOffset < 0) return false;
  if (!m_view->ApplyMotionKeys(*m_shownReader, m_preview.m_firstNew, key, rootOffset)) return false;
  m_dialog->DrawWithPreviewCamera();
  return true;
}

void CDummyWnd::OnPoseChanged() {
  bool ok = false;
  try {
    ok = PoseStep();
  } catch (...) {
    ok = false;
  }
  if (!ok) {
    m_preview.FreePicture();
    ::EnableWindow(m_poseTrack.GetHandle(), FALSE);
    if (m_dialog) m_dialog->EnableOK(0);
    if (++m_poseErrors == 1) ShowAlert(CSelectFileDialog::kAlertBadMotion);
  }
  if (m_preview.GetHandle()) {
    ::InvalidateRect(m_preview.GetHandle(), nullptr, TRUE);
    ::UpdateWindow(m_preview.GetHandle());
  }
}

// ---------------------------------------------------------------------------
// The dialog

CSelectFileDialog::CSelectFileDialog(const char* folder, HWND owner)
    : KxWFileDialogImpl(1, kFilterString, kFlags, folder, 0, owner ? owner : kxwGetMainWnd(), 88) {
  m_host.m_dialog = this;
}

CSelectFileDialog::~CSelectFileDialog() = default;

void CSelectFileDialog::EnableOK(int enable) {
  if (HWND dialog = FileDialog()) ::EnableWindow(::GetDlgItem(dialog, IDOK), enable ? TRUE : FALSE);
}

void CSelectFileDialog::DiscardSceneReader() {
  m_sceneReader.reset();
  m_host.m_shownReader = nullptr;
  m_host.m_preview.m_reader = nullptr;
}

void CSelectFileDialog::RemoveNewObjects() {
  if (!m_view) return;
  JM3DScene& scene = m_view->ImportScene();
  CPreviewWnd& preview = m_host.m_preview;
  for (int n = preview.m_endNew - preview.m_firstNew; n > 0; --n) scene.RemoveObject(preview.m_firstNew);
  preview.m_endNew = preview.m_firstNew;
}

void CSelectFileDialog::OnInitDone() {
  HWND dialog = FileDialog();
  if (!dialog || !m_view) return;
  CPreviewWnd& preview = m_host.m_preview;
  // 1.
  const int count = m_view->ImportScene().ObjectCount();
  m_view->SetFileDialogOpen(1, count);
  preview.m_firstNew = preview.m_endNew = count;
  m_host.m_view = m_view;
  preview.m_view = m_view;
  // 2.
  EnableOK(0);
  // 3. The file list gives up the right half of its width.
  HWND list = ::GetDlgItem(dialog, kFileList);
  if (!list) return;
  RECT r;
  ::GetWindowRect(list, &r);
  POINT corner{r.left, r.top};
  ::ScreenToClient(dialog, &corner);
  const int width = r.right - r.left, height = r.bottom - r.top;
  const int narrowed = static_cast<int>(width * 0.5);
  ::MoveWindow(list, corner.x, corner.y, narrowed, height, TRUE);
  // 4. The host in the space freed.
  const int hostLeft = corner.x + narrowed + 7;
  const int hostWidth = (corner.x + width) - (corner.x + narrowed) - 7;
  if (!m_host.Create(dialog, WS_CHILD | WS_VISIBLE, 0, nullptr, "", hostLeft, corner.y, hostWidth, height)) return;
  // 5, 6.
  RECT client;
  ::GetClientRect(m_host.GetHandle(), &client);
  preview.Create(m_host.GetHandle(), WS_CHILD | WS_VISIBLE, WS_EX_CLIENTEDGE, nullptr, "", 0, 0, client.right,
                 client.bottom - kTrackHeight);
  m_host.m_poseTrack.Create(m_host.GetHandle(), WS_CHILD | WS_VISIBLE | TBS_AUTOTICKS | TBS_TOP, 0, 0, "", 0,
                            client.bottom - kTrackHeight, client.right, kTrackHeight);
  ::EnableWindow(m_host.m_poseTrack.GetHandle(), FALSE);
  m_host.m_poseTrack.SetRange(0, 0, 1);
}

void CSelectFileDialog::ResetTrack(int redraw) {
  KxWTrackBarCtrl& track = m_host.m_poseTrack;
  track.SetRange(0, 1, redraw);
  track.SetPos(0, 1);
  track.ClearSel(1);
  ::EnableWindow(track.GetHandle(), FALSE);
  m_host.m_preview.m_isScene = 0;
  m_host.m_poseErrors = 0;
}

void CSelectFileDialog::ClearShown() {
  if (m_view) {
    CPreviewWnd& preview = m_host.m_preview;
    preview.m_endNew = std::max(preview.m_endNew, m_view->ImportScene().ObjectCount());
  }
  RemoveNewObjects();
  DiscardSceneReader();
  m_host.m_preview.m_isScene = 0;
  m_host.m_preview.FreePicture();
  m_lastPath.Empty();
  if (HWND dialog = FileDialog()) ::SetDlgItemTextA(dialog, kNameBox, "");
}

void CSelectFileDialog::OnSelChange() {
  HWND dialog = FileDialog();
  if (!dialog || !m_view) return;
  char path[MAX_PATH] = "";
  if (::SendMessageA(dialog, CDM_GETFILEPATH, sizeof path, (LPARAM)path) < 0) path[0] = 0;
  path[sizeof path - 1] = 0;
  const KxFilePath selected(path);
  const bool exists = path[0] && selected.IsExistence();
  if (exists && !IsFolderOrRoot(selected)) {
    if (m_lastPath.IsEmpty() || !(selected == m_lastPath)) {
      ResetTrack(0);
      if (MakePreview(path)) {
        EnableOK(1);
        m_lastPath = selected;
      } else {
        ClearShown();
        EnableOK(0);
      }
    }
  } else {
    ResetTrack(1);
    ClearShown();
  }
  if (HWND pane = m_host.m_preview.GetHandle()) {
    ::InvalidateRect(pane, nullptr, TRUE);
    ::UpdateWindow(pane);
  }
}

void CSelectFileDialog::DrawWithPreviewCamera() {
  JM3DScene& scene = m_view->ImportScene();
  CPreviewWnd& preview = m_host.m_preview;
  const SavedCamera saved(scene);
  SetNewSceneCamera(scene);
  FitObjectsToView(scene, preview.m_firstNew, preview.m_endNew);
  preview.MakePicture();
  saved.Restore(scene);
}

int CSelectFileDialog::MakePreview(const char* path) {
  if (!m_view) return 0;
  int answer = 0;
  bool failed = true;
  auto body = [&] {
    JM3DScene& scene = m_view->ImportScene();
    CPreviewWnd& preview = m_host.m_preview;
    // 1-3.
    m_settingsFileChosen = 0;
    RemoveNewObjects();
    DiscardSceneReader();
    // 4, 5.
    const KxFilePath file(path);
    if (file.IsExtensionFile("lws")) {
      m_sceneReader.reset(new PK3DLWSImporter);
      if (!ImportLightWaveScene(*m_view, path, *m_sceneReader)) {
        preview.m_endNew = scene.ObjectCount();
        failed = false;
        return;
      }
      KxWTrackBarCtrl& track = m_host.m_poseTrack;
      if (m_sceneReader->m_poseCount > 1) {
        track.SetRange(1, std::min(m_sceneReader->m_poseCount, static_cast<int>(kMaxPoses)), 0);
        track.SetPos(track.GetRangeMin(), 1);
        ::EnableWindow(track.GetHandle(), TRUE);
      }
      m_host.m_shownReader = m_sceneReader.get();
      preview.m_reader = m_sceneReader.get();
      preview.m_isScene = 1;
    } else if (file.IsExtensionFile("qso")) {
      const int ok = m_view->LoadObjectSettings(path);
      preview.m_endNew = scene.ObjectCount();
      if (!ok) {
        failed = false;
        return;
      }
    } else if (file.IsExtensionFile("qsd")) {
      m_settingsFileChosen = 1;
      answer = 1;
      failed = false;
      return;
    } else if (file.IsExtensionFile("wbk")) {
      const int ok = m_view->ImportModelFile(path);
      preview.m_endNew = scene.ObjectCount();
      if (!ok) {
        failed = false;
        return;
      }
    } else if (file.IsExtensionFile("lwo") || file.IsExtensionFile("dxf") || file.IsExtensionFile("obj")) {
      const int ok = m_view->ImportModelFile(path);
      preview.m_endNew = scene.ObjectCount();
      if (!ok) {
        failed = false;
        return;
      }
      for (int i = preview.m_firstNew; i < scene.ObjectCount(); ++i)
        if (!m_view->StoreInitialTransform(i)) return;  // shown as a failed import
    } else {
      failed = false;  // not a 3D file: no preview, no message
      return;
    }
    // 6, 7.
    preview.m_endNew = scene.ObjectCount();
    DrawWithPreviewCamera();
    answer = 1;
    failed = false;
  };
  try {
    body();
  } catch (...) {
    failed = true;  // a failed allocation, a damaged file: shown below
  }
  if (failed && answer == 0) {
    // Keep the scene honest: what was appended before the failure counts as new.
    m_host.m_preview.m_endNew = std::max(m_host.m_preview.m_endNew, m_view->ImportScene().ObjectCount());
    ShowAlert(kAlertImportFailed);
  }
  return answer;
}

int CSelectFileDialog::OnFileOK() {
  if (!m_view) return 0;
  JM3DScene& scene = m_view->ImportScene();
  const CPreviewWnd& preview = m_host.m_preview;
  for (int i = preview.m_firstNew; i < preview.m_endNew; ++i) {
    JM3DObject* o = scene.Object(i);
    if (!o || o->m_parent) continue;
    o->RestoreInitialTransform();
    scene.m_objectsChanged = 1;
    if (!o->m_children.empty()) break;
  }
  return 0;
}

}  // namespace PKTOOL
