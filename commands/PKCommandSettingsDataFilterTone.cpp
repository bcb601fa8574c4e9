/*
 * Holds the text, copying and archive layout of the tonal filter steps: contrast, tone curve,
 * levels, threshold and posterize. Most fields pass through shared helpers that take the archive
 * order from a field list. The tone curve writes its own section because its number of points
 * varies, and the levels record also converts to and from the filter's parameter block.
 */
#include "PKCommandSettingsDataFilterTone.h"

#include <algorithm>
#include <tuple>

#include "KxArchive.h"
#include "KxString.h"
#include "PKCommandSettingsFields.h"
#include "PKCommandStrings.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"

namespace PKTOOL {

namespace {

void FormatLine(KxString& out, uint32_t id, int a) {
  KxString format;
  LoadCommandString(format, id);
  out.Format(format.GetStr(), a);
}

void FormatLine(KxString& out, uint32_t id, int a, int b) {
  KxString format;
  LoadCommandString(format, id);
  out.Format(format.GetStr(), a, b);
}

}  // namespace

// ---- Brightness and contrast ------------------------------------------------

void PKCommandSettingsDataFilterContrast::Describe(KxString& out, int line) {
  if (line == 0) FormatLine(out, 18309, brightness);
  else if (line == 1) FormatLine(out, 18310, contrast);
  else out.Empty();
}

// The fields in their archive order.
constexpr auto kFilterContrastFields = [](auto& r) { return std::tie(r.brightness, r.contrast); };

void PKCommandSettingsDataFilterContrast::CopyFrom(const PKCommandSettingsDataBase& other) {
  CopyRecordFields(*this, other, kFilterContrastFields);
}

void PKCommandSettingsDataFilterContrast::Serialize(KxArchive& ar) {
  SerializeRecordFieldList(*this, ar, kFilterContrastFields);
}

// ---- Tone curve -------------------------------------------------------------

PKCommandSettingsDataFilterToneCurve::PKCommandSettingsDataFilterToneCurve() {
  // A new record starts with the identity table, so it maps each tone to itself until a curve is
  // set.
  PKPixelFilter::MakeIdentityTable(table);
}

void PKCommandSettingsDataFilterToneCurve::Describe(KxString& out, int line) {
  if (line == 0) out = "...";
  else out.Empty();
}

void PKCommandSettingsDataFilterToneCurve::CopyFrom(const PKCommandSettingsDataBase& other) {
  const auto* o = dynamic_cast<const PKCommandSettingsDataFilterToneCurve*>(&other);
  if (!o) return;
  pointCount = o->pointCount;
  // The whole point array is copied, including entries past pointCount.
  std::copy(std::begin(o->points), std::end(o->points), std::begin(points));
  std::copy(std::begin(o->table), std::end(o->table), std::begin(table));
}

void PKCommandSettingsDataFilterToneCurve::Serialize(KxArchive& ar) {
  SerializeRecordSection(*this, ar, [&] {
    // The clamp keeps a stored count within the point array: a pointCount of -1 is written as 0.
    // When loading, the value is replaced by the archived one.
    int32_t count = std::clamp<int32_t>(pointCount, 0, kMaxPoints);
    ArchiveFields(ar, count);
    if (ar.IsLoading()) {
      // The archived count is checked before it reaches pointCount or the loop below, as a larger
      // one would index past the points. The error leaves pointCount as it was.
      if (count < 0 || count > kMaxPoints) kxThrowError(KXERR_FILE_FORMAT);
      pointCount = count;
    }
    // Only the points in use are archived, so the table's position in the section depends on the
    // count.
    for (int i = 0; i < count; ++i) ArchiveFields(ar, points[i].x, points[i].y);
    // The table is stored as raw bytes of fixed size, so changing its element type or length
    // breaks existing records.
    if (ar.IsLoading()) ar.Read(table, sizeof table);
    else ar.Write(table, sizeof table);
  });
}

// ---- Levels -----------------------------------------------------------------

void PKCommandSettingsDataFilterLevel::Describe(KxString& out, int line) {
  // The output levels are kept inverted and turned round for display: an outputLow of 255 shows as
  // 0, an outputHigh of 55 as 200.
  if (line == 0) FormatLine(out, 18311, static_cast<int>(inputBlack), static_cast<int>(inputWhite));
  else if (line == 1) FormatLine(out, 18313, 255 - outputLow, 255 - outputHigh);
  else out.Empty();
}

void PKCommandSettingsDataFilterLevel::CopyFrom(const PKCommandSettingsDataBase& other) {
  const auto* o = dynamic_cast<const PKCommandSettingsDataFilterLevel*>(&other);
  if (!o) return;
  _ADJUSTPARAM block;
  // Copying goes through the parameter block, so a new field must be added to both ToBlock and
  // FromBlock or it is lost here. ToBlock fills each slot that FromBlock reads, so the rest of the
  // block can stay unset.
  o->ToBlock(block);
  FromBlock(block);
}

void PKCommandSettingsDataFilterLevel::Serialize(KxArchive& ar) {
  // This order is the archive layout and is independent of the block's.
  SerializeRecordFields(*this, ar, inputWhite, gamma, inputBlack, outputHigh, outputMiddle, outputLow, sliderState,
                        sliderMiddle, sliderValue, outputSlider[0], outputSlider[1]);
}

void PKCommandSettingsDataFilterLevel::ToBlock(_ADJUSTPARAM& block) const {
  // Slot 0 is the white end, slot 1 the middle and slot 2 the black end; the output levels follow
  // the same pattern from high to low.
  block.levelInput[0] = inputWhite;
  block.levelInput[1] = gamma;
  block.levelInput[2] = inputBlack;
  block.levelOutput[0] = outputHigh;
  block.levelOutput[1] = outputMiddle;
  block.levelOutput[2] = outputLow;
  // The slider positions travel in the block's reserved slots, so they survive a round trip
  // through it.
  block.reserved3 = sliderState;
  block.reserved4 = sliderMiddle;
  block.reserved5[0] = sliderValue;
  block.reserved5[1] = outputSlider[0];
  block.reserved5[2] = outputSlider[1];
}

void PKCommandSettingsDataFilterLevel::FromBlock(const _ADJUSTPARAM& block) {
  // The exact reverse of ToBlock; a slot changed in one must change in the other.
  inputWhite = block.levelInput[0];
  gamma = block.levelInput[1];
  inputBlack = block.levelInput[2];
  outputHigh = block.levelOutput[0];
  outputMiddle = block.levelOutput[1];
  outputLow = block.levelOutput[2];
  sliderState = block.reserved3;
  sliderMiddle = block.reserved4;
  sliderValue = block.reserved5[0];
  outputSlider[0] = block.reserved5[1];
  outputSlider[1] = block.reserved5[2];
}

// ---- Threshold --------------------------------------------------------------

int PKCommandSettingsDataFilterThreshold::GetLineCount() {
  // The kind has a line of its own; the threshold and the transparency add one each. Kind 0 with
  // white transparent gives 3 lines, kind 1 with it gives 2.
  return 1 + (kind == 0 ? 1 : 0) + (whiteTransparent ? 1 : 0);
}

void PKCommandSettingsDataFilterThreshold::Describe(KxString& out, int line) {
  out.Empty();
  if (line == 0) {
    KxString name;
    LoadCommandString(name, kind == 1 ? 18109 : kind == 2 ? 7530 : 18108);
    FormatCommandString(out, 18308, name.GetStr());
    return;
  }
  if (kind == 0 && line == 1) {
    FormatLine(out, 18111, threshold);
    return;
  }
  if (whiteTransparent && line == (kind == 0 ? 2 : 1)) LoadCommandString(out, 18314);
}

// The fields in their archive order.
constexpr auto kFilterThresholdFields = [](auto& r) { return std::tie(r.kind, r.threshold, r.whiteTransparent); };

void PKCommandSettingsDataFilterThreshold::CopyFrom(const PKCommandSettingsDataBase& other) {
  CopyRecordFields(*this, other, kFilterThresholdFields);
}

void PKCommandSettingsDataFilterThreshold::Serialize(KxArchive& ar) {
  SerializeRecordFieldList(*this, ar, kFilterThresholdFields);
}

// ---- Posterize --------------------------------------------------------------

void PKCommandSettingsDataFilterPosterize::Describe(KxString& out, int line) {
  if (line == 0) FormatLine(out, 18317, levelCount);
  else out.Empty();
}

void PKCommandSettingsDataFilterPosterize::CopyFrom(const PKCommandSettingsDataBase& other) {
  // A record of another type leaves the level count unchanged.
  if (const auto* o = dynamic_cast<const PKCommandSettingsDataFilterPosterize*>(&other)) levelCount = o->levelCount;
}

void PKCommandSettingsDataFilterPosterize::Serialize(KxArchive& ar) { SerializeRecordFields(*this, ar, levelCount); }

}  // namespace PKTOOL
