// Automatic-scan settings ("AutoScanSetting.dat"): the recorded set-up steps
// read from the file, then written back.
#include <string>

#include "FuzzSeeds.h"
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

// ---- Seeds, written with the program's own writers (FuzzSeeds.h) ----

namespace {

using pkfuzz::Seed;

// Automatic-scan settings with one step of each recorded kind.
void AutoScanSeeds() {
  PKAutoScan scan(nullptr);
  scan.SetRecording(1);
  scan.RecordMove(KxPointD(1.5, -2), 0, 0);
  scan.RecordRotation(12.5, 0, 1);
  scan.RecordCentre(KxPointD(100, 200), 0);
  const KxPointD corners[4] = {{0, 0}, {1, 2}, {3, 4}, {5, 6}};
  scan.RecordTransform(corners, 0, 0);
  scan.RecordFit(3, 1);
  scan.RecordMoveScale(KxPointD(4, 5), 1.5, 0.5, 2);
  scan.RecordScaleValue(150);
  const KxFilePath folder(pkfuzz::Scratch().c_str());
  scan.WriteSettingsFile(folder);
  Seed("fuzz_auto_scan", "AutoScanSetting.dat", pkfuzz::ReadFile(pkfuzz::Scratch() + "/AutoScanSetting.dat"));
}

}  // namespace

PK_FUZZ_SEEDS(AutoScanSeeds)
