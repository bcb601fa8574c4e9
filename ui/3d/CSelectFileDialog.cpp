/*
 * Imports the file selected in an open dialog straight into the page's scene and shows a picture
 * of it. The pane's m_firstNew and m_endNew bound the objects of that file, and importing,
 * framing, removing and confirming all work on this range. OnSelChange leads through MakePreview
 * and DrawWithPreviewCamera to MakePicture, whose pixels OnPaint stretches into the pane; the pose
 * slider joins that path through PoseStep. The dialog owns the scene reader, while host and pane
 * hold plain pointers that DiscardSceneReader clears together. SetView must come before the dialog
 * opens, since OnInitDone does nothing without a view.
 */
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
  // Position and look-at are assigned after the two setter calls, so the saved values stand
  // whatever those setters derive.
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

bool IsFolderOrRoot(const KxFilePath& path) { return path.IsFolder(); }

}  // namespace

// ---------------------------------------------------------------------------
// The preview pane

CPreviewWnd::CPreviewWnd() = default;

// Destroying a live window sends WM_DESTROY and so runs OnDestroyWindow, which uses m_view and
// m_host; both must still be valid here.
CPreviewWnd::~CPreviewWnd() {
  if (m_hWnd && ::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
  FreePicture();
}

void CPreviewWnd::GetWndClassName(KxString* out) { *out = "CPreviewWnd"; }

// Only m_allocation owns memory; the other three point into it and must be cleared with it.
// Calling this without a picture does nothing.
void CPreviewWnd::FreePicture() {
  delete[] m_allocation;
  m_allocation = nullptr;
  m_block = nullptr;
  m_info = nullptr;
  m_pixels = nullptr;
}

uint32_t CPreviewWnd::PicturePixel(int x, int y) const {
  if (!m_pixels || x < 0 || y < 0 || x >= kSide || y >= kSide) return 0;
  // Rows are stored bottom first: y 0 is stored row 399, at byte 399 * 400 * 4 = 638400.
  const uint8_t* p = m_pixels + (static_cast<size_t>(kSide - 1 - y) * kSide + x) * 4;
  return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

// Replaces the picture or leaves none: each early exit ends with the old block freed, so
// HasPicture never reports a stale one. DrawPreviewFaces renders into the raster that
// RasterGetImage then reads, and both exits after a successful render release it.
void CPreviewWnd::MakePicture() {
  if (!m_view) return;
  if (m_view->IsRenderDirty()) {
    FreePicture();
    return;
  }
  // 1. The faces of the new objects, shaded by a light fixed to the camera.
  if (!DrawPreviewFaces(m_view->ImportScene(), m_firstNew, m_endNew, kSide)) {
    FreePicture();
    return;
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
  // A positive height marks the bitmap as bottom-up, which the row flip below and PicturePixel
  // rely on.
  m_info->biHeight = kSide;
  m_info->biPlanes = 1;
  m_info->biBitCount = 32;
  m_info->biCompression = BI_RGB;
  // 3. Grey of the first byte of each source pixel, bottom row first.
  const BITMAPINFOHEADER* source = nullptr;
  const uint8_t* rows = nullptr;
  // Other pixel formats, or no image, leave the pixels at their zero fill.
  if (RasterGetImage(&source, &rows) && (source->biBitCount == 32 || source->biBitCount == 8)) {
    // A source row is 1600 or 400 bytes, both multiples of 4, so no row padding has to be skipped.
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
  SquareAroundDrawn(
      kSide, [&](int x, int row) { return m_pixels[(static_cast<size_t>(row) * kSide + x) * 4] != 255; }, m_crop);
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
    // Without a picture the pane stays plain grey, with no pose text.
    if (!m_block) return;
    ::FillRect(dc, &client, (HBRUSH)::GetStockObject(WHITE_BRUSH));
    const int width = client.right, height = client.bottom;
    // The 40 pixels left over hold the top margin and the text line. In a client of 300 by 260 the
    // side is 220, the picture starts at 40, 10 and the text box runs from y 240 to 260.
    const int side = std::min(width, height) - 40;
    const int left = (width - side) / 2, top = 10;
    // The crop counts rows from the bottom, as StretchDIBits does for a bottom-up bitmap, so it is
    // passed on without a flip.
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
        // The loaded string is used as the format, so this resource and the count text below must
        // each contain a conversion that fits one int.
        std::snprintf(text, sizeof text, format, position);
        ::LoadStringA(module, CSelectFileDialog::kPoseTextCount, format, sizeof format);
        std::snprintf(part, sizeof part, format, m_reader->m_poseCount);
        // The limit is the free space less one, because strncat adds its terminator beyond the
        // count given.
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

// The view learns that the dialog has closed and where the new objects begin. DiscardSceneReader
// then deletes the reader; m_reader is also cleared here for a pane without host or dialog.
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

// Destroying the host window takes the pane and slider windows with it while m_preview and
// m_poseTrack still exist, so the pane's WM_DESTROY finds valid members.
CDummyWnd::~CDummyWnd() {
  if (m_hWnd && ::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
}

void CDummyWnd::GetWndClassName(KxString* out) { *out = "CDummyWnd"; }

int CDummyWnd::ProcessWindowMessage(HWND, UINT message, WPARAM, LPARAM lParam, LRESULT* result, DWORD mapId) {
  if (mapId) return 0;
  // A window's own scroll bar sends WM_HSCROLL with a null lParam, which would equal the handle of
  // a slider not yet created; the last test rules that out.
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
  // Slider positions start at 1, motion keys at 0.
  const int key = m_poseTrack.GetPos() - 1;
  int rootOffset = -1;
  // Finds the first new object without a parent and passes its place relative to m_firstNew: with
  // m_firstNew 5 and the root at 7, the offset is 2. No root means the step fails.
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

// Catches everything, so that no exception leaves through the window procedure. A failure drops
// the picture and disables both slider and OK, so a scene with a broken pose cannot be confirmed
// with that button.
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
    // The count rises before the alert opens, so a further failure stays silent until ResetTrack
    // sets it back to 0 for the next file.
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

// With an explorer-style dialog, m_hWnd is a child of the real dialog, so the OK button has to be
// looked up in its parent.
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
  // Removes at the same index each time, relying on later objects moving down: with the range 3 to
  // 6, index 3 is removed three times. The range must cover everything appended, or the rest stays
  // in the scene.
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
  // Host and gap end at the list's old right edge. A list at x 10, 400 wide, shrinks to 200; the
  // host starts at 217 and is 193 wide, ending at 410.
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

// Brings the slider back to its idle state before another file is tried; MakePreview enables it
// again only for a scene with more than one pose.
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
    // An import that broke off may have appended objects beyond m_endNew; raising the bound to the
    // object count lets RemoveNewObjects take them too.
    preview.m_endNew = std::max(preview.m_endNew, m_view->ImportScene().ObjectCount());
  }
  RemoveNewObjects();
  DiscardSceneReader();
  m_host.m_preview.m_isScene = 0;
  m_host.m_preview.FreePicture();
  // With the remembered path gone, selecting the same file again imports it again.
  m_lastPath.Empty();
  if (HWND dialog = FileDialog()) ::SetDlgItemTextA(dialog, kNameBox, "");
}

void CSelectFileDialog::OnSelChange() {
  HWND dialog = FileDialog();
  if (!dialog || !m_view) return;
  char path[MAX_PATH] = "";
  // A negative answer means that the dialog could not give a path, so the buffer counts as empty.
  if (::SendMessageA(dialog, CDM_GETFILEPATH, sizeof path, (LPARAM)path) < 0) path[0] = 0;
  path[sizeof path - 1] = 0;
  const KxFilePath selected(path);
  const bool exists = path[0] && selected.IsExistence();
  if (exists && !IsFolderOrRoot(selected)) {
    // Further notices for the file already on show skip the import and only repaint the pane;
    // importing again would also lose the chosen pose.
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

// Needs m_view; both callers test for a view first. The fitting changes the objects themselves, so
// they keep their framed placement after the camera is restored, until OnFileOK deals with it.
void CSelectFileDialog::DrawWithPreviewCamera() {
  JM3DScene& scene = m_view->ImportScene();
  CPreviewWnd& preview = m_host.m_preview;
  const SavedCamera saved(scene);
  SetNewSceneCamera(scene);
  FitObjectsToView(scene, preview.m_firstNew, preview.m_endNew);
  preview.MakePicture();
  saved.Restore(scene);
}

// Clears the previous selection, then chooses the import by extension. The failed flag starts as
// true, so an exception or a bare return ends in the alert, while branches that set it to false
// and return leave quietly with 0. OnSelChange removes what a failed import left behind.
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
        // Even a refused import may have appended objects; recording the new end lets them be
        // removed later.
        preview.m_endNew = scene.ObjectCount();
        failed = false;
        return;
      }
      KxWTrackBarCtrl& track = m_host.m_poseTrack;
      if (m_sceneReader->m_poseCount > 1) {
        // Poses beyond kMaxPoses cannot be reached: a scene with 45 poses gets the range 1 to 30.
        track.SetRange(1, std::min(m_sceneReader->m_poseCount, static_cast<int>(kMaxPoses)), 0);
        track.SetPos(track.GetRangeMin(), 1);
        ::EnableWindow(track.GetHandle(), TRUE);
      }
      // Host and pane receive the reader only after a successful import, so PoseStep and OnPaint
      // never work with a half-read scene.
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
      // This type imports nothing here; the flag records the choice, and the answer 1 makes
      // OnSelChange enable OK.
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
      // Stores the placement before DrawWithPreviewCamera fits the objects to the view, because
      // OnFileOK restores it from there.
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
  // Applies when the scene held no objects as the dialog opened and the selected file added some.
  if (preview.m_firstNew == 0 && preview.m_endNew > 0) {
    // The first model of an empty scene stays as the preview framed it, in
    // front of the new scene's camera: a model of any size then shows whole,
    // not around a camera that stands inside it. The framed placement is
    // its imported one from now on (what resetting it goes back to).
    const SavedCamera saved(scene);
    SetNewSceneCamera(scene);
    FitObjectsToView(scene, 0, preview.m_endNew);
    // Puts back the camera only; the fitted objects keep their new placement.
    saved.Restore(scene);
    for (int i = 0; i < preview.m_endNew; ++i) {
      JM3DObject* o = scene.Object(i);
      // Only roots are stored anew; objects with a parent are passed over.
      if (!o || o->m_parent) continue;
      o->m_baseScale = {1, 1, 1};
      if (!m_view->StoreInitialTransform(i)) break;
    }
    scene.m_objectsChanged = 1;
    return 0;
  }
  // Undoes the preview's fitting in a scene that already had objects. Roots are restored in order,
  // and the first one that has children ends the loop.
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
