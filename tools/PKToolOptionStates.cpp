#include "PKToolOptionStates.h"

#include <cstdio>
#include <vector>

#include "KxException.h"
#include "KxFilePath.h"
#include "KxPreferenceFile.h"
#include "KxString.h"
#include "PKToolKinds.h"

namespace PKTOOL {

namespace {

// The kinds that keep a list, in the order of their slots.
constexpr int kStoredKinds[] = {9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 26, 27};
constexpr int kStoredKindCount = int(sizeof kStoredKinds / sizeof kStoredKinds[0]);

int StoredSlot(int kind) {
  for (int i = 0; i < kStoredKindCount; ++i)
    if (kStoredKinds[i] == kind) return i;
  return -1;
}

std::vector<int> DefaultPanels(int kind) {
  switch (kind) {
    case 9: case 10: case 11: return {35, 36, 33, 26, 37};
    case 12: case 13: case 14: return {35, 36, 33, 26, 38};
    case 15: case 16: case 17: return {24, 25, 33, 26, 28};
    case 18: return {24, 25, 26, 28};
    case 19: return {24, 27, 33, 28};
    case 20: return {24, 32, 34, 29, 30, 31};
    case 26: return {1, 9, 46};
    case 27: return {39, 40, 26, 41, 42};
    default: return {};
  }
}

std::vector<int> FixedPanels(int kind) {
  switch (kind) {
    case 1: case 2: case 3: return {2};
    case 4: case 5: return {3, 4};
    case 6: case 7: return {3};
    case 8: return {3, 21};
    case 9: case 10: case 11: case 12: case 13: case 14: return {35, 36, 33};
    case 15: case 16: case 17: return {24, 25, 33};
    case 18: return {24, 25};
    case 19: return {24, 27, 33};
    case 20: return {24, 32, 34};
    case 21: return {1, 43};
    case 22: return {1, 45};
    case 23: return {1, 44};
    case 24: return {8};
    case 25: return {21, 33};
    case 26: return {1, 9};
    case 27: return {39, 40};
    case 28: return {5};
    case 29: return {23};
    case 30: return {6};
    case 31: return {7};
    case 32: return {10};
    case 33: return {11};
    case 34: return {12};
    case 35: return {13};
    case 36: return {22};
    case 38: return {14};
    case 39: return {15};
    case 40: return {1, 16};
    case 41: return {17};
    case 42: return {18};
    case 43: return {19};
    case 44: return {1, 20};
    case 45: return {1, 47};
    default: return {0};
  }
}

// Same length as the default list, and every default panel in it.
bool IsReorderedDefault(const ToolOptionStateList& list, int kind) {
  const std::vector<int> panels = DefaultPanels(kind);
  if (list.GetCount() != int(panels.size())) return false;
  for (int panel : panels) {
    bool found = false;
    for (const ToolOptionState& state : list) found = found || state.panelId == panel;
    if (!found) return false;
  }
  return true;
}

bool ReadStoredList(KxPreferenceFile& file, ToolOptionStateList& list, int kind) {
  list.RemoveAll();
  int count = 0;
  if (!file.GetPreferenceFile("ToolPaletteViewCount", count)) return false;
  // A count far beyond the panel table cannot be a reordering of a default list.
  if (count < 0 || count > 48) return false;
  for (int n = 1; n <= count; ++n) {
    char label[40];
    KxString name;
    snprintf(label, sizeof label, "ToolPaletteView_%02d", n);
    if (!file.GetPreferenceFile(label, name)) return false;
    const int panel = FindOptionPanelByName(name);
    if (panel < 0) return false;
    int shade = 0;
    snprintf(label, sizeof label, "ToolPaletteViewShade_%02d", n);
    if (!file.GetPreferenceFile(label, shade)) return false;
    AddToolOptionState(list, panel, shade);
  }
  return IsReorderedDefault(list, kind);
}

}  // namespace

ToolOptionStateList* GetToolOptionStates(int kind) {
  static ToolOptionStateList lists[kStoredKindCount];
  const int slot = StoredSlot(kind);
  if (slot < 0) return nullptr;
  // A kind's list starts as its default one until a palette state file is
  // read (a list read or rearranged is never empty).
  if (lists[slot].GetCount() == 0) SetDefaultToolOptionStates(lists[slot], kind);
  return &lists[slot];
}

void AddToolOptionState(ToolOptionStateList& list, int panelId, int shade) {
  list.Add(ToolOptionState{panelId, shade});
}

int SetDefaultToolOptionStates(ToolOptionStateList& list, int kind) {
  list.RemoveAll();
  for (int panel : DefaultPanels(kind)) AddToolOptionState(list, panel, 0);
  return 1;
}

void BuildOptionPanelList(ToolOptionStateList& out, int kind, int useStored, int custombrushStyle) {
  out.RemoveAll();
  if (useStored)
    if (const ToolOptionStateList* stored = GetToolOptionStates(kind)) {
      out = *stored;
      return;
    }
  for (int panel : FixedPanels(kind)) AddToolOptionState(out, panel, 0);
  if (kind == kToolKindCustombrush && custombrushStyle == 2) AddToolOptionState(out, 30, 0);
  if (kind == kToolKindCustombrush && custombrushStyle == 3) AddToolOptionState(out, 31, 0);
}

int ReadToolOptionStates(const KxFilePath& path, int kind, KxString* currentSetting) {
  ToolOptionStateList* stored = GetToolOptionStates(kind);
  bool good = false;
  try {
    KxPreferenceFile file;
    if (file.OpenPreferenceFile(0, path)) {
      if (currentSetting) file.GetPreferenceFile("ToolPaletteCurrentVariant", *currentSetting);
      good = !stored || ReadStoredList(file, *stored, kind);
    }
  } catch (const KxException&) {
    good = false;
  }
  if (!good && stored) SetDefaultToolOptionStates(*stored, kind);
  return good ? 1 : 0;
}

int WriteToolOptionStates(const KxFilePath& path, int kind, const char* currentSetting) {
  try {
    KxPreferenceFile file;
    file.OpenPreferenceFile(1, path);
    if (currentSetting) file.SetPreferenceFile("ToolPaletteCurrentVariant", currentSetting);
    if (const ToolOptionStateList* stored = GetToolOptionStates(kind)) {
      file.SetPreferenceFile("ToolPaletteViewCount", stored->GetCount());
      for (int i = 0; i < stored->GetCount(); ++i) {
        char name[32], label[40];
        if (!GetOptionPanelName(name, (*stored)[i].panelId)) continue;
        snprintf(label, sizeof label, "ToolPaletteView_%02d", i + 1);
        file.SetPreferenceFile(label, name);
        snprintf(label, sizeof label, "ToolPaletteViewShade_%02d", i + 1);
        file.SetPreferenceFile(label, int((*stored)[i].shade));
      }
    }
    file.ClosePreferenceFile();
  } catch (const KxException&) {
    return 0;
  }
  return 1;
}

}  // namespace PKTOOL
