/*
 * Runs a 3D scene editor inside a property page and keeps its viewport, child pages, layer data
 * and the page document's views in step. Set-up calls first store the layer image, page size,
 * frame and resolutions; opening the dialog then builds the child pages, places the view and makes
 * this the active page for pointer input. Edits change the shared scene and end in a redraw, which
 * draws into the layer image and then has the page document's views updated. Loading reads a
 * stream into the scene and settings, and saving writes both back into the working layer. Tab
 * numbers are fixed: 0 object, 1 scene, 2 render.
 */
#include "PKW3DRXView.h"

#include <cmath>
#include <cstring>
#include <new>

#include "JM3DStream.h"
#include "KxException.h"
#include "KxString.h"
#include "KxVOffscreen.h"
#include "KxWWindowProcThunk.h"
#include "PK3DLayersModule.h"
#include "PK3DRXUndo.h"
#include "PKCaughtException.h"
#include "PKGroupLayer.h"
#include "PKPageDocument.h"
#include "PKPageServices.h"
#include "PKPageWindow.h"
#include "CDeleteWarningDialog.h"
#include "PKW3DRXChildDlg.h"
#include "PKW3DRXObjectDlg.h"
#include "qzw/qzLastError.h"
#include "win32/commctrl.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

// Set at the end of a successful OnInitDialog. The destructor clears it only if it still points to
// the dying page, so a page that has taken over meanwhile stays active.
PKW3DRXView* g_active = nullptr;

}  // namespace

// Without an active document the resolutions keep the defaults of their declarations. The undo
// records are owned here and deleted in the destructor.
PKW3DRXView::PKW3DRXView() {
  m_nKind = kKind3DRX;
  if (PKPageDocument* document = GetActivePageDocument()) {
    const PKPageInfo* info = document->GetPageInfo();
    m_pageResolution = info->GetBaseResolution();
    m_resolution1 = info->GetReducedResolution(1);
    m_resolution2 = info->GetReducedResolution(2);
    m_resolution3 = info->GetReducedResolution(3);
  }
  m_viewport.SetOwner(this);
  m_undo = new PK3DRXUndo;
}

// The order matters: the global pointer and the layer let go of this view first, then the windows
// are destroyed, then the page objects behind them are deleted. The page views are updated last,
// when the layer no longer refers to this view.
PKW3DRXView::~PKW3DRXView() {
  if (g_active == this) g_active = nullptr;
  if (m_layer && m_layer->Get3DView() == this) m_layer->Detach3DView();
  // The child windows go while their objects still exist.
  DestroyWindowNow();
  for (PKW3DRXChildDlg* page : m_pages) delete page;
  m_pages.SetSize(0);
  delete m_undo;
  m_undo = nullptr;
  if (PKPageDocument* page = GetDocument())
    pkGetPageServices()->UpdatePageViews(page, PageViewUpdate::Invalidate | PageViewUpdate::Relayout);
}

const PkDialogTemplate* PKW3DRXView::GetTemplate() { return Load3DLayersTemplate(kTemplate); }

void PKW3DRXView::AttachControls() {
  m_tabs.Attach(::GetDlgItem(m_hWnd, kTabControl));
  m_controls.Add(&m_tabs);
}

PKLayer* PKW3DRXView::GetTargetLayer() { return m_sourceLayer; }

PKW3DRXView* PKW3DRXView::GetActive() { return g_active; }

// The fallback is looked up on each call, so with no document set the answer follows the active
// page and can be null; callers test for that.
PKPageDocument* PKW3DRXView::GetDocument() const { return m_document ? m_document : GetActivePageDocument(); }

// Subtracts the layer's position, then scales by image resolution over page resolution. With an
// image at 150, a page at 600 and the layer at x 100, page x 108 gives (108 - 100) * 0.25 = 2.
// Floor instead of truncation keeps points left of the layer outside: page x 99 gives -0.25 and so
// -1, not 0. Without an image or a positive page resolution the factor is 1.
KxPoint PKW3DRXView::PageToViewport(int pageX, int pageY) const {
  double f = 1.0;
  KxPoint origin;
  if (m_layerImage && m_pageResolution > 0) f = m_layerImage->GetResolution() / m_pageResolution;
  if (m_layer) origin = m_layer->GetPosition();
  return KxPoint(static_cast<long>(std::floor((pageX - origin.x) * f)), static_cast<long>(std::floor((pageY - origin.y) * f)));
}

void PKW3DRXView::OnPagePointerDown(int pageX, int pageY, int ctrl) {
  const KxPoint p = PageToViewport(pageX, pageY);
  m_viewport.OnButtonDown(p.x, p.y, ctrl);
}

void PKW3DRXView::OnPagePointerDrag(int pageX, int pageY) {
  const KxPoint p = PageToViewport(pageX, pageY);
  m_viewport.OnDrag(p.x, p.y);
}

void PKW3DRXView::OnPagePointerUp(int pageX, int pageY) {
  const KxPoint p = PageToViewport(pageX, pageY);
  m_viewport.OnButtonUp(p.x, p.y);
}

// ---- Set-up ----

void PKW3DRXView::SetFrame(const int frame[4], const KxRect& second) {
  std::memcpy(m_frameRect, frame, sizeof m_frameRect);
  m_frameRect2 = second;
}

// OnInitDialog reads the offsets and the zoom fraction when centreOnFrame is 0; otherwise the
// frame decides the view.
void PKW3DRXView::SetViewPlacement(int centreOnFrame, int offsetX, int offsetY, double zoomNum, double zoomDen) {
  m_centreOnFrame = centreOnFrame ? 1 : 0;
  m_viewOffsetX = offsetX;
  m_viewOffsetY = offsetY;
  m_viewZoomNum = zoomNum;
  m_viewZoomDen = zoomDen;
}

// Keeps pointers into the caller's array of four slots, not copies of the slots, so the array must
// outlive their use here. A null image gives a size of 0 by 0. The size stored here is the
// fallback for SetPageInfo and SetOutputGeometry, so this has to run before them when they are
// given no size.
int PKW3DRXView::SetRenderTargets(KxVirtualMemory* pool, KxVOffscreen* layerImage, KxVOffscreen** outSlots) {
  m_memory = pool;
  m_layerImage = layerImage;
  for (int i = 0; i < 4; ++i) m_outImages[i] = outSlots ? &outSlots[i] : nullptr;
  m_layerWidth = layerImage ? layerImage->GetWidth() : 0;
  m_layerHeight = layerImage ? layerImage->GetHeight() : 0;
  m_boundWidth = m_layerWidth;
  m_boundHeight = m_layerHeight;
  m_viewport.SetTarget(m_outputScale, m_layerWidth, m_layerHeight);
  return 1;
}

void PKW3DRXView::SetPageInfo(int width, int height, double resolution, const char* importPath) {
  m_pageWidth = width > 0 ? width : m_layerWidth;
  m_pageHeight = height > 0 ? height : m_layerHeight;
  m_pageResolution = resolution;
  // The buffer is zeroed and at most 255 characters are copied, so a longer path is cut but still
  // terminated. A null path leaves it empty, which OnInitDialog takes as nothing to import.
  std::memset(m_importPath, 0, sizeof m_importPath);
  if (importPath) std::strncpy(m_importPath, importPath, sizeof m_importPath - 1);
}

void PKW3DRXView::SetRenderArea(int width, int height, int x, int y, const KxRect* rect) {
  m_renderArea[0] = width;
  m_renderArea[1] = height;
  m_renderArea[2] = x;
  m_renderArea[3] = y;
  m_renderRect = rect ? *rect : KxRect();
}

void PKW3DRXView::SetRenderSource(int noScene, int first, int second, double baseResolution,
                                  double groupResolution) {
  m_noScene = noScene ? 1 : 0;
  m_sourceNumbers[0] = first;
  m_sourceNumbers[1] = second;
  m_baseResolution = baseResolution;
  m_groupResolution = groupResolution;
}

// The stored name is cut to 255 characters, but the answer counts the full length, so a caller
// walking through packed data lands on the next item. For "abc" the answer is name + 4. A null
// name gives null and keeps the stored name; a null resolution keeps the stored resolution.
const char* PKW3DRXView::SetOutputGeometry(int width, int height, const double* resolution, const char* name) {
  m_outputWidth = width > 0 ? width : m_boundWidth;
  m_outputHeight = height > 0 ? height : m_boundHeight;
  if (resolution) m_outputResolution = *resolution;
  if (!name) return nullptr;
  const size_t length = std::strlen(name);
  const size_t kept = length < sizeof m_outputName - 1 ? length : sizeof m_outputName - 1;
  std::memcpy(m_outputName, name, kept);
  m_outputName[kept] = 0;
  return name + length + 1;
}

bool PKW3DRXView::LoadLayerData(const void* data, size_t size) {
  try {
    // Set before reading, so it records that data was handed in even if reading fails.
    m_hadLayerData = 1;
    if (ReadLayer3DStream(m_scene, m_settings, data, size) != 0) return true;  // another magic: empty scene
    // The hierarchy is built over the objects from index 0 on, once the whole stream has been
    // read.
    return BuildHierarchy(0);
  } catch (const KxException&) {
    return false;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool PKW3DRXView::SaveLayerData() {
  if (!m_layer) return false;
  // The view holds the working output scale, so the settings take it over just before they are
  // written to the stream.
  m_settings.outputScale = m_outputScale;
  uint32_t size = 0;
  HGLOBAL block = WriteLayer3DStream(m_scene, m_settings, size);
  if (!block) return false;
  try {
    const std::vector<uint8_t> bytes = JM3DBlockBytes(block, size);
    JM3DFreeBlock(block);
    // The old data goes only now that the new stream exists.
    m_layer->Get3DInfo().SetData(static_cast<uint32_t>(bytes.size()), bytes.data());
    return true;
  } catch (...) {
    JM3DFreeBlock(block);
    return false;
  }
}

// ---- Dialog ----

int PKW3DRXView::OnInitDialog() {
  qzSetLastError(0);
  try {
    // The pages are gathered in m_pages, which the destructor deletes. The render and scene pages
    // may be missing, but without the object page the dialog fails.
    PKW3DRXChildDlg* render = m_renderPageBase = CreateRenderPage();
    if (render) m_pages.Add(render);
    PKW3DRXChildDlg2* scene = m_scenePageBase = CreateScenePage();
    if (scene) m_pages.Add(scene);
    PKW3DRXObjectDlg* object = m_objectPage = CreateObjectPage();
    if (!object) return 0;
    m_pages.Add(object);

    auto caption = [](UINT id) {
      KxString text;
      text.LoadStringA(id, 0, pk3DLayersModule());
      return text;
    };
    // A missing scene or render page still gets its tab, with a null window, because
    // OnTabChangedTo and GetCurrentTreePage go by tab number.
    m_tabs.AddPage(object->GetHandle(), caption(kStringObjectTab), -1);
    m_tabs.AddPage(scene ? scene->GetHandle() : nullptr, caption(kStringSceneTab), -1);
    m_tabs.AddPage(render ? render->GetHandle() : nullptr, caption(kStringRenderTab), -1);
    const int count = m_tabs.GetPageCount();
    if (m_initialPage < 0 || m_initialPage >= count) m_initialPage = 0;
    // The pages lie above the tab control they are shown in.
    for (PKW3DRXChildDlg* page : m_pages)
      if (page && page->GetHandle())
        ::SetWindowPos(page->GetHandle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    m_tabs.SelectPage(m_initialPage);
    m_tabs.m_nPreviousSelection = m_initialPage;
    m_tabs.SetOwnerView(this);

    // An import path handed over at set-up is opened once the pages exist, provided it names an
    // existing file and not a folder. It is cleared afterwards.
    if (m_importPath[0]) {
      KxFilePath path(m_importPath);
      if (path.IsExistence() && !path.IsFolder()) {
        OpenFileByKind();
        std::memset(m_importPath, 0, sizeof m_importPath);
      }
    }

    if (m_frameRect[0] > 0 && m_frameRect[1] > 0 && m_centreOnFrame) {
      CentreOnFrame();
    } else if (!m_centreOnFrame && m_outputScale != 0) {
      const int hx = m_viewport.GetWidth() / 2, hy = m_viewport.GetHeight() / 2;
      const int r = hx < hy ? hx : hy;
      // Turns the pixel offsets into view offsets, relative to half the shorter viewport side.
      // With zoom 1200/150, scale 100 and r 200, c is 8 * 1 * 200 = 1600, so an offset of 400
      // moves the view by 0.25. A viewport too small gives c = 0 and is left alone, which avoids a
      // division by zero.
      const double c = std::trunc(m_viewZoomNum / m_viewZoomDen * (100.0 / m_outputScale) * r);
      if (c != 0) {
        m_scene.m_viewOffsetX += m_viewOffsetX / c;
        m_scene.m_viewOffsetY += m_viewOffsetY / c;
        m_scene.m_viewChanged = 1;
      }
    }

    // Runs while m_initialised is still 0, so this first full redraw does not mark the layer as
    // modified.
    RedrawViewport(1);
    if (PKW3DRXChildDlg2* page = static_cast<PKW3DRXChildDlg2*>(m_objectPage)) {
      page->UpdateRanges(1);
      page->ShowSize();
      page->ShowRotation();
      page->ShowPosition();
      if (m_viewport.GetSelectedObject() >= 0)
        if (HTREEITEM item = page->ItemOfObject(m_viewport.GetSelectedObject())) page->m_tree.SelectItem(item);
    }
    m_renderDirty = 0;
    m_initialised = 1;
    g_active = this;
    return 1;
  } catch (...) {
    return 0;
  }
}

// Scales the frame to the viewport, clips it there and moves the view by the distance between the
// two centres, in units of half the shorter side. At scale 100 in a 400 by 400 viewport, a 100 by
// 100 frame at left 200, top 50 has its centre at 250, 100: x grows by 50 / 200 = 0.25 and y by
// -102 / 200 = -0.51. The shift is added to the present offsets, so ResetView zeroes them first.
void PKW3DRXView::CentreOnFrame() {
  const double s = m_outputScale * 0.01;
  long left = static_cast<long>(m_frameRect[2] * s), top = static_cast<long>(m_frameRect[3] * s);
  long right = static_cast<long>(m_frameRect[2] * s + m_frameRect[0] * s);
  long bottom = static_cast<long>(m_frameRect[3] * s + m_frameRect[1] * s);
  const long vw = m_viewport.GetWidth(), vh = m_viewport.GetHeight();
  left = left < 0 ? 0 : left;
  top = top < 0 ? 0 : top;
  right = right > vw ? vw : right;
  bottom = bottom > vh ? vh : bottom;
  const long cx = left + (right - left) / 2, cy = top + (bottom - top) / 2;
  const long hx = vw / 2, hy = vh / 2;
  const long r = hx < hy ? hx : hy;
  if (r <= 0) return;
  m_scene.m_viewOffsetX += static_cast<double>(cx - hx) / r;
  m_scene.m_viewOffsetY += static_cast<double>(cy - hy - 2) / r;
  m_scene.m_viewChanged = 1;
}

int PKW3DRXView::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                      DWORD mapId) {
  if (mapId == 0 && message == WM_NOTIFY && lParam) {
    const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
    // The check comes before the notification is reflected to the tab control. Windows reads the
    // answer to a dialog's notification from DWLP_MSGRESULT, where 1 refuses the tab change; the
    // returned 1 just says the message was handled.
    if (static_cast<int>(header->idFrom) == kTabControl && header->code == TCN_SELCHANGING && OnTabChanging()) {
      ::SetWindowLongPtrA(hwnd, DWLP_MSGRESULT, 1);
      *result = 1;
      return 1;
    }
  }
  // The tab control switches the pages on its own notifications, sent back to it.
  if (mapId == 0 && m_tabs.GetHandle() &&
      ReflectToChildControl(hwnd, m_tabs.GetHandle(), message, wParam, lParam, result))
    return 1;
  return KxWDefaultReflectionHandler(hwnd, message, wParam, lParam, result);
}

// Finds the child page by its window handle and asks it to validate its controls; 1 keeps the
// current tab.
int PKW3DRXView::OnTabChanging() {
  HWND visible = m_tabs.GetVisiblePage();
  if (!visible) return 0;
  for (PKW3DRXChildDlg* page : m_pages)
    if (page && page->GetHandle() == visible) return page->ValidatePage() ? 0 : 1;
  return 0;  // a window of no child page: nothing to ask
}

// Always agrees, since the refusal is decided earlier, in OnTabChanging.
int PKW3DRXView::QueryLeaveTab() { return IDYES; }

void PKW3DRXView::OnTabChanged(int newTab, int /*oldTab*/, int /*answer*/) { OnTabChangedTo(newTab); }

void PKW3DRXView::OnTabChangedTo(int tab) {
  if (tab == 0) RefreshObjectPage();
  else if (tab == 1) RefreshScenePage();
  else if (tab == 2) RefreshRenderPage();
  if (PKPageDocument* page = GetDocument())
    pkGetPageServices()->UpdatePageViews(page, PageViewUpdate::Invalidate | PageViewUpdate::Relayout);
}

// Without a tab window the object page counts as current. On the render tab the answer is null, so
// callers must test it before touching a tree.
PKW3DRXChildDlg2* PKW3DRXView::GetCurrentTreePage() {
  const int tab = m_tabs.GetHandle() ? m_tabs.GetCurSel() : 0;
  if (tab == 0) return static_cast<PKW3DRXChildDlg2*>(m_objectPage);
  if (tab == 1) return m_scenePageBase;
  return nullptr;
}

int PKW3DRXView::OnClose(int result) {
  // Only a result of 1 counts as OK; any other closes without it. The value Finish returns does
  // not hold up closing.
  Finish(result == 1 ? 1 : 0);
  return 1;
}

// ---- Services ----

bool PKW3DRXView::RedrawViewport(int invalidate) {
  try {
    // A redraw with invalidate set counts as an edit, but only after OnInitDialog has finished.
    // The mark is set before drawing, so it stays even if drawing fails.
    if (invalidate && m_initialised && !m_modified) m_modified = 1;
    if (m_layerImage && !m_viewport.Draw(m_layerImage, invalidate)) return false;
    if (PKPageDocument* page = GetDocument())
      pkGetPageServices()->UpdatePageViews(
          page, PageViewUpdateIf(invalidate, PageViewUpdate::Invalidate) | PageViewUpdate::Relayout);
    return true;
  } catch (...) {
    return false;
  }
}

bool PKW3DRXView::RedrawSelection() {
  try {
    // Drawing with 0 and leaving m_modified alone is what sets this apart from RedrawViewport(1);
    // the page views are still invalidated so that the new selection shows.
    if (m_layerImage && !m_viewport.Draw(m_layerImage, 0)) return false;
    if (PKPageDocument* page = GetDocument())
      pkGetPageServices()->UpdatePageViews(page, PageViewUpdate::Invalidate | PageViewUpdate::Relayout);
    return true;
  } catch (...) {
    return false;
  }
}

// A shown width of 5 with a coefficient of 0.5 gives 5 * 0.1 * 0.5 = 0.25. The distance depends on
// the camera's coefficient, so it has to be applied again when that changes.
double PKW3DRXView::OffsetDistance() { return GetShownOutlineWidth() * 0.1 * m_scene.m_distanceCoefficient; }

// Null means the whole scene; otherwise only the given object's offset vertices are rebuilt.
void PKW3DRXView::UpdateVertexOffset(JM3DObject* object) {
  const double distance = OffsetDistance();
  if (object) object->BuildOffsetVertices(distance);
  else m_scene.SetVertexOffset(distance);
}

// Rounds to the nearest pixel: a width of 1003 at 25 percent is 250.75 and becomes 251.
void PKW3DRXView::GetOutputSize(int& width, int& height) const {
  width = static_cast<int>(std::round(m_layerWidth * m_outputScale * 0.01));
  height = static_cast<int>(std::round(m_layerHeight * m_outputScale * 0.01));
}

void PKW3DRXView::ResetUndo() {
  if (m_undo) m_undo->Reset();
}

HFONT PKW3DRXView::PageFont() {
  return m_hWnd ? reinterpret_cast<HFONT>(::SendMessageA(m_hWnd, WM_GETFONT, 0, 0)) : nullptr;
}

void PKW3DRXView::ShowMessage(int id) { Show3DAlert(static_cast<uint32_t>(id)); }

void PKW3DRXView::ShowMessageAbout(int id, const char* text) { Show3DAlert(static_cast<uint32_t>(id), text); }

// Commands that can throw run through here, so an exception ends in an alert instead of leaving
// the window procedure. Changes made before the exception are not rolled back.
void PKW3DRXView::Guard(void (PKW3DRXView::*command)()) {
  qzSetLastError(0);
  try {
    (this->*command)();
  } catch (...) {
    pkAlertCaughtException(nullptr);
  }
}

void PKW3DRXView::DrawForLayer(PKBitmap* bitmap, PKPageViewBase* view, int flags) {
  m_viewport.DrawForLayer(bitmap, view, flags);
}

// ---- Refresh after a tab change ----

int PKW3DRXView::RefreshObjectPage() {
  auto* page = static_cast<PKW3DRXChildDlg2*>(m_objectPage);
  if (!page || !page->GetHandle()) return 0;
  // Stays 1 while the controls are filled from the scene, marking these changes as the page's own
  // and not the user's.
  m_refreshingPage = 1;
  page->UpdateRanges(0);
  page->ShowSize();
  page->ShowRotation();
  page->ShowPosition();
  page->RefreshAfterStep();
  page->UpdateToolButtons();
  const int marked = page->SelectTreeItems();
  m_refreshingPage = 0;
  return marked;
}

void PKW3DRXView::RefreshScenePage() {
  auto* page = m_scenePageBase;
  if (!page || !page->GetHandle()) return;
  m_refreshingPage = 1;
  page->SelectTreeItems();
  page->RefreshAfterStep();
  page->UpdateToolButtons();
  m_refreshingPage = 0;
}

void PKW3DRXView::RefreshRenderPage() {
  auto* page = m_renderPageBase;
  if (!page || !page->GetHandle()) return;
  if (HWND preview = ::GetDlgItem(page->GetHandle(), kPreviewButton))
    ::EnableWindow(preview, m_scene.ObjectCount() > 0);
}

// ---- Commands ----

void PKW3DRXView::ResetView() {
  // Puts the camera back to fixed start values, clears brightness and contrast on all objects and
  // restores the initial transforms of the root objects.
  m_scene.m_viewAngle = 45.0;
  m_scene.m_distanceCoefficient = 0.5;
  m_scene.SetCameraRotation(JM3DVector{0, 15, 0});
  m_scene.SetViewPoint(JM3DVector{0, 0, 50});
  m_scene.m_viewOffsetX = 0;
  m_scene.m_viewOffsetY = 0;
  // Read from the view point just set, so this must follow SetViewPoint; the look-at point becomes
  // 0, 0, 0.
  m_scene.m_lookAt = JM3DVector{m_scene.m_viewPoint.x, m_scene.m_viewPoint.y, 0};
  m_scene.m_viewChanged = 1;
  // Unlike OnInitDialog, this centres on a non-empty frame whatever m_centreOnFrame says.
  if (m_frameRect[0] > 0 && m_frameRect[1] > 0) CentreOnFrame();
  for (int i = 0; i < m_scene.ObjectCount(); ++i) {
    JM3DObject* object = m_scene.Object(i);
    object->SetContrast(0);
    object->SetBrightness(0);
  }
  for (int i = 0; i < m_scene.ObjectCount(); ++i) {
    JM3DObject* object = m_scene.Object(i);
    // Objects with a parent are skipped; only roots get their initial transform back.
    if (object->m_parent) continue;
    object->m_local = object->m_transform;
    object->RestoreInitialTransform();
  }
  m_scene.m_changed = 1;
  m_scene.m_objectsChanged = 1;
  // The distance coefficient was changed above, so the offset vertices of the whole scene need the
  // new distance.
  UpdateVertexOffset(nullptr);
  if (auto* page = static_cast<PKW3DRXChildDlg2*>(m_objectPage)) {
    page->ShowSize();
    page->ShowRotation();
    page->ShowPosition();
    page->UpdateToolButtons();
  }
  RedrawViewport(1);
  ResetUndo();
}

void PKW3DRXView::DeleteChildObjects(JM3DObject* object) {
  PKW3DRXChildDlg2* page = GetCurrentTreePage();
  // A copy is walked because ClearChildren empties the object's own list inside the loop.
  const std::vector<JM3DObject*> children = object->m_children;
  for (JM3DObject* child : children) {
    if (!child->m_children.empty()) DeleteChildObjects(child);
    // Looked up after the recursion, since removing descendants can shift indexes. The tree item
    // goes first, while the index still names the same object in tree and scene.
    const int index = m_scene.IndexOfObject(child);
    if (page) page->DeleteObjectItem(index);
    object->ClearChildren();
    m_scene.RemoveObject(index);
  }
  object->ClearChildren();
}

void PKW3DRXView::DeleteSelectedObject() {
  const int index = m_viewport.GetSelectedObject();
  JM3DObject* object = index >= 0 ? m_scene.Object(index) : nullptr;
  if (!object) return;
  // An object without parent or children is deleted without asking; otherwise anything but OK
  // leaves the scene untouched.
  if (object->m_parent || !object->m_children.empty()) {
    CDeleteWarningDialog warning;
    if (warning.DoModal(m_hWnd ? m_hWnd : nullptr) != IDOK) return;
  }
  m_scene.ClearMarkedObjects();
  // Unlinked from the parent before removal, so the parent's list keeps no pointer to a deleted
  // object.
  if (JM3DObject* parent = object->m_parent) {
    for (size_t i = 0; i < parent->m_children.size(); ++i)
      if (parent->m_children[i] == object) {
        parent->RemoveChild(static_cast<int>(i));
        break;
      }
    object->m_parent = nullptr;
  }
  if (!object->m_children.empty()) DeleteChildObjects(object);
  PKW3DRXChildDlg2* page = GetCurrentTreePage();
  // The index read at the start may be out of date once the children are gone, so it is determined
  // again.
  const int at = m_scene.IndexOfObject(object);
  if (page) page->DeleteObjectItem(at);
  m_scene.RemoveObject(at);
  // With -1 no object is selected; the tree then moves to the camera item if the page has one.
  m_viewport.SelectObject(-1, 0);
  if (page && page->GetCameraItem()) page->m_tree.SelectItem(page->GetCameraItem());
  RedrawViewport(1);
  // Undo steps address objects by index, and the removal has changed what the indexes mean.
  ResetUndo();
}

}  // namespace PKTOOL
