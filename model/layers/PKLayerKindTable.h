// The layer kinds the user interface offers (16-bit codes whose high byte is
// a category), with their names, colour labels, resolution and depth choices,
// dialog and tool flags and palette icons.
#pragma once

#include <cstdint>

#include "win32/base.h"

class KxString;

namespace PKTOOL {

class PKLayer;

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
void GetDepthLabel(KxString& out, int depth);
void GetPrintAttributeLabel(KxString& out, int value);

// Resolution choices of a kind up to maxResolution; 0 when capacity is too small.
int GetLayerKindChoices(int kind, double maxResolution, PKLayerKindChoice* out, int capacity);
int GetLayerKindDepths(int kind, int* out);  // out holds at least 3
int FindLayerKindChoice(double resolution, int kind, double maxResolution);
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
