// Layers entering and leaving a page: making a layer for the page, choosing
// its place and folder depth, inserting it into the right list and removing
// it. While a page window has a panel frame open, ordinary layers live in the
// frame's member list (the view's working list) and page-level layers in the
// document's own list.
#include <algorithm>
#include <memory>

#include "KxString.h"
#include "PK3DRulerLayer.h"
#include "KxException.h"
#include "PKAppHost.h"
#include "PKBitmapLayer.h"
#include "PKGridLayer.h"
#include "PKGuideLayer.h"
#include "PKLayer.h"
#include "PKLayerFactory.h"
#include "PKLayerKindTable.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKPageServices.h"
#include "PKPageWindowBase.h"
#include "PKReverseLayer.h"
#include "PKFrameLineLayer.h"
#include "PKRulerLayer.h"
#include "PKRulerVanishLayer.h"
#include "PKTextLayer.h"
#include "PKTextSettings.h"
#include "PKTombowLayer.h"
#include "PKToneLayer.h"

namespace PKTOOL {

namespace {


bool MakesImage(uint32_t type) { return LayerTypeHas(type, kColMakesImage); }

bool TakesBaseResolution(uint32_t type) { return LayerTypeHas(type, kColBaseResolution); }

// The view of the first page window when that window has a frame opened.
PKPageEditViewBase* FrameView(const PKPageDocument* doc) {
  PKPageWindowBase* w = PKPageDocument::FindPageWindow(doc);
  return w && w->frameLayer && w->editView && w->editView->GetLayerArray() ? w->editView : nullptr;
}

}  // namespace

int PKPageDocument::IsPageLevelLayer(const PKLayer* layer) {
  if (!layer) return 0;
  return LayerTypeHas(layer->GetTypeCode(), kColPageLevel) ? 1 : 0;
}

PKLayer* PKPageDocument::AddLayer(int width, int height, int bitsPerPixel, double resolution, const char* name,
                                  uint32_t type, int rasterKind) {
  std::unique_ptr<PKLayer> layer(CreateLayer(type, rasterKind, &m_pageInfo));
  if (!layer) return nullptr;

  const double base = m_pageInfo.GetBaseResolution();
  KxString layerName = (name && *name) ? KxString(name) : layer->GetName();
  double r = resolution;
  if (TakesBaseResolution(type)) {
    r = static_cast<double>(static_cast<int>(base));
  } else if (r == 0.0) {
    r = NearestResolution(layer->GetResolution());
    if (r > base) r = base;
  }
  int bits = bitsPerPixel;

  if (type == kLayerTone) {
    // Tone layers follow the application's default tone where nothing is given.
    KxString toneName;
    double toneResolution = 0.0;
    pkGetPageServices()->GetDefaultTone(toneName, toneResolution);
    if (!(name && *name) && !toneName.IsEmpty()) layerName = toneName;
    if (resolution == 0.0 && toneResolution > 0.0) r = toneResolution;
  }
  if (LayerTypeHas(type, kColArea)) bits = 1;
  if (!(r > 0.0)) r = base;  // never a zero divisor for the page-size conversion

  int w = width;
  int h = height;
  if (w == 0 || h == 0) {
    w = m_pageInfo.GetPageWidth().GetAsPixel(r);
    h = m_pageInfo.GetPageHeight().GetAsPixel(r);
  }

  layer->SetName(layerName.GetStr());
  if (type == kLayerReverse) {
    if (auto* reverse = dynamic_cast<PKReverseLayer*>(layer.get())) reverse->CreateReverseImage(w, h, r, layerName.GetStr());
  } else if (MakesImage(type) || type == kLayerTone) {
    if (auto* raster = dynamic_cast<PKBitmapLayer*>(layer.get())) raster->CreateImage(w, h, bits, r, layerName.GetStr());
    // An 8-bit tone layer screens its own grey image.
    if (auto* tone = dynamic_cast<PKToneLayer*>(layer.get()); tone && type == kLayerTone && bits == 8)
      tone->ResetGrayImage();
  } else {
    // Kinds without an image of their own here keep the record of the
    // page-sized layer, then take their own set-up.
    layer->SetResolution(r);
    layer->SetSize(w, h);
    if (auto* marks = dynamic_cast<PKTombowLayer*>(layer.get())) {
      marks->Setup(layerName.GetStr());
    } else if (auto* guides = dynamic_cast<PKGuideLayer*>(layer.get())) {
      guides->Setup(nullptr, 0, layerName.GetStr());
    } else if (auto* grid = dynamic_cast<PKGridLayer*>(layer.get())) {
      // A new grid: origin at the page's corner, a 10 mm interval in four divisions.
      PKGridSetupInfo info;
      info.originX = KxLength(0.0, KxLength::kUnitMillimeter, base);
      info.originY = KxLength(0.0, KxLength::kUnitMillimeter, base);
      info.interval = KxLength(10.0, KxLength::kUnitMillimeter, base);
      info.divisions = 4;
      info.name = layerName;
      grid->Setup(info);
    } else if (auto* special = dynamic_cast<PKRulerVanishLayer*>(layer.get())) {
      special->InitializeKind(type, layerName.GetStr(), FindPageEditView(this));
    } else if (auto* rulers3d = dynamic_cast<PK3DRulerLayer*>(layer.get())) {
      rulers3d->Initialize(layerName.GetStr());
    } else if (auto* frames = dynamic_cast<PKFrameLineLayer*>(layer.get())) {
      // A frame-line layer starts with the page's default frames and their image.
      frames->Initialize(layerName.GetStr(), 1, 1);
    } else if (auto* ruler = dynamic_cast<PKRulerLayer*>(layer.get())) {
      // A ruler layer starts with an empty ruler set at the page's base resolution.
      ruler->Initialize(layerName.GetStr());
    }
  }
  return layer.release();
}

int PKPageDocument::PlaceLayerAboveCurrent(PKLayer* layer) {
  PKLayerArray* list = &m_layers;
  if (!IsPageLevelLayer(layer))
    if (PKPageEditViewBase* view = FrameView(this)) list = view->GetLayerArray();

  const int c = list->GetCurrentIndex();
  PKLayer* current = list->GetCurrentLayer();
  if (!current || c < list->First()) {
    // No current layer: on top of the paper layer rather than below it.
    layer->SetFolderDepth(0);
    return std::max(c + 1, list->First());
  }
  if (current->GetRoleKind() != layer->GetRoleKind()) {
    layer->SetFolderDepth(0);
    return c + 1;
  }
  const bool newIsRuler = layer->GetBaseKind() == kLayerRuler;
  if (!current->CanHoldMembers() || current->CanHoldRulers()) {
    if (current->IsAttachedRuler() && !newIsRuler) {
      // Above the ruler's owner, not between the owner and its ruler.
      if (PKLayer* owner = list->GetParentFolder(current)) {
        layer->SetFolderDepth(owner->GetFolderDepth());
        return list->IndexOf(owner) + 1;
      }
    }
    if (current->CanHoldRulers() && newIsRuler) {
      layer->SetFolderDepth(current->GetFolderDepth() + 1);
      return c;
    }
    layer->SetFolderDepth(current->GetFolderDepth());
    return c + 1;
  }
  if (current->IsOpen()) {
    layer->SetFolderDepth(current->GetFolderDepth() + 1);
    return c;
  }
  layer->SetFolderDepth(current->GetFolderDepth());
  return c + 1;
}

namespace {

// Where a new text goes in list: just above the current layer, at its depth; the top member
// of an open folder that is current; above the owner of a current attached ruler.
int PlaceTextAboveCurrent(PKLayerArray* list, PKLayer* layer) {
  const int c = list->GetCurrentIndex();
  PKLayer* current = list->GetCurrentLayer();
  if (!current || c < list->First()) {
    layer->SetFolderDepth(0);
    return std::max(c + 1, list->First());
  }
  if (current->CanHoldMembers() && !current->CanHoldRulers() && current->IsOpen()) {
    layer->SetFolderDepth(current->GetFolderDepth() + 1);
    return c;
  }
  if (current->IsAttachedRuler())
    if (PKLayer* owner = list->GetParentFolder(current)) {
      layer->SetFolderDepth(owner->GetFolderDepth());
      return list->IndexOf(owner) + 1;
    }
  layer->SetFolderDepth(current->GetFolderDepth());
  return c + 1;
}

}  // namespace

PKLayer* PKPageDocument::AddTextLayerAt(int x, int y, int textFolder) {
  PKLayer* inserted = nullptr;
  try {
    std::unique_ptr<PKLayer> owned(CreateLayer(kLayerText, -1, &m_pageInfo));
    auto* text = dynamic_cast<PKTextLayer*>(owned.get());
    if (!text) {
      pkGetPageServices()->ShowErrorCode(8);
      return nullptr;
    }
    const KxPoint at(x, y);
    text->SetResolutionAndPosition(m_pageInfo.GetBaseResolution(), &at);
    if (const PKTextSettings* settings = pkGetAppHost()->GetTextSettings()) {
      constexpr uint32_t kBlockBits = PKText::kVertical | PKText::kCentred | PKText::kAlignEnd | PKText::kSubColour |
                                      PKText::kReversed | PKText::kReversedSub | PKText::kWhiteEdge;
      PKText& block = text->GetTextBlock();
      block.SetFlags((block.GetFlags() & ~kBlockBits) | (settings->blockFlags & kBlockBits));
      block.SetWhiteEdgeWidth(settings->whiteEdgeWidth);
    }
    text->Relayout();
    text->SetNewLayerMark(1, textFolder);
    PKLayerArray* list = &m_layers;
    if (PKPageEditViewBase* view = FrameView(this)) list = view->GetLayerArray();
    const int index = PlaceTextAboveCurrent(list, text);
    inserted = owned.release();
    InsertLayer(inserted, index, 1);
    return inserted;
  } catch (const KxException& error) {
    if (error.GetErrorCode() != 0) pkGetPageServices()->ShowError(error);
  } catch (const std::bad_alloc&) {
    pkGetPageServices()->ShowErrorCode(8);
  }
  if (inserted) RemoveLayer(inserted, 1);
  return nullptr;
}

int PKPageDocument::InsertLayer(PKLayer* layer, int index, int select) {
  PKPageWindowBase* window = FindPageWindow(this);
  if (!window) {
    // As with a window: a layer that is not selected leaves the current layer
    // the same layer, also when it goes in below it (the story's number texts
    // on a page opened without a window). Only its place moves: the layers'
    // choice and the work layer stay as they are, as a page being read needs.
    PKLayer* previous = m_layers.GetCurrentLayer();
    int at = m_layers.InsertLayerAt(layer, layer->IsActive(), index, select);
    if (select)
      m_layers.SetCurrentLayer(at, 0, 0);
    else if (previous)
      m_layers.SetCurrentIndex(m_layers.IndexOf(previous));
    return at;
  }

  PKPageEditViewBase* frameView = FrameView(this);
  PKLayerArray* list = (frameView && !IsPageLevelLayer(layer)) ? frameView->GetLayerArray() : &m_layers;
  PKLayer* previous = list->GetCurrentLayer();
  int at = list->InsertLayerAt(layer, layer->IsActive(), index, select);
  if (select)
    list->SetCurrentLayer(at, 0, 0);
  else
    list->SetCurrentLayerByPointer(previous, 0, 0);
  if (list == &m_layers) {
    pkGetPageServices()->NotifyLayerListChanged(this, select ? 0 : 1);
  } else {
    frameView->SyncLayerArray();
    pkGetPageServices()->NotifyLayerListChanged(this, 1);
  }
  if (select) BackupLayer(layer);
  return at;
}

int PKPageDocument::RemoveLayer(PKLayer* layer, int deleteLayer) {
  PKPageWindowBase* window = FindPageWindow(this);
  if (!window) {
    int i = m_layers.IndexOf(layer);
    if (i < 0) return 0;
    m_layers.RemoveAtKeepCurrent(i, deleteLayer);
    return 1;
  }

  int found = 0;
  PKPageEditViewBase* frameView = FrameView(this);
  if (frameView && !IsPageLevelLayer(layer)) {
    PKLayerArray* list = frameView->GetLayerArray();
    int i = list->IndexOf(layer);
    if (i >= 0) {
      list->RemoveAtKeepCurrent(i, deleteLayer);
      found = 1;
    }
    frameView->SyncLayerArray();
  } else {
    int i = m_layers.IndexOf(layer);
    if (i >= 0) {
      m_layers.RemoveAtKeepCurrent(i, deleteLayer);
      found = 1;
    }
  }
  pkGetPageServices()->NotifyLayerListChanged(this, 1);
  // The view's current layer is read from its list, never from a pointer the
  // removal may have left behind.
  PKPageEditViewBase* view = window->editView;
  PKLayer* current = view && view->GetLayerArray() ? view->GetLayerArray()->GetCurrentLayer() : nullptr;
  BackupLayer(current);
  return found;
}

}  // namespace PKTOOL
