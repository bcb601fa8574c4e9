// Pressure-curve files: a record that opens builds its look-up table.
#include <cstdlib>
#include <string>

#include "FuzzSeeds.h"
#include "FuzzSupport.h"
#include "KxFilePath.h"
#include "KxPressure.h"

// Writes the input to a scratch curve file and tries to open it as a pressure record. Only a
// record that opens is handed to the KxPressure object, whose table is then built before any level
// is looked up. The seeds take the same path backwards, from points through the object to a saved
// file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pkfuzz::ClearScratch();
  const std::string path = pkfuzz::Scratch() + "/curve.prs";
  pkfuzz::WriteFile(path, data, size);
  KxPressure pressure;
  _PRESSURE_INFO info;
  pressure.GetPressureInfo(info);
  if (KxPressure::OpenPressureFile(KxFilePath(path.c_str()), &info)) {
    pressure.SetPressureInfo(info);
    pressure.InitLookUpTable();
    // Steps of 17 give 16 levels, from 0 up to exactly 255, so both ends are looked up.
    for (int level = 0; level < 256; level += 17) pressure.GetLookUpTable(level);
  }
  return 0;
}

// ---- Seeds, written with the program's own writers (FuzzSeeds.h) ----

namespace {

using pkfuzz::Seed;

void PressureSeeds() {
  // Rows with fewer than four points are padded with {0, 0}; counts tells how many are real.
  const tagPOINT curves[][4] = {{{0, 0}, {255, 255}}, {{10, 20}, {100, 40}, {250, 200}},
                                {{0, 30}, {60, 90}, {120, 30}, {255, 250}}};
  const int counts[] = {2, 3, 4};
  for (int i = 0; i < 3; ++i) {
    KxPressure p;
    _PRESSURE_INFO info;
    p.GetPressureInfo(info);
    for (int k = 0; k < counts[i]; ++k) info.points[k] = curves[i][k];
    info.pointCount = counts[i];
    p.SetPressureInfo(info);
    p.InitLookUpTable();
    // The saved record is what the object holds after building its table, not the info filled in
    // above.
    p.GetPressureInfo(info);
    pkfuzz::ClearScratch();
    const std::string path = pkfuzz::Scratch() + "/curve.prs";
    if (!KxPressure::SavePressureFile(KxFilePath(path.c_str()), &info, 0x504B5444)) std::exit(1);
    Seed("fuzz_pressure_file", "curve-" + std::to_string(counts[i]), pkfuzz::ReadFile(path));
  }
}

}  // namespace

PK_FUZZ_SEEDS(PressureSeeds)
