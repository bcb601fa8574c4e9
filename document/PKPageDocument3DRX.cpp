// The 3D group made from a render: the images the 3D layer property page
// left in the edited 3D layer become a line layer and tone layers gathered
// in a new 3D group that keeps the model.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "KxException.h"
#include "KxVOffscreen.h"
#include "PK3DRXOutputSettings.h"
#include "PKDoItemRestoreLayer.h"
#include "PKDocumentStrings.h"
#include "PKFilterVectorize.h"
#include "PKGroupLayer.h"
#include "PKLayerArray.h"
#include "PKLayerFactory.h"
#include "PKLayerTypes.h"
#include "PKLayerUndoItems.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKPageInfo.h"
#include "PKPageServices.h"
#include "PKRasterV3Layer.h"
#include "PKToneLayer.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"
#include "qzw/qzLastError.h"

namespace PKTOOL {

namespace {

constexpr uint32_t kStrThreeDGroupName = 3140;  // "3D群组图层"
constexpr uint32_t kStrThreeDHistory = 17017;   // "3DRX"
constexpr int32_t kRecordedCommand = 911;

bool LineIsCopied(int mode) { return mode == 0; }
bool LineIsTwoBit(int mode) { return mode >= 3 && mode <= 6; }
bool LineIsVector(int mode) { return mode >= 7 && mode <= 10; }
bool ToneIsCopied(int mode) { return mode == 1 || mode == 2 || mode == 11 || mode == 12; }
bool ToneIsGrey(int mode) { return mode == 4 || mode == 5 || mode == 8 || mode == 9 || mode == 13 || mode == 14; }
bool ToneIsLevels(int mode) { return mode == 6 || mode == 10 || mode == 15; }

// The images taken out of the edited layer: deleted when the commit leaves,
// whichever way.
struct TakenImages {
  KxVOffscreen* images[PK3DRXEditContext::kImageCount] = {};
  ~TakenImages() {
    for (KxVOffscreen* image : images)
      if (image) KxVOffscreen::DeleteOffscreen(image);
  }
};

// A layer of the factory with an image of its own; a layer that cannot be
// made throws the system's last error.
std::unique_ptr<PKLayer> MakeImageLayer(uint32_t type, int rasterKind, PKPageInfo* info, int width, int height,
                                        int depth, double resolution, const char* name = nullptr) {
  std::unique_ptr<PKLayer> layer(CreateLayer(type, rasterKind, info));
  auto* bitmap = dynamic_cast<PKBitmapLayer*>(layer.get());
  if (!bitmap) kxThrowError(qzGetLastError() ? qzGetLastError() : KXERR_OUT_OF_MEMORY, KXALERT_FROM_CODE);
  const KxString defaultName = layer->GetName();
  bitmap->CreateImage(width, height, depth, resolution, name ? name : defaultName.GetStr());
  if (!layer->GetImage()) kxThrowError(qzGetLastError() ? qzGetLastError() : KXERR_OUT_OF_MEMORY, KXALERT_FROM_CODE);
  if (name) layer->SetName(name);
  return layer;
}

// A raster layer (type 5, draft) holding a copy of the image; an 8-bit one
// shows its grey as it is.
std::unique_ptr<PKLayer> MakeCopiedRaster(PKPageInfo* info, KxVOffscreen* image) {
  std::unique_ptr<PKLayer> layer = MakeImageLayer(kLayerRasterV3, 2, info, image->GetWidth(), image->GetHeight(),
                                                  image->GetBitCount(), image->GetResolution());
  if (auto* raster = dynamic_cast<PKRasterV3Layer*>(layer.get()); raster && image->GetBitCount() == 8)
    raster->SetSubtractiveMethod(0, raster->GetThreshold());
  layer->GetImage()->CopyAll(image);
  return layer;
}

// A layer of the group in the making, with the ruler layer a drawing layer
// comes with (the ruler first, below it).
void CollectWithRuler(std::vector<std::unique_ptr<PKLayer>>& children, std::unique_ptr<PKLayer> layer) {
  if (std::unique_ptr<PKLayer> ruler{layer->CreateAttachedRuler(kLayerRuler)}) children.push_back(std::move(ruler));
  children.push_back(std::move(layer));
}

// The line layer of the render's line image: copied, as a 2-bit raster layer,
// or traced into a vector layer at the page's base resolution.
void CollectLineLayers(std::vector<std::unique_ptr<PKLayer>>& children, PKPageDocument& doc, int mode,
                       KxVOffscreen* line) {
  PKPageInfo* info = doc.GetPageInfo();
  const double baseResolution = info->GetBaseResolution();
  if (LineIsCopied(mode)) {
    std::unique_ptr<PKLayer> layer = MakeCopiedRaster(info, line);
    layer->SetOpacity(256);
    CollectWithRuler(children, std::move(layer));
  } else if (LineIsTwoBit(mode)) {
    std::unique_ptr<PKLayer> layer =
        MakeImageLayer(kLayerRasterV3, 1, info, line->GetWidth(), line->GetHeight(), 2, line->GetResolution());
    layer->SetOpacity(256);
    layer->GetImage()->Copy(0, 0, line->GetWidth(), line->GetHeight(), line, 0, 0, 1);
    CollectWithRuler(children, std::move(layer));
  } else if (LineIsVector(mode)) {
    std::unique_ptr<PKLayer> temporary =
        MakeImageLayer(kLayerRasterV3, 1, info, line->GetWidth(), line->GetHeight(), 8, line->GetResolution(), "Temp");
    temporary->GetImage()->Copy(0, 0, line->GetWidth(), line->GetHeight(), line, 0, 0, 1);
    const double r = line->GetResolution() > 0 ? line->GetResolution() : baseResolution;
    const int width = static_cast<int>(line->GetWidth() * baseResolution / r);
    const int height = static_cast<int>(line->GetHeight() * baseResolution / r);
    std::unique_ptr<PKLayer> layer = MakeImageLayer(kLayerVector, -1, info, width, height, 2, baseResolution);
    layer->SetOpacity(256);
    if (!layer->GetVectorData()) layer->CreateVectorData();
    PKVectorizeSettings vectorize;
    vectorize.correction = 7;
    vectorize.densityMode = 1;  // the render writes each stroke's half width as its ink
    PKFilterVectorize trace(PKPageDocument::FindPageEditView(&doc));
    trace.ConvertLayer(temporary.get(), layer.get(), vectorize);
    trace.Setup(layer.get(), vectorize.strokeColor, vectorize.maxWidth, vectorize.correction);
    trace.VectorizeOffscreen(nullptr);
    CollectWithRuler(children, std::move(layer));
  }
}

// The tone layers of the render's tone image: copied, one grey raster layer
// screened at the first level, or a tone layer for each level split off by
// its threshold.
void CollectToneLayers(std::vector<std::unique_ptr<PKLayer>>& children, PKPageInfo* info,
                       const PK3DRXOutputSettings& s, int mode, int levelCount, KxVOffscreen* tone) {
  if (ToneIsCopied(mode)) {
    std::unique_ptr<PKLayer> layer = MakeCopiedRaster(info, tone);
    layer->SetOpacity(256);
    CollectWithRuler(children, std::move(layer));
  } else if (ToneIsGrey(mode)) {
    std::unique_ptr<PKLayer> layer = MakeImageLayer(kLayerRasterV3, 1, info, tone->GetWidth(), tone->GetHeight(),
                                                    tone->GetBitCount(), tone->GetResolution());
    auto* raster = dynamic_cast<PKRasterV3Layer*>(layer.get());
    if (raster && tone->GetBitCount() == 8 && raster->GetSubtractiveMethod() != 3) {
      raster->SetSubtractiveMethod(3, raster->GetThreshold());
      raster->SetToneKind(7);
      raster->ResetGrayImage();
    }
    layer->SetOpacity(256);
    PKPageDocument::PKThresholdSplit split;
    split.mode = mode;
    PKPageDocument::SplitByThresholds(nullptr, layer->GetImage(), tone, split);
    if (raster) {
      PKToneValues values = raster->GetToneValues();
      values.linesPerInch = s.lines;
      if (levelCount > 0) values.density = s.levels[0].density;
      raster->SetToneValues(values);
      raster->InvalidateToneCaches();
    }
    CollectWithRuler(children, std::move(layer));
  } else if (ToneIsLevels(mode) && levelCount > 0) {
    std::vector<KxVOffscreen*> outputs;
    PKPageDocument::PKThresholdSplit split;
    split.mode = mode;
    split.count = levelCount;
    for (int i = 0; i < levelCount; ++i) {
      const PK3DRXToneLevel& level = s.levels[static_cast<size_t>(i)];
      char name[64];
      std::snprintf(name, sizeof name, "%dL %d%%", static_cast<int>(s.lines), static_cast<int>(level.density));
      std::unique_ptr<PKLayer> layer =
          MakeImageLayer(kLayerTone, -1, info, tone->GetWidth(), tone->GetHeight(), 1, tone->GetResolution(), name);
      layer->SetOpacity(256);
      if (auto* screen = dynamic_cast<PKToneLayer*>(layer.get())) {
        PKToneValues values = screen->GetToneValues();
        values.linesPerInch = s.lines;
        values.density = level.density;
        screen->SetToneValues(values);
        screen->InvalidateToneCaches();
      }
      split.thresholds[i] = level.threshold;
      outputs.push_back(layer->GetImage());
      CollectWithRuler(children, std::move(layer));
    }
    PKPageDocument::SplitByThresholds(outputs.data(), nullptr, tone, split);
  }
}

// The 3D group over the page at the asked resolution and depth, keeping the
// edited layer's model and the source image, with the collected layers as its
// members. A base group that stays (kept, non-null) hands on its name, colour
// and opacity.
std::unique_ptr<PKLayer> MakeThreeDGroup(PKPageInfo* info, const PK3DRXOutputSettings& s, PKGroupLayer& edited,
                                         const PKLayer* kept, std::vector<std::unique_ptr<PKLayer>>& children,
                                         KxVOffscreen* source) {
  std::unique_ptr<PKLayer> made(CreateLayer(kLayerGroup, -1, info));
  auto* group = dynamic_cast<PKGroupLayer*>(made.get());
  if (!group) kxThrowError(qzGetLastError() ? qzGetLastError() : KXERR_OUT_OF_MEMORY, KXALERT_FROM_CODE);
  KxString groupName;
  LoadDocumentString(groupName, kStrThreeDGroupName);
  const double groupResolution = s.resolution > 0 ? s.resolution : info->GetBaseResolution();
  group->CreateImage(info->GetPageWidth().GetAsPixel(groupResolution), info->GetPageHeight().GetAsPixel(groupResolution),
                     s.bitDepth, groupResolution, groupName.GetStr());
  group->SetInfoFlags(group->GetInfoFlags() | PKGroupLayer::kInfo3D);
  group->Get3DInfo().CopyGlobalBlock(edited.Get3DInfo());
  group->Get3DInfo().offsetX = group->Get3DInfo().offsetY = 0;
  if (kept) {
    group->SetName(kept->GetName().GetStr());
    group->SetPaletteColor(kept->GetPaletteColor());
    group->SetOpacity(kept->GetOpacity());
  }
  for (auto& child : children) group->AddChildOnTop(child.release());
  children.clear();
  group->RebuildImage();
  group->SetSourceImage(source);
  return made;
}

}  // namespace

int PKPageDocument::Commit3DRXGroup(PK3DRXOutputSettings* settings, int /*unused*/) {
  PK3DRXOutputSettings none;
  PK3DRXOutputSettings& s = settings ? *settings : none;
  // The level list is the page document's to empty, whatever happens.
  struct LevelsOut {
    PK3DRXOutputSettings& s;
    ~LevelsOut() { s.levels.clear(); }
  } levelsOut{s};

  PKLayerArray* array = GetActiveLayerArray();
  if (!array) return 0;
  auto* edited = dynamic_cast<PKGroupLayer*>(array->GetCurrentLayer());
  if (!edited || edited->GetTypeCode() != kLayerGroup) return 0;
  PK3DRXEditContext* context = edited->Get3DEditContext();
  if (!context) return 0;
  TakenImages taken;
  for (int i = 0; i < PK3DRXEditContext::kImageCount; ++i) {
    taken.images[i] = context->outImages[i];
    context->outImages[i] = nullptr;
  }
  PKLayer* baseGroup = context->baseGroup;
  if (!baseGroup) return 0;
  auto* base = dynamic_cast<PKGroupLayer*>(baseGroup);
  KxVOffscreen* line = taken.images[PK3DRXEditContext::kLineImage];
  KxVOffscreen* tone = taken.images[PK3DRXEditContext::kToneImage];
  KxVOffscreen* colour = taken.images[PK3DRXEditContext::kColourImage];
  KxVOffscreen* source = taken.images[PK3DRXEditContext::kSourceImage];
  const int mode = s.outputMode;
  const int levelCount = static_cast<int>(std::min<size_t>(s.levels.size(), PK3DRXOutputSettings::kMaxLevels));
  PKPageInfo* info = &m_pageInfo;

  // Everything that can fail is made before the page is touched.
  std::vector<std::unique_ptr<PKLayer>> children;
  if (colour) CollectWithRuler(children, MakeCopiedRaster(info, colour));
  if (line) CollectLineLayers(children, *this, mode, line);
  if (tone) CollectToneLayers(children, info, s, mode, levelCount, tone);

  // The group over the page at the asked resolution and depth, keeping the model.
  const bool replaceBase = !base || base->Get3DInfo().GetDataSize() == 0;
  std::unique_ptr<PKLayer> made =
      MakeThreeDGroup(info, s, *edited, replaceBase ? nullptr : baseGroup, children, source);
  auto* group = static_cast<PKGroupLayer*>(made.get());

  // From here on the page changes.
  PKPageEditViewBase* view = FindPageEditView(this);
  RemoveLayer(edited, 1);
  array = GetActiveLayerArray();
  context = nullptr;  // went with the edited layer
  PKLayer* kept = replaceBase ? nullptr : baseGroup;
  int baseIndex = -1, baseDepth = -1;
  if (replaceBase) {
    baseIndex = array->IndexOf(baseGroup);
    baseDepth = baseGroup->GetFolderDepth();
    RemoveLayer(baseGroup, 1);
    baseGroup = nullptr;
  }
  group->SetSelected(1);

  int index = PlaceLayerAboveCurrent(group);
  if (kept) group->SetFolderDepth(kept->GetFolderDepth());
  if (baseIndex >= 0 && baseDepth >= 0) {
    group->SetFolderDepth(baseDepth);
    index = baseIndex;
  }
  InsertLayer(made.release(), index, 1);
  if (view) BackupLayer(group);

  if (kept) {
    kept->SetVisible(1);
    PKDoItem* item = CreateLayerRestoreItem(this, kept, group, "");
    RemoveLayer(kept, 1);
    if (item) {
      NameDoItem(*item, kStrThreeDHistory);
      PKLayerArray* shown = view && view->GetOpenedFrame() && view->GetLayerArray() ? view->GetLayerArray()
                                                                                    : &GetLayers();
      static_cast<PKDoItemRestoreLayer*>(item)->SetAfterIndex(shown->IndexOf(group));
      AddUndoItem(item, view);
    }
  } else if (PKDoItem* item = CreateLayerAddedItem(this, group, "")) {
    NameDoItem(*item, kStrThreeDHistory);
    AddUndoItem(item, view);
  }
  pkGetPageServices()->NotifyLayerListChanged(this, 1);
  pkGetPageServices()->UpdatePageViews(
      this, PageViewUpdate::Invalidate | PageViewUpdate::Palettes | PageViewUpdate::PropertyPalette);
  pkGetPageServices()->RecordCommand(kRecordedCommand);
  return 1;
}

}  // namespace PKTOOL
