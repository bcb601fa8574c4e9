// The rectangle selection step: selects the recorded rectangle (clipped to
// the page) with the recorded combine mode. The ellipse step derives from
// it and selects the ellipse inside the rectangle.
#pragma once

#include "PKCommandToolSelect.h"

namespace PKTOOL {

class PKCommandToolSelectRect : public PKCommandToolSelect {
public:
  static constexpr int32_t kNumber = kNumToolSelectRect;
  PKCommandToolSelectRect() : PKCommandToolSelectRect(kNumber) {}

  void CreateSettingsRecord() override;
  int Execute(PKCommandContext* context) override;

protected:
  explicit PKCommandToolSelectRect(int32_t number) : PKCommandToolSelect(number) {}
  // The shape code the record is made with.
  virtual int32_t Shape() const;
};

}  // namespace PKTOOL
