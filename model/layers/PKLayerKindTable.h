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

// Yes/no columns of the type table: what the program asks of a kind, one named
// column each, asked with LayerTypeHas. A column is asked of the layer's type code
// unless its line says "of a base" (GetBaseKind) or "of a role" (GetRoleKind);
// the rows of such a column are those of the kinds a base or role can be.
enum PKLayerTypeColumn : uint8_t {
  // What a kind is.
  kColKeepsImage,          // keeps a raster image (and a colour mode): bit 0 of every type code
  kColRuler,               // a ruler kind: ruler, frame line, perspective, 3D
  kColGroup,               // a group: plain, panel and balloon groups
  kColPlainGroup,          // a group of layers with an image of its own: plain and panel groups
  kColFolder,              // a folder (plain or text folder): its members are listed under it
  kColHoldsMembers,        // can hold member layers (folders, masks, tones, ...)
  kColHoldsRulers,         // can carry attached rulers
  kColPlainRaster,         // a raster layer proper (raster, raster V3): its image is the drawing,
                           // it takes the draft mark, the raster filters and a resolution of its own
  kColToneSettings,        // has a tone's settings (tone type, values, display): tone and raster V3
  kColArea,                // an area: a mask or the selection layer (1 bit, opacity shown doubled)
  kColOneBit,              // a 1-bit image: masks, reverse and selection layers
  kColRulerObjects,        // holds ruler objects the ruler tools and steps edit: ruler, frame line, 3D ruler
  kColRulerEdits,          // its ruler objects are selected and pasted one by one: ruler, frame line
  kColRetiredRuler,        // a ruler kind no longer drawn (perspective, radial, parallel): dropped
                           // when a page or layer file is read, never cut or merged down
  kColPageMark,            // a mark of the page itself (crop marks, grid): drawn from the page's
                           // settings, never deleted, copied, dragged or given a colour depth
  kColTextArea,            // the view outlines its text area: text layers and balloons
  kColShowsArea,           // the view outlines an area of it (text, balloon, panel): it lays out anew
                           // when the layer changes
  kColDrawnAtOutput,       // drawn at the output's resolution, having none of its own: vector and
                           // text layers, the ruler kinds
  kColContentRect,         // what it occupies on the page is its content rectangle (text, frame line)
  kColOutputImage,         // output makes a picture of it and drops it afterwards (vector, text folder)
  kColFixedColours,        // drawn in fixed colours: no colour display to switch (balloon, mask,
                           // selection, grid)
  // Roles and bases.
  kColTemplateRole,        // of a role: stands in for the template (crop marks, grid, template): one
                           // family as current layer, the role a layer file without roles gives them
  kColDrawingRole,         // of a role or base: a drawing role (raster, mask): a folder in it draws its
                           // members, not an image of its own; a type change converts its drawing
  kColPixelRole,           // of a role or base: its pixels are the page's (raster, mask, selection,
                           // template): an opacity or visibility change repaints pixels, the layer
                           // move tool moves them
  kColRulerRole,           // of a role: the layer move tool moves it as a ruler (ruler, grid, guide)
  kColMatchedAsRaster,     // of a role: the select-layer tool matches it as a raster role (crop marks,
                           // guide, grid, ruler)
  kColPreviewCaptured,     // of a role: the property palette's page picture takes it (raster, ruler,
                           // selection, mask; template layers by their type)
  kColGoesAboveCurrent,    // of a base: a new layer of it goes directly above the current layer
  kColAttachesRulers,      // of a role: a new ruler layer made in it attaches to the current layer
                           // (raster, mask, selection)
  // Pixels and drawing.
  kColSearchesPixels,      // a polygon search looks at its pixels
  kColEditable,            // a pixel-editing command works on it when selected
  kColPaintTarget,         // drawn on: the stroke work layer follows it when it becomes current, a
                           // ruler line is drawn into it, the colour picker and select-layer tool read it
  kColDrawTools,           // the drawing tools without a column of their own (pen, magic pen, eraser,
                           // ...) draw on it
  kColPencil,              // the pencil and the custom brush draw on it (no vector layers)
  kColAirbrush,            // the airbrush paints on it (no vector or colour layers)
  kColFillTool,            // the fill tool paints into it
  kColTakesRulerLine,      // a ruler or frame line can be rasterized into it
  kColFillTarget,          // fills paint into its pixels: Edit > Fill, its keys and a shape tool's fill
  kColColourSelection,     // Select > Current colour takes it
  kColPanelCutFills,       // the panel-cut tool fills the new panel's inside into it
  kColDustFilter,          // dust removal works on it (tones only when the caller allows)
  kColEffectLines,         // the effect-line filters draw on it (concentration, vanishing point, stream)
  kColGreyFilters,         // the 8-bit filters (sharpen, posterize) take it at 8 bits
  kColBalloonImage,        // its image can be a balloon's figure (raster, raster V3, tone)
  kColNoBalloonTemplate,   // never the figure of a registered balloon (text, vector, reverse)
  kColWandSource,          // the magic wand tool starts on it and searches its pixels
  kColWandStep,            // a recorded magic-wand step searches it
  kColVectorSource,        // vectorising takes its lines (groups give their members)
  kColTracedDirectly,      // vectorising traces its own image, not a raster copy of it
  kColToolsSeeGroup,       // the drawing tools refuse it as a group (groups and folders)
  kColWholeInSelection,    // a render of the selection alone draws all of it, unclipped (vector, reverse)
  kColDrawsAlways,         // the draw list shows it whatever the view's filters
  kColNeverRendered,       // the page render leaves it out (drawn by the view on top)
  // New layers, copies and files.
  kColMakesImage,          // the page's set-up of a new layer makes its image
  kColBaseResolution,      // a new layer always takes the page's base resolution
  kColPageLevel,           // belongs to the page, not to a panel being edited
  kColDroppedInOldLayout,  // left out of a page saved in the old layout
  kColFinishedLine,        // output counts it among the finished (line) layers
  kColCloneAtBase,         // a clone copy off the base resolution is resampled to it
  kColCloneComposed,       // a clone copy at a resolution not its own is composed anew (tone, mask,
                           // selection)
  kColDuplicateComposed,   // a duplicate at a resolution not its own is composed anew (tone, selection)
  kColDroppedWhenCombining,  // combining pages leaves it out
  kColNoLayerCopy,         // Layer > Copy refuses it (crop marks, grid, mask)
  kColNoMaterial,          // never registered as a material (crop marks, guide, grid, template)
  kColRelayoutOnPaste,     // pasting it lays the views out anew (text, panel, raster V3)
  // Commands that take a layer of the kind.
  kColCopiedWhole,         // Edit > Copy copies it whole, without a selection
  kColNoCut,               // Edit > Cut and Clear refuse it
  kColTransforms,          // the move and transform commands take it
  kColTypeChanges,         // Layer > Change type takes it
  kColMerges,              // Layer > Merge and Merge down take it
  kColMergesAlike,         // merges with a layer of its own kind as it is (vector, reverse)
  kColNoMergeAlike,        // two layers of its kind never merge (crop marks, grid, 3D ruler)
  kColNoRulerMerge,        // never merged with a ruler of another kind (the retired rulers, 3D ruler)
  kColMergesToOneBit,      // a merge into it gives a 1-bit result (reverse, selection)
  kColRulerMergeResult,    // a merge of rulers can make a layer of it (ruler, frame line)
  kColClosedRulersOnly,    // it takes closed rulers only: a ruler merge into it leaves the open ones
                           // out, when the user agrees (frame line)
  kColHasSettingsPage,     // Layer > Settings shows a page of its own settings (a template only with
                           // an image; other groups by their contents)
  kColPropertiesReachWorkLayer,  // of a base: the property command's values reach the work layer too
                                 // (raster, selection; a mask's stay its own)
  // Asked of a base kind (GetBaseKind, or the role a layer stands in for), and so set
  // on the rows of the base kinds: raster, ruler, tombow, guide, grid, template, mask
  // and selection.
  kColLayerMove,           // the layer-move command moves it
  kColMoveTakesWorkLayer,  // moving the current layer moves the work layer too
  kColWorkLayerMirrors,    // the work layer takes its drawing properties
  kColPanelContent,        // in an opened panel it is drawn as the panel's content
  kColPanelMember,         // a panel's own layer list holds it
  kLayerColumnCount
};

// A row's set of yes/no columns, written as kColA | kColB | ...
class PKLayerColumns {
public:
  constexpr PKLayerColumns() = default;
  constexpr PKLayerColumns(PKLayerTypeColumn column) { m_words[column / 64] = uint64_t(1) << (column % 64); }
  constexpr bool Has(PKLayerTypeColumn column) const { return (m_words[column / 64] >> (column % 64)) & 1u; }
  friend constexpr PKLayerColumns operator|(PKLayerColumns a, PKLayerColumns b) {
    for (int i = 0; i < kWords; ++i) a.m_words[i] |= b.m_words[i];
    return a;
  }
  friend constexpr bool operator&(PKLayerColumns set, PKLayerTypeColumn column) { return set.Has(column); }

private:
  static constexpr int kWords = 2;
  uint64_t m_words[kWords] = {};
};
static_assert(kLayerColumnCount <= 128, "PKLayerColumns holds 128 columns");

constexpr PKLayerColumns operator|(PKLayerTypeColumn a, PKLayerTypeColumn b) {
  return PKLayerColumns(a) | PKLayerColumns(b);
}

// Which colours a kind's pixels take: the colour flags of the layer dialogs
// (GetLayerColorFlags), the drawing flags of the fills (pkLayerDrawFlags) and the
// colour word a fill paints (the fill filter).
enum PKLayerColourModel : uint8_t {
  kColourModelNone,      // no colours of its own
  kColourModelRaster,    // the raster layer: by its draft mark and depth
  kColourModelRasterV3,  // the raster V3 layer: by its depth, white kept
  kColourModelTone,      // tones: by the grey kind
  kColourModelVector,    // vector strokes: black and white
  kColourModelOneBit,    // 1-bit areas: black and transparent
  kColourModelFull,      // the colour layer: its own colours, white as the raster layer's
};

// Who makes a layer of a type (PKLayerKindFields::maker); null: never made by type alone.
using PKLayerMaker = PKLayer* (*)(uint32_t type);

// The resolution choices a kind offers: up to the cap, up to the standard level,
// the grey levels up to the standard level, one record without a resolution, or
// no record.
enum PKLayerKindLimit : uint8_t { kLimitNone, kLimitCap, kLimitStandard, kLimitGreyStandard, kLimitNoChoices };

struct PKLayerKindChoices {
  int depth = 0;          // a new layer's default bit depth
  int depths[3] = {};     // the bit depths offered (0: none)
  PKLayerKindLimit limit = kLimitNone;
  int fixed = 0;          // the fixed word of every choice record
  uint32_t flags = 0;     // the new-layer dialog's flags
  uint32_t flags8 = 0;    // those at depth 8 (0: the same)
};

// A row of the kind list, its fields named (PKLayerKindList.def). A type's fields
// come first, a user-interface kind's after them; a field a row leaves out is 0 (the
// colour labels 3700, not used).
struct PKLayerKindFields {
  const char* extension = nullptr;  // the layer file's extension, without the dot (null: no file)
  PKLayerType base{};               // the type GetBaseKind answers (raster, ruler or the type itself)
  int icon = 0;                     // the kind's icon index of the layer palette
  int rank = 0;                     // the rank of its place in the layer array (0: none)
  PKLayerColumns columns;           // the yes/no columns
  PKLayerColourModel colourModel = kColourModelNone;
  PKLayerMaker maker = nullptr;     // PK_CLASS(class) or PK_MAKER(entry, class); none: never made by type
  uint32_t name = 0;                // the string of the kind's name (the layer model's string table)
  int labels[3] = {3700, 3700, 3700};  // the colour labels of the property dialogs (3700: not used)
  PKLayerKindChoices choices;
  uint32_t output = 0;  // a new layer's output attribute: 0 its members decide (or it acts on other
                        // layers), 1 finished, 2 draft, 3 never output
  bool made = false;    // the new-layer panel makes a layer of the type for the kind
  int bitmap = 0;       // the bitmap of the kind in the layer palette's resources
};

struct PKLayerTypeRow {
  PKLayerType type;
  const char* extension;  // layer file extension, without the dot
  PKLayerType base;       // GetBaseKind: raster, ruler or the type itself
  int uiKind;             // user-interface kind (raster and tone layers refine it)
  int icon;               // palette icon index
  int stackRank;          // rank of its place in the layer array; 0 = none
  PKLayerColumns columns;
  PKLayerColourModel colourModel;
};

// The row of a type; null for a code that names no layer kind.
const PKLayerTypeRow* FindLayerType(uint32_t type);
// Whether the type's row has the column. A code without a row answers only
// "keeps an image", by its bit 0.
bool LayerTypeHas(uint32_t type, PKLayerTypeColumn column);
// The type's colour model; none for a code without a row.
PKLayerColourModel LayerColourModel(uint32_t type);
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
