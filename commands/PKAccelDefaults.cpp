#include "PKAccelDefaults.h"

namespace PKTOOL {

// Flags: 1 Ctrl, 2 Shift, 4 Alt.
const PKDefaultShortcut kDefaultShortcuts[kDefaultShortcutCount] = {
    {30050, 'N', 5},  // FileNewStory
    {30051, 'N', 1},  // FileNewPage
    {30000, 'O', 1},  // FileOpen
    {30001, 'W', 1},  // FileClose
    {30002, 'S', 1},  // FileSave
    {30003, 'S', 3},  // FileSaveAll
    {30004, 'S', 6},  // FileSaveAs
    {30010, 'P', 6},  // FilePrintSetting
    {30011, 'P', 3},  // FilePrintDetailsSetting
    {30012, 'P', 1},  // FilePrint
    {30015, 'Q', 1},  // FileExit
    {31000, 'Z', 1},  // EditUndo
    {31001, 'Y', 1},  // EditRedo
    {31002, 'X', 1},  // EditCut
    {31003, 'C', 1},  // EditCopy
    {31004, 'V', 1},  // EditPaste
    {31005, 'V', 3},  // EditPasteTransparent
    {31006, 0x0900, 0},  // EditClear
    {31007, 'U', 3},  // EditFilterPaint
    {32875, 'U', 1},  // EditFilterCurrentPaint
    {31050, 'T', 1},  // EditZoom
    {31052, 'T', 3},  // EditFree
    {37000, 'O', 3},  // StoryPageOpen
    {32001, 'R', 1},  // ViewRuler
    {32002, '4', 3},  // ViewFrameArea
    {32003, '4', 5},  // ViewTextArea
    {32004, '4', 1},  // ViewTransmitArea
    {32005, '5', 1},  // ViewOtherLayer
    {32006, '5', 3},  // ViewOutside
    {32102, '2', 3},  // ViewGuide
    {32101, '3', 3},  // ViewGrid
    {32007, '1', 1},  // ViewSnap
    {32150, '6', 1},  // ViewSnapRuler
    {32151, '7', 1},  // ViewSnapRulerVanish
    {32152, '8', 1},  // ViewSnapRulerConcentrate
    {32153, '9', 1},  // ViewSnapRulerParallel
    {32154, '2', 1},  // ViewSnapGuide
    {32155, '3', 1},  // ViewSnapGrid
    {32008, '1', 3},  // ViewRulerManipulator
    {33000, 'A', 1},  // SelectAll
    {33001, 'D', 1},  // SelectDeselect
    {33002, 'I', 3},  // SelectInvert
    {33006, 'D', 3},  // SelectToLayer
    {33007, 'F', 1},  // SelectToSelect
    {33008, 'F', 3},  // SelectAddSelect
    {33009, 'F', 5},  // SelectDelSelect
    {875, 'M', 1},  // SelectQuickMaskOn
    {877, 'M', 3},  // SelectExclusionOn
    {33010, 'K', 1},  // SelectVectorCut
    {33011, 'K', 3},  // SelectVectorAny
    {33012, 'K', 5},  // SelectVectorInclude
    {34000, 'N', 3},  // LayerNew
    {34001, 'C', 3},  // LayerCopy
    {34003, 'G', 1},  // LayerGrouping
    {34004, 'G', 3},  // LayerGroupCancel
    {34005, 'E', 5},  // LayerTypeChange
    {34006, 'E', 3},  // LayerMerge
    {34007, 'E', 1},  // LayerMergeLower
    {34010, 'B', 1},  // LayerColorize
    {34011, 'L', 1},  // LayerLock
    {35007, 'X', 5},  // RulerCut
    {35008, 'C', 5},  // RulerCopy
    {35009, 'V', 5},  // RulerPaste
    {35000, 'D', 5},  // RulerDeleteRulerPoint
    {35001, 'A', 5},  // RulerInsertRulerPoint
    {35002, 'U', 5},  // RulerDrawLine
    {35003, 'H', 3},  // RulerAlignVert
    {35004, 'H', 1},  // RulerAlignHorz
    {35005, 'H', 5},  // RulerAlignSide
    {35010, '7', 3},  // RulerCreateVanish
    {35011, '8', 3},  // RulerCreateConcentrate
    {35012, '9', 3},  // RulerCreateParallel
    {39001, 0x1100, 1},  // WindowZoomIn
    {39002, 0x1200, 1},  // WindowZoomOut
    {39003, '0', 5},  // WindowPixelSize
    {39004, '0', 1},  // WindowWholeSize
    {39005, '0', 3},  // WindowPrintSize
    {39006, 0x2600, 0},  // WindowTogglePalette
    {39010, 0x1500, 0},  // WindowToolPalette
    {39011, 0x1600, 0},  // WindowToolOptionPalette
    {39012, 0x1700, 0},  // WindowLayerPalette
    {39013, 0x1800, 0},  // WindowNavigatorPalette
    {39014, 0x1900, 0},  // WindowTonePalette
    {39019, 0x2000, 0},  // WindowPropertyPalette
    {39017, 0x2100, 0},  // WindowHistoryPalette
    {39020, 0x2200, 0},  // WindowColorPalette
    {39015, 0x2300, 0},  // WindowMaterialPalette
    {39018, 0x2400, 0},  // WindowCustomToolPalette
    {32816, 0x2500, 0},  // WindowActionPalette
    {40001, 0x1400, 0},  // HelpVersion
    // Single-key operations of the tool, selection and ruler operation menus.
    {51100, 'Z', 0},  // RulerScalePlus
    {51101, 'X', 0},  // RulerScaleMinus
    {51102, 'S', 0},  // RulerRotatePlus
    {51103, 'A', 0},  // RulerRotateMinus
    {51104, 'Q', 0},  // RulerOriginMove
    {51106, '1', 0},  // ToolCheckSmoothIn
    {51107, '2', 0},  // ToolCheckSmoothOut
    {51108, '3', 0},  // ToolCheckSampling
    {51124, '[', 0},  // ToolBrushSizeMinus
    {51117, ']', 0},  // ToolBrushSizePlus
    {51111, '0', 0},  // ToolCheckTargetAllLayer
};

// The characters ';' '@' and ':' are single keys of a Japanese keyboard.
const PKDefaultToolKey kDefaultToolKeys[kDefaultToolKeyCount] = {
    {1, "hand", 72},
    {2, "zoom", 47},
    {3, "rotate", 82},
    {4, "selectRect", 77},
    {5, "selectEllipse", 77},
    {6, "selectPolyline", 76},
    {7, "selectLasso", 76},
    {8, "selectMagicwand", 87},
    {24, "layermove", 75},
    {31, "selectObject", 79},
    {37, "selectLayer", 68},
    {9, "shapeLine", 85},
    {11, "shapeCurve", 85},
    {10, "shapePolyline", 85},
    {12, "shapeRect", 85},
    {13, "shapeEllipse", 85},
    {14, "shapePolygon", 85},
    {15, "pen", 80},
    {16, "pencil", 80},
    {17, "magic", 80},
    {18, "eraser", 69},
    {25, "fill", 71},
    {19, "airbrush", 66},
    {20, "custombrush", 66},
    {27, "framecut", 70},
    {28, "rulercut", 70},
    {29, "text", 84},
    {30, "jointline", 74},
    {36, "colorpick", 73},
    {26, "gradation", 71},
    {40, "imagesmooth", 59},
    {44, "dust", 59},
    {45, "speed", 59},
    {21, "lineVolume", 64},
    {22, "linePush", 64},
    {23, "lineSmooth", 58},
    {47, "colorMain", 52},
    {48, "colorSub", 53},
    {49, "colorTrans", 54},
    {50, "colorTone", 55},
};

}  // namespace PKTOOL
