// The application's general settings kept in the main preference file: the
// remembered folders and file-type filters, the recent files, the setting
// groups of the export, print-shop, print, image-conversion and 3D-view
// dialogs, the property palette positions, the drawing and conversion values,
// the image-import defaults, the choices of the initialise-at-start dialog and
// the reset flags of this run; and the main frame's own keys. Constructed with
// the factory values.
#pragma once

#include <cstdint>
#include <vector>

#include "KxFilePath.h"
#include "KxString.h"
#include "PKLayerTypes.h"
#include "PKMainFrameSettings.h"
#include "PKOutputDefaults.h"
#include "PKOutputPreferences.h"
#include "PKPageInfo.h"
#include "PKTextSettings.h"
#include "win32/base.h"

namespace PKTOOL {

// Conversion of images into line and tone layers.
struct PKImageConversionSettings {
  static constexpr int kListSize = 11;  // entries 0-10 are stored whatever the count says
  double ImageLeft = 0.0, ImageTop = 0.0, ImageWidth = 0.0, ImageHeight = 0.0;
  int32_t Threshold = 0, Thickness = 0, Shave = 1, Smooth = 1;
  double ToneLine = 60.0;
  int32_t DensityCount = 3;
  int32_t Density[kListSize] = {70, 30, 0};
  int32_t ToneCount = 3;
  int32_t Tone[kListSize] = {54, 114, 255};
  int32_t FakeCount = 0;
  int32_t Fake[kListSize] = {};
  uint32_t Flags = 0;
  int32_t LineWidth = 0, Black = 1, BlackPos = 56, UseAlgorithm1 = 1, LineThreshold = 91;
  int32_t LineLeft = 1, LineTop = 1, LineRight = 1, LineBottom = 1, Noise = 0;
  double LowThreshold = 10.0, HighThreshold = 4.0, ShadeArea = 1.5;
  int32_t LayersType = 4, BitCount = 2;
  double Resolution = 150.0;
  int32_t ResolutionIndex = 0, LinkGradation = 0;
};

// The four-plane 3D view's parameters, in stored order (keys in the reader).
struct PK3DViewSettings {
  static constexpr int kCount = 21;
  int32_t Values[kCount] = {1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 200, 0, 0, 0, -1, -1, 0, 0, 0, 0, 1};
};

struct PKAppGeneralSettings {
  static constexpr int kFolderCount = 9;
  static constexpr int kPropertyPositions = 30;
  // Recent files kept; a file may hold a few more, which are read as they stand.
  static constexpr int kRecentMax = 10;
  static constexpr int kRecentReadLimit = 64;
  enum ResetFlag { kResetTones, kResetActions, kResetGraySets, kResetColorSets, kResetCustomTools, kResetTools,
                   kResetEffectLines, kResetFlagCount };

  PKAppGeneralSettings();

  // Remembered folders 0-8, filter indexes 0-2.
  KxFilePath Folders[kFolderCount];
  int32_t FilterIndex[3] = {4, 0, 0};
  std::vector<KxFilePath> RecentFiles;  // newest first
  int32_t CopySave = 0;

  // The export and print defaults (and the page the print layout was made
  // for): the one record the page documents read and write through
  // pkGetOutputDefaults, kept in the preference file with the rest.
  PKOutputDefaults Output;
  PKPrintOrderDefaults PrintOrder;
  PKImageConversionSettings ImageConversion;
  PK3DViewSettings View3D;
  // The defaults new text starts from (keys "PKAppTextSetting...").
  PKTextSettings TextSettings;

  double UserParallelDitch = 3.0, UserRulerLineWidth = 1.0;
  int32_t UserHorzSeparate = 2, UserVertSeparate = 2;

  std::vector<POINT> PropertyPositions;  // 30 points; unset: both coordinates INT32_MAX
  int32_t PropertyViewImage = 1;

  int32_t DrawEdgeDrawType = 1;
  double DrawEdgeLineWidth = 1.0;

  KxString ChangeFrameLineRasterLayerName, ChangeFrameLineRulerLayerName, ChangeFrameLineFrameLayerName;
  int32_t ChangeFrameLineFrameSingle = 0, ChangeFrameLineLeaveLayer = 1, ChangeFrameLineOutputRaster = 1;
  int32_t ChangeFrameLineOutputRuler = 0, ChangeFrameLineOutputFrame = 1;
  KxString ChangeRulerRasterLayerName;
  double ChangeRulerLineWidth = -1.0;  // -1: not set
  int32_t ChangeRulerLeaveLayer = 1, ChangeLayerLeaveLayer = 1, MergeLayerLeaveLayer = 1;
  double VectorizeMaxLineWidth = 2.0;
  int32_t VectorizeSamplingLevel = 4, VectorizeWhite = 0;
  int32_t LayerPropertySimple = 1;

  // "PageViewRuler" ... "PageViewRulerManipulator"
  int32_t PageView[8] = {0, 1, 1, 1, 1, 1, 0, 0};
  double TailLineWidth = 0.5, TailTailWidth = 2.0;
  uint32_t TailLineColor = 0xFF000000u;
  int32_t TailFillInside = 1;
  uint32_t TailInsideColor = 0xFFFFFFFFu;
  double ReadImage[8] = {};     // left, top of positions 1-4
  double ReadTemplate[8] = {};
  int32_t VectorSelectType = 0, TransformFixRatio = 0;

  int32_t ImportImageLayerKind = kUiKindRasterV3, ImportImageResolution = 600, ImportImageBitCount = 2, ImportImageDraft = 0;
  uint32_t ImportImageMonoTraceType = 100;
  int32_t ImportImageThreshold = 127, ImportImageWhiteTrans = 1;

  int32_t InitStartTypeCheck[10] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  int32_t ResetFlags[kResetFlagCount] = {};

  PKPageInfo DefaultPage;
};

}  // namespace PKTOOL
