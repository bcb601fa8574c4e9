// Filling the resolution and colour-depth combo boxes of the layer dialogs
// from the layer-kind table.
#include <cstdio>

#include "KxString.h"
#include "PKLayerKindTable.h"
#include "win32/user.h"

namespace PKTOOL {
namespace {

// Adds an item with its data; answers its index or a negative value.
int AddItem(HWND combo, const char* text, LPARAM data) {
  // The data is attached at the index the combo answers, since a sorted combo may not put the item
  // last. Both error results of CB_ADDSTRING are negative.
  LRESULT index = SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  if (index < 0) return -1;
  SendMessageA(combo, CB_SETITEMDATA, static_cast<WPARAM>(index), data);
  return static_cast<int>(index);
}

// Selects the first item whose key is at least current, else the last item.
template <typename Key>
void SelectAtLeast(HWND combo, Key key, double current) {
  // The items are expected in rising order of their key. With 150, 300, 600 and 1200, a current
  // value of 400 selects 600 and 2000 selects 1200.
  int count = static_cast<int>(SendMessageA(combo, CB_GETCOUNT, 0, 0));
  if (count <= 0) return;
  int pick = count - 1;
  for (int i = 0; i < count; ++i)
    if (key(SendMessageA(combo, CB_GETITEMDATA, static_cast<WPARAM>(i), 0)) >= current) {
      pick = i;
      break;
    }
  SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(pick), 0);
}

}  // namespace

// Applies the rule of SelectAtLeast to the table directly, so a value can be chosen without a
// combo box.
int PickLayerKindResolution(int kind, double maxResolution, int current) {
  PKLayerKindChoice choices[4];
  const int n = GetLayerKindChoices(kind, maxResolution, choices, 4);
  for (int i = 0; i < n; ++i)
    if (choices[i].resolution >= current) return choices[i].resolution;
  return n > 0 ? choices[n - 1].resolution : 0;
}

int PickLayerKindDepth(int kind, int current) {
  int depths[3] = {};
  const int n = GetLayerKindDepths(kind, depths);
  for (int i = 0; i < n; ++i)
    if (depths[i] >= current) return depths[i];
  return n > 0 ? depths[n - 1] : 0;
}

// Only for combos whose items own a record: the plain depths of a depth combo would be deleted as
// if they were pointers.
void ClearComboWithData(HWND combo) {
  int count = static_cast<int>(SendMessageA(combo, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    LRESULT data = SendMessageA(combo, CB_GETITEMDATA, static_cast<WPARAM>(i), 0);
    if (data != CB_ERR) delete reinterpret_cast<PKLayerKindChoice*>(data);
    // The data is cleared after the delete so that no item still holds a dead pointer while the
    // list is being emptied.
    SendMessageA(combo, CB_SETITEMDATA, static_cast<WPARAM>(i), 0);
  }
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
}

void FillResolutionCombo(HWND combo, int kind, double maxResolution, const PKLayerKindChoice& current,
                         int levelNames) {
  ClearComboWithData(combo);
  PKLayerKindChoice choices[4];
  int n = GetLayerKindChoices(kind, maxResolution, choices, 4);
  if (levelNames) {
    // A kind without choices leaves the combo empty, even when the named levels are wanted.
    if (n < 1) return;
    static const struct { int32_t resolution; uint32_t text; } kLevels[] = {
        {150, 22015}, {300, 22014}, {600, 22013}, {1200, 22012}};
    for (const auto& level : kLevels) {
      KxString label;
      LoadLayerString(label, level.text);
      // Each named level copies the type, fixed word and depth of the kind's first choice and
      // replaces only the resolution.
      auto* record = new PKLayerKindChoice(choices[0]);
      record->resolution = level.resolution;
      // The combo owns the record only once the item is in; after a failed add it has to be freed
      // here.
      if (AddItem(combo, static_cast<const char*>(label), reinterpret_cast<LPARAM>(record)) < 0) delete record;
    }
  } else {
    for (int i = 0; i < n; ++i) {
      char label[32] = "";
      // The width of 4 lines the numbers up, as in " 600dpi" and "1200dpi". A choice without a
      // resolution keeps an empty label.
      if (choices[i].resolution != 0) std::snprintf(label, sizeof label, "%4ddpi", choices[i].resolution);
      auto* record = new PKLayerKindChoice(choices[i]);
      if (AddItem(combo, label, reinterpret_cast<LPARAM>(record)) < 0) delete record;
    }
  }
  SelectAtLeast(
      combo, [](LRESULT data) { return data ? reinterpret_cast<PKLayerKindChoice*>(data)->resolution : 0; },
      current.resolution);
}

void FillColorDepthCombo(HWND combo, int kind, int current) {
  // The items hold plain integers, so resetting the list is enough and nothing needs freeing.
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  int depths[3] = {};
  int n = GetLayerKindDepths(kind, depths);
  for (int i = 0; i < n; ++i) {
    KxString label;
    uint32_t text = 0;
    switch (depths[i]) {
      case 1: text = 11507; break;
      case 2: text = 11508; break;
      case 8: text = 11509; break;
      case 16: text = 11510; break;
      case 24: text = 11511; break;
      case 32: text = 11512; break;
      default: break;
    }
    if (text) LoadLayerString(label, text);
    // A depth without a string still becomes an item with an empty label, so its data can be found
    // by the selection below.
    AddItem(combo, text ? static_cast<const char*>(label) : "", static_cast<LPARAM>(depths[i]));
  }
  SelectAtLeast(combo, [](LRESULT data) { return static_cast<int>(data); }, current);
}

}  // namespace PKTOOL
