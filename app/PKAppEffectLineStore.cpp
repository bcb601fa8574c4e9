/*
 * Sends each settings or set request to the concentration-line, vanishing-point or stream-line
 * filter, chosen by the kind number. The object holds no data itself: settings pass between the
 * file and a filter's last-used record, sets between numbered files and the filters' lists.
 * ClearSets has to come before a load, since ReadSet appends concentration sets and a second load
 * would double them.
 */
#include "PKAppEffectLineStore.h"

#include "KxPreferenceFile.h"
#include "PKAppPreferenceFiles.h"
#include "PKFilterConcentrateLine.h"
#include "PKFilterStreamLine.h"
#include "PKFilterVanishingPoint.h"
#include "PKPreferenceReader.h"

namespace PKTOOL {

namespace {
using Files = PKAppPreferenceFiles;
}  // namespace

// A kind accepted here also needs its case in the three switches below, whose default branches
// pass over an unknown kind silently.
bool PKFilterEffectLineStore::KeepsKind(int kind) const {
  return kind == Files::kEffectConcentration || kind == Files::kEffectVanishingPoint || kind == Files::kEffectStream;
}

void PKFilterEffectLineStore::ReadSettings(int kind, PKPreferenceReader& file) {
  // A file that fails to read leaves the defaults.
  switch (kind) {
    case Files::kEffectConcentration: ReadConcentrateLinePreferences(file, ConcentrateLineLastUsed()); break;
    case Files::kEffectVanishingPoint: ReadVanishingPointKeys(file); break;
    case Files::kEffectStream: ReadLastUsedStreamLine(file); break;
    default: break;
  }
}

void PKFilterEffectLineStore::SetFactorySettings(int kind) {
  switch (kind) {
    case Files::kEffectConcentration: SetConcentrateLineDefaults(ConcentrateLineLastUsed()); break;
    case Files::kEffectVanishingPoint: ResetLastUsedVanishingPoint(); break;
    case Files::kEffectStream: ResetLastUsedStreamLine(); break;
    default: break;
  }
}

void PKFilterEffectLineStore::WriteSettings(int kind, KxPreferenceFile& file) {
  switch (kind) {
    case Files::kEffectConcentration: WriteConcentrateLinePreferences(file, ConcentrateLineLastUsed()); break;
    case Files::kEffectVanishingPoint: WriteVanishingPointKeys(file); break;
    case Files::kEffectStream: WriteLastUsedStreamLine(file); break;
    default: break;
  }
}

bool PKFilterEffectLineStore::ReadSet(int kind, PKPreferenceReader& file) {
  if (kind == Files::kEffectStream) return ReadStreamLineSet(file) != 0;
  if (kind != Files::kEffectConcentration) return false;
  // Read into a local record first, so a file that fails adds no half-filled set to the list. The
  // false also ends the caller's loading loop.
  _CONCENTRATELINE_DATA record;
  if (!ReadConcentrateLinePreferences(file, record)) return false;
  ConcentrateLineSets().push_back(record);
  return true;
}

int PKFilterEffectLineStore::GetSetCount(int kind) const {
  if (kind == Files::kEffectConcentration) return int(ConcentrateLineSets().size());
  if (kind == Files::kEffectStream) return int(GetStreamLineSets().size());
  return 0;
}

// The index must lie below GetSetCount for the kind. For concentration lines at() throws
// std::out_of_range otherwise, which the saving loop, catching only KxException, does not handle.
void PKFilterEffectLineStore::WriteSet(int kind, int index, KxPreferenceFile& file) {
  if (kind == Files::kEffectConcentration)
    WriteConcentrateLinePreferences(file, ConcentrateLineSets().at(size_t(index)));
  else if (kind == Files::kEffectStream)
    WriteStreamLineSet(file, index);
}

void PKFilterEffectLineStore::ClearSets() {
  ConcentrateLineSets().clear();
  GetStreamLineSets().clear();
}

}  // namespace PKTOOL
