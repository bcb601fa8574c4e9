#include "PKCommandSettingsDataRulerFrameLine.h"

#include "KxArchive.h"
#include "PKAppHost.h"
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
  if (line == 0) LoadCommandString(out, edgeMode == 1 ? kSeparateFrame : kSeparatePage);
  else if (line == 1 && firstOn) FormatInt(out, kFirstFormat, firstCount);
  else if (line == 1 || line == 2) FormatInt(out, kSecondFormat, secondCount);
}

void PKCommandSettingsDataRulerFrameLineSeparate::CopyFrom(const PKCommandSettingsDataBase& other) {
  const auto* o = dynamic_cast<const PKCommandSettingsDataRulerFrameLineSeparate*>(&other);
  if (!o) return;
  edgeMode = o->edgeMode;
  firstOn = o->firstOn;
  secondOn = o->secondOn;
  firstCount = o->firstCount;
  secondCount = o->secondCount;
}

void PKCommandSettingsDataRulerFrameLineSeparate::Serialize(KxArchive& ar) {
  PKCommandSettingsDataBase::Serialize(ar);
  ar.BeginSection();
  if (ar.IsLoading()) ar >> edgeMode >> firstOn >> secondOn >> firstCount >> secondCount;
  else ar << edgeMode << firstOn << secondOn << firstCount << secondCount;
  ar.EndSection();
  PatchLength(ar);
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
    out.Format(format.GetStr(), on(up), on(down), on(left), on(right));
  }
}

void PKCommandSettingsDataRulerFrameLineExpand::CopyFrom(const PKCommandSettingsDataBase& other) {
  const auto* o = dynamic_cast<const PKCommandSettingsDataRulerFrameLineExpand*>(&other);
  if (!o) return;
  edgeMode = o->edgeMode;
  left = o->left;
  right = o->right;
  up = o->up;
  down = o->down;
}

void PKCommandSettingsDataRulerFrameLineExpand::Serialize(KxArchive& ar) {
  PKCommandSettingsDataBase::Serialize(ar);
  ar.BeginSection();
  if (ar.IsLoading()) ar >> edgeMode >> left >> right >> up >> down;
  else ar << edgeMode << left << right << up << down;
  ar.EndSection();
  PatchLength(ar);
}

// ---- Border ----

PKCommandSettingsDataRulerFrameLineWidth::PKCommandSettingsDataRulerFrameLineWidth() {
  const PKAppHost* app = pkGetAppHost();
  PKAppHost::FrameLineSettings prefs;
  app->GetFrameLineSettings(prefs);
  const double standard = app->GetPageResolutionStandard();
  width = KxLength(prefs.lineWidthMm, KxLength::kUnitMillimeter, standard);
  gap = KxLength(prefs.verticalGapMm, KxLength::kUnitMillimeter, standard);
}

void PKCommandSettingsDataRulerFrameLineWidth::Describe(KxString& out, int line) {
  out.Empty();
  if (line == 0) FormatReal(out, kWidthFormat, width.GetAs(KxLength::kUnitMillimeter));
  else if (line == 1 && doubleLine) FormatReal(out, kGapFormat, gap.GetAs(KxLength::kUnitMillimeter));
}

void PKCommandSettingsDataRulerFrameLineWidth::CopyFrom(const PKCommandSettingsDataBase& other) {
  const auto* o = dynamic_cast<const PKCommandSettingsDataRulerFrameLineWidth*>(&other);
  if (!o) return;
  width = o->width;
  gap = o->gap;
  doubleLine = o->doubleLine;
}

void PKCommandSettingsDataRulerFrameLineWidth::Serialize(KxArchive& ar) {
  PKCommandSettingsDataBase::Serialize(ar);
  ar.BeginSection();
  if (ar.IsLoading()) ar >> width >> gap >> doubleLine;
  else ar << width << gap << doubleLine;
  ar.EndSection();
  PatchLength(ar);
}

}  // namespace PKTOOL
