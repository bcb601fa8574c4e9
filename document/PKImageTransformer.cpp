#include "PKImageTransformer.h"

#include <algorithm>
#include <cmath>
#include <array>
#include <iterator>
#include <vector>

#include "KxPointD.h"
#include "KxTArray.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxWaitCursor.h"
#include "PKLayerUndoItems.h"
#include "kxErrorCodes.h"
#include "kxPixelMath.h"
#include "kxThrowError.h"
#include "PKAppHost.h"
#include "PKBitmapLayer.h"
#include "PKDocumentStrings.h"
#include "PKDoItemMulti.h"
#include "PKDoItemRestoreLayer.h"
#include "PKLayer.h"
#include "PKLayerTypes.h"
#include "PKPageEditViewBase.h"
#include "PKPageInfo.h"
#include "PKPageServices.h"
#include "PKQuadMap.h"
#include "PKRasterV3Layer.h"
#include "PKTemplateLayer.h"
#include "PKToolHost.h"
#include "PKLayerArray.h"
#include "PKPageDocument.h"
#include "PKSelectArea.h"
#include "PKTransform.h"

namespace PKTOOL {

namespace {

// The fields of an adjustment record the job keeps: all but the spare ones.
void CopyKept(_ADJUSTPARAM& to, const _ADJUSTPARAM& from) {
  const int32_t spare = to.spare;
  uint8_t tail[4];
  std::copy(std::begin(to.spareTail), std::end(to.spareTail), tail);
  to = from;
  to.spare = spare;
  std::copy(std::begin(tail), std::end(tail), to.spareTail);
}

constexpr uint32_t kTransparentWhite = 0x00FFFFFFu;
constexpr uint32_t kOpaqueBlack = 0xFF000000u;
constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;
constexpr uint32_t kStrImportImage = 17010;
constexpr uint32_t kStrImportLayered = 17019;
constexpr double kMillimetresPerInch = 25.4;
// An 8-bit result's output mode that shows it as a grey tone (tone kind 7).
constexpr int kOutputGreyTone = 3;
// The free transform's scale mode: a placed picture's handles scale it.
constexpr int kPlacementHandleMode = 2;

struct ImageDeleter {
  void operator()(KxVOffscreen* image) const { KxVOffscreen::DeleteOffscreen(image); }
};
using ImagePtr = std::unique_ptr<KxVOffscreen, ImageDeleter>;

ImagePtr NewImage(KxVOffscreen* like, int depth, int width, int height, double resolution) {
  ImagePtr image(KxVOffscreen::CreateOffscreen(depth));
  if (!image) kxThrowError(KXERR_INVALID_PARAMETER);
  image->Create(like->GetVirtualMemory(), std::max(1, width), std::max(1, height), resolution);
  return image;
}

KxRect Clip(const KxRect& r, const KxRect& to) {
  KxRect out;
  if (!out.IntersectRect(r, to)) return KxRect();
  return out;
}

// The frame's bounding box, right and bottom one beyond its corners.
KxRect FrameBox(const KxPoint* q) {
  return KxRect(std::min({q[0].x, q[1].x, q[2].x, q[3].x}), std::min({q[0].y, q[1].y, q[2].y, q[3].y}),
                std::max({q[0].x, q[1].x, q[2].x, q[3].x}) + 1, std::max({q[0].y, q[1].y, q[2].y, q[3].y}) + 1);
}

// The lowest of the page's derived resolutions (150, 300, 600 on a 600 dpi
// page) at which no side of the frame is shorter than the source's side
// it shows (width w, height h); the base resolution when there is none.
double TemplateResolution(const PKPageInfo& info, const KxPoint* q, int w, int h) {
  const double base = info.GetBaseResolution();
  auto side = [q](int a, int b) { return std::hypot(double(q[b].x - q[a].x), double(q[b].y - q[a].y)); };
  const double sides[4] = {side(0, 1), side(1, 2), side(2, 3), side(3, 0)};
  const int source[4] = {h, w, h, w};
  for (int level : {3, 2, 1}) {
    const double r = info.GetReducedResolution(level);
    bool fits = r > 0;
    for (int i = 0; i < 4 && fits; ++i) fits = source[i] <= sides[i] * r / base;
    if (fits) return r;
  }
  return base;
}

// An adjustment slot as a template layer keeps it: the same fields in order.
PKLineToneStep ToStep(const _ADJUSTPARAM& p) {
  PKLineToneStep step;
  const int32_t values[6] = {p.brightness, p.contrast, p.reserved1, p.threshold, p.levelsCount, p.reserved2};
  std::copy(std::begin(values), std::end(values), step.values);
  std::copy(std::begin(p.levelInput), std::end(p.levelInput), step.reals);
  std::copy(std::begin(p.levelOutput), std::end(p.levelOutput), step.more);
  std::copy(std::begin(p.curve), std::end(p.curve), step.table);
  return step;
}

// Corners of an axis-parallel rectangle, in either order round it.
bool IsUpright(const KxPoint* q) {
  const bool straight = q[0].x == q[1].x && q[2].x == q[3].x && q[0].y == q[3].y && q[1].y == q[2].y;
  const bool turned = q[0].y == q[1].y && q[2].y == q[3].y && q[0].x == q[3].x && q[1].x == q[2].x;
  return straight || turned;
}

// Calls visit() with the cursor on each pixel of the blocks of rect that
// exist, under one write lock, with the pixel's place; missing blocks stay
// missing.
template <typename Visit>
void ForEachExistingPixel(KxVOffscreen* image, const KxRect& rect, Visit visit) {
  KxTArray<RECT> pieces;
  image->GetBlockArea(rect, pieces, 1);
  KxVOffscreenAutoLock lock(image, 1);
  for (int i = 0; i < pieces.GetSize(); ++i) {
    const KxRect piece(pieces[i]);
    if (piece.IsRectEmpty() || !image->GetBlockExist(piece.left, piece.top)) continue;
    for (int y = piece.top; y < piece.bottom; ++y)
      for (int x = piece.left; x < piece.right; ++x) {
        image->MoveCursor(x, y);
        visit(x, y);
      }
  }
}

// Every pixel of rect opaque: an 8-bit source's density as grey, another
// source's own colour (white for the empty colour word); missing blocks white.
void MakeOpaque(KxVOffscreen* image, const KxRect& rect, bool greySource) {
  if (rect.IsRectEmpty()) return;
  KxTArray<RECT> pieces;
  image->GetBlockArea(rect, pieces, 1);
  for (int i = 0; i < pieces.GetSize(); ++i) {
    const KxRect piece(pieces[i]);
    if (piece.IsRectEmpty()) continue;
    if (!image->GetBlockExist(piece.left, piece.top)) {
      image->RectFill(piece, 0, kOpaqueWhite);
      continue;
    }
    KxVOffscreenAutoLock lock(image, 1);
    for (int y = piece.top; y < piece.bottom; ++y)
      for (int x = piece.left; x < piece.right; ++x) {
        image->MoveCursor(x, y);
        const uint32_t c = image->Get32BitColor();
        uint32_t out;
        if (greySource) {
          const uint32_t g = 255 - (c >> 24);
          out = 0xFF000000u | (g << 16) | (g << 8) | g;
        } else {
          out = c == 0 ? kOpaqueWhite : (c | 0xFF000000u);
        }
        image->Set32BitColor(out);
      }
  }
}

// The resampling of source into the page-sized work image through the frame:
// the source's corners (selection pixels) go to the frame's quad, the pixels
// of clip are drawn, every step-th one, offset by the opened frame's origin.
PKSelectArea::ResampleArgs PageResample(KxVOffscreen* target, KxVOffscreen* source, const KxPoint (&quad)[4],
                                        const KxPoint (&corners)[4], const KxRect& clip, int step, int width,
                                        int height, const KxPoint& origin, const _QUADMAPINFO& map, int perspective) {
  PKSelectArea::ResampleArgs args;
  args.target = target;
  args.source = source;
  for (int i = 0; i < 4; ++i) {
    args.targetQuad[i] = quad[i];
    args.sourceQuad[i] = corners[i];
  }
  args.left = clip.left;
  args.top = clip.top;
  args.right = clip.right;
  args.bottom = clip.bottom;
  args.step = step;
  args.width = width;
  args.height = height;
  args.ox = origin.x;
  args.oy = origin.y;
  args.mapping = &map;
  args.perspective = perspective;
  return args;
}

// Erases what the committed layer holds outside the frame on the page
// (placed): its box when the frame is upright, else its quad.
void EraseOutsideFrame(PKPageDocument* page, PKLayer* layer, const KxRect& pageRect, double base,
                       const KxRect& box, const KxPoint& origin, KxPoint (&placed)[4]) {
  PKSelectArea cut;
  cut.CreateLayers(nullptr, page, pageRect.Width(), pageRect.Height(), base);
  if (IsUpright(placed)) {
    cut.SelectRect(KxRect(box.left + origin.x, box.top + origin.y, box.right - 1 + origin.x, box.bottom - 1 + origin.y),
                   PKSelectArea::kModeNew);
  } else {
    cut.GetImage()->FillPolygon(placed, 4, nullptr, 0xFF000000u);
    cut.UpdateBounds(nullptr);
  }
  cut.Invert(nullptr);
  if (auto* bitmap = dynamic_cast<PKBitmapLayer*>(layer)) bitmap->EraseSelectedArea(&cut, nullptr, nullptr);
}

}  // namespace

PKImageTransformer::PKImageTransformer(PKPixelFilterFactory* filters) : m_filters(filters) {
  for (_ADJUSTPARAM& slot : m_slots) PKPixelFilter::MakeIdentityTable(slot.curve);
}

PKImageTransformer::~PKImageTransformer() {
  KxVOffscreen::DeleteOffscreen(savedSelection);
  KxVOffscreen::DeleteOffscreen(sourceImage);
  KxVOffscreen::DeleteOffscreen(savedWorkImage);
}

std::unique_ptr<PKPixelFilter> PKImageTransformer::Filter(const _ADJUSTPARAM& params) const {
  std::unique_ptr<PKPixelFilter> filter = m_filters ? m_filters->CreatePixelFilter(params) : nullptr;
  if (!filter) kxThrowError(KXERR_INVALID_PARAMETER);
  return filter;
}

PKLayer* PKImageTransformer::WorkLayer() const {
  PKSelectArea* area = page ? page->GetSelectArea() : nullptr;
  PKTransform* transform = area ? area->GetTransform() : nullptr;
  return transform ? transform->workLayer : nullptr;
}

void PKImageTransformer::SetSource(PKLayer* layer) {
  sourceLayer = layer;
  if (!layer || layer->GetTypeCode() != kLayerTemplate) return;
  // The layer made from a template carries the template's own name, depth
  // and resolution.
  templateMarker = 2;
  name = layer->GetName();
  resultType = kLayerTemplate;
  if (KxVOffscreen* image = layer->GetImage()) resultDepth = image->GetBitCount();
  resultResolution = layer->GetResolution();
}

void PKImageTransformer::SetSlotStates(int kindWord, int resolution, int depth, int raster, int method, int level,
                                       int white) {
  m_import = _IMPORTSETTINGS{kindWord, resolution, depth, raster, method, level, white};
}

void PKImageTransformer::GetStepParams(int slot, int* modeOut, _ADJUSTPARAM* params) const {
  if (slot < 0 || slot >= kSlots) return;
  if (modeOut) *modeOut = m_slotModes[slot];
  if (params) CopyKept(*params, m_slots[slot]);
}

void PKImageTransformer::SetStepParams(int slot, int slotMode, _ADJUSTPARAM params) {
  if (slot < 0 || slot >= kSlots) return;
  m_slotModes[slot] = slotMode;
  CopyKept(m_slots[slot], params);
}

void PKImageTransformer::ApplyAdjustments(KxVOffscreen* image) {
  KxWaitCursor wait;
  if (!image) {
    PKLayer* work = WorkLayer();
    image = work ? work->GetImage() : nullptr;
    if (!image) return;
  }
  std::vector<std::array<uint8_t, 256>> tables;
  std::unique_ptr<PKPixelFilter> last;
  for (int slot = 0; slot < kSlots; ++slot) {
    const int slotMode = m_slotModes[slot];
    if (slotMode == 0) continue;
    _ADJUSTPARAM& params = m_slots[slot];
    std::array<uint8_t, 256> table{};
    if (slotMode == kSlotInvert) {
      for (int i = 0; i < 256; ++i) table[size_t(i)] = uint8_t(255 - i);
      tables.push_back(table);
      continue;
    }
    if (slotMode == kSlotPosterize && params.levelsCount <= 0) continue;
    if (slotMode == kSlotLevels && !params.levelOutput[0] && !params.levelOutput[1] && !params.levelOutput[2]) continue;
    std::unique_ptr<PKPixelFilter> filter = Filter(params);
    if (slotMode == kSlotAutoBrightness && params.brightness == 0 && params.contrast == 0) {
      // Found once from the image and kept for later refreshes.
      int32_t b = 0, c = 0;
      if (filter->AutoBrightnessContrast(image, KxRect(0, 0, image->GetWidth(), image->GetHeight()), &b, &c)) {
        params.brightness = filter->params.brightness = b;
        params.contrast = filter->params.contrast = c;
      }
    }
    if (slotMode == kSlotPosterize)
      filter->MakePosterizeTable(table.data());
    else if (slotMode == kSlotLevels)
      filter->MakeLevelsTable(table.data());
    else
      filter->MakeBrightnessContrastTable(table.data());
    tables.push_back(table);
    last = std::move(filter);
  }
  if (tables.empty()) return;
  if (!last) last = Filter(_ADJUSTPARAM());
  // The copy is the unchanged source of the one table pass.
  std::unique_ptr<KxVOffscreen, void (*)(KxVOffscreen*)> copy(image->CreateAndCopyAll(),
                                                               [](KxVOffscreen* i) { KxVOffscreen::DeleteOffscreen(i); });
  const KxRect all(0, 0, image->GetWidth(), image->GetHeight());
  if (tables.size() == 1) {
    last->ApplyTable(image, all, copy.get(), tables[0].data());
  } else {
    std::vector<const uint8_t*> list;
    for (const auto& t : tables) list.push_back(t.data());
    last->ApplyTableChain(image, all, copy.get(), list.data(), int(list.size()));
  }
}

void PKImageTransformer::Render(int restore) {
  KxWaitCursor wait;
  PKLayer* work = WorkLayer();
  KxVOffscreen* image = work ? work->GetImage() : nullptr;
  if (!image) return;
  if (lineTonePreviewLayer && page) {
    PKLayer* old = lineTonePreviewLayer;
    lineTonePreviewLayer = nullptr;
    page->RemoveLayer(old, 1);
  }
  work->SetVisible(1);
  if (restore) {
    if (savedWorkImage) image->CopyAll(savedWorkImage);
  } else {
    image->Optimize();
    KxVOffscreen* fresh = image->CreateAndCopyAll();
    KxVOffscreen::DeleteOffscreen(savedWorkImage);
    savedWorkImage = fresh;
  }
  ApplyAdjustments(image);
  // A line-and-tone job with preview kind 2 shows the conversion's tones
  // over the adjusted picture.
  if (previewKind == 2 && (mode == 2 || kind == 1 || kind == 2)) {
    PreviewLineTone(nullptr, 1);
    return;
  }
  if (mode == 2) return;  // the line-and-tone conversion shows its own result

  // Each existing pixel as the commit will give it. A colour picture that
  // becomes a 1- or 2-bit layer by a threshold shows the ink of the commit's
  // own conversion (the pixel filter engine's; a job without one, which
  // cannot commit such a layer, shows the rule below); a deeper result keeps
  // the picture's colours; otherwise a pixel's grey is the one the result's
  // conversions take, its luminance.
  const KxRect all(0, 0, image->GetWidth(), image->GetHeight());
  const int depth = CommittedDepth();
  ImagePtr ink;
  if (m_filters && mode == 0 && binarisation == kThresholdTable && image->GetBitCount() == 32 &&
      (depth == 1 || depth == 2)) {
    ink = NewImage(image, depth, image->GetWidth(), image->GetHeight(), image->GetResolution());
    ConvertToDepth(ink.get(), image, all);
    if (depth == 2) ClearWhite(ink.get(), all);
  }
  KxVOffscreenAutoLock inkLock(ink.get(), 0);
  const bool keepsColour = mode == 0 && depth > 16;
  ForEachExistingPixel(image, all, [&](int x, int y) {
    const uint32_t colour = image->Get32BitColor();
    const uint32_t a = colour >> 24, grey = uint32_t(kxWordLuminance(colour));
    uint32_t out = colour;
    if (ink) {
      ink->MoveCursor(x, y);
      const int v = depth == 2 ? ink->Get2BitColor() : ink->Get1BitColor() ? 3 : 0;
      out = v == 3 ? kOpaqueBlack : v == 2 ? kOpaqueWhite : kTransparentWhite;
    } else if (keepsColour) {
      out = colour;
    } else if (mode == 0 && binarisation == kThresholdTable) {
      if (uint32_t(threshold) >= a)
        out = kTransparentWhite;
      else if (threshold <= int(255 - grey))
        out = kOpaqueBlack;
      else
        out = whiteTransparent == 1 ? kTransparentWhite : kOpaqueWhite;
    } else if (whiteTransparent == 1) {
      out = a == 0 || grey == 255 ? kTransparentWhite : ((255 - grey) << 24) | (grey * 0x010101u);
    }
    if (out != colour) image->Set32BitColor(out);
  });
}

void PKImageTransformer::RemovePreviewLayers(int refresh) {
  bool removed = false;
  for (PKLayer** field : {&previewLayer, &lineTonePreviewLayer}) {
    PKLayer* layer = *field;
    *field = nullptr;
    // A preview not yet on the page is the job's own.
    if (layer && (!page || !page->RemoveLayer(layer, 1)))
      delete layer;
    else if (layer)
      removed = true;
  }
  // The layer that was current before the preview came is current (and chosen
  // in the layer palette) again; a placement kept makes its own layer current next.
  if (removed && currentBeforeId != -1) {
    PKLayer* before = page->GetLayers().FindById(currentBeforeId);
    PKLayerArray* active = page->GetActiveLayerArray();
    if (before && active && active->IndexOf(before) >= 0) page->SetCurrentLayer(before);
  }
  currentBeforeId = -1;
  // The navigator's overview, drawn at the frame's end with the floating
  // picture still on the page, is drawn again without it.
  if (removed) pkGetPageServices()->RedrawNavigator(page, KxRect());
  if (refresh == 1 && page)
    if (PKLayerArray* layers = page->GetActiveLayerArray())
      layers->RestoreAndRefresh(PKPageDocument::FindPageEditView(page));
  if (targetLayer) targetLayer->SetVisible(1);
  // The page is no longer placing an image, nor busy with its transform: the
  // page window takes every command again.
  if (PKPageEditViewBase* view = page ? PKPageDocument::FindPageEditView(page) : nullptr) {
    view->placement = 0;
    view->SetOverlayPainter(0);
  }
}

void PKImageTransformer::End() {
  RemovePreviewLayers(0);
  PKSelectArea* area = page ? page->GetSelectArea() : nullptr;
  if (savedSelection && area && area->GetImage()) {
    area->selectAll = savedSelectAll;
    area->GetImage()->CopyAll(savedSelection);
    area->UpdateBounds(nullptr);
    // UpdateBounds clears the flag; the saved one is what the selection was.
    area->selectAll = savedSelectAll;
  }
  if (area) area->transformQuality = 0;
  for (KxVOffscreen** image : {&savedSelection, &sourceImage, &savedWorkImage}) {
    KxVOffscreen::DeleteOffscreen(*image);
    *image = nullptr;
  }
  name = KxString();
  lineTone.resultLayers.RemoveAll();
}

void PKImageTransformer::StoreParams(PK2DRXInfo* record) const {
  if (!record) return;
  PK2DRXInfo::SetLineToneInfo(*record, lineTone);
  record->resultLayers.RemoveAll();
  for (int i = 0; i < lineTone.resultLayers.GetSize(); ++i) record->resultLayers.Add(lineTone.resultLayers[i]);
}

void PKImageTransformer::LoadParams(const PK2DRXInfo& record) {
  PK2DRXInfo::SetLineToneInfo(lineTone, record);
  lineTone.resultLayers.RemoveAll();
  for (int i = 0; i < record.resultLayers.GetSize(); ++i) lineTone.resultLayers.Add(record.resultLayers[i]);
}

int PKImageTransformer::Apply(const PK2DRXInfo* record, PKPageDocument* doc, KxVOffscreen* image,
                              const char* layerName, const KxPoint* corners, int opaquePreview, int mode_,
                              int replay) {
  if (record) PK2DRXInfo::SetLineToneInfo(lineTone, *record);
  return BeginPlacement(doc, image, layerName, corners, opaquePreview, mode_, replay);
}

int PKImageTransformer::BeginImport(const _IMPORTSETTINGS* words, PKPageDocument* doc, KxVOffscreen* image,
                                    const char* layerName, const KxPoint* corners, int opaquePreview, int mode_,
                                    int replay) {
  if (words) {
    m_import = *words;
    resultType = words->kind == kUiKindRasterV3 ? kLayerRasterV3 : kLayerTemplate;
    resultResolution = words->resolution;
    resultDepth = words->depth;
    rasterKind = words->rasterKind;
    binarisation = words->binarisation;
    threshold = words->threshold;
    whiteTransparent = words->whiteTransparent;
  }
  return BeginPlacement(doc, image, layerName, corners, opaquePreview, mode_, replay);
}

int PKImageTransformer::BeginPlacement(PKPageDocument* doc, KxVOffscreen* image, const char* layerName,
                                       const KxPoint* corners, int opaquePreview, int mode_, int replay) {
  if (!doc || !image || !doc->GetPageInfo() || image->GetResolution() <= 0) {
    KxVOffscreen::DeleteOffscreen(image);
    return 0;
  }
  if (sourceImage != image) KxVOffscreen::DeleteOffscreen(sourceImage);
  sourceImage = image;
  page = doc;
  name = KxString(layerName ? layerName : "");
  transformMode = mode_;
  recordable = 1;
  PKPageInfo* info = doc->GetPageInfo();
  const double base = info->GetBaseResolution();
  sourceResolution = image->GetResolution();
  image->SetResolution(base);
  PKSelectArea* area = doc->GetSelectArea();
  try {
    if (PKLayerArray* layers = doc->GetActiveLayerArray()) layers->SaveSelectStatus();
    KxVOffscreen::DeleteOffscreen(savedSelection);
    savedSelection = nullptr;
    savedSelectAll = 0;
    if (area && !area->IsEmpty()) {
      // The selection is put aside while the image floats, and comes back at the end.
      savedSelection = area->GetImage()->CreateAndCopyAll();
      savedSelectAll = area->selectAll;
      area->Clear(1);
    }
    if (!area || !area->GetImage()) kxThrowError(KXERR_INVALID_PARAMETER);

    // The preview at the page's lowest derived resolution, scaled down when
    // the image is larger than the canvas.
    const double display = info->GetReducedResolution(3);
    PKPageEditViewBase* view = PKPageDocument::FindPageEditView(doc);
    const KxPoint origin = view ? view->GetFrameOrigin(display, 0) : KxPoint();
    const int canvasW = int(info->GetPagePixelWidth() * display / base);
    const int canvasH = int(info->GetPagePixelHeight() * display / base);
    const int depth = image->GetBitCount() == 1 ? 2 : image->GetBitCount() == 8 ? 16 : 32;
    const int iw = image->GetWidth(), ih = image->GetHeight();
    previewScale = 1.0;
    PKLayer* preview = nullptr;
    KxRect placed(origin.x, origin.y, origin.x + iw, origin.y + ih);  // the image in the preview
    if (iw > canvasW || ih > canvasH) {
      preview = doc->AddLayer(0, 0, depth, display, name.GetStr(), kLayerRaster, 2);
      if (!preview || !preview->GetImage()) kxThrowError(KXERR_INVALID_PARAMETER);
      previewLayer = preview;
      preview->SetOpacity(256);
      const double fit = std::min(double(canvasW) / iw, double(canvasH) / ih);
      const int pw = std::max(1, int(std::lround(iw * fit))), ph = std::max(1, int(std::lround(ih * fit)));
      placed = KxRect(origin.x, origin.y, origin.x + pw, origin.y + ph);
      preview->GetImage()->ChangeResolution2(origin.x, origin.y, pw, ph, image, 0, 0, iw, ih,
                                             KxVOffscreen::CHANGE_RESOLUTION_LOW, 0);
      previewScale = preview->GetImage()->GetResolution() / sourceResolution / fit;
    } else {
      preview = doc->AddLayer(origin.x + iw, origin.y + ih, depth, display, name.GetStr(), kLayerRaster, 2);
      if (!preview || !preview->GetImage()) kxThrowError(KXERR_INVALID_PARAMETER);
      previewLayer = preview;
      preview->SetOpacity(256);
      preview->GetImage()->CommonCopy(origin.x, origin.y, iw, ih, image, 0, 0, 0, 0);
      previewScale = preview->GetImage()->GetResolution() / sourceResolution;
    }
    const KxPoint full(int(std::lround(base * iw / sourceResolution)), int(std::lround(base * ih / sourceResolution)));
    if (opaquePreview == 1) MakeOpaque(preview->GetImage(), Clip(placed, preview->GetImage()->GetRect()), image->GetBitCount() == 8);

    const PKLayer* current = doc->GetCurrentLayer();
    currentBeforeId = current ? static_cast<int>(current->GetId()) : -1;
    doc->InsertLayer(preview, doc->PlaceLayerAboveCurrent(preview), 1);
    area->transformQuality = 1;
    if (view) view->placement = 2;
    const int begun = area->BeginTransform(transformMode, 0, replay, nullptr);
    if (view) view->SetOverlayPainter(begun);
    if (!begun) kxThrowError(KXERR_INVALID_PARAMETER);
    // The frame's handles scale the picture unless a transform mode is chosen
    // already; the free transform's end sets the mode back to none.
    if (PKToolHost* tools = pkGetToolHost(); view && tools->GetTransformMode(view) == 0)
      tools->SetTransformMode(view, kPlacementHandleMode);
    if (targetLayer) targetLayer->SetVisible(0);

    // The frame: on the corners given, or on the image's full size when the
    // preview does not show it at that size; then moved into the middle of
    // what the view shows. The automatic scan places it as it recorded.
    if (PKTransform* transform = area->GetTransform()) {
      const KxPoint frame = view ? view->GetFrameOrigin(base, 0) : KxPoint();
      if (corners) {
        for (int i = 0; i < 4; ++i) transform->MoveCorner(i, corners[i], 0);
      } else if (previewScale != 1.0) {
        const KxPoint q[4] = {{0, 0}, {0, full.y}, {full.x, full.y}, {full.x, 0}};
        for (int i = 0; i < 4; ++i) transform->MoveCorner(i, KxPoint(q[i].x + frame.x, q[i].y + frame.y), 0);
      }
      PKAppHost* app = pkGetAppHost();
      const bool recorded = app->IsAutoScanRunning() || app->IsPlayingActions();
      const bool fit = recorded ? !app->IsPlacementRecorded() : corners == nullptr;
      if (fit && view) {
        const KxRect canvas(frame.x, frame.y, frame.x + info->GetPagePixelWidth(), frame.y + info->GetPagePixelHeight());
        FitFrameToView(*transform, view->GetVisibleCentre(), canvas);
      }
      transform->CommitQuad();
      if (recorded) {
        // A sheet scanned into a page of its own starts at the page's corner.
        if (app->IsScanningIntoRegularPage()) {
          int hasLeft = 0, hasRight = 0;
          KxRect left, right;
          info->GetPixelRects(100.0, 2, 0, 0, &hasLeft, &left, &hasRight, &right);
          const KxRect& sheet = hasLeft ? left : right;
          transform->Translate(KxPoint(sheet.left + frame.x - transform->quad[0].x,
                                       sheet.top + frame.y - transform->quad[0].y),
                               1);
        }
        const KxRect box = FrameBox(transform->quad);
        app->ReplayPlacement(*transform, *doc, box.Width(), box.Height(), previewScale);
        transform->CommitQuad();
      }
      area->TransformMask();
      area->TransformLayer(preview, nullptr, 1);
    }
    // The page shows the picture where its frame now is, the frame over it
    // (laid out again, as the free transform's own refresh does: the outline
    // of the selection follows the frame).
    if (view) view->Update(1, 1);
    return 1;
  } catch (const KxException&) {
    RemovePreviewLayers(0);  // also takes the view out of placement mode
    if (area) area->EndTemporary(0);
    return 0;
  }
}

void PKImageTransformer::FitFrameToView(PKTransform& transform, KxPoint centre, const KxRect& canvas) {
  const KxRect box = FrameBox(transform.quad);
  int dx = centre.x - (box.left + box.right) / 2;
  int dy = centre.y - (box.top + box.bottom) / 2;
  // Toward the centre, but not past the canvas's edge on that side.
  dx = dx < 0 ? std::max(dx, canvas.left - box.left) : std::min(dx, canvas.right - box.right);
  dy = dy < 0 ? std::max(dy, canvas.top - box.top) : std::min(dy, canvas.bottom - box.bottom);
  if (dx != 0 || dy != 0) transform.Translate(KxPoint(dx, dy), 0);
}

void PKImageTransformer::ClearWhite(KxVOffscreen* image, const KxRect& rect) const {
  ForEachExistingPixel(image, rect, [&](int, int) {
    const uint8_t v = image->Get2BitColor();
    image->Set2BitColor(whiteTransparent == 1 ? uint8_t(v & ((v << 1) | 1)) : uint8_t(v | 2));
  });
}

int PKImageTransformer::CommittedDepth() const {
  if (resultType != kLayerTemplate) return resultDepth;
  // A template keeps the preview's kind of colour.
  const int shown = previewLayer && previewLayer->GetImage() ? previewLayer->GetImage()->GetBitCount() : 32;
  return shown <= 2 ? 2 : shown <= 16 ? 16 : 32;
}

void PKImageTransformer::FillResult(KxVOffscreen* target, KxVOffscreen* work) {
  const double wr = work->GetResolution(), tr = target->GetResolution();
  ImagePtr scaled;
  KxVOffscreen* from = work;
  const bool sameDepth = work->GetBitCount() == target->GetBitCount();
  if (wr != tr) {
    // Into the target itself when only the resolution changes.
    KxVOffscreen* to = target;
    if (!sameDepth) {
      scaled = NewImage(work, work->GetBitCount(), int(work->GetWidth() * tr / wr), int(work->GetHeight() * tr / wr), tr);
      to = scaled.get();
    }
    const int w = to->GetWidth(), h = to->GetHeight();
    if (wr == 4 * tr)
      to->ChangeResolutionQuarter(0, 0, w, h, work, 0, 0, 0);
    else if (wr == 2 * tr)
      to->ChangeResolutionHalf(0, 0, w, h, work, 0, 0, 0);
    else if (tr == 4 * wr)
      to->ChangeResolutionFourfold(0, 0, w, h, work, 0, 0, 0);
    else if (tr == 2 * wr)
      to->ChangeResolutionDouble(0, 0, w, h, work, 0, 0, 0);
    else
      to->ChangeResolutionLow(0, 0, w, h, work, 0, 0, work->GetWidth(), work->GetHeight(), 0);
    if (sameDepth) return;
    from = scaled.get();
  } else if (sameDepth) {
    target->CommonCopy(0, 0, std::min(target->GetWidth(), work->GetWidth()),
                       std::min(target->GetHeight(), work->GetHeight()), work, 0, 0, 0, 0);
    return;
  }
  ConvertToDepth(target, from,
                 KxRect(0, 0, std::min(target->GetWidth(), from->GetWidth()), std::min(target->GetHeight(), from->GetHeight())));
}

void PKImageTransformer::ConvertToDepth(KxVOffscreen* target, KxVOffscreen* from, const KxRect& rect) {
  const int depth = target->GetBitCount();
  if (depth <= 2 && depth < from->GetBitCount()) {
    _ADJUSTPARAM params;
    params.threshold = threshold;
    std::unique_ptr<PKPixelFilter> filter = Filter(params);
    if (binarisation == kOrderedDither) {
      filter->OrderedDither(target, rect, from);
    } else if (binarisation == kErrorDiffusion) {
      filter->ErrorDiffuse(from, target);
    } else {
      uint8_t table[256] = {};
      filter->MakeThresholdTable(table);
      filter->ApplyTable(target, rect, from, table);
    }
  } else if (depth == 8 || depth == 16) {
    target->Grayish(0, 0, rect.Width(), rect.Height(), from, 0, 0, 0);
  } else {
    target->CommonCopy(0, 0, rect.Width(), rect.Height(), from, 0, 0, 0, 0);
  }
}

int PKImageTransformer::Commit() {
  if (kind == 1 || kind == 2) return converted ? 1 : Execute(0, name.GetStr());
  if (kind != 0 && kind != 3) return 1;
  PKSelectArea* area = page ? page->GetSelectArea() : nullptr;
  PKTransform* transform = area ? area->GetTransform() : nullptr;
  if (!transform || !sourceImage || !area->GetImage() || !page->GetPageInfo()) return 0;
  try {
    KxWaitCursor wait;
    PKPageInfo* info = page->GetPageInfo();
    const double base = info->GetBaseResolution();
    const double selection = area->GetImage()->GetResolution();
    const double sourceRes = sourceImage->GetResolution();
    const int w = sourceImage->GetWidth(), h = sourceImage->GetHeight();
    KxPoint source[4] = {{0, 0}, {0, h - 1}, {w - 1, h - 1}, {w - 1, 0}};
    for (KxPoint& p : source) p = KxPoint(int(p.x * selection / sourceRes), int(p.y * selection / sourceRes));
    KxPoint quad[4];
    for (int i = 0; i < 4; ++i) quad[i] = transform->quad[i];
    _QUADMAPINFO map;
    SetQuadMapInfo(&map, quad);
    PKPageEditViewBase* view = PKPageDocument::FindPageEditView(page);
    const KxPoint origin = view ? view->GetFrameOrigin(base, 0) : KxPoint();
    // The frame on the page: the quad moved by the opened frame's origin.
    KxPoint placed[4];
    for (int i = 0; i < 4; ++i) placed[i] = KxPoint(quad[i].x + origin.x, quad[i].y + origin.y);
    const KxRect pageRect(0, 0, info->GetPagePixelWidth(), info->GetPagePixelHeight());
    KxRect targetRect(map.bounds.left, map.bounds.top, map.bounds.right, map.bounds.bottom);
    targetRect.OffsetRect(origin.x, origin.y);
    targetRect = Clip(targetRect, pageRect);
    const int scale = sourceResolution == base ? 1 : std::max(1, int(std::lround(base / sourceResolution)));
    // A template keeps the preview's kind of colour, at the lowest of the
    // page's resolutions that shows the image without losing its pixels.
    const bool isTemplate = resultType == kLayerTemplate;
    const int depth = CommittedDepth();
    const double resolution = isTemplate ? TemplateResolution(*info, quad, w, h) : resultResolution;
    if ((resultType != kLayerRasterV3 && !isTemplate) || depth <= 0 || resolution <= 0)
      kxThrowError(KXERR_INVALID_PARAMETER);

    // The image through the frame, page-sized at the source's resolution.
    ImagePtr work = NewImage(sourceImage, sourceImage->GetBitCount(), int(pageRect.Width() / scale),
                             int(pageRect.Height() / scale), base / scale);
    if (!targetRect.IsRectEmpty()) {
      const PKSelectArea::ResampleArgs args =
          PageResample(work.get(), sourceImage, quad, source, targetRect, scale, int(w * base / sourceResolution),
                       int(h * base / sourceResolution), origin, map, transformMode == 1);
      if (KxVOffscreen* reduced = area->ResampleQuad(args)) work.reset(reduced);
    }
    ApplyAdjustments(work.get());

    PKLayer* layer = page->AddLayer(0, 0, depth, resolution, name.GetStr(), uint32_t(resultType),
                                    isTemplate ? -1 : rasterKind == 1 ? 2 : 1);
    if (!layer || !layer->GetImage()) kxThrowError(KXERR_INVALID_PARAMETER);
    std::unique_ptr<PKLayer> owned(layer);
    KxVOffscreen* image = layer->GetImage();
    FillResult(image, work.get());
    const KxRect box = FrameBox(quad);
    // White is transparent (or every pixel opaque) inside the frame's box.
    if (image->GetBitCount() == 2) ClearWhite(image, Clip(page->PageRectToLayer(box, layer), image->GetRect()));
    if (view) layer->MoveBy(view->GetFrameOriginPx(0));
    // An 8-bit result shows itself by the output settings of the placement.
    if (auto* raster = dynamic_cast<PKRasterV3Layer*>(layer); raster && image->GetBitCount() == 8) {
      if (raster->GetSubtractiveMethod() != binarisation && binarisation == kOutputGreyTone) {
        // Shown as a grey tone: its tone screens the image again.
        raster->ResetGrayImage();
      }
      raster->SetSubtractiveMethod(binarisation, threshold == -1 ? raster->GetThreshold() : threshold);
    }

    // Nothing of the layer outside the frame.
    EraseOutsideFrame(page, layer, pageRect, base, box, origin, placed);

    KxPointD millimetres[4];
    for (int i = 0; i < 4; ++i)
      millimetres[i] = KxPointD(placed[i].x * kMillimetresPerInch / base, placed[i].y * kMillimetresPerInch / base);
    if (auto* templ = dynamic_cast<PKTemplateLayer*>(layer)) {
      // A template keeps its source and steps, to be placed again without loss.
      templ->SetPlacement(placed, base, lineTone.extraSwitch);
      templ->SetSource(sourceImage->CreateAndCopyAll());
      for (int slot = 0; slot < kSlots; ++slot) templ->SetStepParams(slot, m_slotModes[slot], ToStep(m_slots[slot]));
      if (targetLayer) {
        templ->SetName(targetLayer->GetName().GetStr());
        templ->SetPaletteColor(targetLayer->GetPaletteColor());
        templ->SetOpacity(targetLayer->GetOpacity());
      }
    }

    // What the next import starts from: the import words, unless a
    // recorded action places the image (the automatic scan keeps them), and
    // where this image went.
    PKAppHost* app = pkGetAppHost();
    if (!targetLayer && (app->IsAutoScanRunning() || !app->IsPlayingActions())) {
      const int32_t words[7] = {m_import.kind,         m_import.resolution, m_import.depth,
                                m_import.rasterKind,   m_import.binarisation, m_import.threshold,
                                m_import.whiteTransparent};
      app->StoreImportDefaults(words);
    }
    if (isTemplate)
      app->StoreLastTemplatePlacement(millimetres);
    else
      app->StoreLastPlacement(millimetres);

    work.reset();
    KxVOffscreen::DeleteOffscreen(sourceImage);
    sourceImage = nullptr;
    // The frame is done with: its targets (the preview) go before the preview layers do.
    area->EndTemporary(0);
    RemovePreviewLayers(1);

    const int at = page->InsertLayer(owned.release(), page->PlaceLayerAboveCurrent(layer), 1);
    // A drawing layer comes with its ruler layer, as a new layer does.
    PKLayer* ruler = nullptr;
    if (std::unique_ptr<PKLayer> attached(layer->CreateAttachedRuler(kLayerRuler)); attached) {
      attached->SetFolderDepth(layer->GetFolderDepth() + 1);
      page->InsertLayer(attached.get(), at, 0);
      ruler = attached.release();
      page->SetCurrentLayer(layer);
    }
    auto group = std::make_unique<PKDoItemMulti>();
    NameDoItem(*group, kind == 3 ? kStrImportLayered : kStrImportImage);
    if (PKDoItem* added = ruler ? CreateLayerAddedItem(page, ruler, nullptr) : nullptr) group->AddChild(added);
    if (PKDoItem* added = CreateLayerAddedItem(page, layer, nullptr)) group->AddChild(added);
    if (targetLayer && targetLayer->GetTypeCode() == kLayerTemplate) {
      // The template placed anew replaces the old one.
      PKLayer* old = targetLayer;
      targetLayer = nullptr;
      old->SetVisible(1);
      if (PKDoItem* removed = CreateLayerRemovedItem(page, old, nullptr)) group->AddChild(removed);
      page->RemoveLayer(old, 1);
      // The new template stays the layer worked on.
      if (PKLayerArray* layers = page->GetActiveLayerArray()) layers->SetCurrentLayerByPointer(layer, 0, 0);
    }
    if (group->HasChildren()) page->AddUndoItem(group.release(), view);
    // The navigator's overview shows the new layer as the page does.
    pkGetPageServices()->RedrawNavigator(page, KxRect());
    return 1;
  } catch (...) {
    recordable = 0;
    throw;
  }
}

}  // namespace PKTOOL
