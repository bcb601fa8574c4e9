// The parameter record of the custom brush (tool kind 20), which stamps brush
// patterns along the stroke: the brush record plus a stroke part (the
// distance between stamps), a brush style (1 pen, 2 stamp, 3 airbrush) and up
// to 8 brush patterns held by value. Pattern images stay in memory only
// while the custom brush is active (LoadPatternImages to FreePatternImages).
// User-interface thread only.
#pragma once

#include <cstdint>

#include "KxFilePath.h"
#include "PKBrushParam.h"
#include "PKBrushPattern.h"
#include "PKBrushStrokeParam.h"

namespace PKTOOL {

class PKCustombrushParam : public PKBrushParam {
public:
  static constexpr int kMaxPatterns = 8;
  enum : int32_t { kStylePen = 1, kStyleStamp = 2, kStyleAirbrush = 3 };

  PKCustombrushParam();
  PKCustombrushParam(const PKCustombrushParam&) = delete;

  // A custom brush source copies its style, stroke part and patterns too.
  void Copy(const PKBrushParam& source) override;
  PKCustombrushParam& operator=(const PKCustombrushParam& source);
  void Reset() override;
  // Patterns that cannot be read are left out; the others close up.
  int ReadValues(KxPreferenceFile& file) override;
  void WriteValues(KxPreferenceFile& file) override;

  // Empties every held pattern (name and images) and sets the count to 0.
  void ClearPatterns();
  int LoadPatternImages();
  void FreePatternImages();
  // Takes the one pattern of a "brp" file: copied beside the settings file
  // under the settings file's name when the record has one. 0 when the
  // file cannot be opened as a pattern; 1 otherwise (also when the path is
  // no existing "brp" file: then no pattern is held).
  int SetPatternFile(const KxFilePath& path, int loadImages);

  PKBrushStrokeParam stroke;
  int32_t brushStyle = kStyleStamp;  // "BrushStyle"
  PKBrushPattern patterns[kMaxPatterns];
  int32_t patternCount = 0;  // "PatternDataCount", 0 to 8
};

}  // namespace PKTOOL
