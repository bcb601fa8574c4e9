// Runs a filter plug-in on the current raster layer. The registered instance
// runs the module the menu chose; as an action step its number is the
// module's kind word and playback finds the module by it. It keeps no
// settings record: a recorded plug-in step always shows the plug-in's dialog.
// Numbers no command class has are made into this command too, so a reader
// can tell them by their kind.
#pragma once

#include "PKCommandBase.h"

namespace PKTOOL {

class PKCommandFilterPlugIn : public PKCommandBase {
public:
  static constexpr int32_t kNumber = kNumFilterPlugIn;
  // Text of a step named by its plug-in: "滤镜 : %s".
  static constexpr uint32_t kStepTextId = 18093;
  PKCommandFilterPlugIn();
  int Execute(PKCommandContext* context) override;
};

}  // namespace PKTOOL
