// Pressure-curve files: a record that opens builds its look-up table.
#include <string>

#include "FuzzSupport.h"
#include "KxFilePath.h"
#include "KxPressure.h"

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
    for (int level = 0; level < 256; level += 17) pressure.GetLookUpTable(level);
  }
  return 0;
}
