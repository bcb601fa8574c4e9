// One control of a brush value: which pen or stroke input drives it. The
// drive word is stored as one unsigned integer under the key its part gives.
#pragma once

#include <cstdint>

class KxPreferenceFile;
class KxString;

namespace PKTOOL {

enum : uint32_t {
  kDrivePressure = 0x10000,
  kDriveTilt = 0x20000,
  kDrivePenDirection = 0x40000,  // the pen's azimuth
  kDriveStrokeSpeed = 0x80000,
  kDriveStrokeDirection = 0x100000,
  kDriveRandom = 0x200000,
  kDriveBarrelRotation = 0x400000,
  kDriveMask = 0xffff0000,  // a control drives nothing when none of these is set
};

class PKBrushControlParam {
public:
  virtual ~PKBrushControlParam();
  // The drive word from the key; a missing key leaves the control without
  // drive and answers 0.
  virtual int Read(KxPreferenceFile& file, const char* key);
  // Throws the preference file's errors (the part's writer swallows them).
  virtual void Write(KxPreferenceFile& file, const char* key) const;
  virtual void Reset() { drive = 0; }
  virtual void Copy(const PKBrushControlParam& other) { drive = other.drive; }

  bool DrivesNothing() const { return (drive & kDriveMask) == 0; }

  uint32_t drive = 0;
};

// The name of the first input the word drives, in the order pressure, tilt,
// pen direction, barrel rotation, stroke speed, stroke direction, random; the
// name of "nothing" when it drives none.
void LoadControlDriveName(KxString& out, uint32_t drive);

}  // namespace PKTOOL
