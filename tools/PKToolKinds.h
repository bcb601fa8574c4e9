// The tool-kind table: every tool's kind number, its name (used in file names
// and settings files), its option kind (the family that chooses its option
// panels, settings folder and parameter class), the command id whose string is
// its display name and its palette icon; the option-panel names of the tool
// option palette; the category folder names; the custom brush style words and
// the brush head shape names. Whether a kind takes tablet pen input is
// IsDigitizingToolKind, beside the tool base the page view drives (PKTool.h).
#pragma once

#include <cstdint>

class KxString;

namespace PKTOOL {

// Tool kinds, a family a line.
enum : int32_t {
  kToolKindNone = 0, kToolKindHand = 1, kToolKindZoom = 2, kToolKindRotate = 3,
  kToolKindSelectRect = 4, kToolKindSelectEllipse = 5, kToolKindSelectPolyline = 6, kToolKindSelectLasso = 7,
  kToolKindSelectMagicwand = 8, kToolKindSelectObject = 31, kToolKindSelectLayer = 37,
  kToolKindShapeLine = 9, kToolKindShapePolyline = 10, kToolKindShapeCurve = 11, kToolKindShapeRect = 12,
  kToolKindShapeEllipse = 13, kToolKindShapePolygon = 14,
  kToolKindPen = 15, kToolKindPencil = 16, kToolKindMagic = 17, kToolKindEraser = 18, kToolKindAirbrush = 19,
  kToolKindCustombrush = 20,
  kToolKindLineVolume = 21, kToolKindLinePush = 22, kToolKindLineSmooth = 23, kToolKindJointLine = 30,
  kToolKindLayerMove = 24, kToolKindFill = 25, kToolKindGradation = 26, kToolKindFrameCut = 27, kToolKindRulerCut = 28,
  kToolKindText = 29, kToolKindColorPick = 36, kToolKindImageSmooth = 40, kToolKindDust = 44, kToolKindSpeed = 45,
  kToolKindCrop = 32, kToolKindImageSwap = 33, kToolKindToneDivide = 34, kToolKindGrayDivide = 35,
  kToolKindTextGroupDivide = 38, kToolKindDistribution = 39, kToolKindCloseAreaFill = 41,
  kToolKindReferenceDraw = 42, kToolKindBuriedFill = 43,
  kToolKindTransform = 46, kToolKind3DRX = 56,
  kToolKindColorMain = 47, kToolKindColorSub = 48, kToolKindColorTrans = 49, kToolKindColorTone = 50,
};

// Option kinds (tool families).
enum : int32_t {
  kOptionKindNone = 0, kOptionKindView = 1, kOptionKindSelect = 2, kOptionKindShape = 3, kOptionKindBrush = 4,
  kOptionKindCustombrush = 5, kOptionKindVectorSmooth = 6, kOptionKindVectorPush = 7, kOptionKindLineVolume = 8,
  kOptionKindFrameCut = 9, kOptionKindRulerCut = 10, kOptionKindJointLine = 11, kOptionKindSelectObject = 12,
  kOptionKindLayerMove = 13, kOptionKindGradation = 14, kOptionKindImageSmooth = 21, kOptionKindDust = 25,
  kOptionKindFill = 26, kOptionKindColorPick = 27, kOptionKindText = 28, kOptionKindSpeed = 29,
};

// The option panels of the tool option palette, named from the panel list.
enum OptionPanel : int32_t {
#define PK_OPTION_PANEL(id, name, text) kOptionPanel##name = id,
#include "PKOptionPanelList.def"
#undef PK_OPTION_PANEL
};

// Flags of the icon and display-name look-ups.
enum : int { kToolKindWantName = 1, kToolKindWantIcon = 4 };

// Copies the kind's name into out (at least 32 bytes) and answers 1; "none"
// and 0 for a kind without a row (46 and 56 among them).
int GetToolKindName(char* out, int kind);
// The kind whose name equals the text without regard to case; 0 when none.
int FindToolKindByName(const char* name);
// The option kind; 0 for a kind without a row.
int GetToolOptionKind(int kind);
// The palette icon when flags has kToolKindWantIcon, else 0.
int GetToolKindIconId(int kind, int flags);
// With kToolKindWantName and a kind with a display name: out := the name
// (the string of its command id) and 1; else 0 with out untouched.
int GetToolKindDisplayName(KxString& out, int kind, int flags);
// The command id whose string names the kind; 0 for none.
int GetToolKindCommandId(int kind);

// The option panel's name into out (null: only the answer); an id not in the
// table writes the empty text and answers 0.
int GetOptionPanelName(char* out, int id);
// The panel id whose name equals the text without regard to case; -1 when none.
int FindOptionPanelByName(const char* name);

// "View", "Select", "Shape", "Brush", "Vector" or "Etc"; 0 (out untouched)
// for option kind 0.
int GetToolCategoryName(KxString& out, int optionKind);

// Custom brush styles: 1 "pen", 2 "stamp", 3 "airbrush"; any other "none".
// out holds at least 16 bytes.
void GetCustombrushStyleName(char* out, int style);
// The style of a word, without regard to case; 0 for any other word.
int FindCustombrushStyle(const char* name);

// The display name of brush head shapes 0 (round) to 3 (pattern); 0 for others.
int GetBrushHeadShapeName(KxString& out, int shape);

}  // namespace PKTOOL
