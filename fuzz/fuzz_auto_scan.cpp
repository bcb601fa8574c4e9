// Automatic-scan settings ("AutoScanSetting.dat"): the recorded set-up steps
// read from the file, then written back.
#include <string>

#include "FuzzSupport.h"
#include "KxException.h"
#include "KxFilePath.h"
#include "PKAutoScan.h"

using namespace PKTOOL;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pkfuzz::ClearScratch();
  pkfuzz::WriteFile(pkfuzz::Scratch() + "/AutoScanSetting.dat", data, size);
  const KxFilePath folder(pkfuzz::Scratch().c_str());
  PKAutoScan scan(nullptr);
  try {
    scan.ReadSettingsFile(folder);
    scan.WriteSettingsFile(folder);
  } catch (const KxException&) {
  }
  return 0;
}
