#include "PKFilterStreamLineCommand.h"

#include "KxArchive.h"

namespace PKTOOL {

void PKFilterStreamLineCommandSettingsData::CopyFrom(const PKCommandSettingsDataBase& other) {
  if (const auto* o = dynamic_cast<const PKFilterStreamLineCommandSettingsData*>(&other)) data = o->data;
}

void PKFilterStreamLineCommandSettingsData::Serialize(KxArchive& ar) {
  PKCommandSettingsDataBase::Serialize(ar);
  SerializeStreamLine(ar, data);
  PatchLength(ar);
}

PKFilterStreamLineCommand::PKFilterStreamLineCommand() { SetupFromTable(kNumber); }

void PKFilterStreamLineCommand::CreateSettingsRecord() { SetSettings(new PKFilterStreamLineCommandSettingsData()); }

// Replaying the step draws stream lines, which the effect-line drawing does;
// until it is there the step does nothing and says so.
int PKFilterStreamLineCommand::Execute(PKCommandContext*) { return 0; }

PKFilterStreamLineCommandSettingsData* PKFilterStreamLineCommand::GetSettingsData() {
  if (!GetSettings()) CreateSettingsRecord();
  return dynamic_cast<PKFilterStreamLineCommandSettingsData*>(GetSettings());
}

}  // namespace PKTOOL
