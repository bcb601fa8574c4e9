#include "PKFilterVanishingPointCommand.h"

#include "KxArchive.h"
#include "KxString.h"
#include "PKCommandContext.h"
#include "PKCommandHost.h"
#include "PKCommandStrings.h"

namespace PKTOOL {

namespace {
constexpr uint32_t kWidthLine = 18306;  // "线粗细 : %0.1fmm"
constexpr uint32_t kPointLine = 18307;  // "%d - 角度 : %0.1f°"
}  // namespace

void PKFilterVanishingPointCommandSettingsData::Describe(KxString& out, int line) {
  out.Empty();
  KxString format;
  if (line == 0) {
    LoadCommandString(format, kWidthLine);
    out.Format(format.GetStr(), data.LineWidth);
  } else if (line >= 1 && line <= data.PointCount && line <= _VANISHINGPOINT_DATA::kMaxPoints) {
    LoadCommandString(format, kPointLine);
    out.Format(format.GetStr(), line, data.PointAngles[line - 1]);
  }
}

void PKFilterVanishingPointCommandSettingsData::CopyFrom(const PKCommandSettingsDataBase& other) {
  if (const auto* o = dynamic_cast<const PKFilterVanishingPointCommandSettingsData*>(&other)) data = o->data;
}

void PKFilterVanishingPointCommandSettingsData::Serialize(KxArchive& ar) {
  PKCommandSettingsDataBase::Serialize(ar);
  if (ar.IsSaving())
    WriteVanishingPointRecord(ar, data);
  else
    ReadVanishingPointRecord(ar, data);
  PatchLength(ar);
}

PKFilterVanishingPointCommand::PKFilterVanishingPointCommand() { SetupFromTable(kNumber); }

void PKFilterVanishingPointCommand::CreateSettingsRecord() {
  if (!PKCommandBase::GetSettings()) SetSettings(new PKFilterVanishingPointCommandSettingsData());
}

int PKFilterVanishingPointCommand::Execute(PKCommandContext* context) {
  try {
    PKCommandHost* host = pkGetCommandHost();
    if (!context || !context->window || host->GetDocWindowKind(context->window) != PKCommandHost::kPageWindow)
      return 0;
    const int dialog = ShouldShowDialog();
    // A played step draws with its own settings, points included.
    if (auto* record = dynamic_cast<PKFilterVanishingPointCommandSettingsData*>(PKCommandBase::GetSettings()))
      GetLastUsedVanishingPoint() = record->data;
    host->OpenEffectLines(context->window, PKFilter::kVanishingPoint, 1, dialog);
    return 1;
  } catch (...) {
    return 0;
  }
}

PKFilterVanishingPointCommandSettingsData* PKFilterVanishingPointCommand::GetSettings() {
  if (!PKCommandBase::GetSettings()) CreateSettingsRecord();
  return dynamic_cast<PKFilterVanishingPointCommandSettingsData*>(PKCommandBase::GetSettings());
}

}  // namespace PKTOOL
