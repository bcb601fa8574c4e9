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
constexpr int kStoredKinds[] = {kToolKindShapeLine, kToolKindShapePolyline, kToolKindShapeCurve, kToolKindShapeRect,
                                kToolKindShapeEllipse, kToolKindShapePolygon, kToolKindPen, kToolKindPencil,
                                kToolKindMagic, kToolKindEraser, kToolKindAirbrush, kToolKindCustombrush,
                                kToolKindGradation, kToolKindFrameCut};
constexpr int kStoredKindCount = int(sizeof kStoredKinds / sizeof kStoredKinds[0]);

int StoredSlot(int kind) {
  for (int i = 0; i < kStoredKindCount; ++i)
    if (kStoredKinds[i] == kind) return i;
  return -1;
}

std::vector<int> DefaultPanels(int kind) {
  switch (kind) {
    case kToolKindShapeLine: case kToolKindShapePolyline: case kToolKindShapeCurve:
      return {kOptionPanelShapeSetting, kOptionPanelShapeGeneral, kOptionPanelBrushColor, kOptionPanelBrushShape,
              kOptionPanelShapeLine};
    case kToolKindShapeRect: case kToolKindShapeEllipse: case kToolKindShapePolygon:
      return {kOptionPanelShapeSetting, kOptionPanelShapeGeneral, kOptionPanelBrushColor, kOptionPanelBrushShape,
              kOptionPanelShapeFace};
    case kToolKindPen: case kToolKindPencil: case kToolKindMagic:
      return {kOptionPanelBrushSetting, kOptionPanelBrushGeneral, kOptionPanelBrushColor, kOptionPanelBrushShape,
              kOptionPanelBrushStylus};
    case kToolKindEraser:
      return {kOptionPanelBrushSetting, kOptionPanelBrushGeneral, kOptionPanelBrushShape, kOptionPanelBrushStylus};
    case kToolKindAirbrush:
      return {kOptionPanelBrushSetting, kOptionPanelBrushAirbrush, kOptionPanelBrushColor, kOptionPanelBrushStylus};
    case kToolKindCustombrush:
      return {kOptionPanelBrushSetting, kOptionPanelCustombrushGeneral, kOptionPanelCustombrushColor,
              kOptionPanelCustombrushShape, kOptionPanelCustombrushStroke, kOptionPanelCustombrushAirbrush};
    case kToolKindGradation: return {kOptionPanelVariantSetting, kOptionPanelGradation, kOptionPanelTone};
    case kToolKindFrameCut:
      return {kOptionPanelFrameCutSetting, kOptionPanelFrameCutGeneral, kOptionPanelBrushShape,
              kOptionPanelFrameCutShape, kOptionPanelFrameCut};
    default: return {};
  }
}

std::vector<int> FixedPanels(int kind) {
  switch (kind) {
    case kToolKindHand: case kToolKindZoom: case kToolKindRotate: return {kOptionPanelViewGeneral};
    case kToolKindSelectRect: case kToolKindSelectEllipse:
      return {kOptionPanelSelectSetting, kOptionPanelSelectGeneral};
    case kToolKindSelectPolyline: case kToolKindSelectLasso: return {kOptionPanelSelectSetting};
    case kToolKindSelectMagicwand: return {kOptionPanelSelectSetting, kOptionPanelFill};
    case kToolKindShapeLine: case kToolKindShapePolyline: case kToolKindShapeCurve: case kToolKindShapeRect:
    case kToolKindShapeEllipse: case kToolKindShapePolygon:
      return {kOptionPanelShapeSetting, kOptionPanelShapeGeneral, kOptionPanelBrushColor};
    case kToolKindPen: case kToolKindPencil: case kToolKindMagic:
      return {kOptionPanelBrushSetting, kOptionPanelBrushGeneral, kOptionPanelBrushColor};
    case kToolKindEraser: return {kOptionPanelBrushSetting, kOptionPanelBrushGeneral};
    case kToolKindAirbrush: return {kOptionPanelBrushSetting, kOptionPanelBrushAirbrush, kOptionPanelBrushColor};
    case kToolKindCustombrush:
      return {kOptionPanelBrushSetting, kOptionPanelCustombrushGeneral, kOptionPanelCustombrushColor};
    case kToolKindLineVolume: return {kOptionPanelVariantSetting, kOptionPanelVectorLineVolume};
    case kToolKindLinePush: return {kOptionPanelVariantSetting, kOptionPanelVectorPush};
    case kToolKindLineSmooth: return {kOptionPanelVariantSetting, kOptionPanelVectorSmooth};
    case kToolKindLayerMove: return {kOptionPanelLayerMove};
    case kToolKindFill: return {kOptionPanelFill, kOptionPanelBrushColor};
    case kToolKindGradation: return {kOptionPanelVariantSetting, kOptionPanelGradation};
    case kToolKindFrameCut: return {kOptionPanelFrameCutSetting, kOptionPanelFrameCutGeneral};
    case kToolKindRulerCut: return {kOptionPanelRulerCut};
    case kToolKindText: return {kOptionPanelText};
    case kToolKindJointLine: return {kOptionPanelJointLine};
    case kToolKindSelectObject: return {kOptionPanelSelectObject};
    case kToolKindCrop: return {kOptionPanelCrop};
    case kToolKindImageSwap: return {kOptionPanelImageSwap};
    case kToolKindToneDivide: return {kOptionPanelToneDivide};
    case kToolKindGrayDivide: return {kOptionPanelGrayDivide};
    case kToolKindColorPick: return {kOptionPanelColorPick};
    case kToolKindTextGroupDivide: return {kOptionPanelTextGroupDivide};
    case kToolKindDistribution: return {kOptionPanelDistribution};
    case kToolKindImageSmooth: return {kOptionPanelVariantSetting, kOptionPanelImageSmooth};
    case kToolKindCloseAreaFill: return {kOptionPanelCloseAreaFill};
    case kToolKindReferenceDraw: return {kOptionPanelReferenceDraw};
    case kToolKindBuriedFill: return {kOptionPanelBuriedFill};
    case kToolKindDust: return {kOptionPanelVariantSetting, kOptionPanelDust};
    case kToolKindSpeed: return {kOptionPanelVariantSetting, kOptionPanelSpeed};
    default: return {kOptionPanelNothing};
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
  if (kind == kToolKindCustombrush && custombrushStyle == 2)
    AddToolOptionState(out, kOptionPanelCustombrushStroke, 0);
  if (kind == kToolKindCustombrush && custombrushStyle == 3)
    AddToolOptionState(out, kOptionPanelCustombrushAirbrush, 0);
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
