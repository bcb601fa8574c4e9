#include "PKLayerKindTable.h"

#include <algorithm>

#include "KxString.h"
#include "PKAppHost.h"
#include "PKLayer.h"
#include "win32/resources.h"

PK_DECLARE_RESOURCES(pkLayers);

namespace PKTOOL {

namespace {

enum Limit { kNone, kCap, kStandard, kGreyStandard, kNoChoices };

struct KindRow {
  int kind;
  uint32_t name;
  PKLayerType type;
  int depth;
  int depths[3];
  Limit limit;
  int fixed;
  uint32_t flags;    // dialog and tool flags (GetLayerKindFlags)
  uint32_t flags8;   // the flags at depth 8 where they differ; 0 = the same
};

// Data of the kinds, in code order. Columns: kind, name string, layer type,
// default depth, depth choices, resolution limit, fixed resolution, dialog and
// tool flags, the flags at depth 8.
const KindRow kKinds[] = {
    {257, 3120, kLayerRaster, 2, {2, 0, 0}, kCap, 0, 0x2177, 0},
    {258, 3121, kLayerRaster, 1, {1, 8, 0}, kStandard, 1, 0x2137, 0},
    {259, 3122, kLayerTone, 1, {1, 0, 0}, kCap, 0, 0x2db4, 0},
    {260, 3123, kLayerText, 1, {2, 0, 0}, kNone, 0, 0x2174, 0},
    {261, 3124, kLayerGroup, 2, {2, 16, 32}, kStandard, 0, 0x210f, 0},
    {262, 3125, kLayerPanel, 2, {2, 16, 32}, kStandard, 0, 0x210f, 0},
    {263, 3133, kLayerVector, 2, {2, 0, 0}, kCap, 0, 0x2d75, 0},
    {264, 3135, kLayerTextGroup, 2, {32, 0, 0}, kStandard, 0, 0x210d, 0},
    {265, 3139, kLayerTone, 8, {8, 0, 0}, kGreyStandard, 0, 0x21b7, 0},
    {266, 3142, kLayerColor, 8, {8, 0, 0}, kCap, 0, 0x2127, 0},
    {267, 3144, kLayerFolder, 2, {2, 0, 0}, kStandard, 0, 0x2105, 0},
    {268, 3145, kLayerTextFolder, 2, {2, 0, 0}, kStandard, 0, 0x210d, 0},
    {269, 3146, kLayerRasterV3, 2, {1, 2, 8}, kCap, 0, 0x2f7f, 0x3fff},
    {272, 3143, kLayerReverse, 1, {1, 0, 0}, kCap, 0, 0xd05, 0},
    {513, 3126, kLayerSelectArea, 1, {1, 0, 0}, kCap, 1, 0x2d25, 0},
    {769, 3127, kLayerRuler, 1, {0, 0, 0}, kNone, 1, 0x2125, 0},
    {770, 3128, kLayerFrameLine, 2, {2, 0, 0}, kCap, 0, 0x2125, 0},
    {771, 3136, kLayerRulerVanish, 1, {0, 0, 0}, kNone, 1, 0x2125, 0},
    {772, 3137, kLayerRulerRadial, 1, {0, 0, 0}, kNone, 1, 0x2125, 0},
    {773, 3138, kLayerRulerParallel, 1, {0, 0, 0}, kNone, 1, 0x2125, 0},
    {774, 3150, kLayer3DRuler, 1, {0, 0, 0}, kNone, 1, 0x2125, 0},
    {1025, 3129, kLayerGuide, 1, {0, 0, 0}, kNone, 1, 0x2125, 0},
    {1281, 3130, kLayerGrid, 0, {0, 0, 0}, kNoChoices, 0, 0x2165, 0},
    {1282, 3131, kLayerTombow, 0, {0, 0, 0}, kNoChoices, 0, 0x2125, 0},
    {1283, 3132, kLayerTemplate, 32, {32, 0, 0}, kStandard, 1, 0x2104, 0},
    {1537, 3134, kLayerMask, 1, {1, 0, 0}, kCap, 0, 0x2d25, 0},
};

// The type table, in code order. Columns: type, file extension, base type,
// user-interface kind, palette icon, stacking rank, yes/no columns.
constexpr uint32_t kImg = kColKeepsImage;
const PKLayerTypeRow kTypes[] = {
    {kLayerRaster, "qbt", kLayerRaster, 257, 0, 5,
     kImg | kColSearchesPixels | kColEditable | kColPaintTarget | kColMakesImage | kColFinishedLine | kColWandSource |
         kColShapeFill | kColLayerMove | kColMoveTakesWorkLayer | kColWorkLayerMirrors | kColPanelContent |
         kColPanelMember},
    {kLayerBitmapFolder, nullptr, kLayerRaster, 0, 0, 0, kImg | kColHoldsMembers | kColHoldsRulers},
    {kLayerRasterV3, "qra", kLayerRaster, 269, 27, 0,
     kImg | kColHoldsMembers | kColHoldsRulers | kColSearchesPixels | kColEditable | kColPaintTarget | kColMakesImage |
         kColFinishedLine | kColWandSource | kColShapeFill},
    {kLayerTombow, "qtb", kLayerTombow, 1282, 17, 2, kColDrawsAlways | kColNeverRendered | kColDroppedWhenCombining},
    {kLayerTone, "qtn", kLayerRaster, 259, 3, 0,
     kImg | kColHoldsMembers | kColHoldsRulers | kColSearchesPixels | kColEditable | kColPaintTarget | kColCloneAtBase |
         kColWandSource | kColShapeFill},
    {kLayerVector, "qvt", kLayerRaster, 263, 19, 0,
     kImg | kColHoldsMembers | kColHoldsRulers | kColSearchesPixels | kColEditable | kColPaintTarget | kColMakesImage |
         kColBaseResolution | kColFinishedLine | kColCloneAtBase | kColWandSource},
    {kLayerGuide, "qgd", kLayerGuide, 1025, 15, 3, kColNeverRendered},
    {kLayerText, "qtx", kLayerRaster, 260, 5, 0, kImg | kColSearchesPixels},
    {kLayerGrid, "qgr", kLayerGrid, 1281, 16, 1,
     kColDrawsAlways | kColNeverRendered | kColDroppedWhenCombining | kColLayerMove},
    {kLayerTemplate, "qtp", kLayerTemplate, 1283, 18, 0,
     kImg | kColSearchesPixels | kColMakesImage | kColLayerMove | kColMoveTakesWorkLayer},
    {kLayerGroup, "qgu", kLayerRaster, 261, 6, 0, kImg | kColGroup | kColSearchesPixels},
    {kLayerPanel, "qfg", kLayerRaster, 262, 7, 0, kImg | kColGroup | kColSearchesPixels},
    {kLayerTextGroup, "qtg", kLayerRaster, 264, 8, 0, kImg | kColGroup | kColSearchesPixels},
    {kLayerColor, "qcr", kLayerRaster, 266, 22, 0, kImg | kColSearchesPixels | kColEditable | kColWandSource},
    {kLayerFolder, "qlf", kLayerRaster, 267, 23, 0, kImg | kColHoldsMembers | kColMakesImage | kColDroppedInOldLayout},
    {kLayerTextFolder, "qtf", kLayerRaster, 268, 25, 0,
     kImg | kColHoldsMembers | kColMakesImage | kColDroppedInOldLayout},
    {kLayerMask, "qmk", kLayerMask, 1537, 20, 6,
     kImg | kColHoldsMembers | kColHoldsRulers | kColSearchesPixels | kColEditable | kColPaintTarget | kColMakesImage |
         kColBaseResolution | kColCloneAtBase | kColWandSource | kColShapeFill | kColLayerMove |
         kColMoveTakesWorkLayer | kColWorkLayerMirrors | kColPanelContent | kColPanelMember},
    {kLayerReverse, "qre", kLayerRaster, 272, 21, 0,
     kImg | kColHoldsMembers | kColHoldsRulers | kColSearchesPixels | kColEditable | kColPaintTarget | kColMakesImage |
         kColBaseResolution | kColDroppedInOldLayout | kColCloneAtBase | kColWandSource | kColShapeFill},
    {kLayerFrameLine, "qfl", kLayerRuler, 770, 14, 0,
     kImg | kColRuler | kColSearchesPixels | kColPageLevel | kColFinishedLine | kColWandSource},
    {kLayerSelectArea, "qsa", kLayerSelectArea, 513, 9, 7,
     kImg | kColHoldsMembers | kColHoldsRulers | kColSearchesPixels | kColEditable | kColPaintTarget | kColMakesImage |
         kColBaseResolution | kColCloneAtBase | kColWandSource | kColShapeFill | kColLayerMove |
         kColMoveTakesWorkLayer | kColWorkLayerMirrors | kColPanelContent},
    {kLayerRuler, "qru", kLayerRuler, 769, 10, 4,
     kImg | kColRuler | kColNeverRendered | kColFinishedLine | kColLayerMove},
    {kLayerRulerVanish, "qrv", kLayerRuler, 771, 11, 0, kImg | kColRuler | kColPageLevel},
    {kLayerRulerRadial, "qrc", kLayerRuler, 772, 12, 0, kImg | kColRuler | kColPageLevel},
    {kLayerRulerParallel, "qrp", kLayerRuler, 773, 13, 0, kImg | kColRuler | kColPageLevel},
    {kLayer3DRuler, "q3r", kLayerRuler, 774, 28, 0,
     kImg | kColRuler | kColSearchesPixels | kColDroppedInOldLayout | kColFinishedLine},
};

const KindRow* FindKind(int kind) {
  for (const KindRow& r : kKinds)
    if (r.kind == kind) return &r;
  return nullptr;
}

bool In(int kind, std::initializer_list<int> list) { return std::find(list.begin(), list.end(), kind) != list.end(); }

HMODULE OwnModule() {
  static HMODULE module = pkResourceModule(pk_resources_pkLayers());
  return module;
}

}  // namespace

const PKLayerTypeRow* FindLayerType(uint32_t type) {
  for (const PKLayerTypeRow& r : kTypes)
    if (r.type == type) return &r;
  return nullptr;
}

bool LayerTypeHas(uint32_t type, PKLayerTypeColumn column) {
  if (const PKLayerTypeRow* row = FindLayerType(type)) return (row->columns & column) != 0;
  // A code without a row (a kind whose blending a plug-in registers) keeps an image
  // when its bit 0 is set, as every code does.
  return column == kColKeepsImage && (type & 1) != 0;
}

const PKLayerTypeRow* LayerTypeRows(int& count) {
  count = static_cast<int>(sizeof kTypes / sizeof kTypes[0]);
  return kTypes;
}

int LoadLayerString(KxString& out, uint32_t id) { return out.LoadStringA(id, 0, OwnModule()); }

int GetUiKindFromType(uint32_t type, uint32_t outputAttribute, const PKLayer* layer) {
  if (type == kLayerRaster && outputAttribute == 2) return 258;
  if (type == kLayerTone && layer && layer->GetToneKind() == 7) return 265;
  const PKLayerTypeRow* row = FindLayerType(type);
  return row ? row->uiKind : 0;
}

int GetLayerUiKind(const PKLayer* layer) {
  return layer ? GetUiKindFromType(layer->GetTypeCode(), layer->GetOutputAttribute(), layer) : 0;
}

int GetLayerUiKindByRole(const PKLayer* layer) {
  return layer ? GetUiKindFromType(layer->GetRoleKind(), layer->GetOutputAttribute(), layer) : 0;
}

int GetKindIconIndexForType(uint32_t type) {
  const PKLayerTypeRow* row = FindLayerType(type);
  return row ? row->icon : 0;
}

int GetLayerKindName(KxString& out, const PKLayer* layer) {
  if (!layer) return 0;
  uint32_t type = layer->GetTypeCode();
  uint32_t id = 0;
  if (type == kLayerRaster)
    id = layer->GetOutputAttribute() == 2 ? 3121 : 3120;
  else if (type == kLayerTone)
    id = 3122;
  else
    for (const KindRow& r : kKinds)
      if (r.type == type) {
        id = r.name;
        break;
      }
  if (!id) return 0;
  LoadLayerString(out, id);
  return 1;
}

int GetUiKindName(KxString& out, int kind) {
  const KindRow* r = FindKind(kind);
  if (!r) return 1;
  LoadLayerString(out, r->name);
  return 0;
}

int GetCategoryName(KxString& out, int kind) {
  static const struct { int category; uint32_t id; } kCategories[] = {
      {0x100, 3100}, {0x200, 3101}, {0x300, 3102}, {0x400, 3104}, {0x500, 3103}, {0x600, 3106}};
  for (const auto& c : kCategories)
    if ((kind & 0xff00) == c.category) return LoadLayerString(out, c.id);
  return 0;
}

void GetLayerKindTextIds(int kind, int& first, int& second, int& third) {
  first = second = third = 3700;
  if (In(kind, {257, 260, 263, 269})) first = 3701, second = 3702;
  else if (kind == 258) first = 3703;
  else if (kind == 259 || kind == 265) first = 3704, third = 3712;
  else if (kind == 513) first = 3705;
  else if (kind == 769 || kind == 774) first = 3706;
  else if (kind == 770) first = 3707;
  else if (kind == 771) first = 3713;
  else if (kind == 772) first = 3714;
  else if (kind == 773) first = 3715;
  else if (kind == 1025) first = 3708;
  else if (kind == 1281) first = 3709, second = 3710;
  else if (kind == 1282) first = 3711;
  else if (kind == 1537) first = 3716;
}

void GetDepthLabel(KxString& out, int depth) {
  uint32_t id = 0;
  switch (depth) {
    case 1: id = 3738; break;
    case 2: id = 3735; break;
    case 4: case 8: id = 3736; break;
    case 16: id = 3740; break;
    case 24: case 32: id = 3737; break;
    default: break;
  }
  if (id)
    LoadLayerString(out, id);
  else
    out = "";
}

void GetPrintAttributeLabel(KxString& out, int value) {
  if (value >= 0 && value <= 3)
    LoadLayerString(out, static_cast<uint32_t>(11520 - value));
  else
    out = "";
}

int GetLayerKindChoices(int kind, double maxResolution, PKLayerKindChoice* out, int capacity) {
  const KindRow* r = FindKind(kind);
  if (!r || r->limit == kNoChoices) return 0;
  PKAppHost* app = pkGetAppHost();
  double cap = std::min(maxResolution, app->GetMaxLayerResolution());
  if (r->limit == kNone) {
    if (capacity < 1) return 0;
    out[0] = PKLayerKindChoice{r->type, r->fixed, 0, r->depth};
    return 1;
  }
  double levels[4] = {app->GetPageResolutionDraft(), app->GetPageResolutionLow(), app->GetPageResolutionStandard(),
                      app->GetPageResolution()};
  if (r->limit == kGreyStandard) {
    levels[0] = app->GetPageResolutionLow();
    levels[1] = app->GetPageResolutionStandard();
    levels[2] = app->GetPageResolution();
    levels[3] = app->GetPageResolution();
  }
  for (int i = 1; i < 4; ++i)
    if (levels[i] == levels[i - 1]) levels[i] *= 2;
  double limit = r->limit == kCap ? cap : app->GetPageResolutionStandard();
  int count = 4;
  for (int i = 0; i < 4; ++i)
    if (levels[i] >= limit) {
      count = i + 1;
      break;
    }
  if (capacity < count) return 0;
  for (int i = 0; i < count; ++i)
    out[i] = PKLayerKindChoice{r->type, r->fixed, static_cast<int32_t>(levels[i]), r->depth};
  return count;
}

int GetLayerKindDepths(int kind, int* out) {
  const KindRow* r = FindKind(kind);
  if (!r) return 0;
  int n = 0;
  for (int d : r->depths)
    if (d) out[n++] = d;
  return n;
}

int FindLayerKindChoice(double resolution, int kind, double maxResolution) {
  PKLayerKindChoice choices[4];
  int n = GetLayerKindChoices(kind, maxResolution, choices, 4);
  for (int i = 0; i < n; ++i)
    if (choices[i].resolution == resolution) return 1;
  return 0;
}

uint32_t GetLayerKindFlags(int kind, int depth) {
  const KindRow* row = FindKind(kind);
  if (!row) return 0x2175;
  return depth == 8 && row->flags8 ? row->flags8 : row->flags;
}

uint32_t GetLayerColorFlags(const PKLayer* layer) {
  if (!layer) return 0;
  int depth = layer->GetBitDepth();
  switch (layer->GetTypeCode()) {
    case kLayerRaster:
      if (layer->GetOutputAttribute() == 2) return depth < 8 ? 0x10005 : 0x20005;
      return 7;
    case kLayerRasterV3:
      if (depth == 1) return 0x10005;
      if (depth == 2) return 0x10007;
      return 0x20005;
    case kLayerTone: return layer->GetToneKind() == 7 ? 0x20005 : 5;
    case kLayerVector: return 3;
    case kLayerMask: case kLayerReverse: case kLayerSelectArea: return 5;
    default: return 0;
  }
}

}  // namespace PKTOOL
