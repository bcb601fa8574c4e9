/*
 * Describes, copies and archives three kinds of frame-ruler edit: division, expansion and border.
 * Each class has one field list that feeds both CopyFrom and Serialize, so the two cannot drift
 * apart. The text lines are built separately in Describe, whose numbering has to match the class's
 * GetLineCount.
 */
#include "PKCommandSettingsDataRulerFrameLine.h"

#include <tuple>

#include "KxArchive.h"
#include "PKAppHost.h"
#include "PKCommandSettingsFields.h"
#include "PKCommandStrings.h"

namespace PKTOOL {

namespace {

constexpr uint32_t kSeparatePage = 18070, kSeparateFrame = 18071, kFirstFormat = 18072, kSecondFormat = 18073;
constexpr uint32_t kExpandPage = 18074, kExpandFrame = 18075, kSidesFormat = 18076;
constexpr uint32_t kWidthFormat = 18077, kGapFormat = 18078;

void FormatInt(KxString& out, uint32_t id, int value) {
  KxString format;
  LoadCommandString(format, id);
  out.Format(format.GetStr(), value);
}

// Kept apart from FormatInt so that the value reaches Format as a double; passed through an int
// parameter, 0.3 would become 0.
void FormatReal(KxString& out, uint32_t id, double value) {
  KxString format;
  LoadCommandString(format, id);
  out.Format(format.GetStr(), value);
}

}  // namespace

// ---- Division ----

PKCommandSettingsDataRulerFrameLineSeparate::PKCommandSettingsDataRulerFrameLineSeparate() {
  pkGetAppHost()->GetSeparateCounts(firstCount, secondCount);
}

int PKCommandSettingsDataRulerFrameLineSeparate::GetLineCount() { return 1 + (firstOn ? 1 : 0) + (secondOn ? 1 : 0); }

void PKCommandSettingsDataRulerFrameLineSeparate::Describe(KxString& out, int line) {
  out.Empty();
  // An edge mode other than 1 reads as the page one.
  if (line == 0) LoadCommandString(out, edgeMode == 1 ? kSeparateFrame : kSeparatePage);
  else if (line == 1 && firstOn) FormatInt(out, kFirstFormat, firstCount);
  else if (line == 1 || line == 2) FormatInt(out, kSecondFormat, secondCount);
}

// The fields in their archive order.
constexpr auto kRulerFrameLineSeparateFields = [](auto& r) {
  // Ties references to the record's members, which lets the same list serve for reading and for
  // writing them. Reordering the entries changes the archive layout, and a member left out is
  // neither copied nor stored.
  return std::tie(r.edgeMode, r.firstOn, r.secondOn, r.firstCount, r.secondCount);
};

void PKCommandSettingsDataRulerFrameLineSeparate::CopyFrom(const PKCommandSettingsDataBase& other) {
  CopyRecordFields(*this, other, kRulerFrameLineSeparateFields);
}

void PKCommandSettingsDataRulerFrameLineSeparate::Serialize(KxArchive& ar) {
  SerializeRecordFieldList(*this, ar, kRulerFrameLineSeparateFields);
}

// ---- Expansion ----

void PKCommandSettingsDataRulerFrameLineExpand::Describe(KxString& out, int line) {
  out.Empty();
  if (line == 0) {
    LoadCommandString(out, edgeMode == 1 ? kExpandFrame : kExpandPage);
  } else if (line == 1) {
    KxString format;
    LoadCommandString(format, kSidesFormat);
    auto on = [](int32_t v) { return v ? "ON" : ""; };
    // The text takes the sides as up, down, left, right, while the archive holds left, right, up,
    // down. A side that is off fills its place with an empty string: with only up and left set,
    // the four values are "ON", "", "ON", "".
    out.Format(format.GetStr(), on(up), on(down), on(left), on(right));
  }
}

// The fields in their archive order.
constexpr auto kRulerFrameLineExpandFields = [](auto& r) {
  return std::tie(r.edgeMode, r.left, r.right, r.up, r.down);
};

void PKCommandSettingsDataRulerFrameLineExpand::CopyFrom(const PKCommandSettingsDataBase& other) {
  CopyRecordFields(*this, other, kRulerFrameLineExpandFields);
}

void PKCommandSettingsDataRulerFrameLineExpand::Serialize(KxArchive& ar) {
  SerializeRecordFieldList(*this, ar, kRulerFrameLineExpandFields);
}

// ---- Border ----

PKCommandSettingsDataRulerFrameLineWidth::PKCommandSettingsDataRulerFrameLineWidth() {
  const PKAppHost* app = pkGetAppHost();
  PKAppHost::FrameLineSettings prefs;
  app->GetFrameLineSettings(prefs);
  const double standard = app->GetPageResolutionStandard();
  // The preferences are in millimetres, and both lengths get the same page resolution. The gap is
  // set even though doubleLine starts at 0, so it already has a value when the double line is
  // switched on.
  width = KxLength(prefs.lineWidthMm, KxLength::kUnitMillimeter, standard);
  gap = KxLength(prefs.verticalGapMm, KxLength::kUnitMillimeter, standard);
}

void PKCommandSettingsDataRulerFrameLineWidth::Describe(KxString& out, int line) {
  out.Empty();
  if (line == 0) FormatReal(out, kWidthFormat, width.GetAs(KxLength::kUnitMillimeter));
  else if (line == 1 && doubleLine) FormatReal(out, kGapFormat, gap.GetAs(KxLength::kUnitMillimeter));
}

// The fields in their archive order.
constexpr auto kRulerFrameLineWidthFields = [](auto& r) { return std::tie(r.width, r.gap, r.doubleLine); };

void PKCommandSettingsDataRulerFrameLineWidth::CopyFrom(const PKCommandSettingsDataBase& other) {
  CopyRecordFields(*this, other, kRulerFrameLineWidthFields);
}

void PKCommandSettingsDataRulerFrameLineWidth::Serialize(KxArchive& ar) {
  SerializeRecordFieldList(*this, ar, kRulerFrameLineWidthFields);
}

}  // namespace PKTOOL
