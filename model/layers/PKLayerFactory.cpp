/*
 * Creates layers from type codes and answers questions that depend on the type alone or on a pair
 * of layers. A new layer is built by the maker its kind row names, then filled with the app host's
 * settings for that kind, which the page's resolution levels and the caller's raster kind may
 * override. File extensions come from the shared type rows in both directions, so saving and
 * loading agree on them. Ids come from one counter for the whole program, which callers can read
 * and set.
 */
#include "PKLayerFactory.h"

#include <cstring>
#include <strings.h>

#include "KxString.h"
#include "PKAppHost.h"
#include "PKBitmapLayer.h"
#include "PKFolderLayer.h"
#include "PKGroupLayer.h"
#include "PKLayerKindTable.h"
#include "PKLayerProperties.h"
#include "PKMaskLayer.h"
#include "PKPageInfo.h"
#include "PKRasterV3Layer.h"
#include "PKReverseLayer.h"
#include "PKSelectAreaLayer.h"
#include "PKServices.h"
#include "PKTemplateLayer.h"
#include "PKTextFolderLayer.h"
#include "PKTombowLayer.h"
#include "PKToneLayer.h"
#include "PKVectorLayer.h"

namespace PKTOOL {

namespace {

int32_t g_nextId = 0;

// Each type's maker as the kind list gives it: the layer model's own classes,
// or the maker a library above enters in the registry (the ruler family, text
// layers and balloons), or none.
#define PK_CLASS(Class) [](uint32_t) -> PKLayer* { return new Class(); }
// The registry is read on each call, so a library may enter its maker after start-up. Until it
// does, the result is null.
#define PK_MAKER(Entry, Class) \
  [](uint32_t type) -> PKLayer* { auto make = pkServices().Entry; return make ? make(type) : nullptr; }
// The included list expands into one case per row, so a new kind needs a row there and no change
// here.
PKLayerMaker MakerOf(uint32_t type) {
  switch (type) {
#define PK_LAYER_KIND(Name, Code, Kind, ...) \
  case kLayer##Name: return PKLayerKindFields{__VA_ARGS__}.maker;
#define PK_LAYER_TYPE(Name, Code, ...) \
  case kLayer##Name: return PKLayerKindFields{__VA_ARGS__}.maker;
#include "PKLayerKindList.def"
    default: return nullptr;
  }
}

PKLayer* Construct(uint32_t type) {
  const PKLayerMaker make = MakerOf(type);
  return make ? make(type) : nullptr;
}

}  // namespace

// The caller owns the result, which is null when the type has no maker. If any setting throws, the
// half-filled layer is deleted and the exception passed on.
PKLayer* CreateLayer(uint32_t typeCode, int rasterKind, PKPageInfo* pageInfo) {
  PKLayer* layer = Construct(typeCode);
  if (!layer) return nullptr;
  try {
    layer->SetPageInfo(pageInfo);
    layer->SetId(g_nextId++);
    // The highest id given out is 0x7FFFFFFE. Numbering then starts again at 0, so ids can repeat
    // after a wrap.
    if (g_nextId == 0x7FFFFFFF) g_nextId = 0;
    layer->SetTypeCode(typeCode);
    PKLayerProperties p;
    pkGetAppHost()->CopyLayerKindSettings(p, GetUiKindFromType(typeCode, layer->GetOutputAttribute(), layer));
    layer->SetName(p.name);
    layer->SetResolution(static_cast<double>(static_cast<uint32_t>(p.resolution)));
    layer->SetBitDepth(p.bitDepth);
    if (LayerTypeHas(typeCode, kColKeepsImage)) layer->SetColorMode(p.colorMode);
    layer->SetMainColor(p.mainColor);
    layer->SetSubColor(p.subColor);
    layer->SetToneAreaColor(p.toneAreaColor);
    layer->SetToneAreaOpacity(p.toneAreaOpacity, 1);
    layer->SetOpacity(p.opacity, 1);
    layer->SetPaletteColor(p.paletteColor);
    layer->SetLocked(p.lock);
    layer->SetOutputAttribute(p.outputAttribute);
    if (LayerTypeHas(typeCode, kColToneSettings)) layer->SetToneType(p.toneType);
    if (layer->CanHoldRulers()) {
      layer->SetRulerAsLayer(p.rulerAsLayer);
      layer->SetRulerHidden(p.rulerHidden);
    }
    if (pageInfo) {
      double r = layer->GetResolution();
      // These four values are nominal and stand for the page's own levels: 600 takes the page's
      // standard level, for example. Any other resolution, such as 350, is kept as it is.
      if (r == 150.0 || r == 300.0 || r == 600.0 || r == 1200.0) {
        if (r == 150.0) r = pageInfo->GetDraftLevel();
        else if (r == 300.0) r = pageInfo->GetLowLevel();
        else if (r == 600.0) r = pageInfo->GetStandardLevel();
        else r = pageInfo->GetBaseResolution();
        layer->SetResolution(r);
      }
    }
    // Comes after the settings so that raster kind 1 or 2 wins over their output attribute. Any
    // other value keeps the attribute from the settings.
    if (LayerTypeHas(typeCode, kColPlainRaster) && (rasterKind == 1 || rasterKind == 2))
      layer->SetOutputAttribute(static_cast<uint32_t>(rasterKind));
  } catch (...) {
    delete layer;
    throw;
  }
  return layer;
}

// out is left untouched when the type has no row or no extension, so callers should set it
// beforehand.
void GetLayerFileExtensionForType(uint32_t typeCode, KxString& out) {
  const PKLayerTypeRow* row = FindLayerType(typeCode);
  if (row && row->extension) out = row->extension;
}

void GetLayerFileExtension(const PKLayer* layer, KxString& out) {
  if (layer) GetLayerFileExtensionForType(layer->GetTypeCode(), out);
}

uint32_t GetLayerTypeFromExtension(const char* path) {
  if (!path) return 0;
  const char* dot = std::strrchr(path, '.');
  const char* slash = std::strrchr(path, '/');
  // A dot before the last slash belongs to a directory name: "a.b/page" has no extension and gives
  // 0.
  if (!dot || (slash && dot < slash)) return 0;
  const char* ext = dot + 1;
  // Both extensions are tested ahead of the rows and give the same type, whatever the rows hold.
  if (!strcasecmp(ext, "qrc") || !strcasecmp(ext, "qrp")) return kLayerRulerVanish;
  int count = 0;
  const PKLayerTypeRow* rows = LayerTypeRows(count);
  for (int i = 0; i < count; ++i)
    if (rows[i].extension && !strcasecmp(ext, rows[i].extension)) return rows[i].type;
  return 0;
}

// Both answers are set on every path, and neither layer may be null. The tests on the source come
// first, so swapping s and t can change the result.
void CanMergeLayers(const PKLayer* s, const PKLayer* t, int& canMerge, int& needsConversion) {
  auto set = [&](int a, int b) {
    canMerge = a;
    needsConversion = b;
  };
  const uint32_t st = s->GetTypeCode();
  const uint32_t tt = t->GetTypeCode();
  if (LayerTypeHas(st, kColPlainRaster)) {
    if (tt == st) {
      // Two layers of the same plain raster type always merge, but a difference in resolution, bit
      // depth or output attribute asks for conversion: 600 against 300 gives 1 and 1.
      bool same = s->GetResolution() == t->GetResolution() && s->GetBitDepth() == t->GetBitDepth() &&
                  s->GetOutputAttribute() == t->GetOutputAttribute();
      set(1, same ? 0 : 1);
    } else {
      set(t->GetBaseKind() == kLayerRaster ? 1 : 0, t->GetBaseKind() == kLayerRaster ? 1 : 0);
    }
    return;
  }
  if (LayerTypeHas(st, kColMergesAlike)) {
    if (tt == st)
      set(1, 0);
    else
      set(t->GetBaseKind() == kLayerRaster ? 1 : 0, t->GetBaseKind() == kLayerRaster ? 1 : 0);
    return;
  }
  // Reached only by raster sources without the two table flags above; they merge into any target,
  // with conversion.
  if (s->GetBaseKind() == kLayerRaster) {
    set(1, 1);
    return;
  }
  if (st == tt) {
    if (LayerTypeHas(st, kColNoMergeAlike))
      set(0, 0);
    else
      set(1, 0);
    return;
  }
  // Types differ from here on, so only two rulers can still merge, and a bar on either one is
  // enough to refuse.
  if (s->GetBaseKind() != t->GetBaseKind() || s->GetBaseKind() != kLayerRuler) {
    set(0, 0);
    return;
  }
  if (LayerTypeHas(st, kColNoRulerMerge) || LayerTypeHas(tt, kColNoRulerMerge))
    set(0, 0);
  else
    set(1, 1);
}

int32_t GetNextLayerId() { return g_nextId; }
// The next layer created gets exactly this id.
void SetNextLayerId(int32_t id) { g_nextId = id; }

}  // namespace PKTOOL
