// The view of tools that have no options: one line saying so. It has no
// controls of its own; everything is the option view base's.
#pragma once

#include "PKWToolOptionView.h"

namespace PKTOOL {

class PKWNothingOptionView : public PKWToolOptionView {
public:
  PKWNothingOptionView() : PKWToolOptionView(kOptionPanelNothing) {}
};

}  // namespace PKTOOL
