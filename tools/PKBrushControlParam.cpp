/*
 * Reads and writes one drive word and finds the display text for the input it selects.
 */
#include "PKBrushControlParam.h"

#include "KxString.h"
#include "PKParamKeys.h"
#include "PKToolResources.h"

namespace PKTOOL {

PKBrushControlParam::~PKBrushControlParam() = default;

int PKBrushControlParam::Read(KxPreferenceFile& file, const char* key) {
  if (ReadParamUInt(file, key, drive)) return 1;
  // Clears a drive left from earlier use, so a missing key cannot leave the old input active.
  drive = 0;
  return 0;
}

void PKBrushControlParam::Write(KxPreferenceFile& file, const char* key) const {
  WriteParamUInt(file, key, drive);
}

void LoadControlDriveName(KxString& out, uint32_t drive) {
  static const struct {
    uint32_t bit;
    uint32_t stringId;
  } kNames[] = {{kDrivePressure, 5251},      {kDriveTilt, 5252},          {kDrivePenDirection, 5253},
                {kDriveBarrelRotation, 5257}, {kDriveStrokeSpeed, 5254},   {kDriveStrokeDirection, 5255},
                {kDriveRandom, 5256}};
  // Table order decides, not bit value: barrel rotation is tried before stroke speed although its
  // bit is higher.
  for (const auto& name : kNames)
    if (drive & name.bit) {
      LoadToolString(out, name.stringId);
      return;
    }
  LoadToolString(out, 5250);
}

}  // namespace PKTOOL
