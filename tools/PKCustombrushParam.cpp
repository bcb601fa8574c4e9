#include "PKCustombrushParam.h"

#include <algorithm>
#include <cstdio>

#include "KxException.h"
#include "KxLength.h"
#include "KxPreferenceFile.h"
#include "KxString.h"
#include "PKParamKeys.h"
#include "PKToolKinds.h"
#include "kxCommitTempFile.h"

namespace PKTOOL {

namespace {

void PatternKey(char (&key)[32], int number) { std::snprintf(key, sizeof key, "PatternData_%02d", number); }

}  // namespace

PKCustombrushParam::PKCustombrushParam() : PKBrushParam(kToolKindCustombrush), stroke(PKBrushStrokeParam::kIntervalControl) {
  general.flags = PKBrushGeneralParam::kSize | PKBrushGeneralParam::kSizeControl;
  shape.flags = 0x3000B;
  airbrush.flags = 0x30003;
  color.flags = PKBrushColorParam::kOpacityControl;
  m_flags = uint32_t{kFlagVariant} | kStoreAirbrush | kStoreOpacity;
  Reset();
}

void PKCustombrushParam::Reset() {
  PKBrushParam::Reset();
  general.brushSize = KxLength(3.0, KxLength::kUnitMillimeter);
  brushStyle = kStyleStamp;
  stroke.Reset();
  shape.headType = PKBrushShapeParam::kHeadPattern;
  ClearPatterns();
}

void PKCustombrushParam::Copy(const PKBrushParam& source) {
  if (&source == this) return;
  PKBrushParam::Copy(source);
  const auto* custom = dynamic_cast<const PKCustombrushParam*>(&source);
  if (!custom) return;
  brushStyle = custom->brushStyle;
  stroke.Copy(custom->stroke);
  ClearPatterns();
  const int n = std::clamp<int32_t>(custom->patternCount, 0, kMaxPatterns);
  for (int i = 0; i < n; ++i) patterns[i] = custom->patterns[i];
  patternCount = n;
}

PKCustombrushParam& PKCustombrushParam::operator=(const PKCustombrushParam& source) {
  Copy(source);
  return *this;
}

int PKCustombrushParam::ReadValues(KxPreferenceFile& file) {
  if (!PKBrushParam::ReadValues(file)) return 0;
  if (!stroke.Read(file)) stroke.Reset();
  KxString style;
  brushStyle = file.GetPreferenceFile("BrushStyle", style) ? FindCustombrushStyle(style.GetStr()) : kStyleStamp;
  int32_t count = patternCount;
  if (!ReadParamInt(file, "PatternDataCount", count)) count = patternCount;
  count = std::clamp<int32_t>(count, 0, kMaxPatterns);
  // A pattern that cannot be read leaves no gap: the next one takes its slot.
  int read = 0;
  for (int n = 1; n <= count; ++n) {
    char key[32];
    PatternKey(key, n);
    if (patterns[read].ReadSettingsPath(file, key, m_settingsPath))
      ++read;
    else
      patterns[read].Clear();
  }
  patternCount = read;
  return 1;
}

void PKCustombrushParam::WriteValues(KxPreferenceFile& file) {
  PKBrushParam::WriteValues(file);
  stroke.Write(file);
  try {
    char style[16];
    GetCustombrushStyleName(style, brushStyle);
    file.SetPreferenceFile("BrushStyle", style);
    const int n = std::clamp<int32_t>(patternCount, 0, kMaxPatterns);
    WriteParamInt(file, "PatternDataCount", n);
    for (int i = 0; i < n; ++i) {
      char key[32];
      PatternKey(key, i + 1);
      patterns[i].WriteSettingsPath(file, key, m_settingsPath);
    }
  } catch (const KxException&) {
  }
}

void PKCustombrushParam::ClearPatterns() {
  for (PKBrushPattern& pattern : patterns) pattern.Clear();
  patternCount = 0;
}

int PKCustombrushParam::LoadPatternImages() {
  for (int i = 0; i < std::clamp<int32_t>(patternCount, 0, kMaxPatterns); ++i) patterns[i].LoadImage();
  return 1;
}

void PKCustombrushParam::FreePatternImages() {
  for (PKBrushPattern& pattern : patterns) pattern.UnloadImages();
}

int PKCustombrushParam::SetPatternFile(const KxFilePath& path, int loadImages) {
  ClearPatterns();
  if (!path.IsExtensionFile("brp") || !path.IsExistence()) return 1;
  KxFilePath target = path;
  if (!m_settingsPath.IsEmpty()) {
    target = m_settingsPath;
    target.ChangeExtension("brp");
    if (target != path) {
      // The setting's own pattern file is replaced in one step.
      kxSaveCopy(path, target, "BRP");
    }
  }
  int opened = 0;
  try {
    opened = patterns[0].OnOpenDocument(target);
  } catch (...) {
    opened = 0;
  }
  if (!opened) {
    patterns[0].Clear();
    return 0;
  }
  patternCount = 1;
  if (loadImages) patterns[0].LoadImage();
  return 1;
}

}  // namespace PKTOOL
