/*
 * Writes and reads the conversion steps as nested sections, both functions walking the same fields
 * in the same order, so a change to one must be made in the other; the caller's kinds and steps
 * arrays must each hold kLineToneStepCount entries.
 */
#include "PKLineToneStep.h"

#include "KxArchive.h"

namespace PKTOOL {

void WriteLineToneSteps(KxArchive& ar, const int32_t* kinds, const PKLineToneStep* steps) {
  ar.BeginSection();
  ar << static_cast<int32_t>(kLineToneStepCount);
  for (int k = 0; k < kLineToneStepCount; ++k) {
    const PKLineToneStep& s = steps[k];
    ar.BeginSection();
    ar << kinds[k];
    for (int32_t v : s.values) ar << v;
    for (double v : s.reals) ar << v;
    for (int32_t v : s.more) ar << v;
    ar.Write(s.table, sizeof s.table);
    ar.EndSection();
  }
  ar.EndSection();
}

void ReadLineToneSteps(KxArchive& ar, int32_t* kinds, PKLineToneStep* steps) {
  ar.BeginSection();
  int32_t count = 0;
  ar >> count;
  for (int k = 0; k < kLineToneStepCount; ++k) {
    PKLineToneStep& s = steps[k];
    ar.BeginSection();
    ar >> kinds[k];
    for (int32_t& v : s.values) ar >> v;
    for (double& v : s.reals) ar >> v;
    for (int32_t& v : s.more) ar >> v;
    // Elements are single bytes, so the table travels as one block.
    ar.Read(s.table, sizeof s.table);
    ar.EndSection();
  }
  ar.EndSection();
}

}  // namespace PKTOOL
