// The recorded move of the layer move tool: to a position (the moved
// layers' common top-left lands there) or by an amount, in millimetres.
#pragma once

#include <cstdint>

#include "PKCommandSettingsDataBase.h"

namespace PKTOOL {

class PKCommandSettingsDataToolLayerMove : public PKCommandSettingsDataBase {
public:
  enum : int32_t { kToPosition = 0, kByAmount = 1 };

  int GetLineCount() override { return 1; }
  void Describe(KxString& out, int line) override;
  void CopyFrom(const PKCommandSettingsDataBase& other) override;
  void Serialize(KxArchive& ar) override;

  int32_t mode = kToPosition;
  double x = 0.0;  // mm
  double y = 0.0;
};

}  // namespace PKTOOL
