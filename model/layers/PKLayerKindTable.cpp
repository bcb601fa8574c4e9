/*
 * Expands the kind list at compile time into two constant tables, one by user-interface kind and
 * one by layer type, and answers questions about a kind or type by finding its row. A layer
 * reaches its user-interface kind through its type's row, after draft rasters and grey tones have
 * been singled out by the layer's own attributes. Lookups that find no row answer a fallback value
 * instead of failing. Resolution choices join a row's limit with the page levels the application
 * host gives at the time of the call. Names and labels are loaded from the module that holds the
 * layer resources.
 */
#include "PKLayerKindTable.h"

#include <algorithm>

#include "KxString.h"
#include "PKAppHost.h"
#include "PKLayer.h"
#include "win32/resources.h"

PK_DECLARE_RESOURCES(pkLayers);

namespace PKTOOL {

namespace {

// Ties a user-interface kind to the layer type behind it. Variants let several kinds share one
// type, so a type cannot be turned back into a kind from this table alone.
struct KindRow {
  int kind;
  PKLayerType type;
  PKLayerKindFields fields;
};

// The rows of the kind list, expanded.
constexpr KindRow kKinds[] = {
#define PK_LAYER_KIND(Name, Code, Kind, ...) {Kind, kLayer##Name, {__VA_ARGS__}},
#define PK_LAYER_VARIANT(Name, Type, Kind, ...) {Kind, kLayer##Type, {__VA_ARGS__}},
#include "PKLayerKindList.def"
};

// Keeps only the fields that belong to a type; names, labels, choices and the other kind fields
// stay in kKinds.
constexpr PKLayerTypeRow TypeRow(PKLayerType type, int uiKind, const PKLayerKindFields& f) {
  return {type, f.extension, f.base, uiKind, f.icon, f.rank, f.columns, f.colourModel};
}

// Types that the user interface does not offer get 0 as their kind, which the name lookups then
// treat as not found.
constexpr PKLayerTypeRow kTypes[] = {
#define PK_LAYER_KIND(Name, Code, Kind, ...) TypeRow(kLayer##Name, Kind, {__VA_ARGS__}),
#define PK_LAYER_TYPE(Name, Code, ...) TypeRow(kLayer##Name, 0, {__VA_ARGS__}),
#include "PKLayerKindList.def"
};

// Every type row names its base, every kind its name.
static_assert([] {
  // A field left out of a row is 0, so a forgotten base or name stops the build here instead of
  // surfacing at run time.
  for (const PKLayerTypeRow& r : kTypes)
    if (r.base == 0) return false;
  for (const KindRow& r : kKinds)
    if (r.fields.name == 0) return false;
  return true;
}());

const KindRow* FindKind(int kind) {
  for (const KindRow& r : kKinds)
    if (r.kind == kind) return &r;
  return nullptr;
}

HMODULE OwnModule() {
  // The module is looked up on the first call and kept for every later string.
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
  if (const PKLayerTypeRow* row = FindLayerType(type)) return row->columns.Has(column);
  // A code without a row (a kind whose blending a plug-in registers) keeps an image
  // when its bit 0 is set, as every code does.
  return column == kColKeepsImage && (type & 1) != 0;
}

PKLayerColourModel LayerColourModel(uint32_t type) {
  const PKLayerTypeRow* row = FindLayerType(type);
  return row ? row->colourModel : kColourModelNone;
}

// The pointer leads to the constant table itself, so the caller must not free it.
const PKLayerTypeRow* LayerTypeRows(int& count) {
  count = static_cast<int>(sizeof kTypes / sizeof kTypes[0]);
  return kTypes;
}

int LoadLayerString(KxString& out, uint32_t id) { return out.LoadStringA(id, 0, OwnModule()); }

// The two refinements come before the table, which knows only one kind per type. The layer may be
// null; a tone then gets the kind of its row, because its tone kind cannot be asked.
int GetUiKindFromType(uint32_t type, uint32_t outputAttribute, const PKLayer* layer) {
  if (type == kLayerRaster && outputAttribute == 2) return kUiKindDraft;
  if (type == kLayerTone && layer && layer->GetToneKind() == 7) return kUiKindGreyTone;
  const PKLayerTypeRow* row = FindLayerType(type);
  return row ? row->uiKind : 0;
}

int GetLayerUiKind(const PKLayer* layer) {
  return layer ? GetUiKindFromType(layer->GetTypeCode(), layer->GetOutputAttribute(), layer) : 0;
}

int GetLayerUiKindByRole(const PKLayer* layer) {
  // The role replaces the type code, but the output attribute is still the layer's own: a layer in
  // the raster role with output attribute 2 answers the draft kind.
  return layer ? GetUiKindFromType(layer->GetRoleKind(), layer->GetOutputAttribute(), layer) : 0;
}

int GetKindIconIndexForType(uint32_t type) {
  const PKLayerTypeRow* row = FindLayerType(type);
  return row ? row->icon : 0;
}

// Success is 1 here but 0 in GetUiKindName, so the two results cannot be tested alike.
int GetLayerKindName(KxString& out, const PKLayer* layer) {
  if (!layer) return 0;
  const uint32_t type = layer->GetTypeCode();
  // A raster layer is named by its draft mark; a tone layer always by its type.
  const PKLayerTypeRow* row = FindLayerType(type);
  const KindRow* r = FindKind(type == kLayerRaster && layer->GetOutputAttribute() == 2 ? kUiKindDraft
                              : row                                                    ? row->uiKind
                                                                                       : 0);
  if (!r) return 0;
  LoadLayerString(out, r->fields.name);
  return 1;
}

int GetUiKindName(KxString& out, int kind) {
  const KindRow* r = FindKind(kind);
  if (!r) return 1;
  LoadLayerString(out, r->fields.name);
  return 0;
}

int GetCategoryName(KxString& out, int kind) {
  static const struct { int category; uint32_t id; } kCategories[] = {
      {0x100, 3100}, {0x200, 3101}, {0x300, 3102}, {0x400, 3104}, {0x500, 3103}, {0x600, 3106}};
  // Only the high byte counts: 0x0203 gives 0x200 and so string 3101. The string ids do not follow
  // the category order, which is why they are listed and not computed. An unknown category leaves
  // the string untouched.
  for (const auto& c : kCategories)
    if ((kind & 0xff00) == c.category) return LoadLayerString(out, c.id);
  return 0;
}

void GetLayerKindTextIds(int kind, int& first, int& second, int& third) {
  const KindRow* r = FindKind(kind);
  first = r ? r->fields.labels[0] : 3700;
  second = r ? r->fields.labels[1] : 3700;
  third = r ? r->fields.labels[2] : 3700;
}

uint32_t GetLayerKindOutput(int kind) {
  const KindRow* r = FindKind(kind);
  return r ? r->fields.output : 1;
}

uint32_t GetNewLayerType(int kind) {
  const KindRow* r = FindKind(kind);
  // A kind can have a type and still answer 0, when its row does not mark it as made by the
  // new-layer panel.
  return r && r->fields.made ? static_cast<uint32_t>(r->type) : 0u;
}

int GetLayerKindBitmap(int kind) {
  const KindRow* r = FindKind(kind);
  return r ? r->fields.bitmap : -1;
}

void GetDepthLabel(KxString& out, int depth) {
  uint32_t id = 0;
  // Depths 4 and 8 share a label, as do 24 and 32. Any other unlisted depth, 0 included, clears
  // the string.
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

// Builds up to four levels from the page resolutions and cuts the list at the kind's limit. Room
// for four records is enough for any kind; with less than the list needs, nothing is written and
// the answer is 0.
int GetLayerKindChoices(int kind, double maxResolution, PKLayerKindChoice* out, int capacity) {
  const KindRow* row = FindKind(kind);
  if (!row || row->fields.choices.limit == kLimitNoChoices) return 0;
  const PKLayerKindChoices& r = row->fields.choices;
  PKAppHost* app = pkGetAppHost();
  double cap = std::min(maxResolution, app->GetMaxLayerResolution());
  // Such a kind still gets one record, with resolution 0, because it carries the type, fixed word
  // and default depth.
  if (r.limit == kLimitNone) {
    if (capacity < 1) return 0;
    out[0] = PKLayerKindChoice{row->type, r.fixed, 0, r.depth};
    return 1;
  }
  double levels[4] = {app->GetPageResolutionDraft(), app->GetPageResolutionLow(), app->GetPageResolutionStandard(),
                      app->GetPageResolution()};
  // Grey kinds start one level higher, so the draft level drops out and the page resolution fills
  // the last two places until the next step separates them.
  if (r.limit == kLimitGreyStandard) {
    levels[0] = app->GetPageResolutionLow();
    levels[1] = app->GetPageResolutionStandard();
    levels[2] = app->GetPageResolution();
    levels[3] = app->GetPageResolution();
  }
  // A level equal to the one before it is doubled so the list does not repeat it. Grey levels of
  // 300, 600, 1200 and 1200 become 300, 600, 1200 and 2400.
  for (int i = 1; i < 4; ++i)
    if (levels[i] == levels[i - 1]) levels[i] *= 2;
  double limit = r.limit == kLimitCap ? cap : app->GetPageResolutionStandard();
  int count = 4;
  // The first level that reaches the limit is the last one offered: 150, 300, 600 and 1200 with a
  // limit of 600 give three choices. If none reaches it, all four are offered.
  for (int i = 0; i < 4; ++i)
    if (levels[i] >= limit) {
      count = i + 1;
      break;
    }
  if (capacity < count) return 0;
  for (int i = 0; i < count; ++i)
    out[i] = PKLayerKindChoice{row->type, r.fixed, static_cast<int32_t>(levels[i]), r.depth};
  return count;
}

int GetLayerKindDepths(int kind, int* out) {
  const KindRow* r = FindKind(kind);
  if (!r) return 0;
  int n = 0;
  // Zeros mark unused places and are skipped, so the depths stand together at the front of out in
  // the order of the row.
  for (int d : r->fields.choices.depths)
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
  const PKLayerKindChoices& c = row->fields.choices;
  // The separate flags for depth 8 apply only when the row sets them; otherwise depth 8 takes the
  // same flags as the others.
  return depth == 8 && c.flags8 ? c.flags8 : c.flags;
}

uint32_t GetLayerColorFlags(const PKLayer* layer) {
  if (!layer) return 0;
  int depth = layer->GetBitDepth();
  switch (LayerColourModel(layer->GetTypeCode())) {
    case kColourModelRaster:
      // The depth matters only for a draft raster: 1 or 2 bits give 0x10005 and 8 bits give
      // 0x20005. Any other raster layer answers 7 at every depth.
      if (layer->GetOutputAttribute() == 2) return depth < 8 ? 0x10005 : 0x20005;
      return 7;
    case kColourModelRasterV3:
      // Raster V3 goes by depth alone and ignores the draft mark; depths other than 1 and 2 share
      // the last value.
      if (depth == 1) return 0x10005;
      if (depth == 2) return 0x10007;
      return 0x20005;
    case kColourModelTone: return layer->GetToneKind() == 7 ? 0x20005 : 5;
    case kColourModelVector: return 3;
    case kColourModelOneBit: return 5;
    default: return 0;
  }
}

}  // namespace PKTOOL
