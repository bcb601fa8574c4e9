/*
 * Resets, copies, reads and writes the custom brush's settings, and takes over a pattern file. One
 * field table drives reset, read and write, so a key added there takes part in all three, after
 * the base record's own step. The held patterns fill the slots from 0 up to patternCount, and this
 * code sets that count only within 0 to kMaxPatterns.
 */
#include "PKCustombrushParam.h"

#include <algorithm>
#include <cstdio>

#include "KxLength.h"
#include "KxPreferenceFile.h"
#include "KxString.h"
#include "PKParamFields.h"
#include "PKParamKeys.h"
#include "PKToolKinds.h"
#include "kxCommitTempFile.h"

namespace PKTOOL {

namespace {

// Numbers start at 1 and have two digits, so slot 0 is stored as PatternData_01.
void PatternKey(char (&key)[32], int number) { std::snprintf(key, sizeof key, "PatternData_%02d", number); }

using Custom = PKCustombrushParam;

// The style by its word; a missing or unknown one is the stamp.
bool ReadStyle(KxPreferenceFile& file, const char* key, Custom& brush) {
  KxString style;
  brush.brushStyle = file.GetPreferenceFile(key, style) ? FindCustombrushStyle(style.GetStr()) : Custom::kStyleStamp;
  return true;
}

void WriteStyle(KxPreferenceFile& file, const char* key, Custom& brush) {
  char style[16];
  GetCustombrushStyleName(style, brush.brushStyle);
  file.SetPreferenceFile(key, style);
}

// The count, then the patterns under numbered keys. A pattern that cannot be read
// leaves no gap: the next one takes its slot.
bool ReadPatterns(KxPreferenceFile& file, const char* key, Custom& brush) {
  int32_t count = brush.patternCount;
  // A failed read falls back on the count the record already has, whatever the call left in the
  // variable.
  if (!ReadParamInt(file, key, count)) count = brush.patternCount;
  count = std::clamp<int32_t>(count, 0, Custom::kMaxPatterns);
  int read = 0;
  for (int n = 1; n <= count; ++n) {
    char patternKey[32];
    PatternKey(patternKey, n);
    // The key number and the slot advance separately. With a count of 3 and an unreadable
    // PatternData_02, the third pattern goes to slot 1 and patternCount becomes 2.
    if (brush.patterns[read].ReadSettingsPath(file, patternKey, brush.GetSettingsPath()))
      ++read;
    else
      brush.patterns[read].Clear();
  }
  brush.patternCount = read;
  return true;
}

void WritePatterns(KxPreferenceFile& file, const char* key, Custom& brush) {
  // The clamped count is the one written, so it matches the number of pattern keys that follow.
  const int n = std::clamp<int32_t>(brush.patternCount, 0, Custom::kMaxPatterns);
  WriteParamInt(file, key, n);
  for (int i = 0; i < n; ++i) {
    char patternKey[32];
    PatternKey(patternKey, i + 1);
    brush.patterns[i].WriteSettingsPath(file, patternKey, brush.GetSettingsPath());
  }
}

// The custom brush's keys after the brush record's, in file order.
constexpr PKParamField<Custom> kCustomFields[] = {
    {nullptr, &PKPartOf<&Custom::stroke>, 0, PKMissing::kDefault},
    {"BrushStyle",
     PKParamHook<Custom>{&ReadStyle, &WriteStyle, [](Custom& brush) { brush.brushStyle = Custom::kStyleStamp; }}},
    {"PatternDataCount",
     PKParamHook<Custom>{&ReadPatterns, &WritePatterns, [](Custom& brush) { brush.ClearPatterns(); }}},
};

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
  PKResetParamFields(*this, kCustomFields);
  // Set after both resets so that neither can overwrite these two defaults.
  general.brushSize = KxLength(3.0, KxLength::kUnitMillimeter);
  shape.headType = PKBrushShapeParam::kHeadPattern;
}

void PKCustombrushParam::Copy(const PKBrushParam& source) {
  // Needed because ClearPatterns below would empty the source too if both were the same record.
  if (&source == this) return;
  PKBrushParam::Copy(source);
  // Another kind of brush record passes on only the base part; the style, stroke part and patterns
  // here stay as they were.
  const auto* custom = dynamic_cast<const PKCustombrushParam*>(&source);
  if (!custom) return;
  brushStyle = custom->brushStyle;
  stroke.Copy(custom->stroke);
  // Clearing first keeps old patterns out of the slots beyond the new count.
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
  // When the base record fails to read, the custom keys are not tried and keep their present
  // values.
  if (!PKBrushParam::ReadValues(file)) return 0;
  PKReadParamFields(file, *this, kCustomFields);
  return 1;
}

void PKCustombrushParam::WriteValues(KxPreferenceFile& file) {
  PKBrushParam::WriteValues(file);
  PKWriteParamFields(file, *this, kCustomFields);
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
  // Goes through the whole array, not just patternCount slots as loading does, so images in slots
  // beyond the count are released as well.
  for (PKBrushPattern& pattern : patterns) pattern.UnloadImages();
}

int PKCustombrushParam::SetPatternFile(const KxFilePath& path, int loadImages) {
  // Dropping the held patterns first means that the early return below leaves the record empty.
  ClearPatterns();
  if (!path.IsExtensionFile("brp") || !path.IsExistence()) return 1;
  KxFilePath target = path;
  if (!m_settingsPath.IsEmpty()) {
    // A settings file named Dots.set gives the target Dots.brp in the same folder. If the path
    // already is that file, the copy is skipped and it is opened in place.
    target = m_settingsPath;
    target.ChangeExtension("brp");
    if (target != path) {
      // The setting's own pattern file is replaced in one step.
      kxSaveCopy(path, target, "BRP");
    }
  }
  int opened = 0;
  // An exception while opening counts as a failed open: the slot is emptied and the caller gets 0.
  try {
    opened = patterns[0].OnOpenDocument(target);
  } catch (...) {
    opened = 0;
  }
  if (!opened) {
    patterns[0].Clear();
    return 0;
  }
  // Counted only once the file has opened, so a failure leaves the count at 0.
  patternCount = 1;
  if (loadImages) patterns[0].LoadImage();
  return 1;
}

}  // namespace PKTOOL
