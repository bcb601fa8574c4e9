/*
 * Keeps a layer whose strokes live in its vector data, while the inherited raster image holds
 * their picture. Edits go to the vector data, which works in its own units or in layer pixels, so
 * coordinates are converted here first. Drawing is left to the raster folder layer: for a pending
 * transform or a page output, another picture stands in for the layer's own during the call and is
 * taken out again afterwards. PrepareOutputImage has to run before a draw can use the output
 * picture, which then stays in use until DropGeneratedImage. Tracing other layers into strokes
 * also starts here.
 */
#include "PKVectorLayer.h"

#include <cmath>
#include <memory>

#include "KxAlert.h"
#include "KxArchive.h"
#include "KxWaitCursor.h"
#include "KxVOffscreen.h"
#include "KxVirtualMemory.h"
#include "PKBitmapLayer.h"
#include "PKDrawRequest.h"
#include "PKLayerArray.h"
#include "PKLayerFactory.h"
#include "PKLayerKindTable.h"
#include "PKPageViewBase.h"
#include "PKPageInfo.h"
#include "PKPixelConvert.h"
#include "PKVectorData.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"
#include "qzw/qzLastError.h"

namespace PKTOOL {

namespace {

constexpr uint32_t kVectorDataTooMuch = 0x8000085cu;

// A layer rectangle (its pixels) in page pixels at resolution base.
KxRect LayerRectToPage(const PKLayer& layer, const KxRect& r, double base) {
  const PKPageInfo* info = layer.GetPageInfo();
  const double high = info ? info->GetHighResolution() : 0.0;
  const double res = layer.GetResolution();
  if (high <= 0 || res <= 0) return r;
  const KxPoint pos = layer.GetPosition();
  // The position counts pixels of the high resolution, the rectangle those of the layer, so each
  // is scaled by itself. With base 600, high 1200, layer 300, position 100 and left 10 this gives
  // 50 + 20 = 70. Left and top round down, right and bottom up, so partly covered pixels stay
  // inside.
  auto px = [&](int position, int v) { return int(std::floor(position * base / high + v * base / res)); };
  return KxRect(px(pos.x, r.left), px(pos.y, r.top), int(std::ceil(pos.x * base / high + r.right * base / res)),
                int(std::ceil(pos.y * base / high + r.bottom * base / res)));
}

// A content rectangle is returned as it is, without conversion by base; otherwise the image's
// occupied blocks are converted. No image or no occupied block gives an empty rectangle.
KxRect OccupiedPageRect(PKLayer& layer, double base) {
  if (LayerTypeHas(layer.GetTypeCode(), kColContentRect)) return layer.GetContentRect();
  KxVOffscreen* image = layer.GetImage();
  RECT blocks{};
  if (!image || !image->GetExtentBlock(blocks)) return KxRect();
  return LayerRectToPage(layer, KxRect(blocks.left, blocks.top, blocks.right, blocks.bottom), base);
}

}  // namespace

// Walks the list in order and goes down into groups, so out keeps the order of the sources. A
// locked group is skipped with its members. united grows in page pixels at the base resolution and
// must come in empty on the first call.
void PKVectorLayer::CollectSourceLayers(PKPageViewBase* view, const KxTArray<PKLayer*>& list,
                                        KxTArray<PKLayer*>& out, KxRect& united, int insideGroup) {
  for (int i = 0; i < list.GetSize(); ++i) {
    PKLayer* layer = list[i];
    if (!layer || layer->IsLockedEffective()) continue;
    const uint32_t type = layer->GetTypeCode();
    if (layer->IsGroupLayer()) {
      if (PKLayerArray* members = layer->GetChildArray()) {
        KxTArray<PKLayer*> inner;
        for (int k = members->First(); k < members->GetCount(); ++k) inner.Add(members->GetLayer(k));
        CollectSourceLayers(view, inner, out, united, 1);
      }
      continue;
    }
    // A mask gives its lines outside groups only, a frame line inside them only.
    const bool take = LayerTypeHas(type, kColVectorSource) || (type == kLayerMask && !insideGroup) ||
                      (type == kLayerFrameLine && insideGroup);
    if (!take) continue;
    const PKPageInfo* info = layer->GetPageInfo();
    const KxRect area = OccupiedPageRect(*layer, info ? info->GetBaseResolution() : layer->GetResolution());
    // A layer without content is left out, so it is neither traced nor able to stretch the united
    // area.
    if (area.left < area.right && area.top < area.bottom) {
      out.Add(layer);
      united = united.IsRectEmpty() ? area : (united | area);
    }
  }
}

// Sizes this layer to the sources' united area, then imports or traces them one after another.
// Strokes that no longer fit go to new layers in extras, which the caller inserts.
void PKVectorLayer::VectorizeFrom(const KxTArray<PKLayer*>& sources, const char* name,
                                  const PKVectorizeOptions* options, KxTArray<PKLayer*>* extras, PKPageViewBase* view) {
  const PKVectorizeOptions o = options ? *options : PKVectorizeOptions();
  PKPageInfo* info = GetPageInfo();
  const double base = info ? info->GetBaseResolution() : 600.0;
  const double high = info ? info->GetHighResolution() : base;
  // Millimetres to base pixels, rounded: 1 mm at 600 dpi is 23.6, so 24. The margin below is twice
  // that on each side.
  const int m = int(o.maxLineWidth / 25.4 * base + 0.5);
  KxTArray<PKLayer*> list;
  KxRect united;
  CollectSourceLayers(view, sources, list, united, 0);
  united.InflateRect(2 * m, 2 * m);
  if (united.Width() <= 0 || united.Height() <= 0) {
    const KxSize canvas = view ? view->GetCanvasSize(base, 0) : KxSize(0, 0);
    CreateImage(canvas.cx, canvas.cy, 2, base, name);
    return;
  }
  CreateImage(united.Width(), united.Height(), 2, base, name);
  // Positions are stored at the high resolution: left 50 at base 600 becomes 100 at high 1200.
  SetPosition(int(high * united.left / base), int(high * united.top / base));
  KxWaitCursor wait;
  if (!GetVectorData()) CreateVectorData();
  GetVectorData()->MoveStrokesBy(0, 0);  // the search area becomes the new picture's

  for (int i = 0; i < list.GetSize(); ++i) {
    PKLayer* source = list[i];
    // Once the strokes have spilled over, the newest extra layer takes the next source, as the
    // earlier ones are full.
    PKLayer* target = extras && extras->GetSize() > 0 ? (*extras)[extras->GetSize() - 1] : this;
    PKVectorData* strokes = target->GetVectorData();
    if (!strokes) break;
    if (source->GetTypeCode() == kLayerVector) {
      if (!strokes->ImportStrokesOf(source, extras)) break;
      continue;
    }
    // Owns the composed raster until this pass ends, because traced may point to it during both
    // traces.
    std::unique_ptr<PKLayer> temporary;
    PKLayer* traced = source;
    const uint32_t type = source->GetTypeCode();
    // Kinds that can't be traced from their own image are first composed into an 8-bit raster at
    // the base resolution. White lines are then not traced, since that needs a 2-bit image.
    if (!LayerTypeHas(type, kColTracedDirectly)) {
      temporary.reset(CreateLayer(kLayerRaster, 1, info));
      auto* raster = dynamic_cast<PKBitmapLayer*>(temporary.get());
      if (!raster) continue;
      PKLayer* one[1] = {source};
      raster->ComposeLayers(one, 1, 8, base, "TempBitmap", 0);
      traced = raster;
    }
    KxVOffscreen* image = traced->GetImage();
    if (!image) continue;
    if (o.white && image->GetBitCount() == 2)
      strokes->TraceLinesOf(traced, view, KxVOffscreen::cbWhite2Bit, m, o.samplingLevel, extras);
    // The target is looked up again because the white trace may have added a layer to extras.
    PKLayer* now = extras && extras->GetSize() > 0 ? (*extras)[extras->GetSize() - 1] : this;
    if (PKVectorData* d = now->GetVectorData())
      d->TraceLinesOf(traced, view, KxVOffscreen::cbBlack2Bit, m, o.samplingLevel, extras);
  }

  // One message after the loop, however many layers were added.
  if (extras && extras->GetSize() > 0) {
    KxAlert alert;
    alert.SetAlertID(kVectorDataTooMuch, 0);
    alert.doAlert(nullptr);
  }
  if (GetVectorData()) GetVectorData()->RedrawPicture();
  for (int i = 0; extras && i < extras->GetSize(); ++i)
    if (PKVectorData* d = (*extras)[i]->GetVectorData()) d->RedrawPicture();
}

PKVectorLayer::PKVectorLayer() {
  m_typeCode = kLayerVector;
}

PKVectorLayer::~PKVectorLayer() {
  if (m_outputImage) KxVOffscreen::DeleteOffscreen(m_outputImage);
}

void PKVectorLayer::ReadClassData(KxArchive& ar) {
  if (!GetVectorData()) CreateVectorData();
  GetVectorData()->ReadSection(ar);
}

void PKVectorLayer::WriteClassData(KxArchive& ar) {
  if (!GetVectorData()) CreateVectorData();
  GetVectorData()->WriteSection(ar);
}

// The base class copies the layer, then the strokes are added. The copy may come without vector
// data, so it is created first.
PKLayer* PKVectorLayer::Duplicate(int withImage, double resolution, const KxRect* whiteRect,
                                  const char* nameSuffix) {
  PKLayer* copy = PKBitmapFolderLayer::Duplicate(withImage, resolution, whiteRect, nameSuffix);
  if (copy && GetVectorData()) {
    if (!copy->GetVectorData()) copy->CreateVectorData();
    GetVectorData()->CopyStrokesTo(*copy->GetVectorData());
  }
  return copy;
}

void PKVectorLayer::MoveContentBy(int dx, int dy) {
  PKVectorData* vector = GetVectorData();
  const double base = GetBaseResolution();
  if (!vector || !(base > 0)) return;
  // Strokes are stored in 1/4800 inch: 3 pixels at 1200 dpi become 12 units. Fractions of a unit
  // are cut off.
  vector->MoveStrokesBy(pkTruncToInt(dx * 4800.0 / base), pkTruncToInt(dy * 4800.0 / base));
}

PKVectorLayer* PKVectorLayer::NewSibling() {
  // The qualified call bypasses this class's own Duplicate, which would copy the strokes too; the
  // sibling must start without them.
  std::unique_ptr<PKLayer> made(PKLayer::Duplicate(0, m_resolution, nullptr, nullptr));
  auto* copy = dynamic_cast<PKVectorLayer*>(made.get());
  if (!copy) return nullptr;
  copy->CreateImage(m_width, m_height, m_bitDepth, m_resolution, m_name);
  copy->SetPosition(m_position.x, m_position.y);
  if (!copy->GetVectorData()) copy->CreateVectorData();
  made.release();
  return copy;
}

PKLayer* PKVectorLayer::CopySelectedArea(PKSelectAreaBase* selection) {
  if (!GetVectorData() || !selection) return nullptr;
  std::unique_ptr<PKVectorLayer> copy(NewSibling());
  if (!copy) return nullptr;
  // Nothing selected leaves the new layer empty.
  GetVectorData()->CopySelectionTo(*copy->GetVectorData(), selection);
  return copy.release();
}

// With vector data, the layer is marked modified only when strokes were really erased, and erased
// stays empty otherwise. Without it the raster erase does the work.
void PKVectorLayer::EraseSelectedArea(PKSelectAreaBase* selection, PKRasterEditRecorder* undo, KxRect* erased) {
  if (erased) *erased = KxRect();
  if (!GetVectorData()) {
    PKBitmapFolderLayer::EraseSelectedArea(selection, undo, erased);
    return;
  }
  KxRect area;
  if (GetVectorData()->EraseSelection(selection, &area, undo)) {
    if (erased) *erased = area;
    PushModify();
  }
}

// Unlike the copy, a cut that takes nothing returns null, and the prepared sibling is freed.
PKLayer* PKVectorLayer::CutSelectedArea(int, PKSelectAreaBase* selection, int) {
  if (!GetVectorData() || !selection) return nullptr;
  std::unique_ptr<PKVectorLayer> cut(NewSibling());
  if (!cut) return nullptr;
  if (!GetVectorData()->CutSelectionTo(*cut->GetVectorData(), selection)) return nullptr;
  PushModify();
  return cut.release();
}

void PKVectorLayer::ClearOutRect(const KxRect& pageRect) {
  if (!GetVectorData()) return;
  const double base = GetPageInfo() ? GetPageInfo()->GetBaseResolution() : m_resolution;
  const double high = GetBaseResolution();
  if (!(base > 0) || !(high > 0)) return;
  // Page base pixels to this layer's pixels.
  auto one = [&](int c, int p) { return pkTruncToInt(c * m_resolution / base - p * m_resolution / high); };
  const KxRect layerRect(one(pageRect.left, m_position.x), one(pageRect.top, m_position.y),
                         one(pageRect.right, m_position.x), one(pageRect.bottom, m_position.y));
  GetVectorData()->KeepInsideLayerRect(layerRect);
}

// Draws the strokes afresh at the page image's resolution instead of scaling the picture. The old
// output picture goes first, so each early return leaves none and drawing uses the layer's normal
// picture.
void PKVectorLayer::PrepareOutputImage(KxVOffscreen* pageImage) {
  DropGeneratedImage();
  PKVectorData* vector = GetVectorData();
  if (!pageImage || !m_image || !vector || !(m_resolution > 0)) return;
  const double out = pageImage->GetResolution();
  if (!(out > 0)) return;
  KxVirtualMemory* pool = kxGetVirtualMemory();
  if (!pool) kxThrowError(qzGetLastError(), KXALERT_FROM_CODE, "", "", "", "", "");
  const double k = out / m_resolution;
  // Rounded up so that a partial last pixel keeps its place: 1001 pixels at half the resolution
  // give 501.
  const int width = int(std::ceil(m_image->GetWidth() * k));
  const int height = int(std::ceil(m_image->GetHeight() * k));
  if (width <= 0 || height <= 0) return;
  struct Picture {
    KxVOffscreen* image = nullptr;
    ~Picture() {
      if (image) KxVOffscreen::DeleteOffscreen(image);
    }
  } made;
  made.image = KxVOffscreen::CreateOffscreen(m_image->GetBitCount());
  if (!made.image) kxThrowError(KXERR_INVALID_PARAMETER, KXALERT_FROM_CODE);
  made.image->Create(pool, width, height, out);
  const KxPoint offset = m_image->GetOffset();
  made.image->SetOffset(KxPoint(int(std::floor(offset.x * k)), int(std::floor(offset.y * k))));
  // On false the guard frees the picture. On success ownership passes to the layer, and clearing
  // the guard's pointer prevents a second delete.
  if (!vector->DrawStrokesInto(made.image, made.image->GetRect())) return;
  m_outputImage = made.image;
  made.image = nullptr;
}

void PKVectorLayer::DropGeneratedImage() {
  if (m_outputImage) KxVOffscreen::DeleteOffscreen(m_outputImage);
  m_outputImage = nullptr;
}

// Needs an output picture. Image and resolution are swapped together, as they must match while the
// base class draws; the guard puts both back even when drawing throws.
void PKVectorLayer::DrawOutputImage(KxVOffscreen* destination, KxVOffscreen* mask, PKPageViewBase* view,
                                    const PKDrawRequest& request) {
  struct Swap {
    PKVectorLayer& layer;
    KxVOffscreen* image;
    double resolution;
    ~Swap() {
      layer.m_image = image;
      layer.m_resolution = resolution;
    }
  } swap{*this, m_image, m_resolution};
  m_image = m_outputImage;
  m_resolution = m_outputImage->GetResolution();
  if (mask)
    PKBitmapFolderLayer::DrawIntoOverMask(destination, mask, view, request);
  else
    PKBitmapFolderLayer::DrawInto(destination, view, request);
}

void PKVectorLayer::DrawInto(KxVOffscreen* destination, PKPageViewBase* view, const PKDrawRequest& request) {
  // A transform preview comes before the output picture, which does not show the pending mapping.
  if (request.transformPreview)
    DrawTransformPreview(destination, nullptr, view, request);
  else if (m_outputImage)
    DrawOutputImage(destination, nullptr, view, request);
  else
    PKBitmapFolderLayer::DrawInto(destination, view, request);
}

void PKVectorLayer::DrawIntoOverMask(KxVOffscreen* destination, KxVOffscreen* mask, PKPageViewBase* view,
                                     const PKDrawRequest& request) {
  if (request.transformPreview)
    DrawTransformPreview(destination, mask, view, request);
  else if (m_outputImage)
    DrawOutputImage(destination, mask, view, request);
  else
    PKBitmapFolderLayer::DrawIntoOverMask(destination, mask, view, request);
}

void PKVectorLayer::DrawTransformPreview(KxVOffscreen* destination, KxVOffscreen* mask, PKPageViewBase* view,
                                         const PKDrawRequest& request) {
  if (!IsVisible() || m_opacity == 0 || !m_image) return;
  // The mapped strokes are drawn into a picture of the layer's own grid,
  // which stands in for the layer's picture while the layer draws as usual
  // (colours, opacity, output settings and mask layer alike).
  KxVirtualMemory* pool = kxGetVirtualMemory();
  if (!pool) kxThrowError(qzGetLastError(), KXALERT_FROM_CODE, "", "", "", "", "");
  struct Picture {
    KxVOffscreen* image = nullptr;
    ~Picture() {
      if (image) KxVOffscreen::DeleteOffscreen(image);
    }
  } strokes;
  strokes.image = KxVOffscreen::CreateOffscreen(m_image->GetBitCount());
  if (!strokes.image) kxThrowError(KXERR_INVALID_PARAMETER, KXALERT_FROM_CODE);
  strokes.image->Create(pool, m_image->GetWidth(), m_image->GetHeight(), m_image->GetResolution());
  strokes.image->SetOffset(m_image->GetOffset());
  if (PKVectorData* vector = GetVectorData()) vector->DrawPendingTransform(strokes.image, m_image->GetRect());
  // Declared after strokes and so destroyed before it: the layer gets its own picture back first,
  // and only then is the temporary one deleted. The other order would leave the layer pointing to
  // freed memory.
  struct Swap {
    PKLayer& layer;
    KxVOffscreen* own;
    ~Swap() { layer.SetImage(own); }
  } swap{*this, m_image};
  SetImage(strokes.image);
  if (mask)
    PKBitmapFolderLayer::DrawIntoOverMask(destination, mask, view, request);
  else
    PKBitmapFolderLayer::DrawInto(destination, view, request);
}

}  // namespace PKTOOL
