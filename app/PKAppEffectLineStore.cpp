#include "PKAppEffectLineStore.h"

#include "KxPreferenceFile.h"
#include "PKAppPreferenceFiles.h"
#include "PKFilterConcentrateLine.h"
#include "PKPreferenceReader.h"

namespace PKTOOL {

bool PKFilterEffectLineStore::KeepsKind(int kind) const { return kind == PKAppPreferenceFiles::kEffectConcentration; }

void PKFilterEffectLineStore::ReadSettings(int kind, PKPreferenceReader& file) {
  // A file that fails to read leaves the defaults.
  if (kind == PKAppPreferenceFiles::kEffectConcentration) ReadConcentrateLinePreferences(file, ConcentrateLineLastUsed());
}

void PKFilterEffectLineStore::SetFactorySettings(int kind) {
  if (kind == PKAppPreferenceFiles::kEffectConcentration) SetConcentrateLineDefaults(ConcentrateLineLastUsed());
}

void PKFilterEffectLineStore::WriteSettings(int kind, KxPreferenceFile& file) {
  if (kind == PKAppPreferenceFiles::kEffectConcentration) WriteConcentrateLinePreferences(file, ConcentrateLineLastUsed());
}

bool PKFilterEffectLineStore::ReadSet(int kind, PKPreferenceReader& file) {
  if (kind != PKAppPreferenceFiles::kEffectConcentration) return false;
  _CONCENTRATELINE_DATA record;
  if (!ReadConcentrateLinePreferences(file, record)) return false;
  ConcentrateLineSets().push_back(record);
  return true;
}

int PKFilterEffectLineStore::GetSetCount(int kind) const {
  if (kind == PKAppPreferenceFiles::kEffectConcentration) return int(ConcentrateLineSets().size());
  return 0;
}

void PKFilterEffectLineStore::WriteSet(int kind, int index, KxPreferenceFile& file) {
  if (kind == PKAppPreferenceFiles::kEffectConcentration)
    WriteConcentrateLinePreferences(file, ConcentrateLineSets().at(size_t(index)));
}

void PKFilterEffectLineStore::ClearSets() { ConcentrateLineSets().clear(); }

}  // namespace PKTOOL
