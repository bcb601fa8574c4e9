// The main tool palette: built from a fixed layout of tool kinds into single
// buttons, group buttons (several tools behind one button), settings buttons
// (the settings of one kind behind one button), separators and the four
// drawing-colour choices. It remembers which tool each group button shows and
// which tool is selected at start.
#pragma once

#include <cstdint>

#include "PKToolPaletteBase.h"

class KxPreferenceFile;

namespace PKTOOL {

class PKToolPaletteToolItem;

class PKToolPalette : public PKToolPaletteBase {
public:
  // Layout entries besides tool and colour kinds.
  enum { kSeparator = 0, kOpenGroup = -1, kCloseGroup = -2, kSpeedKind = 45 };
  // The five remembered kinds and their defaults (hand, selectLasso,
  // selectRect, shapeLine, shapeRect).
  enum { kDefaultStart = 1, kDefaultSelectLine = 7, kDefaultSelectFace = 4, kDefaultShapeLine = 9, kDefaultShapeFace = 12 };

  PKToolPalette();
  ~PKToolPalette() override;

  // Builds the items, then makes each settings button show the setting that
  // was current when the palette was last cleared.
  int BuildItems(const char* setting) override;
  // Builds, then selects the start tool.
  int RebuildPalette();
  // Records the current setting of every kind with a settings folder, then
  // deletes the items.
  void RemoveAllItems() override;
  int ActivateTool(PKTool* tool) override;
  int RefreshToolButton(PKTool* tool) override;
  int RemoveToolFromButton(PKTool* removed, PKTool* holder) override;
  // A new button holding only the tool; null for no tool.
  PKToolPaletteToolItem* AddToolItem(PKTool* tool);

  void ReadPreferences(KxPreferenceFile& file);
  // Takes the kinds the group buttons show now, then writes the five keys.
  void WritePreferences(KxPreferenceFile& file);

  // The layout, as tool kinds, separators and group marks.
  static const int* GetLayoutTable(int* count);
  // Whether the speed tool's filter plug-in (kind word 10101) is installed.
  virtual int HasSpeedFilter() const;
  // The drawing-colour choices follow the selected tool.
  virtual void UpdateColorSet();
  // Whether the user asked for the factory tool settings at this start.
  virtual int IsToolsResetAsked() const;
  // Replaces the user's brush-pattern folder by the factory one.
  virtual void ReplaceBrushPatternFolder();

private:
  void RestoreSettings();

public:
  int32_t startTool = 0;
  int32_t selectLineGroup = 0;
  int32_t selectFaceGroup = 0;
  int32_t shapeLineGroup = 0;
  int32_t shapeFaceGroup = 0;
};

}  // namespace PKTOOL
