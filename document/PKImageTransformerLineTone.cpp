// The line-and-tone placement: the placed image, adjusted, converted into
// line and tone layers that follow the frame and are gathered in a group
// keeping the conversion's settings; and the preview of that conversion
// while the frame is edited.
#include <algorithm>
#include <cmath>
#include <memory>

#include "KxLength.h"
#include "KxPointD.h"
#include "KxVOffscreen.h"
#include "KxWaitCursor.h"
#include "PK2DRXSettings.h"
#include "PKAppHost.h"
#include "PKDocumentStrings.h"
#include "PKGroupLayer.h"
#include "PKImageTransformer.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerTypes.h"
#include "PKLineToneConverter.h"
#include "PKLineToneGroupInfo.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKPageInfo.h"
#include "PKPageServices.h"
#include "PKQuadMap.h"
#include "PKSelectArea.h"
#include "PKTransform.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"

namespace PKTOOL {

namespace {

constexpr uint32_t kStrOutlineImage = 7615;  // a line layer of the conversion
constexpr uint32_t kStrShadeImage = 7616;    // an 8-bit shade layer of the conversion

struct ImageDeleter {
  void operator()(KxVOffscreen* image) const { KxVOffscreen::DeleteOffscreen(image); }
};
using ImagePtr = std::unique_ptr<KxVOffscreen, ImageDeleter>;

double ToMillimetres(int pixels, double resolution) {
  return KxLength(double(pixels), KxLength::kUnitPixel, resolution).GetAs(KxLength::kUnitMillimeter);
}

// The frame on the page (the quad moved by an opened frame's origin) and its
// bounding box, without the one-beyond of the raster placement.
struct Frame {
  KxPoint quad[4];
  KxRect box;
};

Frame PlacedFrame(PKTransform* transform, const KxPoint& origin) {
  Frame f;
  for (int i = 0; i < 4; ++i) f.quad[i] = KxPoint(transform->quad[i].x + origin.x, transform->quad[i].y + origin.y);
  const KxPoint* q = f.quad;
  f.box = KxRect(std::min({q[0].x, q[1].x, q[2].x, q[3].x}), std::min({q[0].y, q[1].y, q[2].y, q[3].y}),
                 std::max({q[0].x, q[1].x, q[2].x, q[3].x}), std::max({q[0].y, q[1].y, q[2].y, q[3].y}));
  return f;
}

// The resampling of source into target through the frame: the source's
// content spans corners (selection pixels, in the frame's corner order), and
// the page pixels of clip are drawn, every step-th one.
PKSelectArea::ResampleArgs FrameResample(KxVOffscreen* target, KxVOffscreen* source, const Frame& frame,
                                         const KxPoint (&corners)[4], const KxRect& clip, int step,
                                         const _QUADMAPINFO& map, int perspective) {
  PKSelectArea::ResampleArgs args;
  args.target = target;
  args.source = source;
  for (int k = 0; k < 4; ++k) {
    args.targetQuad[k] = frame.quad[k];
    args.sourceQuad[k] = corners[k];
  }
  args.left = clip.left;
  args.top = clip.top;
  args.right = clip.right;
  args.bottom = clip.bottom;
  args.step = step;
  args.width = corners[3].x - corners[0].x;
  args.height = corners[1].y - corners[0].y;
  args.mapping = &map;
  args.perspective = perspective;
  return args;
}

// The first member of a group that a 3D conversion drew on: a vector layer, a
// 2-bit raster layer of the newer kind, or a 2-bit sketch raster layer.
PKLayer* FirstSketchLayer(PKGroupLayer& group) {
  PKLayerArray* children = group.GetChildArray();
  for (int i = 0; children && i < children->GetCount(); ++i) {
    PKLayer* child = children->GetLayer(i);
    const uint32_t type = child ? child->GetTypeCode() : 0;
    const int depth = child && child->GetImage() ? child->GetImage()->GetBitCount() : child ? child->GetBitDepth() : 0;
    if (type == kLayerVector || (type == kLayerRasterV3 && depth == 2) ||
        (type == kLayerRaster && depth == 2 && child->GetOutputAttribute() == 1))
      return child;
  }
  return nullptr;
}

PKLineToneConverter& Converter() {
  PKLineToneConverter* converter = pkGetPageServices()->GetLineToneConverter();
  if (!converter) kxThrowError(KXERR_INVALID_PARAMETER);
  return *converter;
}

// The adjusted image (input, not taken) converted at the frame's box into
// settings, taken over from the job's line-and-tone settings; the layers the
// conversion made. A conversion that fails leaves none.
KxTArray<PKLayer*> ConvertAtBox(PK2DRXSettings& settings, const PK2DRXInfo& lineTone, PKPageDocument* page,
                                KxVOffscreen* input, const KxRect& box, double sourceRes) {
  settings.TakeInfo(lineTone);
  settings.createdLayers = KxTArray<PKLayer*>();
  settings.resultImage = nullptr;
  settings.sourceImage = input;
  settings.ImageLeft = ToMillimetres(box.left, sourceRes);
  settings.ImageTop = ToMillimetres(box.top, sourceRes);
  settings.ImageWidth = ToMillimetres(box.Width(), sourceRes);
  settings.ImageHeight = ToMillimetres(box.Height(), sourceRes);
  if (!Converter().Convert(settings, page, 0, 0, nullptr)) {
    for (int i = 0; i < settings.createdLayers.GetSize(); ++i) delete settings.createdLayers[i];
    kxThrowError(KXERR_INVALID_PARAMETER);
  }
  return settings.createdLayers;
}

// Each converted layer's image resampled through the frame from the box's
// corners, within the page; a frame wholly off the page leaves it empty.
void FollowFrame(const KxTArray<PKLayer*>& produced, PKSelectArea& area, const Frame& frame, const PKPageInfo& info,
                 double selection, double sourceRes, int perspective) {
  const KxRect& box = frame.box;
  const KxPoint source[4] = {KxPoint(int(box.left * selection / sourceRes), int(box.top * selection / sourceRes)),
                             KxPoint(int(box.left * selection / sourceRes), int(box.bottom * selection / sourceRes)),
                             KxPoint(int(box.right * selection / sourceRes), int(box.bottom * selection / sourceRes)),
                             KxPoint(int(box.right * selection / sourceRes), int(box.top * selection / sourceRes))};
  _QUADMAPINFO map;
  SetQuadMapInfo(&map, frame.quad);
  KxRect target(map.bounds.left, map.bounds.top, map.bounds.right, map.bounds.bottom);
  KxRect pageRect(0, 0, info.GetPagePixelWidth(), info.GetPagePixelHeight());
  if (!target.IntersectRect(target, pageRect)) target = KxRect();
  for (int i = 0; i < produced.GetSize(); ++i) {
    PKLayer* layer = produced[i];
    KxVOffscreen* own = layer->GetImage();
    if (!own) continue;
    ImagePtr placed(KxVOffscreen::CreateOffscreen(own->GetBitCount()));
    placed->Create(own->GetVirtualMemory(), own->GetWidth(), own->GetHeight(), own->GetResolution());
    const double layerRes = own->GetResolution();
    const int factor = selection == layerRes ? 1 : std::max(1, int(std::lround(selection / layerRes)));
    if (!target.IsRectEmpty()) {
      const PKSelectArea::ResampleArgs args =
          FrameResample(placed.get(), own, frame, source, target, factor, map, perspective);
      if (KxVOffscreen* reduced = area.ResampleQuad(args)) placed.reset(reduced);
    }
    layer->SetImage(placed.release());
    KxVOffscreen::DeleteOffscreen(own);
  }
}

// The converted layers, named by what they hold and opaque, into the group's
// member list, the last made at the bottom.
void GatherMembers(const KxTArray<PKLayer*>& produced, PKLayerArray& members) {
  for (int i = produced.GetSize() - 1; i >= 0; --i) {
    PKLayer* layer = produced[i];
    if (layer->GetTypeCode() == kLayerRasterV3) {
      KxString text;
      LoadDocumentString(text, layer->GetImage() && layer->GetImage()->GetBitCount() == 8 ? kStrShadeImage
                                                                                         : kStrOutlineImage);
      layer->SetName(text.GetStr());
    }
    layer->SetOpacity(256);
    members.InsertLayer(layer, 0, members.GetCount());
  }
}

// The job's adjustment steps kept in the group, for converting again.
void KeepConversionSteps(const PKImageTransformer& job, PKGroupLayer& kept) {
  for (int slot = 0; slot < PKImageTransformer::kSlots; ++slot) {
    int mode = 0;
    _ADJUSTPARAM params;
    job.GetStepParams(slot, &mode, &params);
    PKLineToneStep step;
    const int32_t values[6] = {params.brightness, params.contrast, params.reserved1,
                               params.threshold,  params.levelsCount, params.reserved2};
    std::copy(std::begin(values), std::end(values), step.values);
    std::copy(std::begin(params.levelInput), std::end(params.levelInput), step.reals);
    std::copy(std::begin(params.levelOutput), std::end(params.levelOutput), step.more);
    std::copy(std::begin(params.curve), std::end(params.curve), step.table);
    kept.SetLineToneEntry(slot, mode, step);
  }
}

}  // namespace

void PKImageTransformer::SetConversionSettings(const PK2DRXSettings& settings) {
  // The job's pictures are its own.
  KxVOffscreen* first = lineTone.firstImage;
  KxVOffscreen* source = lineTone.sourceImage;
  settings.GiveInfo(lineTone);
  lineTone.firstImage = first;
  lineTone.sourceImage = source;
}

int PKImageTransformer::Execute(int preview, int displayColour, double previewResolution, const char* layerName) {
  if (preview == 1) return PreviewLineTone(layerName);
  groupCompression = displayColour > 0 ? displayColour : 0;
  groupResolution = groupCompression && previewResolution > 0 ? previewResolution : 0;
  return Execute(0, layerName);
}

int PKImageTransformer::Execute(int preview, const char* layerName) {
  if (preview == 1) return PreviewLineTone(layerName);
  PKSelectArea* area = page ? page->GetSelectArea() : nullptr;
  PKTransform* transform = area ? area->GetTransform() : nullptr;
  if (!transform || !sourceImage || !area->GetImage()) return 0;
  KxTArray<PKLayer*> produced;
  try {
    KxWaitCursor wait;
    PKPageInfo* info = page->GetPageInfo();
    const double base = info->GetBaseResolution();
    const double selection = area->GetImage()->GetResolution();
    const double sourceRes = sourceImage->GetResolution();
    PKPageEditViewBase* view = PKPageDocument::FindPageEditView(page);
    const KxPoint origin = view ? view->GetFrameOrigin(base, 0) : KxPoint();
    const Frame frame = PlacedFrame(transform, origin);
    const KxRect& box = frame.box;

    // The adjusted image is converted at the frame's box.
    ImagePtr input;
    {
      ImagePtr working(sourceImage->CreateAndCopyAll());
      ApplyAdjustments(working.get());
      input.reset(working->CreateAndCopyAll());
    }
    PK2DRXSettings settings;
    produced = ConvertAtBox(settings, lineTone, page, input.get(), box, sourceRes);
    FollowFrame(produced, *area, frame, *info, selection, sourceRes, transformMode == 1);

    // The previews go; the group takes the preview layer's place.
    PKLayerArray* active = page->GetActiveLayerArray();
    const int index = previewLayer && active ? active->IndexOf(previewLayer) : -1;
    const int depth = previewLayer ? previewLayer->GetFolderDepth() : -1;
    // The frame is done with: its targets (the previews) go before the
    // preview layers do, and its outline leaves the page with it.
    area->EndTemporary(0);
    RemovePreviewLayers(0);
    input.reset();
    converted = 1;

    PKAppHost* app = pkGetAppHost();
    if (app->IsAutoScanRunning() || !app->IsPlayingActions()) {
      PK2DRXInfo defaults;
      settings.GiveInfo(defaults);
      defaults.sourceImage = nullptr;
      app->StoreLineToneDefaults(&defaults);
    }
    // Kept for converting again: the source, where the frame's corners lie.
    settings.sourceImage = sourceImage->CreateAndCopyAll();
    KxPointD millimetres[4];
    for (int k = 0; k < 4; ++k) {
      millimetres[k] = KxPointD(ToMillimetres(frame.quad[k].x, base), ToMillimetres(frame.quad[k].y, base));
      settings.cornerPoints[k][0] = millimetres[k].x;
      settings.cornerPoints[k][1] = millimetres[k].y;
    }
    settings.createdLayers = KxTArray<PKLayer*>();

    PKLayerArray members;
    members.SetOwnsLayers(0);
    GatherMembers(produced, members);
    _LINETONEGROUPINFO group;
    group.settings = &settings;
    group.layers = &members;
    group.name = layerName ? KxString(layerName) : name;
    group.index = index;
    group.folderDepth = depth;
    // The line-and-tone page chose the group's colour and preview resolution.
    if (groupCompression > 0) {
      group.compression = groupCompression;
      if (groupResolution > 0) group.resolution = groupResolution;
    }
    // Converting a layer again: the new group replaces a group target; one
    // holding 3D data keeps its sketch layer and its name, depth and
    // resolution; any other target hands on its colour, depth and opacity.
    std::unique_ptr<PKLayer> sketch;
    auto* targetGroup = targetLayer && targetLayer->IsGroupLayer() ? dynamic_cast<PKGroupLayer*>(targetLayer) : nullptr;
    const bool keeps3D = targetGroup && (targetGroup->GetInfoFlags() & PKGroupLayer::kInfo3D);
    if (targetGroup) group.replaced = targetGroup;
    if (keeps3D) {
      if (PKLayer* first = FirstSketchLayer(*targetGroup)) {
        sketch.reset(first->CloneForDocument(1, first->GetResolution(), nullptr, nullptr));
        if (sketch) members.InsertLayerAt(sketch.get(), sketch->IsActive(), 0, 1);
      }
      group.name = targetGroup->GetName();
      group.compression = targetGroup->GetBitDepth();
      group.resolution = targetGroup->GetResolution();
    }
    const uint32_t targetColour = targetLayer ? targetLayer->GetPaletteColor() : 0;
    const int targetDepth = targetLayer ? targetLayer->GetFolderDepth() : 0;
    const int targetOpacity = targetLayer ? targetLayer->GetOpacity() : 0;
    PKLayer* made = page->CreateLineToneGroup(group);
    if (!made) {
      KxVOffscreen::DeleteOffscreen(settings.sourceImage);
      for (int i = 0; i < produced.GetSize(); ++i) delete produced[i];
      return 1;
    }
    sketch.release();  // the group's member now
    if (targetLayer && !keeps3D) {
      made->SetPaletteColor(targetColour);
      made->SetFolderDepth(targetDepth);
      made->SetOpacity(targetOpacity);
    }
    // A replaced group left the page with the step that can bring it back.
    if (group.replaced) targetLayer = nullptr;
    if (targetLayer) targetLayer->SetVisible(1);
    if (auto* kept = dynamic_cast<PKGroupLayer*>(made)) KeepConversionSteps(*this, *kept);
    pkGetPageServices()->UpdatePageViews(
        page, PageViewUpdate::Invalidate | PageViewUpdate::Palettes | PageViewUpdate::PropertyPalette);
    pkGetPageServices()->NotifyLayerListChanged(page, 1);
    app->StoreLastTemplatePlacement(millimetres);
    return 1;
  } catch (...) {
    recordable = 0;
    throw;
  }
}

int PKImageTransformer::PreviewLineTone(const char*, int skipLines) {
  PKSelectArea* area = page ? page->GetSelectArea() : nullptr;
  PKTransform* transform = area ? area->GetTransform() : nullptr;
  if (!transform || !sourceImage || !area->GetImage()) return 0;
  KxWaitCursor wait;
  PKPageInfo* info = page->GetPageInfo();
  const double base = info->GetBaseResolution();
  const double selection = area->GetImage()->GetResolution();
  const double sourceRes = sourceImage->GetResolution();
  PKPageEditViewBase* view = PKPageDocument::FindPageEditView(page);
  const KxPoint origin = view ? view->GetFrameOrigin(base, 0) : KxPoint();
  const Frame frame = PlacedFrame(transform, origin);

  ImagePtr input;
  {
    ImagePtr working(sourceImage->CreateAndCopyAll());
    ApplyAdjustments(working.get());
    input.reset(working->CreateAndCopyAll());
  }
  const int w = sourceImage->GetWidth(), h = sourceImage->GetHeight();
  PK2DRXSettings settings;
  settings.TakeInfo(lineTone);
  settings.createdLayers = KxTArray<PKLayer*>();
  settings.sourceImage = input.get();
  settings.resultImage = input.get();
  settings.ImageLeft = settings.ImageTop = 0;
  settings.ImageWidth = ToMillimetres(w, sourceRes);
  settings.ImageHeight = ToMillimetres(h, sourceRes);
  // The preview paints into a copy of its own input.
  ImagePtr painted(input->CreateAndCopyAll());
  settings.resultImage = painted.get();
  Converter().Convert(settings, page, 1, skipLines, nullptr);
  input.reset();

  const KxPoint source[4] = {KxPoint(0, 0), KxPoint(0, int(h * selection / sourceRes)),
                             KxPoint(int(w * selection / sourceRes), int(h * selection / sourceRes)),
                             KxPoint(int(w * selection / sourceRes), 0)};
  _QUADMAPINFO map;
  SetQuadMapInfo(&map, frame.quad);
  KxRect target(map.bounds.left, map.bounds.top, map.bounds.right, map.bounds.bottom);
  KxRect pageRect(0, 0, info->GetPagePixelWidth(), info->GetPagePixelHeight());
  if (!target.IntersectRect(target, pageRect)) return 1;
  const int factor = selection == sourceRes ? 1 : std::max(1, int(std::lround(selection / sourceRes)));
  ImagePtr rendered(KxVOffscreen::CreateOffscreen(8));
  rendered->Create(sourceImage->GetVirtualMemory(), pageRect.Width() / factor, pageRect.Height() / factor,
                   selection / factor);
  const PKSelectArea::ResampleArgs args =
      FrameResample(rendered.get(), painted.get(), frame, source, target, factor, map, transformMode == 1);
  if (KxVOffscreen* reduced = area->ResampleQuad(args)) rendered.reset(reduced);
  painted.reset();

  if (lineTonePreviewLayer) {
    page->RemoveLayer(lineTonePreviewLayer, 1);
    lineTonePreviewLayer = nullptr;
  }
  if (PKLayer* work = WorkLayer()) work->SetVisible(0);
  const double shown = lineTone.Resolution > 0 ? lineTone.Resolution : rendered->GetResolution();
  PKLayer* layer = page->AddLayer(0, 0, 8, shown, "", kLayerRaster, 2);
  if (!layer || !layer->GetImage()) {
    delete layer;
    kxThrowError(KXERR_OUT_OF_MEMORY);
  }
  layer->SetOpacity(256);
  KxVOffscreen* image = layer->GetImage();
  const double rr = rendered->GetResolution();
  const KxRect from(int(target.left / factor), int(target.top / factor), int(target.right / factor) + 1,
                    int(target.bottom / factor) + 1);
  if (shown != rr) {
    const double k = shown / rr;
    image->ChangeResolution2(int(from.left * k), int(from.top * k), std::max(1, int(from.Width() * k)),
                             std::max(1, int(from.Height() * k)), rendered.get(), from.left, from.top, from.Width(),
                             from.Height(), KxVOffscreen::CHANGE_RESOLUTION_LOW, 0);
  } else {
    image->Copy(from.left, from.top, from.Width(), from.Height(), rendered.get(), from.left, from.top, 0);
  }
  page->InsertLayer(layer, page->PlaceLayerAboveCurrent(layer), 0);
  lineTonePreviewLayer = layer;
  return 1;
}

}  // namespace PKTOOL
