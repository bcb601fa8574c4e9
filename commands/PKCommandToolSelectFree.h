// The lasso selection step: selects the recorded outline, bounded by the
// page, with the recorded combine mode. The polygon step derives from it.
// A step without points fails without a message.
#pragma once

#include "PKCommandToolSelect.h"

namespace PKTOOL {

class PKCommandToolSelectFree : public PKCommandToolSelect {
public:
  static constexpr int32_t kNumber = kNumToolSelectFree;
  PKCommandToolSelectFree() : PKCommandToolSelectFree(kNumber) {}

  void CreateSettingsRecord() override;
  int Execute(PKCommandContext* context) override;

protected:
  explicit PKCommandToolSelectFree(int32_t number) : PKCommandToolSelect(number) {}
  virtual int32_t Shape() const;
};

}  // namespace PKTOOL
