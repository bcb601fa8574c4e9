// The stroke part of the custom brush record: the distance between stamps,
// its minimum (percent) and the control that drives it (flag bit 16). Both
// values are required.
#pragma once

#include "KxLength.h"
#include "PKBrushControlParam.h"
#include "PKCommonParamBase.h"

class KxString;

namespace PKTOOL {

class PKBrushStrokeParam : public PKCommonParamBase {
public:
  enum : uint32_t { kIntervalControl = 0x10000 };

  explicit PKBrushStrokeParam(uint32_t flags = 0);
  int Read(KxPreferenceFile& file) override;
  void Write(KxPreferenceFile& file) override;
  void Reset() override;
  virtual void Copy(const PKBrushStrokeParam& source);

  KxLength interval;             // "StrokeInterval...", 5 mm
  int32_t intervalMinimum = 100;  // "StrokeIntervalMinimum"
  PKBrushControlParam intervalControl;
};

// The display name of a custom brush style: 1 pen, 2 stamp, 3 airbrush; any
// other style leaves out unchanged.
void LoadBrushStyleName(KxString& out, int style);

}  // namespace PKTOOL
