// The kind tables, expanded from the kind list (PKLayerKindList.def). The type
// table has one row per layer type code: its file extension, base type,
// user-interface kind, palette icon, stacking rank and the yes/no questions the
// program asks of a type, one named column each. The user-interface kind table
// has one row per kind the user interface offers (16-bit codes whose high byte
// is a category): names, colour labels, resolution and depth choices, dialog
// and tool flags, a new layer's output attribute and the palette bitmap. A new
// layer kind is a row of the list, not a case in every switch that asks.
#pragma once

#include <cstdint>

#include "PKLayerTypes.h"
#include "win32/base.h"

class KxString;

namespace PKTOOL {

class PKLayer;

// Yes/no columns of the type table.
enum PKLayerTypeColumn : uint32_t {
  kColKeepsImage = 1u << 0,        // keeps a raster image (and a colour mode)
  kColRuler = 1u << 1,             // a ruler kind: ruler, frame line, perspective, 3D
  kColGroup = 1u << 2,             // a group: plain, panel and balloon groups
  kColHoldsMembers = 1u << 3,      // can hold member layers (folders, masks, tones, ...)
  kColHoldsRulers = 1u << 4,       // can carry attached rulers
  kColSearchesPixels = 1u << 5,    // a polygon search looks at its pixels
  kColEditable = 1u << 6,          // a pixel-editing command works on it when selected
  kColPaintTarget = 1u << 7,       // the stroke work layer follows it when it becomes current
  kColDrawsAlways = 1u << 8,       // the draw list shows it whatever the view's filters
  kColNeverRendered = 1u << 9,     // the page render leaves it out (drawn by the view on top)
  kColMakesImage = 1u << 10,       // the page's set-up of a new layer makes its image
  kColBaseResolution = 1u << 11,   // a new layer always takes the page's base resolution
  kColPageLevel = 1u << 12,        // belongs to the page, not to a panel being edited
  kColDroppedInOldLayout = 1u << 13,  // left out of a page saved in the old layout
  kColFinishedLine = 1u << 14,     // output counts it among the finished (line) layers
  kColCloneAtBase = 1u << 15,      // a clone copy off the base resolution is resampled to it
  kColDroppedWhenCombining = 1u << 16,  // combining pages leaves it out
  kColWandSource = 1u << 17,       // the magic wand starts on it and searches its pixels
  kColShapeFill = 1u << 18,        // a shape tool fills its polygons into its pixels
  // Asked of a base kind (GetBaseKind, or the role a layer stands in for), and so set
  // on the rows of the base kinds: raster, ruler, tombow, guide, grid, template, mask
  // and selection.
  kColLayerMove = 1u << 19,        // the layer-move command moves it
  kColMoveTakesWorkLayer = 1u << 20,  // moving the current layer moves the work layer too
  kColWorkLayerMirrors = 1u << 21,    // the work layer takes its drawing properties
  kColPanelContent = 1u << 22,     // in an opened panel it is drawn as the panel's content
  kColPanelMember = 1u << 23,      // a panel's own layer list holds it
};

struct PKLayerTypeRow {
  PKLayerType type;
  const char* extension;  // layer file extension, without the dot
  PKLayerType base;       // GetBaseKind: raster, ruler or the type itself
  int uiKind;             // user-interface kind (raster and tone layers refine it)
  int icon;               // palette icon index
  int stackRank;          // rank of its place in the layer array; 0 = none
  uint32_t columns;       // PKLayerTypeColumn bits
};

// The row of a type; null for a code that names no layer kind.
const PKLayerTypeRow* FindLayerType(uint32_t type);
// Whether the type's row has the column. A code without a row answers only
// "keeps an image", by its bit 0.
bool LayerTypeHas(uint32_t type, PKLayerTypeColumn column);
// All rows, in code order.
const PKLayerTypeRow* LayerTypeRows(int& count);

struct PKLayerKindChoice {
  uint32_t type;
  int32_t fixed;
  int32_t resolution;  // dpi; 0 = none
  int32_t depth;
};

// Loads a string of the layer model's string table.
int LoadLayerString(KxString& out, uint32_t id);

int GetUiKindFromType(uint32_t type, uint32_t outputAttribute, const PKLayer* layer);
int GetLayerUiKind(const PKLayer* layer);
int GetLayerUiKindByRole(const PKLayer* layer);
int GetKindIconIndexForType(uint32_t type);

// 1 and the name; 0 (string untouched) for a type without a table row.
int GetLayerKindName(KxString& out, const PKLayer* layer);
// 0 when found (the kind's name in out).
int GetUiKindName(KxString& out, int kind);
int GetCategoryName(KxString& out, int kind);
void GetLayerKindTextIds(int kind, int& first, int& second, int& third);
// The output attribute a new layer of the kind takes (0 its members decide or
// it acts on other layers, 1 finished, 2 draft, 3 never output); 1 for a code
// without a row.
uint32_t GetLayerKindOutput(int kind);
// The type code of the layer the new-layer panel makes for the kind; 0 for a
// kind it does not make.
uint32_t GetNewLayerType(int kind);
// The kind's bitmap in the layer palette's resources; -1 for a code without a row.
int GetLayerKindBitmap(int kind);
void GetDepthLabel(KxString& out, int depth);
void GetPrintAttributeLabel(KxString& out, int value);

// Resolution choices of a kind up to maxResolution; 0 when capacity is too small.
int GetLayerKindChoices(int kind, double maxResolution, PKLayerKindChoice* out, int capacity);
int GetLayerKindDepths(int kind, int* out);  // out holds at least 3
int FindLayerKindChoice(double resolution, int kind, double maxResolution);
// What the layer dialogs' combos preselect for a wanted value: the first
// offered resolution (depth) that is at least current, else the last one;
// 0 when the kind offers none.
int PickLayerKindResolution(int kind, double maxResolution, int current);
int PickLayerKindDepth(int kind, int current);
uint32_t GetLayerKindFlags(int kind, int depth);
uint32_t GetLayerColorFlags(const PKLayer* layer);

// Combo boxes of the layer dialogs. A resolution combo's items each own a
// PKLayerKindChoice (new) as item data: empty it with ClearComboWithData, which
// deletes them. A depth combo's items carry the depth itself.
void ClearComboWithData(HWND combo);
void FillResolutionCombo(HWND combo, int kind, double maxResolution, const PKLayerKindChoice& current,
                         int levelNames);
void FillColorDepthCombo(HWND combo, int kind, int current);

}  // namespace PKTOOL
