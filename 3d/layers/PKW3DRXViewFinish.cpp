// Closing the 3D layer property page: with OK the scene is rendered into line
// and tone layers that take the 3D layer's place; otherwise the page is put
// back as it was.
#include <algorithm>
#include <new>
#include <vector>

#include "JM3DRenderToLayers.h"
#include "KxAlert.h"
#include "KxException.h"
#include "KxVOffscreen.h"
#include "PK3DLightRotation.h"
#include "PK3DRXOutputSettings.h"
#include "PKAppHost.h"
#include "PKDepthCurve.h"
#include "PKGroupLayer.h"
#include "PKLayerTypes.h"
#include "PKPageDocument.h"
#include "PKPageInfo.h"
#include "PKPageServices.h"
#include "PKPageWindow.h"
#include "PKW3DRXView.h"
#include "kxwWindowState.h"
#include "qzw/qzLastError.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

// Each progress step: the viewport restores its own view size before it next
// draws (the render changes the scene's), and the page's window is drawn.
void MarkRenderChanged(void* owner) {
  auto* view = static_cast<PKW3DRXView*>(owner);
  view->m_renderDirty = 1;
  if (HWND window = view->GetHandle()) ::UpdateWindow(window);
}

void ShowErrorCode(int code) {
  KxAlert alert;
  alert.SetAlertID(KXALERT_FROM_CODE, code);
  alert.doAlert(kxwGetMainWnd());
}

// The layer the page was opened for goes back as it was: shown and selected
// when it held a scene, taken out of the page when it was a new 3D layer.
void RestoreSource(PKW3DRXView& view, PKPageDocument* document) {
  PKGroupLayer*& source = view.m_sourceLayer;
  if (!source) return;
  if (view.m_hadLayerData) {
    source->SetVisible(1);
    source->SetSelected(1);
    source->Detach3DView();
  } else {
    if (document) document->RemoveLayer(source, 1);
    source = nullptr;
  }
}

}  // namespace

void PKW3DRXView::GetLayerRequest(PK3DRXOutputSettings& request) const {
  request = PK3DRXOutputSettings();
  request.outputMode = m_settings.outputMode;
  request.lines = m_settings.toneLines;
  const int count = std::clamp(m_settings.toneStopCount, 0, PK3DRXOutputSettings::kMaxLevels);
  for (int i = 0; i < count; ++i) {
    const int density = m_settings.toneStopDensities[i];
    request.levels.push_back({density * 255 / 100, density});
  }
  // Smallest density first.
  std::stable_sort(request.levels.begin(), request.levels.end(),
                   [](const PK3DRXToneLevel& a, const PK3DRXToneLevel& b) { return a.density < b.density; });
  request.resolution = static_cast<int32_t>(m_settings.groupResolution);
  request.bitDepth = m_settings.groupColorDepth;
}

void PKW3DRXView::GetRenderLight(double light[3]) const {
  // The light window turns (0, 0, 1) by the stored angles; the renderer's z looks into the view.
  PK3DLightRotation rotation;
  rotation.SetRotation(m_settings.lightAngles);
  const PK3DDirection d = rotation.TransformDirection({0, 0, 1});
  light[0] = d.x;
  light[1] = d.y;
  light[2] = -d.z;
}

void PKW3DRXView::FillRenderRequest(JM3DRenderToLayersRequest& request, std::vector<float>& curve) {
  // The page's derived resolutions.
  if (const PKPageInfo* info = m_layer ? m_layer->GetPageInfo() : nullptr) {
    m_resolution1 = info->GetReducedResolution(1);
    m_resolution2 = info->GetReducedResolution(2);
    m_resolution3 = info->GetReducedResolution(3);
  }
  request.scene = &m_scene;
  request.settings = &m_settings;
  request.outputMode = m_settings.outputMode;
  request.pageResolution = m_pageResolution;
  request.resolution1 = m_resolution1;
  request.resolution2 = m_resolution2;
  request.resolution3 = m_resolution3;
  request.pageWidth = m_pageWidth;
  request.pageHeight = m_pageHeight;
  request.memory = m_memory;
  request.layerImage = m_layerImage;
  GetRenderLight(request.light);
  request.smoothing = m_settings.smoothing;
  curve.clear();
  if (m_settings.useDepthCurve && m_settings.depthCurveSet) {
    std::vector<PK3DCurvePoint> points;
    const int n = std::clamp(m_settings.depthPointCount, 0, static_cast<int>(kDepthCurveMaxPoints));
    for (int i = 0; i < n; ++i) points.push_back({m_settings.depthPoints[i][0], m_settings.depthPoints[i][1]});
    curve.assign(1001, 0.0f);
    if (SampleDepthCurve(points.data(), n, curve.data(), 1000)) request.depthCurve = curve.data();
  }
  request.pageChanged = MarkRenderChanged;
  request.owner = this;
  request.renderDirty = &m_renderDirty;
}

bool PKW3DRXView::RenderIntoSlots() {
  for (KxVOffscreen** slot : m_outImages)
    if (!slot) return false;
  JM3DRenderToLayersRequest request;
  std::vector<float> curve;
  FillRenderRequest(request, curve);
  return RenderSceneToLayers(request, m_outImages[0], m_outImages[1], m_outImages[2], m_outImages[3]);
}

void PKW3DRXView::RenderPreview() {
  StoreRenderSettings();
  if (!m_layerImage || !m_memory || m_layerWidth <= 0 || m_layerHeight <= 0) return;
  JM3DRenderToLayersRequest request;
  std::vector<float> curve;
  FillRenderRequest(request, curve);
  KxVOffscreen* preview = nullptr;
  try {
    preview = KxVOffscreen::CreateOffscreen(m_layerImage->GetBitCount());
    if (!preview) throw std::bad_alloc();
    preview->Create(m_memory, m_layerWidth, m_layerHeight, m_pageResolution);
    if (RenderScenePreview(request, preview)) {
      m_layerImage->CopyAll(preview);
      KxVOffscreen::DeleteOffscreen(preview);
      if (PKPageDocument* document = GetDocument())
        if (PKPageServices* services = pkGetPageServices())
          services->UpdatePageViews(
              document, PageViewUpdate::Invalidate | PageViewUpdate::Relayout | PageViewUpdate::PropertyPalette);
      m_renderDirty = 0;
      return;
    }
  } catch (...) {
  }
  if (preview) KxVOffscreen::DeleteOffscreen(preview);
  m_renderDirty = 0;
  RedrawViewport(1);
}

void PKW3DRXView::RenderAndCommit() {
  qzSetLastError(0);
  if (m_scene.ObjectCount() == 0) return;
  PKPageDocument* document = GetDocument();
  auto dropImages = [&] {
    if (m_layer) m_layer->Free3DEditImages();
  };
  try {
    m_settings.outputScale = m_outputScale;
    if (!RenderIntoSlots()) {
      RestoreSource(*this, document);
      return;
    }
    m_renderDirty = 1;
    PK3DRXEditContext* context = m_layer ? m_layer->Get3DEditContext() : nullptr;
    if (m_layer && m_layer->GetTypeCode() == kLayerGroup && context && document) {
      context->baseGroup = m_sourceLayer;
      PK3DRXOutputSettings request;
      GetLayerRequest(request);
      document->SetCurrentLayer(m_layer);  // the page document takes the current layer's images
      if (document->Commit3DRXGroup(&request, 0) == 1) {
        // The working layer and the layer the page was opened for have both
        // left the page (the second is in the undo step).
        m_layer = nullptr;
        m_sourceLayer = nullptr;
      } else {
        RestoreSource(*this, document);
      }
    }
    dropImages();
  } catch (KxException& error) {
    // Nothing of the render reaches the page; the layer is put back as on cancel.
    dropImages();
    RestoreSource(*this, document);
    error.doAlert(kxwGetMainWnd());
  } catch (const std::bad_alloc&) {
    dropImages();
    RestoreSource(*this, document);
    ShowErrorCode(8);
  } catch (...) {
    dropImages();
    RestoreSource(*this, document);
    if (const int code = qzGetLastError()) ShowErrorCode(code);
  }
}

int PKW3DRXView::Finish(int ok) {
  // The page closes once.
  if (++m_finishCalls > 1) return 1;
  PKPageServices* services = pkGetPageServices();
  // A played-back action that made the layer waits for this page.
  if (PKAppHost* app = pkGetAppHost(); app && app->IsPlayingActions() && services) services->ClearActionWait();
  PKPageDocument* document = GetDocument();
  if (ok == 1 && m_scene.ObjectCount() > 0) {
    StoreRenderSettings();
    SaveLayerData();
    RenderAndCommit();
  } else {
    RestoreSource(*this, document);
  }
  // The working layer leaves the page in every case.
  if (document && m_layer) {
    m_layer->Detach3DView();
    m_layer->End3DEdit();
    document->RemoveLayer(m_layer, 1);
    m_layer = nullptr;
  }
  if (document && services)
    services->UpdatePageViews(document,
                              PageViewUpdate::Invalidate | PageViewUpdate::Relayout | PageViewUpdate::PropertyPalette);
  return 1;
}

}  // namespace PKTOOL
