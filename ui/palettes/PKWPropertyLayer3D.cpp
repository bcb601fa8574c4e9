// The 3D tab of the layer page: the 3D view of a 3D group, which edits a
// working copy of the group while the source group is hidden.
#include <cmath>
#include <memory>

#include "KxString.h"
#include "KxVOffscreen.h"
#include "PK3DLayersModule.h"
#include "PKDocumentStrings.h"
#include "PKGroupLayer.h"
#include "PKLayerArray.h"
#include "PKLayerFactory.h"
#include "PKLayerTypes.h"
#include "PKPageDocument.h"
#include "PKPageServices.h"
#include "PKPageEditViewBase.h"
#include "PKW3DRXView.h"
#include "PKWPropertyLayerDlg.h"

namespace PKTOOL {

namespace {

constexpr uint32_t kWorkLayerName = 7761;
constexpr uint32_t kGroupName = 3140;
constexpr int kCursor3D = 141;

// The resolution of the group's first child that is a raster layer of depth 1
// or 2 (else of depth 8); 0 when there is none.
double LineResolution(PKGroupLayer* group) {
  PKLayerArray* children = group->GetChildArray();
  if (!children) return 0;
  double eight = 0;
  for (int i = 0; i < children->GetCount(); ++i) {
    PKLayer* child = children->GetLayer(i);
    if (!child || child->GetTypeCode() != kLayerRasterV3) continue;
    auto* raster = dynamic_cast<PKBitmapLayer*>(child);
    KxVOffscreen* image = raster ? raster->GetImage() : nullptr;
    if (!image) continue;
    const int depth = image->GetBitCount();
    if (depth == 1 || depth == 2) return image->GetResolution();
    if (depth == 8 && eight == 0) eight = image->GetResolution();
  }
  return eight;
}

}  // namespace

PKWPropertyChildDlg* PKWPropertyLayerDlg::Make3DRXPage(PKLayer* layer, UINT* errorId) {
  auto* source = dynamic_cast<PKGroupLayer*>(layer);
  if (!source || layer->GetTypeCode() != kLayerGroup || !(source->GetInfoFlags() & PKGroupLayer::kInfo3D)) {
    *errorId = kStringError;
    return nullptr;
  }
  *errorId = 0;
  PKPageDocument* document = GetActivePageDocument();
  if (!document) return nullptr;
  PKPageInfo* info = document->GetPageInfo();
  // The working copy covers the page at the source group's own resolution,
  // not the page's: the viewport draws it again at every step of a drag, and a
  // B4 page at 600 dpi takes about eight times as long per step as at 150 dpi
  // (a quarter of a second for a sphere of 20,000 faces).
  KxVOffscreen* sourceImage = source->GetImage();
  const double resolution = sourceImage && sourceImage->GetResolution() > 0 ? sourceImage->GetResolution()
                                                                            : info->GetReducedResolution(3);
  const int width = info->GetPageWidth().GetAsPixel(resolution);
  const int height = info->GetPageHeight().GetAsPixel(resolution);

  std::unique_ptr<PKLayer> work(CreateLayer(kLayerRasterV3, 2, info));
  auto* workRaster = dynamic_cast<PKBitmapLayer*>(work.get());
  std::unique_ptr<PKLayer> made(CreateLayer(kLayerGroup, -1, info));
  auto* group = dynamic_cast<PKGroupLayer*>(made.get());
  if (!workRaster || !group) return nullptr;
  KxString name;
  name.LoadStringA(kWorkLayerName, 0, pk3DLayersModule());
  workRaster->CreateImage(width, height, 8, resolution, name.GetStr());
  LoadDocumentString(name, kGroupName);
  group->CreateImage(width, height, 32, resolution, name.GetStr());
  group->InsertChildAtBottom(work.release());
  group->SetInfoFlags(group->GetInfoFlags() | PKGroupLayer::kInfo3D);
  group->Get3DInfo().CopyGlobalBlock(source->Get3DInfo());
  group->Get3DInfo().modelPath = source->Get3DInfo().modelPath;
  group->SetSelected(1);
  document->InsertLayer(group, document->PlaceLayerAboveCurrent(group), 1);
  made.release();
  source->SetVisible(0);

  auto* view = new PKW3DRXView;
  view->SetDocument(document);
  // The render area: the open panel's rectangle in the work image's pixels.
  PKPageViewBase* editView = PKPageDocument::FindPageEditView(document);
  PKLayer* panel = editView ? editView->GetOpenedFrame() : nullptr;
  if (panel && panel->GetResolution() > 0) {
    const KxRect r = panel->GetLayerRect();
    const double f = resolution / panel->GetResolution();
    const double base = info->GetBaseResolution();
    const KxPoint p = panel->GetPosition();
    const long dx = base > 0 ? static_cast<long>(p.x / base * resolution) : 0;
    const long dy = base > 0 ? static_cast<long>(p.y / base * resolution) : 0;
    const KxRect area(static_cast<long>(r.left * f) + dx, static_cast<long>(r.top * f) + dy,
                      static_cast<long>(r.right * f) + dx, static_cast<long>(r.bottom * f) + dy);
    view->SetRenderArea(area.right - area.left, area.bottom - area.top, area.left, area.top, &area);
  } else {
    view->SetRenderArea(0, 0, 0, 0, nullptr);
  }
  const PK3DRXInfo& stored = source->Get3DInfo();
  const bool hasScene = stored.GetDataSize() > 0;
  view->SetRenderSource(hasScene ? 0 : 1, hasScene ? stored.offsetX : 0, hasScene ? stored.offsetY : 0,
                        info->GetBaseResolution(), resolution);
  if (const double line = LineResolution(source)) view->m_rasterResolution = line;
  if (hasScene && sourceImage) {
    view->m_sourceResolution = static_cast<int>(sourceImage->GetResolution());
    view->m_sourceColorDepth = sourceImage->GetBitCount();
  }
  view->SetSourceLayer(source);
  if (!group->Attach3DView(view, document->CountAllLayers())) {
    // The view showed its alert and is gone: the page is put back as it was.
    document->RemoveLayer(group, 1);
    source->SetVisible(1);
    return nullptr;
  }
  if (PKPageServices* services = pkGetPageServices()) services->SetCursorResource(kCursor3D);
  return view;
}

}  // namespace PKTOOL
