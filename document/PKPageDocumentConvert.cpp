// Converting a layer into a new layer of another kind: the source is drawn
// into the new layer's image as the page shows it, at full opacity, and the
// settings a user set on the source follow where source and result play the
// same role.
#include <memory>
#include <vector>

#include "KxTArray.h"
#include "PKBitmapLayer.h"
#include "PKConvertLayerInfo.h"
#include "PKConvertLayerRuler.h"
#include "PKLayerArray.h"
#include "PKLayerFactory.h"
#include "PKLayerKindTable.h"
#include "PKLockLayerSettings.h"
#include "PKPageDocument.h"
#include "PKToneLayer.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"

namespace PKTOOL {

namespace {

constexpr uint32_t kWhite = 0xFFFFFFu;
constexpr int32_t kGreyMode = 7;
constexpr int32_t kToneDisplayGrey = 2;

// What the conversion may carry over, taken before anything changes.
struct Snapshot {
  uint32_t mainColor, subColor, toneAreaColor, paletteColor;
  int32_t colorMode, opacity;
  bool group;
  bool holdsRulers;
  int32_t rulerAsLayer, rulerHidden;

  explicit Snapshot(const PKLayer& s)
      : mainColor(s.GetMainColor()), subColor(s.GetSubColor()), toneAreaColor(s.GetToneAreaColor()),
        paletteColor(s.GetPaletteColor()), colorMode(s.GetColorMode()), opacity(s.GetOpacity()),
        group(s.IsGroupLayer()), holdsRulers(s.CanHoldRulers()), rulerAsLayer(s.GetRulerAsLayer()),
        rulerHidden(s.GetRulerHidden()) {}

  void Colours(PKLayer& to, bool toneArea) const {
    to.SetMainColor(mainColor);
    to.SetSubColor(subColor);
    if (toneArea) to.SetToneAreaColor(toneAreaColor);
  }
  void ColourMode(PKLayer& to) const {
    if (to.KeepsImage()) to.SetColorMode(colorMode);
  }
  void Rulers(PKLayer& to) const {
    if (!holdsRulers) return;
    to.SetRulerAsLayer(rulerAsLayer);
    to.SetRulerHidden(rulerHidden);
  }
};

PKBitmapLayer* MakeLayer(uint32_t type, int rasterKind, PKPageInfo* page) {
  PKLayer* made = CreateLayer(type, rasterKind, page);
  if (!made) kxThrowError(8, KXALERT_FROM_CODE);
  if (!made->IsBitmapLayerClass()) {
    delete made;
    kxThrowError(8, KXALERT_FROM_CODE);
  }
  return static_cast<PKBitmapLayer*>(made);
}

void Rasterize(PKBitmapLayer& target, PKLayer* source, const KxString& name, double resolution, int depth) {
  PKLayer* list[1] = {source};
  target.ComposeLayersDithered(list, 1, depth, resolution, name.GetStr(), 1);
}

// Every layer below a group that is no group itself.
void CollectLeaves(PKLayerArray* list, std::vector<PKLayer*>& out) {
  if (!list) return;
  for (int i = list->First(); i < list->GetCount(); ++i) {
    PKLayer* layer = list->GetLayer(i);
    if (layer->IsGroupLayer())
      CollectLeaves(layer->GetChildArray(), out);
    else
      out.push_back(layer);
  }
}

void ResetToneDisplay(PKLayerArray* list) {
  if (!list) return;
  list->ResetToneDisplayMode();
  for (int i = list->First(); i < list->GetCount(); ++i)
    if (list->GetLayer(i)->IsGroupLayer()) ResetToneDisplay(list->GetLayer(i)->GetChildArray());
}

}  // namespace

PKLayer* PKPageDocument::ConvertLayer(_CONVERTLAYERINFO info) {
  PKLayer* source = info.source;
  if (!source) return nullptr;
  if (info.type == kLayerRuler) return pkConvertLayerToRulers(GetPageInfo(), info);
  const uint32_t type = info.type;
  if (type == kLayerVector) return pkConvertLayerToVector(*this, info);
  const bool rasterTarget = LayerTypeHas(type, kColPlainRaster);
  const bool plainTarget = rasterTarget || LayerTypeHas(type, kColOneBit);
  // The results a white tone is drawn white into: a raster V3 layer of more than 2 bits, a
  // finished raster layer.
  const bool whiteDrawing =
      (type == kLayerRasterV3 && info.depth != 2) || (type == kLayerRaster && info.rasterFlag == 1);
  if (!plainTarget && type != kLayerTone) return nullptr;

  const Snapshot before(*source);
  PKLockLayerSettings guard(source, 0, 0, 0);
  source->SetOpacity(256);

  // A white tone is drawn black where the result is to be a white drawing or a mask.
  bool whiteSource = false;
  auto* toneSource = source->GetTypeCode() == kLayerTone ? dynamic_cast<PKToneLayer*>(source) : nullptr;
  if (toneSource && (toneSource->GetToneColor() & kWhite) == kWhite) {
    if (whiteDrawing || LayerTypeHas(type, kColOneBit)) {
      toneSource->SetToneColor(0);
      whiteSource = true;
    }
  }

  PKPageInfo* page = GetPageInfo();
  const double base = page->GetBaseResolution();
  std::unique_ptr<PKBitmapLayer> made;
  if (plainTarget) {
    const int kind = rasterTarget ? (info.rasterFlag == 1 ? 2 : 1) : -1;
    made.reset(MakeLayer(type, kind, page));
    if (rasterTarget)
      Rasterize(*made, source, info.name, info.resolution, info.depth);
    else
      Rasterize(*made, source, info.name, base, 1);
    if (whiteSource && whiteDrawing) {
      made->SetMainColor(kWhite);
      if (made->KeepsImage()) made->SetColorMode(1);
    }
    if (source->GetRoleKind() == made->GetRoleKind()) {
      if (type == kLayerRasterV3) {
        if (!before.group) {
          before.Colours(*made, true);
          before.ColourMode(*made);
          before.Rulers(*made);
        }
        made->SetPaletteColor(before.paletteColor);
        made->SetOpacity(before.opacity);
      } else if (LayerTypeHas(type, kColArea)) {
        made->SetMainColor(before.mainColor);
        made->SetPaletteColor(before.paletteColor);
        made->SetOpacity(before.opacity);
        before.Rulers(*made);
      } else if (type == kLayerReverse) {
        made->SetPaletteColor(before.paletteColor);
        before.Rulers(*made);
      }
    }
  } else {
    const bool grey = info.mode == kGreyMode;
    const double resolution = grey ? info.resolution : base;
    const int depth = grey ? 8 : 1;
    made.reset(MakeLayer(kLayerTone, -1, page));
    if (before.group && grey) {
      // The group is drawn with its tone layers in grey; every leaf gets its settings back.
      std::vector<PKLayer*> leaves;
      CollectLeaves(source->GetChildArray(), leaves);
      std::vector<std::unique_ptr<PKLockLayerSettings>> guards;
      for (PKLayer* leaf : leaves) guards.push_back(std::make_unique<PKLockLayerSettings>(leaf, 0, 0, 0));
      ResetToneDisplay(source->GetChildArray());
      Rasterize(*made, source, info.name, resolution, depth);
    } else {
      PKLockLayerSettings drawing(source, 0, 0, 0);
      if (grey && toneSource && toneSource->GetDisplayWord(0) != kToneDisplayGrey) {
        toneSource->SetDisplayWord(0, kToneDisplayGrey);
        toneSource->InvalidateToneCaches();
      }
      Rasterize(*made, source, info.name, resolution, depth);
    }
    if (source->GetRoleKind() == made->GetRoleKind()) {
      before.Colours(*made, true);
      made->SetPaletteColor(before.paletteColor);
      before.ColourMode(*made);
      made->SetOpacity(before.opacity);
      before.Rulers(*made);
    }
  }
  return made.release();
}

}  // namespace PKTOOL
